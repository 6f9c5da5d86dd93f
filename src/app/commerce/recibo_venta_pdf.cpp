/*
 * Builds the receipt as a column of layout nodes and hands it to the print dialog. documento()
 * asks DesgloseRecibo for the breakdown first, then adds the blocks from top to bottom, so the
 * order of its calls is the order on paper. Lines, taxes and totals come from the breakdown, while
 * names, payments and the DIAN data are read straight from the sale record. Amounts or lists of
 * the wrong kind raise ErrorDocumento, which abandons the whole receipt instead of printing part
 * of it.
 */
#include "recibo_venta_pdf.h"

#include "commerce/desglose_recibo.h"
#include "commerce/documento_pdf.h"
#include "core/version.h"
#include "kit/documento/impresion.h"
#include "kit/documento/logo_documento.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;
using namespace documento;
using documento_pdf::estilo;
using documento_pdf::fechaLocal;

namespace {

const QColor kGris(58, 58, 58);
constexpr double kAnchoRollo = 80;  // mm
constexpr double kMargen = 6;       // mm

Nodo centrado(const QString &t, const Estilo &e)
{
    return texto(t, e, Alineacion::Centro);
}

const QString kVentaIlegible = u"la venta tiene cifras que no se pueden leer"_s;

// Being noreturn, it lets a caller use the checked value right after the test, as documento() does
// with the breakdown.
[[noreturn]] void ventaIlegible()
{
    throw ErrorDocumento(kVentaIlegible);
}

// An amount of the record: 0 when missing; one of another kind makes the sale unreadable.
Dinero monto(const Json &obj, std::string_view clave)
{
    return documento_pdf::monto(obj, clave, kVentaIlegible);
}

// An amount that may be absent (then nothing); unreadable when of another kind.
std::optional<Dinero> montoOpcional(const Json &obj, std::string_view clave)
{
    // Keeps "absent" apart from 0, which monto() alone cannot do: bloquePago prints the cash rows
    // for a recorded 0 but leaves them out when there is no figure.
    const Json *v = json::find(obj, clave);
    if (!v || v->is_null())
        return std::nullopt;
    return monto(obj, clave);
}

// Text of a key, empty for missing or null.
QString textoDe(const Json &obj, std::string_view clave)
{
    return json::str(obj, clave);
}

bool tiene(const Json &obj, std::string_view clave)
{
    // A key that holds null counts as not there, the same as a missing one.
    const Json *v = json::find(obj, clave);
    return v && !v->is_null();
}

QString dinero(Dinero valor)
{
    return moneda::formatoMoneda(valor);
}

Nodo divisorPunteado()
{
    return columna({espacio(4), lineaPunteada(QSizeF(1.4, 1), 3, kGris, 200), espacio(4)});
}

// Label at the left, value at the right.
Nodo filaExtremos(Nodo izquierda, Nodo derecha, AlineacionVertical alineacion = AlineacionVertical::Abajo)
{
    // The label takes the flexible cell and the value the fixed one, so a long label gives way
    // before an amount does.
    return fila({flexible(std::move(izquierda)), fijo(std::move(derecha))}, alineacion, 6);
}

Nodo lineaTotal(const QString &etiqueta, const QString &valor)
{
    return columna({filaExtremos(texto(etiqueta, estilo(7.5, false, kGris)), texto(valor, estilo(7.5))),
                    espacio(2)});
}

// The name is printed in any case, with a default when the session has none; the NIT, address and
// phone lines appear only when they have text. An empty session object is therefore valid input.
Nodo encabezadoNegocio(const Json &sesion, const QByteArray &logo)
{
    QList<Nodo> partes;
    partes << columna({logoDocumento(logo, mm(20), mm(45), 0, 6)}, Alineacion::Centro);
    QString nombre = textoDe(sesion, "nombre_negocio");
    if (nombre.isEmpty())
        nombre = u"Orvane Vek"_s;
    partes << centrado(nombre.toUpper(), estilo(13, true, Qt::black, 0.8)) << espacio(3);
    if (const QString nit = textoDe(sesion, "nit"); !nit.isEmpty())
        partes << centrado(u"NIT "_s + nit, estilo(7.5, true, kGris));
    if (const QString dir = textoDe(sesion, "direccion_negocio"); !dir.isEmpty())
        partes << centrado(dir, estilo(7, false, kGris));
    if (const QString tel = textoDe(sesion, "telefono_negocio"); !tel.isEmpty())
        partes << centrado(u"Tel. "_s + tel, estilo(7, false, kGris));
    return columna(partes);
}

QString tipoDocumento(const Json &venta)
{
    // The presence of "estado_dian" alone makes the document electronic, whatever state it holds.
    // Among electronic ones, just the exact type "factura" is titled as an invoice; any other
    // type, or none, becomes the POS equivalent document.
    if (!tiene(venta, "estado_dian"))
        return u"RECIBO DE VENTA"_s;
    if (textoDe(venta, "tipo_documento_dian") == u"factura"_s)
        return u"FACTURA ELECTRÓNICA DE VENTA"_s;
    return u"DOCUMENTO EQUIVALENTE ELECTRÓNICO POS"_s;
}

Nodo rotulo(const QString &titulo)
{
    return enmarcar(centrado(titulo, estilo(8, true, Qt::black, 1.2)), Marco{QMarginsF(6, 4, 6, 4), 0.8, Qt::black, {}});
}

Nodo lineaInfo(const QString &etiqueta, const QString &valor)
{
    // The cells are the reverse of filaExtremos: here the label is fixed and the value flexible,
    // so a long customer name gets the rest of the width.
    return columna({fila({fijo(texto(etiqueta, estilo(7, false, kGris))),
                          flexible(texto(valor, estilo(7, true), Alineacion::Fin))},
                         AlineacionVertical::Arriba, 6),
                    espacio(1.5)});
}

QString codigoVenta(const Json &venta)
{
    // Without a commercial code the id is shown with a number sign: id 57 prints as "#57".
    // nombreTrabajo falls back to the same id but without the sign.
    const QString codigo = textoDe(venta, "codigo_comercial");
    return codigo.isEmpty() ? u"#"_s + textoDe(venta, "id_venta") : codigo;
}

Nodo infoVenta(const Json &venta)
{
    QList<Nodo> partes;
    partes << filaExtremos(texto(u"RECIBO"_s, estilo(7, false, kGris, 1)), texto(codigoVenta(venta), estilo(11, true)))
           << espacio(4);
    // The date row is left out when fechaLocal gives nothing, while the seller and customer rows
    // below are always printed, with a default name when blank.
    if (const auto fecha = fechaLocal(venta, "fecha", u"dd/MM/yyyy HH:mm"_s))
        partes << lineaInfo(u"Fecha"_s, *fecha);
    const QString vendedor = textoDe(venta, "nombre_usuario");
    partes << lineaInfo(u"Vendedor"_s, vendedor.isEmpty() ? u"Sistema"_s : vendedor);
    const QString cliente = textoDe(venta, "nombre_cliente");
    partes << lineaInfo(u"Cliente"_s, cliente.isEmpty() ? u"Consumidor Final"_s : cliente);
    if (const QString id = textoDe(venta, "identificacion_cliente"); !id.isEmpty())
        partes << lineaInfo(u"Identificación"_s, id);
    return columna(partes);
}

QString lineaModificador(const Json &modificador)
{
    QString t = u"+ "_s + textoDe(modificador, "nombre");
    // A modifier without a price change counts as 0 and prints its name alone. Otherwise the sign
    // is written by hand and the amount is formatted without its own: a delta of -1500 gives "-"
    // followed by the amount for 1500, so the sign cannot appear twice.
    const Dinero delta = monto(modificador, "delta_precio");
    if (!delta.esCero())
        t += u"  "_s + (delta.esPositivo() ? u'+' : u'-') + dinero(delta.abs());
    return t;
}

// Pairs the breakdown's lines with the record's "detalles" by position, because the modifiers are
// read from the record and the figures from the breakdown. This relies on DesgloseRecibo keeping
// the order of the details; sorting or merging its lines would put modifiers under the wrong
// product.
Nodo tablaItems(const Json &venta, const DesgloseRecibo &d)
{
    const Estilo cabecera = estilo(6.5, true, kGris, 0.5);
    QList<Nodo> partes;
    // The heading of the amounts changes with the taxes: once the sale carries consumption tax, it
    // speaks of taxes in general instead of IVA alone.
    partes << filaExtremos(texto(u"DESCRIPCIÓN"_s, cabecera),
                           texto(d.totalInc > 0 ? u"VALOR SIN IMPUESTOS"_s : u"VALOR SIN IVA"_s, cabecera))
           << espacio(2) << linea(0.8) << espacio(4);
    const Json *detalles = json::find(venta, "detalles");
    for (int i = 0; i < d.lineas.size(); ++i) {
        const LineaRecibo &l = d.lineas.at(i);
        partes << texto(l.nombre, estilo(8, true));
        // The size check covers a record with fewer details than the breakdown has lines; such a
        // line prints without modifiers.
        if (detalles && detalles->is_array() && size_t(i) < detalles->size()) {
            // Three cases: a list is printed, a missing or null value is skipped, and any other
            // kind makes the sale unreadable.
            const Json *mods = json::find((*detalles)[size_t(i)], "modificadores");
            if (mods && mods->is_array()) {
                for (const Json &m : *mods) {
                    if (!m.is_object())
                        ventaIlegible();
                    partes << espacio(1) << texto(lineaModificador(m), estilo(7, false, kGris));
                }
            } else if (mods && !mods->is_null()) {
                ventaIlegible();
            }
        }
        // Quantity, unit price and line total are taken as the breakdown gives them. Nothing is
        // multiplied here, so rounding is decided in one place.
        partes << espacio(1)
               << filaExtremos(texto(cantidad::formatearCantidad(l.cantidad) + u"  x  "_s + dinero(l.unitario),
                                     estilo(7, false, kGris)),
                               texto(dinero(l.total), estilo(7.5, true)))
               << espacio(5);
    }
    return columna(partes);
}

// Prints the steps from subtotal to total. The rows for withholdings, consumption tax and tip
// appear only when their amount is above 0, and the total is the breakdown's own figure, not a sum
// made here.
Nodo totales(const Json &venta, const DesgloseRecibo &d)
{
    QList<Nodo> partes;
    partes << lineaTotal(u"Subtotal"_s, dinero(d.subtotal));
    if (d.mostrarIva())
        partes << lineaTotal(u"IVA"_s + d.etiquetaIva, dinero(d.iva));
    if (d.totalInc > 0)
        partes << lineaTotal(u"Impuesto al consumo"_s + d.etiquetaInc, dinero(d.totalInc));
    // The amount is held as a positive number, so the minus is put in front as text. A rate of 4,
    // for instance, adds "(4%)" to the label; a null rate leaves the bare word.
    if (d.retencion > 0) {
        QString etiqueta = u"Retención"_s;
        if (!d.tarifaRetencion.is_null())
            etiqueta += u" ("_s + moneda::formatoNumeroRecibido(json::text(d.tarifaRetencion)) + u"%)"_s;
        partes << lineaTotal(etiqueta, u"- "_s + dinero(d.retencion));
    }
    // The breakdown adds ReteIVA and ReteICA back into the VAT; their own rows take them off
    // again, so the rows add up to the total printed under them.
    if (const Dinero reteiva = monto(venta, "valor_reteiva"); reteiva > 0)
        partes << lineaTotal(u"ReteIVA"_s, u"- "_s + dinero(reteiva));
    if (const Dinero reteica = monto(venta, "valor_reteica"); reteica > 0)
        partes << lineaTotal(u"ReteICA"_s, u"- "_s + dinero(reteica));
    if (d.propina > 0)
        partes << lineaTotal(u"Propina (voluntaria)"_s, dinero(d.propina));
    partes << espacio(5) << linea(1.2) << espacio(5)
           << filaExtremos(texto(u"TOTAL"_s, estilo(11, true, Qt::black, 1)), texto(dinero(d.total), estilo(14, true)),
                           AlineacionVertical::Centro)
           << espacio(5) << linea(1.2);
    return columna(partes);
}

// Prints how the sale was paid: the list of payments or the single method, then either the due
// date of a credit sale or the cash received and its change. The two optional amounts, when given,
// win over the record's.
Nodo bloquePago(const Json &venta, std::optional<Dinero> cambio, std::optional<Dinero> efectivoRecibido)
{
    const Estilo rotuloPago = estilo(6.5, false, kGris, 0.5);
    QList<Nodo> partes;
    const Json *pagos = json::find(venta, "pagos");
    // This check must come before the next one: a text or number in "pagos" has to raise, not be
    // taken for a list of payments.
    if (pagos && !pagos->is_null() && !pagos->is_array())
        ventaIlegible();
    // A missing, null or empty list falls back to the sale's single "metodo_pago", printed without
    // an amount.
    if (!pagos || pagos->is_null() || pagos->empty()) {
        partes << filaExtremos(texto(u"FORMA DE PAGO"_s, rotuloPago),
                               texto(textoDe(venta, "metodo_pago").toUpper(), estilo(8, true)));
    } else {
        partes << texto(u"FORMAS DE PAGO"_s, rotuloPago) << espacio(3);
        for (const Json &p : *pagos) {
            if (!p.is_object())
                ventaIlegible();
            // A payment without "monto" prints as 0; one whose amount is of another kind raises.
            partes << filaExtremos(texto(textoDe(p, "metodo").toUpper(), estilo(8, true)),
                                   texto(dinero(monto(p, "monto")), estilo(8, true)));
            if (const QString ref = textoDe(p, "referencia"); !ref.isEmpty())
                partes << texto(u"Ref: "_s + ref, estilo(6.5, false, kGris));
            partes << espacio(2);
        }
    }
    // Comparing just the first two letters, in any case, accepts "credito" as well as "Crédito",
    // so the accent does not matter.
    const bool credito = textoDe(venta, "tipo_venta").startsWith(u"cr"_s, Qt::CaseInsensitive);
    // A credit sale with a due date never shows the cash rows, even when that date cannot be read,
    // because the other branch belongs to this outer test. A credit sale without a due date is
    // treated like a cash one.
    if (credito && tiene(venta, "fecha_vencimiento")) {
        if (const auto vence = fechaLocal(venta, "fecha_vencimiento", u"dd/MM/yyyy"_s))
            partes << espacio(2) << lineaTotal(u"Vence"_s, *vence);
    } else if (const auto recibido = efectivoRecibido ? efectivoRecibido : montoOpcional(venta, "efectivo_recibido")) {
        // Cash and change are chosen separately: a caller that passes only the cash still gets the
        // record's change, or 0 when the record has none.
        const Dinero vuelto = cambio ? *cambio : montoOpcional(venta, "cambio").value_or(0);
        partes << espacio(3) << lineaTotal(u"Recibido"_s, dinero(*recibido)) << lineaTotal(u"Cambio"_s, dinero(vuelto));
    }
    return columna({espacio(6), enmarcar(columna(partes), Marco{QMarginsF(6, 5, 6, 5), 0.8, Qt::black, {}})});
}

Nodo bloqueDian(const Json &venta)
{
    // A plain sale has no such block. documento() adds the result without testing it, so leaving
    // the block out relies on agregar accepting a null node.
    if (!tiene(venta, "estado_dian"))
        return nullptr;
    const QString estado = textoDe(venta, "estado_dian");
    QList<Nodo> partes;
    partes << espacio(8) << centrado(u"VALIDACIÓN DIAN"_s, estilo(6.5, false, kGris, 1)) << espacio(2);
    // The states are matched exactly; one that is neither "emitida" nor "pendiente" is printed as
    // not validated yet.
    if (estado == u"emitida"_s) {
        const QString numero = textoDe(venta, "numero_dian");
        partes << centrado(u"N° "_s + (numero.isEmpty() ? u"-"_s : numero), estilo(6.5));
    } else if (estado == u"pendiente"_s) {
        partes << centrado(u"En trámite de validación ante la DIAN."_s, estilo(6.5));
    } else {
        partes << centrado(u"Aún no validado por la DIAN."_s, estilo(6.5));
    }
    const QString qr = textoDe(venta, "qr_url");
    // The QR code needs both an issued document and a link that is not blank. Trimming serves the
    // test alone; the code holds the text as received. The CUFE below does not depend on the state
    // and prints whenever there is one.
    if (estado == u"emitida"_s && !qr.trimmed().isEmpty())
        partes << espacio(5) << columna({codigoQr(qr, mm(38))}, Alineacion::Centro) << espacio(4);
    if (const QString cufe = textoDe(venta, "cufe"); !cufe.isEmpty())
        partes << espacio(2) << centrado(u"CUFE"_s, estilo(6, false, kGris, 1)) << centrado(cufe, estilo(5.5));
    return columna(partes);
}

Nodo pie(const Json &sesion)
{
    QList<Nodo> partes;
    partes << espacio(8) << divisorPunteado() << espacio(5)
           << centrado(u"¡GRACIAS POR SU COMPRA!"_s, estilo(9, true, Qt::black, 0.8));
    // The legal footer is optional: missing settings or a text of nothing but spaces leave it out,
    // and no empty gap is added for it.
    const Json *ajustes = json::find(sesion, "ajustes_operativos");
    const QString legal = ajustes ? textoDe(*ajustes, "doc_pie_legal").trimmed() : QString();
    if (!legal.isEmpty())
        partes << espacio(5) << centrado(legal, estilo(6.5));
    partes << espacio(6) << centrado(u"Generado con Orvane Vek v"_s + kVersionCliente, estilo(6, false, kGris))
           << espacio(14);
    return columna(partes);
}

} // namespace

