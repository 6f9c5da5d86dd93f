#include "kit/caja_mensaje.h"

#include "kit/layout_builder.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>

using namespace Layouting;

CajaMensaje::CajaMensaje(QWidget *parent)
    : QWidget(parent)
    , _texto(new TextoParrafo({}, AppType::bodyMuted()))
{
    setObjectName(QStringLiteral("cajaMensaje"));
    Column{_texto}.margins(Metrics::kTilePadding).attachTo(this);
    hide();
}

void CajaMensaje::setTexto(const QString &texto)
{
    _texto->setTexto(texto);
    setVisible(!texto.isEmpty());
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
