/*
 * Draws a rotating arc and keeps repaints going only while someone can see it. RelojGiro merely
 * ticks: each animation step asks the widget to repaint, and the widget's paintEvent derives the
 * arc from a process-wide millisecond clock. Pausing the ticker therefore loses no phase.
 * AppLoader wraps a spinner that starts at opacity 0 and, after a delay, fades it in, which in
 * turn starts the ticker.
 */
#include "app_loader.h"

#include "kit/layers.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <cmath>

RelojGiro::RelojGiro(QWidget *widget)
    : QObject(widget)
    , _widget(widget)
    , _ticker(new QVariantAnimation(this))
{
    _ticker->setStartValue(0.0);
    _ticker->setEndValue(1.0);
    _ticker->setDuration(1000);
    _ticker->setLoopCount(-1);
    // The animated value goes unused, so the duration and the 0 to 1 range do not affect the arc's
    // speed.
    connect(_ticker, &QVariantAnimation::valueChanged, _widget, [this] { _widget->update(); });
    _widget->installEventFilter(this);
}

void RelojGiro::setActivo(bool activo)
{
    _activo = activo;
    revisar();
}

bool RelojGiro::enMarcha() const
{
    return _ticker->state() == QAbstractAnimation::Running;
}

bool RelojGiro::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        revisar();
    return QObject::eventFilter(watched, event);
}

void RelojGiro::revisar()
{
    bool visto = _activo && _widget->isVisible();
    if (visto) {
        // The dialogs are asked for only once the arc is wanted on screen, when the widget stands
        // where it will be seen.
        if (!_capas) {
            _capas = Layers::of(_widget);
            // A dialog opening or closing over the widget sends it no Show or Hide event, so this
            // signal has to trigger the check. The connection is made once for each Layers found.
            connect(_capas, &Layers::modalsChanged, this, &RelojGiro::revisar);
        }
        visto = !_capas->covers(_widget);
    }
    if (!visto)
        _ticker->stop();
    else if (!enMarcha())
        _ticker->start();
}

AppSpinner::AppSpinner(qreal size, qreal stroke, std::optional<QColor> color, QWidget *parent)
    : QWidget(parent)
    , _size(size)
    , _stroke(stroke)
    , _color(color)
    , _giro(new RelojGiro(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    _giro->setActivo(true);
}

void AppSpinner::setOpacity(qreal opacity)
{
    _opacity = opacity;
    // Faded out, it is not seen.
    _giro->setActivo(_opacity > 0);
    update();
}

void AppSpinner::setColor(std::optional<QColor> color)
{
    _color = color;
    update();
}

// Rounded up so a fractional size is not clipped: 24.5 gives 25 px, and paintEvent centres the arc
// with 0.25 px each side.
QSize AppSpinner::sizeHint() const { return QSize(int(std::ceil(_size)), int(std::ceil(_size))); }

qint64 AppSpinner::clock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void AppSpinner::paintArc(QPainter &p, const QRectF &box, qreal stroke, const QColor &color, qint64 ms)
{
    // An arc that grows from 30° to 270° and shrinks again every 1333 ms while the whole turns.
    const qreal cycle = ms / 1333.0;
    const qreal frac = cycle - std::floor(cycle);
    auto smooth = [](qreal x) { return x * x * (3 - 2 * x); };
    const qreal head = smooth(std::min(frac * 2, 1.0));
    const qreal tail = smooth(std::max(frac * 2 - 1, 0.0));
    const qreal sweep = (head - tail) * 240 + 30;
    // The floor term adds 240° just as tail falls from 1 to 0, so the start does not jump between
    // cycles. At 1000 ms frac is 0.75, head 1 and tail 0.5: the sweep is 150° and the start about
    // 282°.
    const qreal start = std::fmod(std::floor(cycle) * 240 + tail * 240 + ms * 360.0 / 2222.0, 360.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // A pen straddles its path; insetting by half the stroke keeps the arc's width within the box.
    const QRectF r = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    // Qt counts in sixteenths of a degree, counterclockwise; the minus signs turn the arc
    // clockwise.
    p.drawArc(r, int(-start * 16), int(-sweep * 16));
    p.restore();
}

void AppSpinner::paintEvent(QPaintEvent *)
{
    if (_opacity <= 0)
        return;
    QPainter p(this);
    p.setOpacity(_opacity);
    const QRectF box((width() - _size) / 2, (height() - _size) / 2, _size, _size);
    paintArc(p, box, _stroke, _color.value_or(OrvaneColorsX::c(this).accent), clock());
}

AppLoader::AppLoader(qreal size, std::optional<QColor> color, int delayMs, QWidget *parent)
    : QWidget(parent)
    , _spinner(new AppSpinner(size, 2.5, color, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_spinner, 0, Qt::AlignCenter);
    // Stops the ticker during the delay, while the layout already reserves the spinner's room.
    _spinner->setOpacity(0);
    // A wait shorter than the delay never shows a spinner.
    QTimer::singleShot(delayMs, this, [this] {
        _visible = true;
        _fade.start([this] { _spinner->setOpacity(_fade.value()); }, 0, 1,
                    AppMotion::of(AppMotion::kLoaderFade), AppCurves::easeOut());
    });
}

QSize AppLoader::sizeHint() const { return _spinner->sizeHint(); }

void AppLoader::paintEvent(QPaintEvent *) {}
