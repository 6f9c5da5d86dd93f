/*
 * Turns the JSON of a sales document into typed fields and builds the texts that name it. Reading
 * goes through a LectorRegistro, which is asked at the end whether everything was legible, so
 * single reads need no checks of their own.
 */
#include "documento_comercial.h"

#include "core/iso8601.h"
#include "core/lector_registro.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

std::optional<QString> fechaDeDocumento(const std::optional<QString> &iso, const QString &patron)
{
    return iso ? iso8601::mostrar(*iso, patron) : std::nullopt;
}

QString documentoConCodigo(const QString &tipo, const QString &codigo, const QString &hecho)
{
    QStringList palabras{tipo};
    // Only the code is trimmed, so a code of blanks drops out and "Contrato" with "guardado" is
    // joined by a single space.
    for (const QString &palabra : {codigo.trimmed(), hecho})
        if (!palabra.isEmpty())
            palabras << palabra;
    return palabras.join(u' ');
}

std::optional<LineaComercial> LineaComercial::leer(const Json &linea)
{
    LectorRegistro l(linea);
    LineaComercial c;
    c.nombre = l.textoSiHay("nombre");
    c.servicio = l.texto("tipo_item") == u"servicio"_s;
    c.precioUnitario = l.dinero("precio_unitario");
    c.cantidad = l.cifra("cantidad");
    c.subtotal = l.dineroSiHay("subtotal");
    if (!l.legible())
        return std::nullopt;
    return c;
}

// Does not test legibility itself: `d` may be partly filled, and the caller must ask `l` before
// using it.
void DocumentoComercial::leer(LectorRegistro &l, const Json &r, std::string_view claveId, DocumentoComercial &d)
{
    // The same key is read twice, as a number for requests and as text for display.
    d.id = l.id(claveId);
    d.idTexto = l.texto(claveId);
    d.codigo = l.textoSiHay("codigo_comercial");
    d.cliente = l.textoSiHay("nombre_cliente");
    d.identificacion = l.textoSiHay("identificacion_cliente");
    d.estado = l.textoSiHay("estado");
    d.conceptoRetencion = l.textoSiHay("concepto_retencion");
    d.tarifaRetencion = l.textoSiHay("tarifa_retencion");
    d.notas = l.texto("notas");
    d.subtotal = l.dinero("subtotal");
    d.iva = l.dinero("iva");
    d.retencion = l.dinero("valor_retencion");
    d.reteIva = l.dinero("valor_reteiva");
    d.reteIca = l.dinero("valor_reteica");
    d.total = l.dinero("total");
    d.lineas = l.registros<LineaComercial>("detalles", &LineaComercial::leer);
    d.mapa = r;
}

QString DocumentoComercial::numero() const
{
    // An empty code counts as missing, so id 57 gives "#57".
    return codigo && !codigo->isEmpty() ? *codigo : u"#"_s + idTexto;
}

QString DocumentoComercial::titulo(const QString &nombreTipo) const
{
    return codigo && !codigo->isEmpty() ? *codigo : nombreTipo + u" #"_s + idTexto;
}
