/*
 * Turns a quote record into what a person reads: its state badge, title, dates, PDF file base name
 * and read-only detail body. The state shown and the stored state are kept apart: the badge goes
 * through estadoMostrado, while cotizacionCerrada looks at the stored one. The view's constructor
 * stacks its widgets in one column in display order, leaves out customer rows that are missing,
 * and attaches the column to itself last. The view keeps no copy of the quote, so a changed record
 * needs a new view.
 */
#include "cotizacion_detalle_view.h"

#include "commerce/caja_acciones.h"
#include "kit/divider.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "commerce/detalle_documento.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

TextStyle tono(const TextStyle &estilo, OrvaneColors::Slot slot) { return estilo.withRole(slot); }

TextoParrafo *parrafoCot(const QString &texto, const TextStyle &estilo) { return new TextoParrafo(texto, estilo); }

} // namespace

const listas::Estados &estadosCotizacion()
{
    using K = AppStatusBadge::Kind;
    // Built on the first call and kept for the rest of the run, so the reference handed out stays
    // valid for callers.
    static const listas::Estados estados({{u"borrador"_s, u"Borrador"_s, K::info},
                                          {u"enviada"_s, u"Enviada"_s, K::info},
                                          {u"vencida"_s, u"Vencida"_s, K::warning},
                                          {u"aceptada"_s, u"Aceptada"_s, K::success},
                                          {u"rechazada"_s, u"Rechazada"_s, K::neutral},
                                          {u"convertida"_s, u"Convertida"_s, K::accent},
                                          {u"anulada"_s, u"Anulada"_s, K::neutral}});
    return estados;
}

QString estadoMostrado(const Cotizacion &cotizacion)
{
    // An effective state that is present wins even when it is an empty string; with neither field
    // the result is empty.
    return cotizacion.estadoEfectivo ? *cotizacion.estadoEfectivo : cotizacion.estado.value_or(QString());
}

listas::Insignia estadoCotizacion(const Cotizacion &cotizacion)
{
    const QString estado = estadoMostrado(cotizacion);
    listas::Insignia i = estadosCotizacion().insignia(estado);
    // Without a sale code the label stays a plain "Convertida", with no dangling separator.
    if (estado == u"convertida"_s && !cotizacion.codigoVentaGenerada.isEmpty())
        i.etiqueta += u" · "_s + cotizacion.codigoVentaGenerada;
    return i;
}

bool cotizacionCerrada(const Cotizacion &cotizacion)
{
    // Expiry does not close a quote: one stored as "enviada" but shown as "vencida" gives false
    // here.
    const QString estado = cotizacion.estadoGuardado();
    return estado == u"convertida"_s || estado == u"anulada"_s;
}

QString tituloCotizacionDetalle(const Cotizacion &cotizacion)
{
    return cotizacion.titulo(u"Cotización"_s);
}

std::optional<QString> fechaCotizacion(const std::optional<QString> &texto)
{
    // A text that is not a date is shown as it came.
    return texto ? fechaDeDocumento(texto, u"dd/MM/yyyy"_s).value_or(*texto) : texto;
}

QString subtituloCotizacionDetalle(const Cotizacion &cotizacion)
{
    // The formatter takes Json, so a missing issue date goes in as null rather than being skipped.
    return u"Fecha: "_s + formatearFechaHora(cotizacion.fecha ? Json(json::toStd(*cotizacion.fecha)) : Json())
        + u" · Vence: "_s + fechaCotizacion(cotizacion.fechaVencimiento).value_or(u"sin vencimiento"_s);
}

QString baseArchivoCotizacion(const Json &cotizacion)
{
    static const QRegularExpression otros(u"[^A-Za-z0-9]+"_s);
    QString codigo = json::str(cotizacion, "codigo_comercial");
    if (codigo.isEmpty())
        codigo = json::str(cotizacion, "id_cotizacion");
    // A code "COT 12/3" gives "cotizacion_COT_12_3": the space and the slash both become "_".
    return u"cotizacion_"_s + codigo.replace(otros, u"_"_s);
}

CotizacionDetalleView::CotizacionDetalleView(const Cotizacion &c, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"cotizacionDetalle"_s);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const listas::Insignia insignia = estadoCotizacion(c);
    auto *badge = AppStatusBadge::ofKind(insignia.clase, insignia.etiqueta);
    badge->setObjectName(u"estadoCotizacion"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    if (c.cliente) {
        auto *l = parrafoCot(u"Cliente: "_s + *c.cliente, AppType::title().withWeight(600));
        l->setObjectName(u"clienteCotizacion"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (c.identificacion) {
        auto *l = parrafoCot(u"Identificación: "_s + *c.identificacion, tono(AppType::caption(), &OrvaneColors::text3));
        l->setObjectName(u"identificacionCotizacion"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    const auto vence = fechaCotizacion(c.fechaVencimiento);
    // A missing effective state compares unequal to the text, so the validity line then keeps its
    // ordinary style.
    const bool vencida = c.estadoEfectivo == u"vencida"_s;
    auto *vigencia = new OrvaneLabel(vence ? u"Vigencia: hasta "_s + *vence : u"Vigencia: sin fecha de vencimiento"_s,
                                     vencida ? tono(AppType::caption().withWeight(600), &OrvaneColors::warning)
                                             : tono(AppType::caption(), &OrvaneColors::text3));
    vigencia->setObjectName(u"vigenciaCotizacion"_s);
    col.add(vigencia).add(space(Metrics::kGapRow));

    detalle_documento::agregarLineasYTotal(col, c, u"Producto"_s, u"TOTAL COTIZADO"_s, u"totalCotizacion"_s);

    detalle_documento::agregarBloqueTexto(col, u"NOTAS"_s, c.notas, u"notasCotizacion"_s);
    col.attachTo(this);
}
