/*
 * Turns a sale's JSON record into the body of its detail dialog in two steps. DetalleVenta::de
 * first checks the record and writes each figure out as text, in the order it is shown; a single
 * unreadable figure or list makes it return nothing. The VentaDetalleView constructor then only
 * lays those texts out as widgets, top to bottom, and does no arithmetic. The naming, badge and
 * tax helpers work on the raw record, so they can be called without building a DetalleVenta.
 */
#include "venta_detalle_view.h"

#include "commerce/caja_acciones.h"
#include "commerce/detalle_documento.h"
#include "kit/divider.h"
#include "kit/flow_layout.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"


#include <cmath>

using namespace Qt::StringLiterals;

namespace {


// A list key that, when present and not null, must hold objects; nullptr when absent.
bool listaDeObjetos(const Json &venta, std::string_view clave, const Json *&lista)
{
    lista = json::find(venta, clave);
    // A JSON null counts as a missing key: the answer is true with a null pointer, so callers test
    // the pointer before they loop. After false, `lista` may still point at the value that failed
    // and must not be used.
    if (!lista || lista->is_null()) {
        lista = nullptr;
        return true;
    }
    if (!lista->is_array())
        return false;
    // One element that is not an object rejects the whole list; an empty list passes.
    for (const Json &e : *lista)
        if (!e.is_object())
            return false;
    return true;
}

// Keeps two outcomes apart: nullopt when the list or a figure in it cannot be read, and an empty
// list when there is simply no tax to show. DetalleVenta::de rejects the sale on the first,
// filasOtrosTributos merges both.
std::optional<QList<FilaOtroTributo>> leerOtrosTributos(const Json &venta)
{
    const Json *impuestos = nullptr;
    if (!listaDeObjetos(venta, "impuestos", impuestos))
        return std::nullopt;
    QList<FilaOtroTributo> filas;
    if (!impuestos)
        return filas;
    for (const Json &t : *impuestos) {
        const auto valor = Dinero::leer(t, "valor");
        const auto base = Dinero::leer(t, "base");
        if (!valor || !base)
            return std::nullopt;
        // Comes after the check of both figures, so a tax of 0 with an unreadable base still
        // rejects the list.
        if (!(*valor > 0))
            continue;
        const QString tributo = json::str(t, "tributo");
        QString etiqueta = tributo == u"INC"_s ? u"Impuesto al consumo"_s : tributo;
        // The guard keeps a base of 0 out of the division. A tax of 800 on a base of 10000 gives
        // 0.08, times 100 is 8, hence " (8%)"; the rate is rounded to a whole number, so 40 on
        // 10000 reads " (0%)".
        if (*base > 0)
            etiqueta += u" ("_s + QString::number(std::llround(*valor / *base * 100)) + u"%)"_s;
        filas.append({etiqueta, *valor});
    }
    return filas;
}

// Builds the badges in display order: state, document type, DIAN state. Each is optional, and a
// value that matches none of the known texts adds nothing.
QList<InsigniaVenta> insigniasDe(const Json &venta)
{
    QList<InsigniaVenta> r;
    const auto estado = estadoVenta(json::str(venta, "estado"));
    const QString tipo = json::str(venta, "tipo_documento_dian");
    // The DIAN state alone, without a state badge or a document type, shows no badge line.
    if (!estado && tipo.isEmpty())
        return r;
    if (estado)
        r.append(*estado);
    // An unknown type adds no badge here, yet it has passed the test above, so the DIAN state can
    // then stand as the only badge.
    if (tipo == u"factura"_s)
        r.append({AppStatusBadge::Kind::accent, u"Factura electrónica"_s});
    else if (tipo == u"equivalente"_s)
        r.append({AppStatusBadge::Kind::info, u"Doc. equivalente POS"_s});
    const QString dian = json::str(venta, "estado_dian");
    if (dian == u"pendiente"_s)
        r.append({AppStatusBadge::Kind::warning, u"En cola DIAN"_s});
    else if (dian == u"emitida"_s)
        r.append({AppStatusBadge::Kind::success, u"Emitida DIAN"_s});
    else if (dian == u"rechazada"_s)
        r.append({AppStatusBadge::Kind::error, u"Rechazada DIAN"_s});
    return r;
}

// The sign is plain text put before the formatted amount, so callers pass only amounts above 0.
QString menos(Dinero monto) { return u"- "_s + moneda::formatoMoneda(monto); }

// ---- The view's parts -----------------------------------------------------------------------

TextStyle conTono(const TextStyle &estilo, OrvaneColors::Slot tono) { return estilo.withRole(tono); }

OrvaneLabel *etiqueta(const QString &texto, const TextStyle &estilo) { return new OrvaneLabel(texto, estilo); }

// Text from the server that may be long: it wraps, inside a word too, and is never cut.
TextoParrafo *parrafo(const QString &texto, const TextStyle &estilo) { return new TextoParrafo(texto, estilo); }

// Builds the row of one sale line: kind mark, then name, modifiers and unit price, then quantity
// over amount. The middle column takes the spare width, so a long name wraps there while the
// figures stay at the right.
QWidget *filaLinea(const LineaDetalleVenta &linea)
{
    auto *nombre = parrafo(linea.nombre, AppType::title().withWeight(700));
    auto *modificadores = linea.modificadores.isEmpty()
        ? nullptr
        : parrafo(linea.modificadores, conTono(AppType::caption(), &OrvaneColors::text2));
    auto *cantidad = etiqueta(linea.cantidad, AppType::title().withWeight(700));
    cantidad->setAlignment(Qt::AlignRight);
    auto *importe = etiqueta(linea.importe, conTono(AppType::mono().withWeight(600), &OrvaneColors::accent));
    importe->setAlignment(Qt::AlignRight);

    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"lineaVenta"_s);
    // Top alignment keeps the mark beside the first line of the name when the name wraps.
    Row{align(new detalle_documento::MarcaLinea(linea.servicio, &OrvaneColors::success), Qt::AlignTop),
        grow(Column{nombre, modificadores, etiqueta(linea.unitario, AppType::caption())}.spacing(Metrics::kGapHair)),
        Column{align(cantidad, Qt::AlignRight), align(importe, Qt::AlignRight), st}.spacing(Metrics::kGapHair)}
        .attachTo(w);
    return w;
}

