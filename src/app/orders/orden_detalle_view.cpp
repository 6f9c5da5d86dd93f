/*
 * Turns an already loaded order into a fixed column of labels and offers the text helpers that go
 * with it. The constructor reads the record once, from the state badge down through the header
 * lines, the item lines with the total and the free texts, and keeps no copy of it. Showing a
 * changed order therefore takes a new view. The badge comes from the shared state table, and dates
 * pass through one formatter, so the same order reads alike wherever these helpers are used.
 */
#include "orden_detalle_view.h"

#include "commerce/detalle_documento.h"
#include "kit/divider.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "orders/ordenes_servicio_estados.h"

using namespace Qt::StringLiterals;

namespace {

TextStyle tonoOrden(const TextStyle &estilo, OrvaneColors::Slot slot)
{
    return estilo.withRole(slot);
}

TextoParrafo *parrafoOrden(const QString &texto, const TextStyle &estilo, const QString &nombre)
{
    auto *p = new TextoParrafo(texto, estilo);
    p->setObjectName(nombre);
    return p;
}

} // namespace

const listas::Estados &estadosOrden()
{
    // Built on the first call and shared from then on. The lambda pairs each state's label with
    // its colour, both taken from the same entry of the state rules.
    static const listas::Estados estados(ordenes_estados::estados(), [](const QString &e) {
        const ordenes_estados::EstadoOrden estado = ordenes_estados::estadoOrdenServicio(e);
        return std::pair{estado.etiqueta, estado.color};
    });
    return estados;
}

QString tituloOrdenDetalle(const OrdenServicio &orden)
{
    return orden.titulo(u"Orden"_s);
}

std::optional<QString> fechaHoraOrden(const std::optional<QString> &texto)
{
    return fechaDeDocumento(texto, u"dd/MM/yyyy HH:mm"_s);
}

std::optional<QString> textoEjecucionOrden(const OrdenServicio &orden)
{
    // Each end is tested on its own, and the separator appears only between two parts. With just
    // an end of 5 May 2025 at 10:30 the result is "Fin: 05/05/2025 10:30".
    QStringList partes;
    if (const auto inicio = fechaHoraOrden(orden.fechaInicio))
        partes.append(u"Inicio: "_s + *inicio);
    if (const auto fin = fechaHoraOrden(orden.fechaFin))
        partes.append(u"Fin: "_s + *fin);
    if (partes.isEmpty())
        return std::nullopt;
    return partes.join(u" · "_s);
}

OrdenDetalleView::OrdenDetalleView(const OrdenServicio &c, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ordenDetalle"_s);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const listas::Insignia insignia = estadosOrden().insignia(c.estadoGuardado());
    auto *badge = AppStatusBadge::ofKind(insignia.clase, insignia.etiqueta);
    badge->setObjectName(u"estadoOrden"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    const TextStyle gris = tonoOrden(AppType::caption(), &OrvaneColors::text3);
    // Each optional line adds its own gap in the same branch, so an absent customer or
    // identification leaves no empty space behind.
    if (c.cliente)
        col.add(parrafoOrden(u"Cliente: "_s + *c.cliente, AppType::title().withWeight(600), u"clienteOrden"_s))
            .add(space(Metrics::kGapHair));
    if (c.identificacion)
        col.add(parrafoOrden(u"Identificación: "_s + *c.identificacion, gris, u"identificacionOrden"_s))
            .add(space(Metrics::kGapHair));
    col.add(parrafoOrden(u"Técnico: "_s + c.tecnico.value_or(u"Sin asignar"_s), gris, u"tecnicoOrden"_s))
        .add(space(Metrics::kGapHair));
    // A text that is not a date-time is shown as the server wrote it.
    const QString textoProgramada = !c.fechaProgramada
        ? u"Sin fecha programada"_s
        : u"Programada: "_s + fechaHoraOrden(c.fechaProgramada).value_or(*c.fechaProgramada);
    col.add(parrafoOrden(textoProgramada, gris, u"programadaOrden"_s)).add(space(Metrics::kGapHair));
    // Unlike the programmed date, an unreadable start or end is dropped instead of shown raw, and
    // the whole line goes when neither reads.
    if (const auto ejecucion = textoEjecucionOrden(c))
        col.add(parrafoOrden(*ejecucion, gris, u"ejecucionOrden"_s)).add(space(Metrics::kGapHair));
    // Trimming only decides whether the line appears; the address itself is shown with its spaces
    // as stored.
    if (!c.direccion.trimmed().isEmpty())
        col.add(parrafoOrden(u"Dirección: "_s + c.direccion, gris, u"direccionOrden"_s)).add(space(Metrics::kGapHair));
    col.add(space(Metrics::kGapRow));

    detalle_documento::agregarLineasYTotal(col, c, u"Ítem"_s, u"TOTAL"_s, u"totalOrden"_s);

    if (!c.diagnostico.trimmed().isEmpty())
        col.add(space(Metrics::kGapInline)).add(new Divider);
    // The three texts share the divider drawn above the first of them.
    const detalle_documento::FormaBloque sinDivisor{Metrics::kGapInline, false, Metrics::kGapLabel};
    detalle_documento::agregarBloqueTexto(col, u"DIAGNÓSTICO"_s, c.diagnostico, u"diagnosticoOrden"_s, sinDivisor);
    detalle_documento::agregarBloqueTexto(col, u"NOTAS"_s, c.notas, u"notasOrden"_s, sinDivisor);
    detalle_documento::agregarBloqueTexto(col, u"OBSERVACIONES DE CIERRE"_s, c.observacionesCierre,
                                          u"observacionesOrden"_s, sinDivisor);
    col.attachTo(this);
}
