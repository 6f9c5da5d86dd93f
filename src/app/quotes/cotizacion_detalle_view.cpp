#include "cotizacion_detalle_view.h"

#include "cash/caja_acciones.h"
#include "core/iso8601.h"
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

TextStyle tono(const TextStyle &estilo, OrvaneColors::Slot slot) { return estilo.withColor(OrvaneColors::light()[slot]); }

TextoParrafo *parrafoCot(const QString &texto, const TextStyle &estilo) { return new TextoParrafo(texto, estilo); }

} // namespace

QString estadoMostrado(const Json &cotizacion)
{
    const Json *efectivo = json::find(cotizacion, "estado_efectivo");
    if (efectivo && !efectivo->is_null())
        return json::text(*efectivo);
    return json::str(cotizacion, "estado");
}

InsigniaCotizacion estadoCotizacion(const Json &cotizacion)
{
    using K = AppStatusBadge::Kind;
    const QString estado = estadoMostrado(cotizacion);
    if (estado == u"borrador"_s)
        return {K::info, u"Borrador"_s};
    if (estado == u"enviada"_s)
        return {K::info, u"Enviada"_s};
    if (estado == u"vencida"_s)
        return {K::warning, u"Vencida"_s};
    if (estado == u"aceptada"_s)
        return {K::success, u"Aceptada"_s};
    if (estado == u"convertida"_s) {
        const QString venta = json::str(cotizacion, "codigo_venta_generada");
        return {K::accent, venta.isEmpty() ? u"Convertida"_s : u"Convertida · "_s + venta};
    }
    if (estado == u"rechazada"_s)
        return {K::neutral, u"Rechazada"_s};
    if (estado == u"anulada"_s)
        return {K::neutral, u"Anulada"_s};
    return {K::neutral, estado.isEmpty() ? u"—"_s : estado};
}

bool cotizacionCerrada(const Json &cotizacion)
{
    const QString estado = json::str(cotizacion, "estado", u"borrador"_s);
    return estado == u"convertida"_s || estado == u"anulada"_s;
}

QString numeroCotizacion(const Json &cotizacion)
{
    const QString codigo = json::str(cotizacion, "codigo_comercial");
    return codigo.isEmpty() ? u"#"_s + json::str(cotizacion, "id_cotizacion") : codigo;
}

QString tituloCotizacionDetalle(const Json &cotizacion)
{
    const QString codigo = json::str(cotizacion, "codigo_comercial");
    return codigo.isEmpty() ? u"Cotización #"_s + json::str(cotizacion, "id_cotizacion") : codigo;
}

std::optional<QString> fechaCotizacion(const Json &cotizacion, const char *clave)
{
    const Json *v = json::find(cotizacion, clave);
    if (!v || v->is_null())
        return std::nullopt;
    const QString texto = json::text(*v);
    const auto fecha = iso8601::parse(texto);
    if (!fecha)
        return texto;
    // A moment with a zone is told on the local calendar, like every other date.
    return fecha->toLocalTime().toString(u"dd/MM/yyyy"_s);
}

QString subtituloCotizacionDetalle(const Json &cotizacion)
{
    const Json *fecha = json::find(cotizacion, "fecha");
    return u"Fecha: "_s + formatearFechaHora(fecha ? *fecha : Json()) + u" · Vence: "_s
        + fechaCotizacion(cotizacion, "fecha_vencimiento").value_or(u"sin vencimiento"_s);
}

QString baseArchivoCotizacion(const Json &cotizacion)
{
    static const QRegularExpression otros(u"[^A-Za-z0-9]+"_s);
    QString codigo = json::str(cotizacion, "codigo_comercial");
    if (codigo.isEmpty())
        codigo = json::str(cotizacion, "id_cotizacion");
    return u"cotizacion_"_s + codigo.replace(otros, u"_"_s);
}

CotizacionDetalleView::CotizacionDetalleView(const Json &c, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"cotizacionDetalle"_s);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const InsigniaCotizacion insignia = estadoCotizacion(c);
    auto *badge = AppStatusBadge::ofKind(insignia.clase, insignia.etiqueta);
    badge->setObjectName(u"estadoCotizacion"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    if (const Json *cliente = json::find(c, "nombre_cliente"); cliente && !cliente->is_null()) {
        auto *l = parrafoCot(u"Cliente: "_s + json::text(*cliente), AppType::title().withWeight(600));
        l->setObjectName(u"clienteCotizacion"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (const Json *id = json::find(c, "identificacion_cliente"); id && !id->is_null()) {
        auto *l = parrafoCot(u"Identificación: "_s + json::text(*id), tono(AppType::caption(), &OrvaneColors::text3));
        l->setObjectName(u"identificacionCotizacion"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    const auto vence = fechaCotizacion(c, "fecha_vencimiento");
    const bool vencida = json::str(c, "estado_efectivo") == u"vencida"_s;
    auto *vigencia = new OrvaneLabel(vence ? u"Vigencia: hasta "_s + *vence : u"Vigencia: sin fecha de vencimiento"_s,
                                     vencida ? tono(AppType::caption().withWeight(600), &OrvaneColors::warning)
                                             : tono(AppType::caption(), &OrvaneColors::text3));
    vigencia->setObjectName(u"vigenciaCotizacion"_s);
    col.add(vigencia).add(space(Metrics::kGapRow));

    detalle_documento::agregarLineasYTotal(col, c, u"Producto"_s, u"TOTAL COTIZADO"_s, u"totalCotizacion"_s);

    const QString notas = json::str(c, "notas");
    if (!notas.trimmed().isEmpty()) {
        auto *texto = parrafoCot(notas, AppType::body());
        texto->setObjectName(u"notasCotizacion"_s);
        col.add(space(Metrics::kGapInline)).add(new Divider).add(space(Metrics::kGapInline))
            .add(new OrvaneLabel(u"NOTAS"_s, tono(AppType::label(), &OrvaneColors::text3)))
            .add(space(Metrics::kGapLabel))
            .add(texto);
    }
    col.attachTo(this);
}