// Serves both the breakdown and the payment split. Payment rows leave `deduccion` at false, so the
// danger colour appears only on withholdings.
QWidget *filaDesglose(const FilaDesglose &f)
{
    const TextStyle valor = AppType::body().withWeight(600);
    auto *monto = etiqueta(f.valor, f.deduccion ? conTono(valor, &OrvaneColors::danger) : valor);
    monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"filaDesglose"_s);
    Row{grow(parrafo(f.etiqueta, conTono(AppType::body(), &OrvaneColors::text3))),
        align(monto, Qt::AlignRight | Qt::AlignTop)}
        .attachTo(w);
    return w;
}

} // namespace

// ---- Naming ---------------------------------------------------------------------------------

QString numeroVenta(const Json &venta)
{
    const QString codigo = json::str(venta, "codigo_comercial");
    // Without a code, an "id_venta" of 45 gives "#45"; with neither key the result is a bare "#".
    return codigo.isEmpty() ? u"#"_s + json::str(venta, "id_venta") : codigo;
}

QString tituloVentaDetalle(const Json &venta) { return u"Venta "_s + numeroVenta(venta); }

QString subtituloVentaDetalle(const Json &venta)
{
    const Json *fecha = json::find(venta, "fecha");
    // A missing date is passed on as a JSON null, because the pointer from find cannot be
    // dereferenced then.
    return u"Fecha: "_s + formatearFechaHora(fecha ? *fecha : Json()) + u" · "_s
        + sentenceCase(json::str(venta, "metodo_pago"));
}

std::optional<InsigniaVenta> estadoVenta(const QString &estado)
{
    // The comparison is exact, case included; any other state, an empty one too, gets no badge.
    if (estado == u"anulada"_s)
        return InsigniaVenta{AppStatusBadge::Kind::error, u"Anulada"_s};
    if (estado == u"devuelta_parcial"_s)
        return InsigniaVenta{AppStatusBadge::Kind::warning, u"Devuelta parcial"_s};
    return std::nullopt;
}

// The lenient reading: a list that cannot be read looks the same as no other taxes.
// DetalleVenta::de calls the strict reader instead, so that it can refuse the record.
QList<FilaOtroTributo> filasOtrosTributos(const Json &venta) { return leerOtrosTributos(venta).value_or(QList<FilaOtroTributo>()); }

