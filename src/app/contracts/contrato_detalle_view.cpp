/*
 * Builds the detail of one contract as a single column in the constructor, from the contract that
 * the view keeps as a member. Status, customer, period, agreed billing, lines, totals and notes
 * follow one another, and some optional parts are left out when the contract lacks them. Only the
 * "Sede" line changes afterwards: its name comes from SedeNotifier, so it is looked up again at
 * each change there. The functions in namespace contratos supply the status table, the title and
 * the billing text.
 */
#include "contrato_detalle_view.h"

#include "commerce/sede_provider.h"
#include "commerce/detalle_documento.h"
#include "contracts/contratos_vocabulario.h"
#include "core/app_state.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"

using namespace Qt::StringLiterals;

namespace {

// The mark of a contract's line is a little larger than in the other details, its parts wider
// apart.
constexpr detalle_documento::FormaLinea kFormaLineaContrato{36, Metrics::kGapIcon};

// A date of the contract as dd/MM/yyyy; a text that is not a date as it came.
QString fechaCtr(const std::optional<QString> &fecha, const QString &siFalta)
{
    // The fallback serves only an absent date; a text that cannot be read as a date is still
    // shown.
    if (!fecha)
        return siFalta;
    return contratos::fechaContrato(*fecha).value_or(*fecha);
}

TextStyle tonoCtr(const TextStyle &estilo, OrvaneColors::Slot slot)
{
    return estilo.withRole(slot);
}

QWidget *filaDesgloseContrato(const QString &etiqueta, Dinero valor)
{
    auto *monto = new OrvaneLabel(moneda::formatoMoneda(valor), AppType::body().withWeight(600));
    monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"filaDesgloseContrato"_s);
    // The label grows and the amount keeps its own width, so the amounts of all rows end at the
    // right edge.
    Row{grow(new OrvaneLabel(etiqueta, tonoCtr(AppType::body(), &OrvaneColors::text3))), monto}.attachTo(w);
    return w;
}

} // namespace

namespace contratos {

const listas::Estados &estados()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Label and colour come from estadoContrato() and are not repeated here.
    static const listas::Estados tabla({u"borrador"_s, u"activo"_s, u"suspendido"_s, u"terminado"_s},
                                       [](const QString &e) {
                                           const EstadoContrato estado = estadoContrato(e);
                                           return std::pair{estado.etiqueta, estado.color};
                                       });
    return tabla;
}

QString tituloContrato(const Contrato &contrato)
{
    return contrato.titulo(u"Contrato"_s);
}

// A missing sale type counts as "Contado". Credit shows its days, any other type the payment
// method. "Crédito" with "30" days and no electronic invoice gives "COBRO PACTADO: Crédito · 30
// días · sin factura electrónica".
QString cobroPactado(const Contrato &c)
{
    const QString tipo = c.tipoVenta.value_or(u"Contado"_s);
    QString texto = u"COBRO PACTADO: "_s + tipo;
    if (tipo == u"Crédito"_s)
        texto += u" · "_s + c.diasCredito.value_or(u"0"_s) + u" días"_s;
    else
        texto += u" · "_s + c.metodoPago.value_or(u"-"_s);
    texto += c.facturarElectronicamente ? u" · con factura electrónica"_s : u" · sin factura electrónica"_s;
    return texto;
}

} // namespace contratos

