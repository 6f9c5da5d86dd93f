/*
 * Turns server records into typed support documents and withholding catalogues, and derives from
 * them what the screens show. The readers pull their fields through a LectorRegistro and give
 * nothing back if it ends up unreadable, so callers never get a half-read record. The remaining
 * functions keep no state of their own: they work from the values passed in or from constant
 * tables built on first use.
 */
#include "documento_soporte.h"

#include "core/lector_registro.h"

using namespace Qt::StringLiterals;

namespace {

const QString kAnulado = u"anulado"_s;
const QString kEmitida = u"emitida"_s;
const QString kPendiente = u"pendiente"_s;
const QString kRechazada = u"rechazada"_s;

} // namespace

std::optional<DocumentoSoporte> DocumentoSoporte::leer(const Json &registro)
{
    LectorRegistro l(registro);
    if (!l.legible())
        return std::nullopt;
    DocumentoSoporte d;
    d.id = l.id("id_documento_soporte");
    d.codigoComercial = l.texto("codigo_comercial");
    // A missing date is allowed and leaves the field null; one that is present is copied whatever
    // its type.
    if (const Json *fecha = json::find(registro, "fecha"))
        d.fecha = *fecha;
    d.nombreProveedor = l.texto("nombre_proveedor");
    d.observacion = l.texto("observacion");
    const Json &detalles = l.lista("detalles");
    for (const Json &linea : detalles) {
        // A line that isn't an object spoils the whole document: the reader is marked here and the
        // final check returns nothing.
        if (!linea.is_object()) {
            l.rechazar();
            break;
        }
        d.descripciones.append(json::str(linea, "descripcion"));
    }
    d.total = l.dinero("total");
    d.saldoPendiente = l.dinero("saldo_pendiente");
    d.metodoPago = l.texto("metodo_pago");
    d.pagadoConCaja = l.verdadero("pagado_con_caja");
    d.totalPagado = l.dinero("total_pagado");
    d.idCxp = l.id("id_cxp");
    // Any other state text counts as not annulled.
    d.anulado = l.texto("estado") == kAnulado;
    d.estadoDian = l.texto("estado_dian");
    d.dianMensaje = l.texto("dian_mensaje");
    d.motivoAnulacion = l.textoSiHay("motivo_anulacion");
    // A missing or null note means the document has none, while any other value that isn't an
    // object rejects the record.
    if (const Json *nota = json::find(registro, "nota_ajuste"); nota && !nota->is_null()) {
        if (!nota->is_object())
            return std::nullopt;
        LectorRegistro n(*nota);
        d.notaAjuste = NotaAjusteSoporte{n.id("id_nota_ajuste"), n.textoSiHay("estado_dian"), n.texto("dian_mensaje")};
    }
    if (!l.legible())
        return std::nullopt;
    return d;
}

std::optional<ConceptoRetencionSoporte> ConceptoRetencionSoporte::leer(const Json &registro)
{
    // The fields are read without checking each one; the single test at the end covers them all.
    LectorRegistro l(registro);
    ConceptoRetencionSoporte c;
    c.codigo = l.texto("codigo");
    c.nombre = l.texto("nombre");
    c.rateDeclarante = l.cifra("rate_declarante");
    c.rateNoDeclarante = l.cifra("rate_no_declarante");
    c.basePesos = l.dinero("base_pesos");
    if (!l.legible())
        return std::nullopt;
    return c;
}

std::optional<CatalogoRetencion> CatalogoRetencion::leer(const Json &respuesta)
{
    LectorRegistro l(respuesta);
    CatalogoRetencion c;
    c.conceptos = l.registros<ConceptoRetencionSoporte>("conceptos", ConceptoRetencionSoporte::leer);
    c.uvt = l.dinero("uvt");
    if (!l.legible())
        return std::nullopt;
    return c;
}

// The order of the blocks is the menu's order. A "rechazada" document with a balance gets
// reintentar, abonar and anular; a "pendiente" one with a balance gets only reintentar and abonar,
// as it can't be annulled while it waits. Once annulled, the note's retry is the only action
// possible.
QList<AccionSoporte> accionesDocumentoSoporte(const DocumentoSoporte &d)
{
    QList<AccionSoporte> acciones;
    if (!d.anulado && d.estadoDian != kEmitida)
        acciones.append({u"reintentar"_s, u"Reintentar emisión"_s});
    if (!d.anulado && d.saldoPendiente.esPositivo())
        acciones.append({u"abonar"_s, u"Registrar pago"_s});
    // An empty optional differs from any text, so a note whose state the server did not send can
    // be retried too.
    if (d.anulado && d.notaAjuste && d.notaAjuste->estadoDian != kEmitida)
        acciones.append({u"nota"_s, u"Reintentar nota de ajuste"_s});
    if (!d.anulado && d.estadoDian != kPendiente)
        acciones.append({u"anular"_s, u"Anular"_s});
    return acciones;
}

