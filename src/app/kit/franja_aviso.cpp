/*
 * Lays out an icon beside a wrapping label and paints a tinted band behind them. The label is the
 * only store of the text, while the strip keeps a palette slot instead of a colour and resolves it
 * on each paint.
 */
#include "franja_aviso.h"

#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtGui/QPainter>

FranjaAviso::FranjaAviso(Glyph icono, OrvaneColors::Slot tono, QWidget *parent)
    : QWidget(parent)
    , _tono(tono)
    , _texto(new OrvaneLabel(QString(), AppType::body().withWeight(600)))
{
    _texto->setWordWrap(true);
    // Markup in a message shows as typed instead of being interpreted.
    _texto->setTextFormat(Qt::PlainText);
    _texto->setObjectName(QStringLiteral("textoAviso"));
    using namespace Layouting;
    Row{new GlyphIcon(icono, 18, tono), grow(_texto)}
        .spacing(Metrics::kGapIcon)
        .margins({Metrics::kGapRow, Metrics::kGapInline, Metrics::kGapRow, Metrics::kGapInline})
        .attachTo(this);
}

void FranjaAviso::setText(const QString &texto)
{
    _texto->setText(texto);
}

QString FranjaAviso::text() const
{
    return _texto->text();
}

void FranjaAviso::paintEvent(QPaintEvent *)
{
    // One tone gives both colours of the band, at alpha 0.35 and 0.12.
    const QColor tono = OrvaneColorsX::c(this)[_tono];
    pintarRecuadro(this, withAlpha(tono, 0.35), withAlpha(tono, 0.12), Metrics::kRadiusSmall);
}