ContratoDetalleView::ContratoDetalleView(AppState &state, Contrato contrato, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _contrato(std::move(contrato))
{
    setObjectName(u"contratoDetalle"_s);
    // Refers to the member, because the parameter has already been moved from.
    const Contrato &c = _contrato;
    const TextStyle pequeno = tonoCtr(AppType::caption(), &OrvaneColors::text3);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const listas::Insignia insignia = contratos::estados().insignia(c.estadoGuardado());
    auto *badge = AppStatusBadge::ofKind(insignia.clase, insignia.etiqueta);
    badge->setObjectName(u"estadoContrato"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    if (c.cliente) {
        auto *l = new TextoParrafo(u"Cliente: "_s + *c.cliente, AppType::title().withWeight(600));
        l->setObjectName(u"clienteContrato"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (c.identificacion) {
        auto *l = new TextoParrafo(u"Identificación: "_s + *c.identificacion, pequeno);
        l->setObjectName(u"identificacionContrato"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (!c.idSede.is_null()) {
        // Made empty here to hold its place in the column; mostrarSede() sets the text at the end
        // of the constructor.
        _sede = new OrvaneLabel(QString(), pequeno);
        _sede->setObjectName(u"sedeContrato"_s);
        _sede->setTextFormat(Qt::PlainText);
        col.add(_sede).add(space(Metrics::kGapHair));
    }
    auto *periodo = new OrvaneLabel(contratos::etiquetaPeriodicidad(c.periodicidad) + u" · corte día "_s
                                        + c.diaCorte.value_or(u"-"_s),
                                    pequeno);
    periodo->setObjectName(u"periodoContrato"_s);
    periodo->setTextFormat(Qt::PlainText);
    // The fallbacks differ on purpose of meaning: a missing start is just a dash, while a missing
    // end reads as open-ended.
    auto *vigencia = new OrvaneLabel(u"Vigencia: "_s + fechaCtr(c.fechaInicio, u"-"_s) + u" → "_s
                                         + fechaCtr(c.fechaFin, u"indefinido"_s),
                                     pequeno);
    vigencia->setObjectName(u"vigenciaContrato"_s);
    vigencia->setTextFormat(Qt::PlainText);
    // The empty fallback is never reached, since fechaCtr is called here only when there is a
    // date.
    auto *proxima = new OrvaneLabel(c.proximaGeneracion ? u"Próxima generación: "_s + fechaCtr(c.proximaGeneracion, {})
                                                        : u"Sin próxima generación programada"_s,
                                    tonoCtr(AppType::caption().withWeight(600), &OrvaneColors::text3));
    proxima->setObjectName(u"proximaContrato"_s);
    proxima->setTextFormat(Qt::PlainText);
    col.add(periodo).add(space(Metrics::kGapHair)).add(vigencia).add(space(Metrics::kGapHair)).add(proxima);
    col.add(space(Metrics::kGapRow)).add(new Divider).add(space(Metrics::kGapInline));

    auto *cobro = new TextoParrafo(contratos::cobroPactado(c), pequeno);
    cobro->setObjectName(u"cobroPactado"_s);
    col.add(cobro).add(space(Metrics::kGapInline));

    for (const LineaComercial &l : c.lineas) {
        QWidget *fila = detalle_documento::filaLinea(l, u"Ítem"_s, kFormaLineaContrato);
        fila->setObjectName(u"lineaContrato"_s);
        col.add(fila).add(space(Metrics::kGapRow));
    }
    col.add(new Divider).add(space(Metrics::kGapInline));

    col.add(filaDesgloseContrato(u"Subtotal (pactado)"_s, c.subtotal)).add(space(Metrics::kGapTight));
    col.add(filaDesgloseContrato(u"IVA (pactado)"_s, c.iva)).add(space(Metrics::kGapTight));
    QWidget *total = detalle_documento::filaTotal(u"TOTAL PACTADO"_s, c.total);
    // The shared row names its amount "totalDocumento", and here it gets the contract's own name.
    // The result of findChild is used directly, so the row must contain a child of that name.
    total->findChild<QWidget *>(u"totalDocumento"_s)->setObjectName(u"totalContrato"_s);
    col.add(space(Metrics::kGapLabel)).add(total);

    detalle_documento::agregarBloqueTexto(col, u"NOTAS"_s, c.notas, u"notasContrato"_s,
                                          {Metrics::kGapRowLoose, true, Metrics::kGapTight});
    // The closing stretch takes the spare height and keeps the content at the top.
    col.add(st);
    col.attachTo(this);

    // mostrarSede() uses the label without testing it, so it is called and connected only when the
    // contract has a "Sede" line. The direct call is needed because the signal tells only of later
    // changes.
    if (_sede) {
        mostrarSede();
        connect(&_state.read<SedeNotifier>(), &Provider::changed, this, &ContratoDetalleView::mostrarSede);
    }
}

// Looks the name up in the current state every time, so a list that arrives after the view was
// opened still gives its name.
void ContratoDetalleView::mostrarSede()
{
    _sede->setText(u"Sede: "_s + _state.read<SedeNotifier>().state().nombreSede(_contrato.idSede));
}