bool mostrarFilaIva(const Json &venta)
{
    // An unreadable IVA counts as 0 here. IVA 0 alone keeps its row, IVA 0 beside a consumption
    // tax of 800 loses it, and IVA 1900 beside that tax keeps it. DetalleVenta::de applies the
    // same rule to figures it has already read, so both must change together.
    return !(Dinero::leer(venta, "iva").value_or(0).esCero() && !filasOtrosTributos(venta).isEmpty());
}

QString sentenceCase(const QString &texto)
{
    if (texto.isEmpty())
        return texto;
    // Only the first character of the whole text is raised, so "TARJETA DE CREDITO" becomes
    // "Tarjeta de credito".
    return texto.left(1).toUpper() + texto.mid(1).toLower();
}

// ---- What the view shows --------------------------------------------------------------------

std::optional<DetalleVenta> DetalleVenta::de(const Json &venta)
{
    if (!venta.is_object())
        return std::nullopt;
    const auto subtotal = Dinero::leer(venta, "subtotal");
    const auto iva = Dinero::leer(venta, "iva");
    const auto retencion = Dinero::leer(venta, "valor_retencion");
    const auto reteiva = Dinero::leer(venta, "valor_reteiva");
    const auto reteica = Dinero::leer(venta, "valor_reteica");
    const auto propina = Dinero::leer(venta, "propina");
    const auto total = Dinero::leer(venta, "total");
    const auto otros = leerOtrosTributos(venta);
    const Json *detalles = nullptr;
    const Json *pagos = nullptr;
    // From here on the figures and `otros` hold values and are dereferenced without further tests.
    // The two list pointers may still be null, which means the key was missing or null.
    if (!subtotal || !iva || !retencion || !reteiva || !reteica || !propina || !total || !otros
        || !listaDeObjetos(venta, "detalles", detalles) || !listaDeObjetos(venta, "pagos", pagos))
        return std::nullopt;

    DetalleVenta d;
    d.insignias = insigniasDe(venta);
    // Only a missing or null name leaves the customer unset, and the view then drops its line.
    if (const Json *cliente = json::find(venta, "nombre_cliente"); cliente && !cliente->is_null())
        d.cliente = json::text(*cliente);

    if (detalles) {
        for (const Json &l : *detalles) {
            const auto precio = Dinero::leer(l, "precio_unitario");
            const auto cantidad = json::leerNumero(l, "cantidad");
            const auto importe = Dinero::leer(l, "subtotal");
            if (!precio || !cantidad || !importe)
                return std::nullopt;
            // A missing amount reads as 0, so the raw key is looked up to tell it from a real 0.
            // With price 12000 and quantity 2.5, a missing "subtotal" shows 30000, while a
            // "subtotal" of 0 shows 0.
            const Json *monto = json::find(l, "subtotal");
            const bool conImporte = monto && !monto->is_null();
            QStringList modificadores;
            // Unlike the other lists, a "modificadores" that is not a list is ignored and the
            // record is still accepted.
            if (const Json *m = json::find(l, "modificadores"); m && m->is_array())
                for (const Json &opcion : *m)
                    modificadores.append(json::str(opcion, "nombre"));
            d.lineas.append({json::str(l, "tipo_item") == u"servicio"_s, json::str(l, "nombre", u"Producto"_s),
                             modificadores.join(u", "_s), u"Unitario: "_s + moneda::formatoMoneda(*precio),
                             u"x"_s + cantidad::formatearCantidad(*cantidad),
                             moneda::formatoMoneda(conImporte ? *importe : precio->por(*cantidad))});
        }
    }

    d.desglose.append({u"Subtotal"_s, moneda::formatoMoneda(*subtotal)});
    // Same rule as mostrarFilaIva, without reading the record a second time.
    if (!(iva->esCero() && !otros->isEmpty()))
        d.desglose.append({u"IVA"_s, moneda::formatoMoneda(*iva)});
    for (const FilaOtroTributo &t : *otros)
        d.desglose.append({t.etiqueta, moneda::formatoMoneda(t.valor)});
    if (*retencion > 0) {
        // The newer sales carry ReteIVA or ReteICA beside it and name it in full.
        QString nombre = *reteiva > 0 || *reteica > 0 ? u"Retención en la fuente"_s : u"Retención"_s;
        // The rate joins the name only when both concept and rate are present; the concept is just
        // a condition and its text is not shown.
        const Json *concepto = json::find(venta, "concepto_retencion");
        const Json *tarifa = json::find(venta, "tarifa_retencion");
        if (concepto && !concepto->is_null() && tarifa && !tarifa->is_null())
            nombre += u" ("_s + moneda::formatoNumeroRecibido(json::text(*tarifa)) + u"%)"_s;
        d.desglose.append({nombre, menos(*retencion), true});
    }
    if (*reteiva > 0)
        d.desglose.append({u"ReteIVA"_s, menos(*reteiva), true});
    if (*reteica > 0)
        d.desglose.append({u"ReteICA"_s, menos(*reteica), true});
    // The tip is part of what is collected, so its row has no minus sign and is not marked as a
    // deduction.
    if (*propina > 0)
        d.desglose.append({u"Propina (voluntaria)"_s, moneda::formatoMoneda(*propina)});

    // A payment amount that cannot be read still discards everything built so far, so no caller
    // gets a sale with a partial split.
    if (pagos) {
        for (const Json &p : *pagos) {
            const auto monto = Dinero::leer(p, "monto");
            if (!monto)
                return std::nullopt;
            const QString metodo = json::str(p, "metodo");
            const QString referencia = json::str(p, "referencia");
            d.pagos.append({referencia.isEmpty() ? metodo : metodo + u" · "_s + referencia,
                            moneda::formatoMoneda(*monto)});
        }
    }
    // The total is the one the record carries; it is not recomputed from the rows above, so the
    // two can differ if the record does.
    d.total = moneda::formatoMoneda(*total);
    return d;
}

