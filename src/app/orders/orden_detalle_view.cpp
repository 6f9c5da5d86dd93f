#include "orden_detalle_view.h"

#include "core/iso8601.h"
#include "kit/divider.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "orders/ordenes_servicio_estados.h"
#include "commerce/detalle_documento.h"

using namespace Qt::StringLiterals;

namespace {

TextStyle tonoOrden(const TextStyle &estilo, OrvaneColors::Slot slot)
{
    return estilo.withColor(OrvaneColors::light()[slot]);
}

TextoParrafo *parrafoOrden(const QString &texto, const TextStyle &estilo, const QString &nombre)
{
    auto *p = new TextoParrafo(texto, estilo);
    p->setObjectName(nombre);
    return p;
}

// A free text under its small heading; nothing for a blank text.
void bloqueTexto(Layouting::Column &col, const Json &orden, const char *clave, const QString &titulo,
                 const QString &nombre)
{
    using namespace Layouting;
    const QString texto = json::str(orden, clave);
    if (texto.trimmed().isEmpty())
        return;
    col.add(space(Metrics::kGapInline))
        .add(new OrvaneLabel(titulo, tonoOrden(AppType::label(), &OrvaneColors::text3)))
        .add(space(Metrics::kGapLabel))
        .add(parrafoOrden(texto, AppType::body(), nombre));
}

} // namespace

QString estadoDeOrden(const Json &orden)
{
    return json::str(orden, "estado", u"borrador"_s);
}

AppStatusBadge::Kind claseEstadoOrden(const QString &estado)
{
    using K = AppStatusBadge::Kind;
    const OrvaneColors::Slot slot = ordenes_estados::estadoOrdenServicio(estado).color;
    if (slot == &OrvaneColors::info)
        return K::info;
    if (slot == &OrvaneColors::warning)
        return K::warning;
    if (slot == &OrvaneColors::success)
        return K::success;
    if (slot == &OrvaneColors::accent)
        return K::accent;
    return K::neutral;
}

QString numeroOrden(const Json &orden)
{
    const QString codigo = json::str(orden, "codigo_comercial");
    return codigo.isEmpty() ? u"#"_s + json::str(orden, "id_orden") : codigo;
}

QString tituloOrdenDetalle(const Json &orden)
{
    const QString codigo = json::str(orden, "codigo_comercial");
    return codigo.isEmpty() ? u"Orden #"_s + json::str(orden, "id_orden") : codigo;
}

std::optional<QString> fechaHoraOrden(const Json &orden, const char *clave)
{
    const Json *v = json::find(orden, clave);
    if (!v || !v->is_string())
        return std::nullopt;
    const auto fecha = iso8601::parse(json::text(*v));
    if (!fecha)
        return std::nullopt;
    return fecha->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
}

std::optional<QString> textoEjecucionOrden(const Json &orden)
{
    QStringList partes;
    if (const auto inicio = fechaHoraOrden(orden, "fecha_inicio"))
        partes.append(u"Inicio: "_s + *inicio);
    if (const auto fin = fechaHoraOrden(orden, "fecha_fin"))
        partes.append(u"Fin: "_s + *fin);
    if (partes.isEmpty())
        return std::nullopt;
    return partes.join(u" · "_s);
}

OrdenDetalleView::OrdenDetalleView(const Json &c, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ordenDetalle"_s);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const QString estado = estadoDeOrden(c);
    auto *badge = AppStatusBadge::ofKind(claseEstadoOrden(estado), ordenes_estados::etiquetaEstadoOrden(estado));
    badge->setObjectName(u"estadoOrden"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    const TextStyle gris = tonoOrden(AppType::caption(), &OrvaneColors::text3);
    if (const Json *cliente = json::find(c, "nombre_cliente"); cliente && !cliente->is_null())
        col.add(parrafoOrden(u"Cliente: "_s + json::text(*cliente), AppType::title().withWeight(600), u"clienteOrden"_s))
            .add(space(Metrics::kGapHair));
    if (const Json *id = json::find(c, "identificacion_cliente"); id && !id->is_null())
        col.add(parrafoOrden(u"Identificación: "_s + json::text(*id), gris, u"identificacionOrden"_s))
            .add(space(Metrics::kGapHair));
    col.add(parrafoOrden(u"Técnico: "_s + json::str(c, "nombre_empleado_responsable", u"Sin asignar"_s), gris,
                         u"tecnicoOrden"_s))
        .add(space(Metrics::kGapHair));
    // A text that is not a date-time is shown as the server wrote it.
    const Json *programada = json::find(c, "fecha_programada");
    const QString textoProgramada = !programada || programada->is_null()
        ? u"Sin fecha programada"_s
        : u"Programada: "_s + fechaHoraOrden(c, "fecha_programada").value_or(json::text(*programada));
    col.add(parrafoOrden(textoProgramada, gris, u"programadaOrden"_s)).add(space(Metrics::kGapHair));
    if (const auto ejecucion = textoEjecucionOrden(c))
        col.add(parrafoOrden(*ejecucion, gris, u"ejecucionOrden"_s)).add(space(Metrics::kGapHair));
    if (const QString direccion = json::str(c, "direccion_servicio"); !direccion.trimmed().isEmpty())
        col.add(parrafoOrden(u"Dirección: "_s + direccion, gris, u"direccionOrden"_s)).add(space(Metrics::kGapHair));
    col.add(space(Metrics::kGapRow));

    detalle_documento::agregarLineasYTotal(col, c, u"Ítem"_s, u"TOTAL"_s, u"totalOrden"_s);

    const bool conDiagnostico = !json::str(c, "diagnostico").trimmed().isEmpty();
    if (conDiagnostico)
        col.add(space(Metrics::kGapInline)).add(new Divider);
    bloqueTexto(col, c, "diagnostico", u"DIAGNÓSTICO"_s, u"diagnosticoOrden"_s);
    bloqueTexto(col, c, "notas", u"NOTAS"_s, u"notasOrden"_s);
    bloqueTexto(col, c, "observaciones_cierre", u"OBSERVACIONES DE CIERRE"_s, u"observacionesOrden"_s);
    col.attachTo(this);
}