// The annulment is tested first, because from then on the note's state matters and the document's
// own no longer does. In both halves a state that is neither "emitida" nor "rechazada" shows as
// queued, so a state added by the server still gets a badge.
listas::Insignia badgeDocumentoSoporte(const DocumentoSoporte &d)
{
    using K = AppStatusBadge::Kind;
    if (!d.anulado) {
        if (d.estadoDian == kEmitida)
            return {K::success, u"Emitida DIAN"_s};
        if (d.estadoDian == kRechazada)
            return {K::error, u"Rechazada DIAN"_s};
        return {K::warning, u"En cola DIAN"_s};
    }
    // Without a note, or without its state, there is nothing to report beyond the annulment. This
    // test also makes the dereference below valid.
    if (!d.notaAjuste || !d.notaAjuste->estadoDian)
        return {K::neutral, u"Anulado"_s};
    const QString &nota = *d.notaAjuste->estadoDian;
    if (nota == kEmitida)
        return {K::neutral, u"Anulado · nota emitida"_s};
    if (nota == kRechazada)
        return {K::error, u"Anulado · nota rechazada"_s};
    return {K::warning, u"Anulado · nota en cola"_s};
}

QString pagoDocumentoSoporte(const DocumentoSoporte &d)
{
    // The cash-register flag wins over the payment method, whatever that says.
    if (d.pagadoConCaja)
        return u"Caja"_s;
    if (d.metodoPago == u"efectivo"_s)
        return u"Efectivo"_s;
    if (d.metodoPago == u"credito"_s)
        return u"Crédito"_s;
    return u"Transferencia"_s;
}

QString conceptoDocumentoSoporte(const DocumentoSoporte &d)
{
    if (!d.observacion.isEmpty())
        return d.observacion;
    return d.descripciones.join(u", "_s);
}

QString mensajeDocumentoSoporte(const DocumentoSoporte &d)
{
    QStringList lineas;
    if (d.anulado)
        lineas.append(u"Anulado: "_s + d.motivoAnulacion.value_or(QString()));
    if (d.notaAjuste && !d.notaAjuste->dianMensaje.isEmpty())
        lineas.append(u"Nota de ajuste: "_s + d.notaAjuste->dianMensaje);
    if (!d.dianMensaje.isEmpty())
        lineas.append(d.dianMensaje);
    return lineas.join(u'\n').trimmed();
}

Dinero retencionEstimada(const ConceptoRetencionSoporte *concepto, bool declarante, Dinero base)
{
    // A base equal to the minimum already qualifies. The null test comes first because the minimum
    // is read through the pointer.
    if (!concepto || base < concepto->basePesos)
        return {};
    const double tasa = declarante ? concepto->rateDeclarante : concepto->rateNoDeclarante;
    // Rates are percentages, hence the division: a base of 1,000,000 at 2.5 is multiplied by 0.025
    // and gives 25,000.
    return base.por(tasa / 100, Dinero::Unidad::centavo);
}

const QList<TipoGasto> &tiposGasto()
{
    static const QList<TipoGasto> tipos{{u"arriendo"_s, u"Arriendo"_s},
                                        {u"honorarios"_s, u"Honorarios"_s},
                                        {u"servicios"_s, u"Servicios"_s},
                                        {u"transporte"_s, u"Transporte y fletes"_s},
                                        {u"otro"_s, u"Otros gastos"_s}};
    return tipos;
}

QString tipoGastoSugerido(const QString &codigoConcepto)
{
    // Each value here, and the fallback, must be a key of tiposGasto(). Several concepts may share
    // one type: "transporte_carga" and "transporte_pasajeros" both give "transporte".
    static const QHash<QString, QString> sugeridos{
        {u"arrendamiento_inmuebles"_s, u"arriendo"_s}, {u"arrendamiento_muebles"_s, u"arriendo"_s},
        {u"honorarios"_s, u"honorarios"_s},            {u"transporte_carga"_s, u"transporte"_s},
        {u"transporte_pasajeros"_s, u"transporte"_s},  {u"servicios_generales"_s, u"servicios"_s},
        {u"vigilancia_aseo"_s, u"servicios"_s},        {u"hoteles_restaurantes"_s, u"servicios"_s}};
    return sugeridos.value(codigoConcepto, u"otro"_s);
}
