/*
 * Builds a row of figure cards and places it in one of two layouts, chosen by whether a title was
 * given. The constructor makes the cards first, since both layouts take them from the same list.
 * With a title they go into the page header as its metrics; without one filaDeTarjetas() lays them
 * out, alone or beside the button. Either way the result is the first item of one column, and
 * agregarDebajo() appends below it.
 */
#include "encabezado_lista.h"

#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/layout_builder.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The narrowest a card reads its label whole: the label, the icon beside it and the padding.
int anchoTarjetaEntera(const QString &etiqueta)
{
    constexpr int kIconoYHueco = 15 + 4;
    const qreal texto = QFontMetricsF(AppType::label().font()).horizontalAdvance(etiqueta);
    // Rounded up, since a width cut down to whole pixels could be narrower than the text: a label
    // 80.3 wide counts as 81 before the 19 for icon and gap, the padding and the last 2 are added.
    return int(std::ceil(texto)) + kIconoYHueco + Metrics::kCardPadding.left() + Metrics::kCardPadding.right() + 2;
}

} // namespace

EncabezadoLista::EncabezadoLista(OpcionesEncabezado opciones, QWidget *parent)
    : QWidget(parent)
    , _o(std::move(opciones))
{
    setObjectName(_o.nombre);
    AppKpiCard::Options forma;
    if (_o.tarjetasAnchas)
        forma.width = std::nullopt;
    for (const TarjetaEncabezado &t : _o.tarjetas) {
        auto *k = new AppKpiCard(t.etiqueta, QString(), t.icono, forma);
        k->setObjectName(t.nombre);
        _tarjetas.append(k);
    }

    _col = new QVBoxLayout(this);
    _col->setContentsMargins(0, 0, 0, 0);
    _col->setSpacing(Metrics::kGapRow);
    if (!_o.titulo.isEmpty()) {
        AppPageHeaderOptions o;
        o.subtitle = _o.subtitulo;
        if (_o.boton)
            o.actions = {_o.boton};
        for (AppKpiCard *k : _tarjetas)
            o.metrics.append(k);
        _col->addWidget(new AppPageHeader(_o.titulo, o));
        // The page header already holds the cards and the button here; going on would place the
        // same widgets a second time in the plain row.
        return;
    }
    using namespace Layouting;
    if (_o.boton)
        _col->addWidget(Row{grow(filaDeTarjetas()), align(_o.boton, Qt::AlignVCenter)}.spacing(Metrics::kGapRow).emerge());
    else
        _col->addWidget(filaDeTarjetas());
}

QWidget *EncabezadoLista::filaDeTarjetas()
{
    using namespace Layouting;
    Row fila{};
    for (AppKpiCard *k : _tarjetas)
        fila.add(grow(k));
    fila.spacing(Metrics::kGapRow);
    if (!_o.boton)
        return fila.emerge();
    // Beside a button the cards scroll sideways where the row is too narrow for their labels,
    // and the button stays in sight.
    auto *tira = new QWidget;
    // A resizable scroll area shrinks its content down to the content's minimum size, so without
    // these minimums the cards would be squeezed instead of scrolled.
    for (AppKpiCard *k : _tarjetas)
        k->setMinimumWidth(anchoTarjetaEntera(k->label()));
    fila.attachTo(tira);
    auto *desplazable = new QScrollArea;
    desplazable->setObjectName(_o.nombre + QStringLiteral("Figuras"));
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    desplazable->viewport()->setAutoFillBackground(false);
    desplazable->setWidget(tira);
    tira->setAutoFillBackground(false);
    // Taken from the strip's own hint, so it must come after the cards are in it.
    desplazable->setFixedHeight(tira->sizeHint().height() + Metrics::kGapInline + 2);
    return desplazable;
}

void EncabezadoLista::agregarDebajo(QWidget *w)
{
    _col->addWidget(w);
}
