/*
 * Lays a quote out as a printable document on A4 or on a roll. leer first turns the quote and the
 * business identity into one Datos, with defaults filled in and unreadable figures raised as an
 * error, so no layout starts on a quote it cannot print. The node builders for the two papers then
 * read that struct and nothing else but the logo, and a4 or rollo adds their blocks in reading
 * order. Both papers take their total rows from filasTotales, so a change there reaches both.
 * construir and imprimir differ in where the finished layout goes.
 */
#include "cotizacion_pdf.h"

#include "commerce/desglose_recibo.h"
#include "commerce/documento_pdf.h"
#include "core/version.h"
#include "kit/documento/impresion.h"
#include "kit/documento/logo_documento.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;
using namespace documento;

namespace {
namespace cotpdf {

using documento_pdf::estilo;

const QColor kGrisA4(0x6B, 0x72, 0x80);
const QColor kGrisRollo(0x3A, 0x3A, 0x3A);
const QColor kReja(0xBD, 0xBD, 0xBD);
const QColor kBanda(0xF3, 0xF4, 0xF6);
const QColor kFranja(0xF9, 0xFA, 0xFB);
const QColor kAlerta(0xB9, 0x1C, 0x1C);

constexpr double kAnchoA4 = 595.28;
constexpr double kAltoA4 = 841.89;
constexpr double kAnchoTotalesA4 = 240;

const QString kPieA4 = u"Este documento es una COTIZACIÓN y no constituye una factura de venta: no tiene validez "
                       u"tributaria ni genera obligación ante la DIAN. Precios y condiciones sujetos a la vigencia "
                       u"indicada arriba."_s;
const QString kPieRollo = u"COTIZACIÓN: no constituye factura de venta, no tiene validez tributaria ni genera "
                          u"obligación ante la DIAN. Precios y condiciones sujetos a la vigencia indicada arriba."_s;

const QString kIlegible = u"la cotización tiene cifras que no se pueden leer"_s;

[[noreturn]] void ilegible()
{
    throw ErrorDocumento(kIlegible);
}

// Binds this document's error text to the shared reader, so a bad withholding fails with the same
// message as a bad breakdown.
Dinero monto(const Json &obj, std::string_view clave)
{
    return documento_pdf::monto(obj, clave, kIlegible);
}

QString dinero(Dinero valor)
{
    return moneda::formatoMoneda(valor);
}

// A date of the quote as dd/MM/yyyy on the local calendar; nothing when missing or unreadable.
std::optional<QString> fecha(const Json &cotizacion, std::string_view clave)
{
    return documento_pdf::fechaLocal(cotizacion, clave, u"dd/MM/yyyy"_s);
}

// What both papers show, read once.
struct Datos {
    DesgloseRecibo desglose;
    // The two withholdings are read from the quote itself, beside the breakdown, because
    // filasTotales needs them as rows of their own.
    Dinero reteiva;
    Dinero reteica;
    QString codigo;
    QString notas;
    // Taken from the effective state and not worked out from the expiry date; it switches the
    // wording and colour of the expiry on both papers.
    bool vencida = false;
    // Empty when the date is missing or unreadable: A4 then prints "-", while the roll drops the
    // line.
    std::optional<QString> emision;
    // Empty prints "Sin vencimiento" on both papers, so an unreadable expiry date looks the same
    // as none.
    std::optional<QString> vence;
    QString cliente;
    QString identificacion;
    QString negocio;
    QString nit;
    QString direccion;
    QString telefono;
};

Datos leer(const Json &cotizacion, const Json &identidad)
{
    // The breakdown comes back empty when it cannot be made from the quote; ilegible throws, so
    // the dereference below is reached with a value.
    const auto desglose = DesgloseRecibo::de(cotizacion);
    if (!desglose)
        ilegible();
    Datos d;
    d.desglose = *desglose;
    d.reteiva = monto(cotizacion, "valor_reteiva");
    d.reteica = monto(cotizacion, "valor_reteica");
    d.codigo = json::str(cotizacion, "codigo_comercial");
    // A quote without a commercial code is known by its id: id 15 prints as "#15".
    if (d.codigo.isEmpty())
        d.codigo = u"#"_s + json::str(cotizacion, "id_cotizacion");
    d.notas = json::str(cotizacion, "notas").trimmed();
    d.vencida = json::str(cotizacion, "estado_efectivo") == u"vencida"_s;
    d.emision = fecha(cotizacion, "fecha");
    d.vence = fecha(cotizacion, "fecha_vencimiento");
    d.cliente = json::str(cotizacion, "nombre_cliente");
    // Trimming serves the test alone: a name of spaces becomes the default, while a real name is
    // printed with its spacing as received.
    if (d.cliente.trimmed().isEmpty())
        d.cliente = u"CONSUMIDOR FINAL"_s;
    d.identificacion = json::str(cotizacion, "identificacion_cliente").trimmed();
    // The default name stands only for a missing key: an empty name prints empty.
    const Json *nombre = json::find(identidad, "nombre_negocio");
    // A null name counts as missing too. The upper case is applied after the choice, so the
    // default name is capitalised like a real one.
    d.negocio = (nombre && !nombre->is_null() ? json::str(identidad, "nombre_negocio") : u"Orvane Vek"_s).toUpper();
    d.nit = json::str(identidad, "nit");
    d.direccion = json::str(identidad, "direccion_negocio");
    d.telefono = json::str(identidad, "telefono_negocio");
    return d;
}

// The breakdown's rows over the total: label and amount, in print order. ReteIVA and ReteICA
// are added back into the VAT by the breakdown, so their own rows take them off again and the
// rows add up to the total offered.
QList<QPair<QString, QString>> filasTotales(const Datos &d)
{
    const DesgloseRecibo &r = d.desglose;
    QList<QPair<QString, QString>> filas;
    // With a subtotal of 100000, VAT of 19000 and ReteIVA of 2850 and nothing else, the rows are
    // 100000, 19000 and "- 2850", which come to 116150. The total itself is not summed here; the
    // callers print the breakdown's own.
    filas.append({u"Subtotal"_s, dinero(r.subtotal)});
    if (r.mostrarIva())
        filas.append({u"IVA"_s + r.etiquetaIva, dinero(r.iva)});
    if (r.totalInc > 0)
        filas.append({u"Impuesto al consumo"_s + r.etiquetaInc, dinero(r.totalInc)});
    // Withholdings are held as positive amounts, and the minus sign is just text put before them.
    // A zero amount gives no row.
    if (r.retencion > 0) {
        QString etiqueta = u"Retención"_s;
        // A null rate means the percentage is unknown, so the label stays "Retención" without
        // empty brackets.
        if (!r.tarifaRetencion.is_null())
            etiqueta += u" ("_s + moneda::formatoNumeroRecibido(json::text(r.tarifaRetencion)) + u"%)"_s;
        filas.append({etiqueta, u"- "_s + dinero(r.retencion)});
    }
    if (d.reteiva > 0)
        filas.append({u"ReteIVA"_s, u"- "_s + dinero(d.reteiva)});
    if (d.reteica > 0)
        filas.append({u"ReteICA"_s, u"- "_s + dinero(d.reteica)});
    return filas;
}

// A row with its two ends apart: the right node keeps its own width and the left one takes what
// remains, so amounts line up at the right edge.
Nodo extremos(Nodo izquierda, Nodo derecha, AlineacionVertical alineacion)
{
    return fila({flexible(std::move(izquierda)), fijo(std::move(derecha))}, alineacion, 6);
}

// --- A4 ----------------------------------------------------------------------------------------

Nodo encabezadoA4(const Datos &d, const QByteArray &logo)
{
    // Each optional detail brings its own spacer, so a missing NIT, address or phone leaves no gap
    // in the header.
    QList<Nodo> identidad{texto(d.negocio, estilo(14, true))};
    if (!d.nit.isEmpty())
        identidad << espacio(2) << texto(u"NIT "_s + d.nit, estilo(8, false, kGrisA4));
    if (!d.direccion.isEmpty())
        identidad << espacio(1) << texto(d.direccion, estilo(8, false, kGrisA4));
    if (!d.telefono.isEmpty())
        identidad << espacio(1) << texto(u"Tel. "_s + d.telefono, estilo(8, false, kGrisA4));
    const Nodo titulo = enmarcar(columna({texto(u"COTIZACIÓN"_s, estilo(13, true, Qt::black, 1), Alineacion::Fin),
                                          espacio(3), texto(d.codigo, estilo(12, true), Alineacion::Fin)},
                                         Alineacion::Fin),
                                 Marco{QMarginsF(14, 10, 14, 10), 1, Qt::black, {}});
    // The logo and the framed title have fixed places; the identity between them is the flexible
    // part, so a long business name or address has to fit in what they leave.
    return fila({fijo(logoDocumento(logo, mm(16), mm(30), 12)), flexible(columna(identidad)), fijo(titulo)},
                AlineacionVertical::Arriba);
}

Nodo vigenciaA4(const Datos &d)
{
    // An expired quote changes three things together: the heading's wording, its colour and the
    // colour of the date. With no expiry date and the expired state, the text still reads "Sin
    // vencimiento" under "VENCIÓ EL".
    const QColor colorVence = d.vencida ? kAlerta : QColor(Qt::black);
    const Nodo emision = columna({texto(u"FECHA DE EMISIÓN"_s, estilo(7, true, kGrisA4, 0.6)), espacio(3),
                                  texto(d.emision.value_or(u"-"_s), estilo(11, true))});
    const Nodo vence = columna({texto(d.vencida ? u"VENCIÓ EL"_s : u"VÁLIDA HASTA"_s,
                                      estilo(7, true, d.vencida ? kAlerta : kGrisA4, 0.6), Alineacion::Fin),
                                espacio(3),
                                texto(d.vence.value_or(u"Sin vencimiento"_s), estilo(13, true, colorVence),
                                      Alineacion::Fin)},
                               Alineacion::Fin);
    return enmarcar(extremos(emision, vence, AlineacionVertical::Centro),
                    Marco{QMarginsF(14, 10, 14, 10), 0.7, kReja, kBanda});
}

Nodo clienteA4(const Datos &d)
{
    QList<Nodo> partes{texto(u"CLIENTE"_s, estilo(8, true, kGrisA4, 0.6)), espacio(3),
                       texto(d.cliente, estilo(11, true))};
    if (!d.identificacion.isEmpty())
        partes << espacio(1) << texto(d.identificacion, estilo(8, false, kGrisA4));
    return columna(partes);
}

// The lines table. Its header row is the first row of the body, so a table that runs onto more
// pages does not repeat it.
Nodo tablaA4(const Datos &d)
{
    Tabla t;
    // Widths are shares of 32 + 10 + 16 + 16 = 74, so the product name gets about 43% of the
    // table. The four entries must match the four cells of the header and of the line rows in
    // number and order.
    t.columnas = {AnchoColumna::flexible(32), AnchoColumna::flexible(10), AnchoColumna::flexible(16),
                  AnchoColumna::flexible(16)};
    t.rellenoCelda = QMarginsF(6, 5, 6, 5);
    t.grosorReja = 0.5;
    t.colorReja = kReja;
    t.alineacionCeldas = AlineacionVertical::Centro;

    const Estilo cabecera = estilo(7.5, true, Qt::white);
    FilaTabla encabezado;
    encabezado.fondo = Qt::black;
    encabezado.celdas = {texto(u"PRODUCTO"_s, cabecera, Alineacion::Inicio, 1),
                         texto(u"CANTIDAD"_s, cabecera, Alineacion::Fin, 1),
                         texto(u"PRECIO UNIT. (SIN IVA)"_s, cabecera, Alineacion::Fin, 1),
                         texto(u"SUBTOTAL (SIN IVA)"_s, cabecera, Alineacion::Fin, 1)};
    t.filas.append(encabezado);

    const Estilo celda = estilo(9);
    for (int i = 0; i < d.desglose.lineas.size(); ++i) {
        const LineaRecibo &l = d.desglose.lineas.at(i);
        FilaTabla f;
        // Counts product lines from 0, without the header: the first line stays plain under the
        // black header, and the second, fourth and so on are tinted.
        if (i % 2 == 1)
            f.fondo = kFranja;
        f.celdas = {texto(l.nombre, celda), texto(cantidad::formatearCantidad(l.cantidad), celda, Alineacion::Fin),
                    texto(dinero(l.unitario), celda, Alineacion::Fin), texto(dinero(l.total), celda, Alineacion::Fin)};
        t.filas.append(f);
    }
    return documento::tabla(t);
}

Nodo totalesA4(const Datos &d, double anchoUtil)
{
    QList<Nodo> partes;
    // The spacers above and below a row belong to it, so the block grows evenly with however many
    // rows the quote has.
    for (const auto &[etiqueta, valor] : filasTotales(d))
        partes << espacio(3)
               << extremos(texto(etiqueta, estilo(9, false, kGrisA4)), texto(valor, estilo(9)),
                           AlineacionVertical::Abajo)
               << espacio(3);
    partes << espacio(4) << linea(1.2) << espacio(4)
           << extremos(texto(u"TOTAL OFERTADO"_s, estilo(11, true)), texto(dinero(d.desglose.total), estilo(13, true)),
                       AlineacionVertical::Centro);
    // Left padding pushes the block against the right margin. The page leaves 595.28 - 32 - 32 =
    // 531.28 of width, so the padding is 291.28 and the totals keep 240. The max stops a narrower
    // page from giving a negative padding.
    return rellenar(columna(partes), QMarginsF(std::max(0.0, anchoUtil - kAnchoTotalesA4), 0, 0, 0));
}

Maquetado a4(const Datos &d, const QByteArray &logo)
{
    Documento doc(FormatoPagina::fija(QSizeF(kAnchoA4, kAltoA4), QMarginsF(32, 28, 32, 28)));
    // Blocks print in the order they are added, and the spacers between them are separate blocks.
    doc.agregar(encabezadoA4(d, logo));
    doc.agregar(espacio(16));
    doc.agregar(vigenciaA4(d));
    doc.agregar(espacio(14));
    doc.agregar(clienteA4(d));
    doc.agregar(espacio(16));
    doc.agregar(tablaA4(d));
    doc.agregar(espacio(10));
    doc.agregar(totalesA4(d, doc.formato().anchoUtil()));
    if (!d.notas.isEmpty()) {
        doc.agregar(espacio(16));
        // One block, so the heading never ends a page without its notes.
        doc.agregar(rellenar(columna({texto(u"CONDICIONES / NOTAS"_s, estilo(8, true, kGrisA4, 0.6)), espacio(4),
                                      texto(d.notas, estilo(9))}),
                             QMarginsF()));
    }
    doc.agregar(espacio(22));
    // The footer is an ordinary last block, so it follows the content once instead of standing at
    // the foot of each page. Its legal text points to the validity "arriba", so it has to stay
    // below the validity box.
    doc.agregar(columna({linea(0.5, kReja), espacio(4), texto(kPieA4, estilo(7, false, kGrisA4)), espacio(6),
                         texto(u"Generado con Orvane Vek v"_s + kVersionCliente, estilo(6, false, kGrisA4))}));
    return doc.maquetar();
}

// --- 80 mm roll ----------------------------------------------------------------------------------

Nodo centrado(const QString &t, const Estilo &e)
{
    return texto(t, e, Alineacion::Centro);
}

Nodo encabezadoRollo(const Datos &d, const QByteArray &logo)
{
    // The logo sits in a column of its own to be centred, while the texts centre themselves
    // through their alignment.
    QList<Nodo> partes{columna({logoDocumento(logo, mm(20), mm(45), 0, 6)}, Alineacion::Centro),
                       centrado(d.negocio, estilo(12, true, Qt::black, 0.6)), espacio(3)};
    if (!d.nit.isEmpty())
        partes << centrado(u"NIT "_s + d.nit, estilo(7, true, kGrisRollo));
    if (!d.direccion.isEmpty())
        partes << centrado(d.direccion, estilo(7, false, kGrisRollo));
    if (!d.telefono.isEmpty())
        partes << centrado(u"Tel. "_s + d.telefono, estilo(7, false, kGrisRollo));
    partes << espacio(6)
           << enmarcar(centrado(u"COTIZACIÓN"_s, estilo(8, true, Qt::black, 1.2)),
                       Marco{QMarginsF(0, 3, 0, 3), 0.8, Qt::black, {}});
    return columna(partes);
}

// The reverse of extremos: here the label keeps its own width and the value is flexible, so a long
// customer name has the rest of the row to use. `alerta` colours the label and the value alike.
Nodo lineaInfoRollo(const QString &etiqueta, const QString &valor, bool alerta = false)
{
    return columna({fila({fijo(texto(etiqueta, estilo(7, false, alerta ? kAlerta : kGrisRollo))),
                          flexible(texto(valor, estilo(7, true, alerta ? kAlerta : QColor(Qt::black)), Alineacion::Fin))},
                         AlineacionVertical::Arriba, 6),
                    espacio(1.5)});
}

Nodo infoRollo(const Datos &d)
{
    QList<Nodo> partes{extremos(texto(u"COTIZACIÓN"_s, estilo(7, false, kGrisRollo, 1)), texto(d.codigo, estilo(11, true)),
                                AlineacionVertical::Abajo),
                       espacio(4)};
    if (d.emision)
        partes << lineaInfoRollo(u"Fecha"_s, *d.emision);
    // This line is printed even without an expiry date, unlike the issue date above it, because
    // the footer refers the customer to the validity shown.
    partes << lineaInfoRollo(d.vencida ? u"Venció el"_s : u"Válida hasta"_s, d.vence.value_or(u"Sin vencimiento"_s),
                             d.vencida);
    partes << lineaInfoRollo(u"Cliente"_s, d.cliente);
    if (!d.identificacion.isEmpty())
        partes << lineaInfoRollo(u"Identificación"_s, d.identificacion);
    return columna(partes);
}

Nodo lineasRollo(const Datos &d)
{
    const Estilo cabecera = estilo(6.5, true, kGrisRollo, 0.5);
    QList<Nodo> partes{extremos(texto(u"DESCRIPCIÓN"_s, cabecera), texto(u"VALOR SIN IVA"_s, cabecera),
                                AlineacionVertical::Abajo),
                       espacio(2), linea(0.8), espacio(4)};
    // The narrow paper has no room for four columns, so a line takes two levels: the name by
    // itself, then "quantity  x  unit price" on the left and the line's total on the right.
    for (const LineaRecibo &l : d.desglose.lineas)
        partes << texto(l.nombre, estilo(8, true)) << espacio(1)
               << extremos(texto(cantidad::formatearCantidad(l.cantidad) + u"  x  "_s + dinero(l.unitario),
                                 estilo(7, false, kGrisRollo)),
                           texto(dinero(l.total), estilo(7.5, true)), AlineacionVertical::Abajo)
               << espacio(5);
    return columna(partes);
}

Nodo totalesRollo(const Datos &d)
{
    QList<Nodo> partes;
    for (const auto &[etiqueta, valor] : filasTotales(d))
        partes << extremos(texto(etiqueta, estilo(7.5, false, kGrisRollo)), texto(valor, estilo(7.5)),
                           AlineacionVertical::Abajo)
               << espacio(2);
    // Rules above and below set the total apart; the lower one also closes the block before the
    // notes or the footer.
    partes << espacio(5) << linea(1.2) << espacio(5)
           << extremos(texto(u"TOTAL OFERTADO"_s, estilo(10, true, Qt::black, 0.6)),
                       texto(dinero(d.desglose.total), estilo(13, true)), AlineacionVertical::Centro)
           << espacio(5) << linea(1.2);
    return columna(partes);
}

Maquetado rollo(const Datos &d, const QByteArray &logo)
{
    Documento doc(FormatoPagina::rollo(mm(80), mm(6)));
    doc.agregar(encabezadoRollo(d, logo));
    doc.agregar(espacio(8));
    doc.agregar(infoRollo(d));
    doc.agregar(espacio(6));
    doc.agregar(linea(0.8, Qt::black, 8));
    doc.agregar(espacio(4));
    doc.agregar(lineasRollo(d));
    doc.agregar(espacio(4));
    doc.agregar(linea(0.8, Qt::black, 8));
    doc.agregar(totalesRollo(d));
    // The leading space is inside the block, so a quote without notes leaves no empty stretch on
    // the roll.
    if (!d.notas.isEmpty())
        doc.agregar(columna({espacio(8), texto(u"CONDICIONES / NOTAS"_s, estilo(6.5, true, kGrisRollo, 0.5)),
                             espacio(3), texto(d.notas, estilo(7.5))}));
    // The last spacer leaves blank paper after the closing line, so the text does not end right at
    // the edge of the page.
    doc.agregar(columna({espacio(6), texto(kPieRollo, estilo(6, false, kGrisRollo)), espacio(5),
                         centrado(u"Generado con Orvane Vek v"_s + kVersionCliente, estilo(6, false, kGrisRollo)),
                         espacio(14)}));
    return doc.maquetar();
}

} // namespace cotpdf
} // namespace

