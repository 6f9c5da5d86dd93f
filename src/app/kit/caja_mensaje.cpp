/*
 * Shows a dialog's message in a painted box and brings a new one into view. The text lives only in
 * the inner paragraph; setTexto compares against it, writes it, switches visibility, and then
 * hands the box to llevarAVista, which scrolls on a later turn of the event loop.
 */
#include "kit/caja_mensaje.h"

#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>

using namespace Layouting;

CajaMensaje::CajaMensaje(QWidget *parent)
    : QWidget(parent)
    , _texto(new TextoParrafo({}, AppType::bodyMuted()))
{
    setObjectName(QStringLiteral("cajaMensaje"));
    Column{_texto}.margins(Metrics::kTilePadding).attachTo(this);
    conservarLugar(this);
    hide();
}

void llevarAVista(QWidget *w)
{
    // Deferred: a widget just shown or grown has its place only after the layout's next pass.
    QTimer::singleShot(0, w, [w] {
        // With nested scroll areas the innermost moves first; each area then becomes the target
        // for the next one out, since w is already placed inside it.
        QWidget *objetivo = w;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(p);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(objetivo))
                continue;
            // Pending geometry is applied now, because the scroll is computed from the target's
            // current position.
            if (QLayout *l = area->widget()->layout())
                l->activate();
            area->ensureWidgetVisible(objetivo, 0, Metrics::kGapRow);
            objetivo = area;
        }
    });
}

void CajaMensaje::setTexto(const QString &texto)
{
    // Compared before the write below, after which both texts would always match.
    const bool nuevo = !texto.isEmpty() && texto != _texto->texto();
    _texto->setTexto(texto);
    setVisible(!texto.isEmpty());
    // A message written while the dialog is being built is where it belongs already.
    if (nuevo && parentWidget() && parentWidget()->isVisible())
        llevarAVista(this);
}

QString CajaMensaje::texto() const
{
    return _texto->texto();
}

void CajaMensaje::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(OrvaneColorsX::c(this).surface2);
    p.drawRoundedRect(QRectF(rect()), Metrics::kRadiusControl, Metrics::kRadiusControl);
}