// Builds the whole body once from texts that are already final. The class has no setter, so
// showing another sale takes a new view.
VentaDetalleView::VentaDetalleView(const DetalleVenta &d, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ventaDetalle"_s);
    using namespace Layouting;
    Column col{};
    // The column adds no spacing of its own: each block brings the gap that follows it, so a block
    // left out leaves no hole behind.
    col.spacing(0);

    if (!d.insignias.isEmpty()) {
        auto *insignias = new QWidget;
        insignias->setObjectName(u"insigniasVenta"_s);
        auto *flujo = new FlowLayout(insignias, Metrics::kGapInline);
        for (const InsigniaVenta &i : d.insignias)
            flujo->addWidget(AppStatusBadge::ofKind(i.clase, i.etiqueta));
        col.add(insignias).add(space(Metrics::kGapRow));
    }
    if (d.cliente) {
        auto *cliente = parrafo(u"Cliente: "_s + *d.cliente, AppType::title());
        cliente->setObjectName(u"clienteVenta"_s);
        col.add(cliente).add(space(Metrics::kGapRow));
    }
    col.add(new Divider).add(space(Metrics::kGapInline));
    for (const LineaDetalleVenta &l : d.lineas)
        col.add(filaLinea(l)).add(space(Metrics::kGapRow));
    col.add(new Divider).add(space(Metrics::kGapInline));
    for (const FilaDesglose &f : d.desglose)
        col.add(filaDesglose(f)).add(space(Metrics::kGapTight));
    if (!d.pagos.isEmpty()) {
        col.add(space(Metrics::kGapInline))
            .add(etiqueta(u"FORMAS DE PAGO"_s, AppType::labelMuted()))
            .add(space(Metrics::kGapLabel));
        for (const FilaDesglose &f : d.pagos)
            col.add(filaDesglose(f)).add(space(Metrics::kGapTight));
    }

    auto *total = etiqueta(d.total, conTono(AppType::mono().withSize(20).withWeight(700), &OrvaneColors::accent));
    total->setObjectName(u"totalVenta"_s);
    col.add(space(Metrics::kGapLabel))
        .add(Row{grow(align(etiqueta(u"TOTAL FACTURADO"_s, conTono(AppType::label(), &OrvaneColors::accent)),
                            Qt::AlignVCenter)),
                 align(total, Qt::AlignRight | Qt::AlignVCenter)});
    // The layout goes onto the widget last, once all the blocks are in the column.
    col.attachTo(this);
}
