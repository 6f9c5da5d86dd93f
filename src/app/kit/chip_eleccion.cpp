/*
 * Draws one pill of a choice row and reports presses through a callback. The chosen flag is fixed
 * at construction, so a press alone leaves the look unchanged; the owner shows a new choice with
 * new chips.
 */
#include "chip_eleccion.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <cmath>

ChipEleccion::ChipEleccion(const QString &texto, bool elegido, std::function<void()> alPulsar, QWidget *parent)
    : AbstractFlatButton(parent)
    , _texto(texto)
    , _elegido(elegido)
    , _alPulsar(std::move(alPulsar))
{
    const QFontMetricsF fm(AppType::title().withWeight(700).font());
    // Measured in the bold weight even when not chosen, so a chip is equally wide in both states:
    // an advance of 51.3 gives 52 + 28 = 80.
    setFixedSize(int(std::ceil(fm.horizontalAdvance(texto))) + 28, 32);
    setAccessibleName(texto);
    refreshInteractivity();
}

void ChipEleccion::activate()
{
    // With this as context, the pending call is dropped if the chip is destroyed first.
    QTimer::singleShot(0, this, _alPulsar);
}

void ChipEleccion::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(_elegido ? c.accent2 : (isOver() ? c.border3 : c.border2), 1));
    p.setBrush(_elegido ? c.accent2 : (isOver() ? c.surface2 : c.surface));
    p.drawRoundedRect(caja, caja.height() / 2, caja.height() / 2);
    const TextStyle estilo = _elegido ? AppType::title().withWeight(700) : AppType::title();
    const QFont f = estilo.font();
    p.setFont(f);
    p.setPen(_elegido ? c.onAccent : c.text2);
    p.drawText(caja, Qt::AlignCenter, QFontMetricsF(f).elidedText(_texto, Qt::ElideRight, caja.width()));
}
