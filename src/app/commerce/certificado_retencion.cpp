/*
 * Turns a withholding certificate from JSON into typed values, and gives the names used for
 * document kinds and withholding types. `CertificadoRetencion::leer` is all or nothing: it checks
 * the nested objects and the total first, reads the fields through `LectorRegistro`, and returns a
 * certificate only if no part was refused.
 */
#include "certificado_retencion.h"

#include "core/lector_registro.h"

using namespace Qt::StringLiterals;

namespace {

// An object under `clave`: missing or null gives an empty one; any other kind refuses.
std::optional<Json> objetoDelCertificado(const Json &registro, std::string_view clave)
{
    const Json *v = json::find(registro, clave);
    if (!v || v->is_null())
        return Json::object();
    if (!v->is_object())
        return std::nullopt;
    return *v;
}

std::optional<RetencionAplicada> leerRetencion(const Json &entrada)
{
    if (!entrada.is_object())
        return std::nullopt;
    LectorRegistro l(entrada);
    // The values follow the member order of `RetencionAplicada`. `base` and `valor` have the same
    // type, so swapping them would still compile.
    RetencionAplicada r{l.texto("tipo", u"fuente"_s), l.textoSiHay("concepto"), l.dinero("base"), l.cifra("tarifa_pct"),
                        l.dinero("valor")};
    // Asked once every field has been read, since the answer has to cover all of them.
    if (!l.legible())
        return std::nullopt;
    return r;
}

} // namespace

QString tipoDocumentoRetencion(DocumentoConRetencion tipo)
{
    switch (tipo) {
    case DocumentoConRetencion::venta:
        return u"venta"_s;
    case DocumentoConRetencion::cotizacion:
        return u"cotizacion"_s;
    case DocumentoConRetencion::ordenServicio:
        // Leaves the switch for the final return, which also gives the function a result for a
        // value outside the enumerators.
        break;
    }
    return u"orden_servicio"_s;
}

QString etiquetaTipoRetencion(const QString &tipo)
{
    if (tipo == u"fuente"_s)
        return u"Retención en la fuente"_s;
    if (tipo == u"iva"_s)
        return u"ReteIVA"_s;
    if (tipo == u"ica"_s)
        return u"ReteICA"_s;
    return tipo;
}

std::optional<CertificadoRetencion> CertificadoRetencion::leer(const Json &certificado)
{
    if (!certificado.is_object())
        return std::nullopt;
    const auto retenedor = objetoDelCertificado(certificado, "retenedor");
    const auto retenido = objetoDelCertificado(certificado, "retenido");
    const auto totales = objetoDelCertificado(certificado, "totales_por_tipo");
    const Json *total = json::find(certificado, "total_retenido");
    // The total is tested for presence here, ahead of the reader, so that an absent or null one
    // refuses the certificate. The three objects fail this test only when they are of a wrong
    // kind.
    if (!retenedor || !retenido || !totales || !total || total->is_null())
        return std::nullopt;

    LectorRegistro l(certificado);
    LectorRegistro agente(*retenedor);
    LectorRegistro parte(*retenido);
    CertificadoRetencion c;
    c.codigo = l.textoSiHay("codigo");
    c.retenedorNombre = agente.textoSiHay("nombre");
    c.retenedorNit = agente.textoSiHay("nit");
    c.retenedorDv = agente.textoSiHay("dv");
    c.retenidoNombre = parte.textoSiHay("nombre");
    c.retenidoIdentificacion = parte.textoSiHay("identificacion");
    c.desglose = l.registros<RetencionAplicada>("desglose", leerRetencion);
    c.totalRetenido = l.dinero("total_retenido");
    // The keys of this object are the withholding types, not fixed names, so it is walked entry by
    // entry. A single amount that can't be read refuses the whole certificate.
    for (auto it = totales->begin(); it != totales->end(); ++it) {
        const auto monto = Dinero::fromJson(it.value());
        if (!monto)
            return std::nullopt;
        c.totalesPorTipo.append({json::toQString(it.key()), *monto});
    }
    if (!l.legible())
        return std::nullopt;
    return c;
}