Maquetado CotizacionPdf::documento(const Json &cotizacion, const Json &identidad, const QByteArray &logo, bool rollo)
{
    const Json vacia = Json::object();
    // An identity that is not an object is replaced by an empty one, which prints the default name
    // and no contact details. `vacia` is a named variable so that the choice is between two
    // references and copies nothing.
    const cotpdf::Datos d = cotpdf::leer(cotizacion, identidad.is_object() ? identidad : vacia);
    return rollo ? cotpdf::rollo(d, logo) : cotpdf::a4(d, logo);
}

QCoro::Task<QByteArray> CotizacionPdf::construir(Json cotizacion, Json identidad, QByteArray logo, bool rollo)
{
    // Inside the class, `documento` names the static method and not the namespace of the same
    // name. A layout error is thrown within the coroutine and reaches whoever awaits it.
    co_return documento(cotizacion, identidad, logo, rollo).pdf(nombreTrabajo(cotizacion));
}

QCoro::Task<> CotizacionPdf::imprimir(Json cotizacion, Json identidad, QByteArray logo, bool rollo)
{
    // The parameters are taken by value so that they live in the coroutine's frame while the print
    // dialog is awaited, whatever the caller does with its own.
    co_await imprimirDocumento(documento(cotizacion, identidad, logo, rollo), nombreTrabajo(cotizacion));
}

QString CotizacionPdf::nombreTrabajo(const Json &cotizacion)
{
    // The id goes in without the "#" that the paper shows: id 15 gives "Cotización 15" here and
    // "#15" on the document.
    const QString codigo = json::str(cotizacion, "codigo_comercial");
    return u"Cotización "_s + (codigo.isEmpty() ? json::str(cotizacion, "id_cotizacion") : codigo);
}
