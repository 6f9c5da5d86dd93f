#include "documento_comercial.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// No business holds an amount beyond 2^53, and a double cannot tell its pesos apart there.
constexpr double kMayorCifraDocumento = 9007199254740992.0;

} // namespace

namespace lectura_documento {

std::optional<QString> textoSiHay(const Json &registro, std::string_view clave)
{
    const Json *v = json::find(registro, clave);
    if (!v || v->is_null())
        return std::nullopt;
    return json::text(*v);
}

bool cifra(const Json &registro, std::string_view clave, double &valor)
{
    std::optional<double> v;
    if (!cifraSiHay(registro, clave, v))
        return false;
    valor = v.value_or(0);
    return true;
}

bool cifraSiHay(const Json &registro, std::string_view clave, std::optional<double> &valor)
{
    const Json *v = json::find(registro, clave);
    if (!v || v->is_null()) {
        valor.reset();
        return true;
    }
    const std::optional<double> leido = json::leerNumero(registro, clave);
    if (!leido || !std::isfinite(*leido) || std::abs(*leido) > kMayorCifraDocumento)
        return false;
    valor = *leido;
    return true;
}

bool entero(const Json &registro, std::string_view clave, qint64 &valor)
{
    const std::optional<qint64> v = json::leerEntero(registro, clave);
    if (!v)
        return false;
    valor = *v;
    return true;
}

} // namespace lectura_documento

std::optional<LineaComercial> LineaComercial::leer(const Json &linea)
{
    if (!linea.is_object())
        return std::nullopt;
    LineaComercial l;
    l.nombre = lectura_documento::textoSiHay(linea, "nombre");
    l.servicio = json::str(linea, "tipo_item") == u"servicio"_s;
    if (!lectura_documento::cifra(linea, "precio_unitario", l.precioUnitario)
        || !lectura_documento::cifra(linea, "cantidad", l.cantidad)
        || !lectura_documento::cifraSiHay(linea, "subtotal", l.subtotal))
        return std::nullopt;
    return l;
}

bool DocumentoComercial::leer(const Json &r, std::string_view claveId, DocumentoComercial &d)
{
    using namespace lectura_documento;
    if (!r.is_object())
        return false;
    d.id = json::intId(r, claveId);
    d.idTexto = json::str(r, claveId);
    d.codigo = textoSiHay(r, "codigo_comercial");
    d.cliente = textoSiHay(r, "nombre_cliente");
    d.identificacion = textoSiHay(r, "identificacion_cliente");
    d.estado = textoSiHay(r, "estado");
    d.conceptoRetencion = textoSiHay(r, "concepto_retencion");
    d.tarifaRetencion = textoSiHay(r, "tarifa_retencion");
    d.notas = json::str(r, "notas");
    for (auto [clave, destino] : {std::pair{"subtotal", &d.subtotal}, std::pair{"iva", &d.iva},
                                  std::pair{"valor_retencion", &d.retencion}, std::pair{"valor_reteiva", &d.reteIva},
                                  std::pair{"valor_reteica", &d.reteIca}, std::pair{"total", &d.total}})
        if (!cifra(r, clave, *destino))
            return false;
    d.lineas.clear();
    if (const Json *detalles = json::find(r, "detalles"); detalles && !detalles->is_null()) {
        if (!detalles->is_array())
            return false;
        for (const Json &l : *detalles) {
            std::optional<LineaComercial> linea = LineaComercial::leer(l);
            if (!linea)
                return false;
            d.lineas.append(std::move(*linea));
        }
    }
    d.mapa = r;
    return true;
}

QString DocumentoComercial::numero() const
{
    return codigo && !codigo->isEmpty() ? *codigo : u"#"_s + idTexto;
}

QString DocumentoComercial::titulo(const QString &nombreTipo) const
{
    return codigo && !codigo->isEmpty() ? *codigo : nombreTipo + u" #"_s + idTexto;
}