Maquetado ReciboVentaPdf::documento(const Json &venta, const std::optional<Json> &sesion, std::optional<Dinero> cambio,
                                    std::optional<Dinero> efectivoRecibido, const QByteArray &logo)
{
    // The breakdown comes first because the item and total blocks need it, and a sale without one
    // is refused before any layout starts.
    const auto desglose = DesgloseRecibo::de(venta);
    if (!desglose)
        ventaIlegible();
    // An absent session, or one that is not an object, becomes an empty object, so the header and
    // footer can look up their keys without checking for it.
    const Json datosSesion = sesion && sesion->is_object() ? *sesion : Json::object();

    Documento doc(FormatoPagina::rollo(mm(kAnchoRollo), mm(kMargen)));
    doc.agregar(encabezadoNegocio(datosSesion, logo));
    doc.agregar(espacio(8));
    doc.agregar(rotulo(tipoDocumento(venta)));
    doc.agregar(espacio(8));
    doc.agregar(infoVenta(venta));
    doc.agregar(divisorPunteado());
    doc.agregar(espacio(4));
    doc.agregar(tablaItems(venta, *desglose));
    doc.agregar(espacio(2));
    doc.agregar(linea(0.8, Qt::black, 8));
    doc.agregar(totales(venta, *desglose));
    doc.agregar(bloquePago(venta, cambio, efectivoRecibido));
    doc.agregar(bloqueDian(venta));
    doc.agregar(pie(datosSesion));
    return doc.maquetar();
}

QString ReciboVentaPdf::nombreTrabajo(const Json &venta)
{
    const QString codigo = textoDe(venta, "codigo_comercial");
    return u"Recibo "_s + (codigo.isEmpty() ? textoDe(venta, "id_venta") : codigo);
}

QCoro::Task<> ReciboVentaPdf::imprimir(Json venta, std::optional<Json> sesion, QByteArray logo,
                                       std::optional<Dinero> cambio, std::optional<Dinero> efectivoRecibido)
{
    // The parameters are taken by value, so they stay alive in the coroutine while the dialog is
    // open. The layout is an argument of the call and is done first: an unreadable sale raises
    // before the dialog appears.
    co_await imprimirDocumento(documento(venta, sesion, cambio, efectivoRecibido, logo), nombreTrabajo(venta));
}
