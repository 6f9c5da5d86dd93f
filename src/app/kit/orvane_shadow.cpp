/*
 * Turns box descriptions into soft shadow pixmaps and draws them around widgets, at rest or while
 * they fade, shrink or shift. A BoxShadow's blur becomes a sigma, then three box-blur radii, then
 * a tinted pixmap kept in QPixmapCache. ShadowCaster follows its target through an event filter
 * and blends those pixmaps one by one at rest; while animating it draws a single picture of them
 * all, which setShadows() discards. The reach derived from the same sigma sizes the pixmap, the
 * picture and the caster's geometry, so these have to change together. SurfaceEffect works apart
 * from the casters, transforming a widget itself from an off-screen copy.
 */
#include "orvane_shadow.h"

#include <QtCore/QEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A blur of 16 gives sigma 9.74; a blur of zero or less gives 0, a sharp edge.
qreal sigmaFor(qreal blur) { return blur > 0 ? blur * 0.57735 + 0.5 : 0; }

// Room for the blur on each side, in logical pixels. Blur 16 gives ceil(29.2) + 1 = 31, while the
// box radii for its sigma (9, 9 and 10) spread the edge by 28, so it does not run off the pixmap.
int blurMargin(qreal blur) { return blur > 0 ? int(std::ceil(sigmaFor(blur) * 3)) + 1 : 0; }

// The largest picture of a caster's shadows shared through the pixmap cache, in bytes: a toast's
// or a small card's. A dialog's keeps its own, and would push out the blurred pieces every
// resting shadow is drawn from.
constexpr qint64 kConjuntoCompartido = 1 << 20;

// The smallest rectangle of `img` (premultiplied) outside which every pixel is fully clear.
QRect partePintada(const QImage &img)
{
    // A fully clear premultiplied pixel is 0 in all four channels, so one test per 32-bit word is
    // enough.
    const auto filaClara = [&img](int y) {
        const auto *px = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        return std::all_of(px, px + img.width(), [](quint32 v) { return v == 0; });
    };
    int top = 0, bottom = img.height() - 1;
    while (top <= bottom && filaClara(top))
        ++top;
    while (bottom > top && filaClara(bottom))
        --bottom;
    // Nothing painted: the empty rectangle makes pintarMenor() skip all its pieces.
    if (top > bottom)
        return {};
    int left = img.width(), right = -1;
    // Each row is searched only outside the columns already found. Row `top` holds a painted
    // pixel, so both left and right are set by the end.
    for (int y = top; y <= bottom; ++y) {
        const auto *px = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        for (int x = 0; x < left; ++x)
            if (px[x]) {
                left = x;
                break;
            }
        for (int x = img.width() - 1; x > right; --x)
            if (px[x]) {
                right = x;
                break;
            }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Three box blurs approximate a Gaussian of the given sigma.
std::array<int, 3> boxRadii(qreal sigma)
{
    const int n = 3;
    // The width three equal boxes would need. Odd widths keep a pass centred on its pixel, so the
    // passes are split between the odd width just below (wl) and the next one (wu): sigma 9.74
    // gives 19.5, hence 19 and 21.
    const qreal wIdeal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    // How many of the three passes take the narrower box to come closest to the wanted sigma: for
    // 9.74, -182.1 / -80 = 2.28, rounded to 2, so the radii are 9, 9 and 10.
    const qreal mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> r{};
    for (int i = 0; i < n; ++i)
        r[i] = ((i < m ? wl : wu) - 1) / 2;
    return r;
}

// One box-blur pass over rows (or columns when `vertical`) of an 8-bit alpha image.
void boxPass(uchar *data, int w, int h, int stride, int r, bool vertical)
{
    if (r <= 0)
        return;
    const int lines = vertical ? w : h;
    const int len = vertical ? h : w;
    const int step = vertical ? stride : 1;
    // The pass writes in place, so each line is copied first: the window still needs values behind
    // it that are already overwritten.
    std::vector<int> src(len);
    const int div = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        uchar *base = vertical ? data + line : data + line * stride;
        for (int i = 0; i < len; ++i)
            src[i] = base[i * step];
        // Pixels beyond either end count as clear while the divisor stays 2r + 1, so the edge
        // fades out instead of being smeared.
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < len) ? src[i] : 0;
        for (int i = 0; i < len; ++i) {
            base[i * step] = uchar(sum / div);
            // Moving the window adds one pixel and drops one, so the cost does not grow with the
            // radius.
            const int out = i - r, in = i + r + 1;
            sum += (in < len ? src[in] : 0) - (out >= 0 ? src[out] : 0);
        }
    }
}
} // namespace

// The larger offset counts for all four sides and a negative spread is not deducted, so this may
// exceed the real extent. The second shadow of e1 gives 8 + 0 + 31 = 39.
qreal BoxShadow::reach() const
{
    return std::max(std::abs(offset.x()), std::abs(offset.y())) + std::max<qreal>(spread, 0) + blurMargin(blur);
}

QList<BoxShadow> elevationShadows(OrvaneElevation level, bool dark)
{
    // QColor::fromRgba() keeps the alpha in the top byte of 0xAARRGGBB; the QColor(QRgb)
    // constructor would ignore it and give opaque shadows.
    auto c = [](quint32 v) { return QColor::fromRgba(v); };
    switch (level) {
    case OrvaneElevation::e0:
        return {{c(dark ? 0x14000000 : 0x0A14120F), {0, 1}, 2, 0}};
    case OrvaneElevation::e1:
        return {{c(dark ? 0x14000000 : 0x0A14120F), {0, 2}, 4, 0},
                {c(dark ? 0x29000000 : 0x1414120F), {0, 8}, 16, -4}};
    case OrvaneElevation::e2:
        return {{c(dark ? 0x3D000000 : 0x1F14120F), {0, 8}, 24, -8},
                {c(dark ? 0x52000000 : 0x2914120F), {0, 24}, 64, -16}};
    case OrvaneElevation::e3: {
        // Starts from e2, so a change to that level alters this one too.
        QList<BoxShadow> s = elevationShadows(OrvaneElevation::e2, dark);
        s.append({c(dark ? 0x7A000000 : 0x3D14120F), {0, 48}, 96, -32});
        return s;
    }
    }
    return {};
}

// `origin` is set even when the result is null. A 100 × 40 box with offset (0, 8), blur 16 and
// spread -4 becomes a 92 × 32 shape with a margin of 31: a 154 × 94 picture drawn at (-27, -19).
QPixmap ShadowPainter::pixmap(const QSizeF &box, qreal radius, const BoxShadow &shadow, qreal dpr, QPointF *origin)
{
    const qreal spread = shadow.spread;
    const QSizeF shape(std::max<qreal>(box.width() + 2 * spread, 0), std::max<qreal>(box.height() + 2 * spread, 0));
    const qreal shapeRadius = std::max<qreal>(radius + spread, 0);
    const int margin = blurMargin(shadow.blur);
    *origin = QPointF(-spread - margin, -spread - margin) + shadow.offset;
    if (shape.isEmpty())
        return {};

    // The offset stays out of the key because it only moves `origin`, so shadows that differ in
    // nothing else share a pixmap. Whatever else changes the pixels has to be in the key, or a
    // lookup would return the wrong picture.
    const QString key = QStringLiteral("orvane-shadow:%1x%2:%3:%4:%5:%6:%7")
                            .arg(shape.width())
                            .arg(shape.height())
                            .arg(shapeRadius)
                            .arg(shadow.color.rgba(), 8, 16)
                            .arg(shadow.blur)
                            .arg(margin)
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    const QSize logical(int(std::ceil(shape.width())) + 2 * margin, int(std::ceil(shape.height())) + 2 * margin);
    const QSize device(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
    QImage alpha(device, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        // The scope ends this painter before the blur writes straight into the image's bytes.
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(margin, margin), shape), shapeRadius, shapeRadius);
        p.fillPath(path, Qt::black);
    }
    if (shadow.blur > 0) {
        // The image is in device pixels, so the sigma is scaled too; otherwise the blur would look
        // half as wide at a ratio of 2.
        const auto radii = boxRadii(sigmaFor(shadow.blur) * dpr);
        for (int r : radii) {
            boxPass(alpha.bits(), alpha.width(), alpha.height(), int(alpha.bytesPerLine()), r, false);
            boxPass(alpha.bits(), alpha.width(), alpha.height(), int(alpha.bytesPerLine()), r, true);
        }
    }
    QImage coloured(device, QImage::Format_ARGB32_Premultiplied);
    coloured.fill(Qt::transparent);
    {
        QPainter p(&coloured);
        p.drawImage(0, 0, alpha);
        // The alpha image holds coverage alone. SourceIn swaps in the shadow's colour and
        // multiplies its alpha by that coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(coloured.rect(), shadow.color);
    }
    QPixmap pm = QPixmap::fromImage(std::move(coloured));
    pm.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pm);
    return pm;
}

qreal ShadowPainter::reach(const QList<BoxShadow> &shadows)
{
    qreal r = 0;
    for (const BoxShadow &s : shadows)
        r = std::max(r, s.reach());
    return r;
}

void ShadowPainter::paint(QPainter &p, const QRectF &box, qreal radius, const QList<BoxShadow> &shadows, qreal opacity)
{
    if (shadows.isEmpty() || opacity <= 0 || box.isEmpty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Multiplied into the painter's own opacity, so an outer fade still applies, and put back at
    // the end.
    const qreal before = p.opacity();
    p.setOpacity(before * opacity);
    for (const BoxShadow &s : shadows) {
        if (s.color.alpha() == 0)
            continue;
        QPointF origin;
        const QPixmap pm = pixmap(box.size(), radius, s, dpr, &origin);
        if (!pm.isNull())
            p.drawPixmap(box.topLeft() + origin, pm);
    }
    p.setOpacity(before);
}

// ---- ShadowCaster ------------------------------------------------------------------------------

namespace {
const char *const kCasterProperty = "_orvaneShadowCaster";
}

// The target's dynamic property is what ties it to its caster: a later call finds the first one,
// and a missing property reads as null and leads to a new one.
ShadowCaster *ShadowCaster::of(QWidget *target)
{
    if (auto *c = qobject_cast<ShadowCaster *>(target->property(kCasterProperty).value<QObject *>()))
        return c;
    auto *c = new ShadowCaster(target);
    target->setProperty(kCasterProperty, QVariant::fromValue<QObject *>(c));
    return c;
}

// `_target` is a QPointer, null once the target has been destroyed, so only a living widget is
// touched.
ShadowCaster::~ShadowCaster()
{
    // Stacked under its target, the caster can go first when their parent deletes its
    // children: the target must not keep pointing at it.
    if (_target)
        _target->setProperty(kCasterProperty, QVariant());
}

// Starts hidden, since follow() does not show a caster whose shadow list is empty.
ShadowCaster::ShadowCaster(QWidget *target)
    : QWidget(target->parentWidget())
    , _target(target)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    // The shadow goes with its target.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

// The early return is needed: OrvaneSurface::paintEvent() gets here at every paint, and each would
// otherwise drop the picture and ask for another repaint.
void ShadowCaster::setShadows(QList<BoxShadow> shadows, qreal radius, QMarginsF inset)
{
    if (shadows == _shadows && radius == _radius && inset == _inset)
        return;
    _shadows = std::move(shadows);
    _radius = radius;
    _inset = inset;
    _conjunto = QPixmap();
    _conjuntoDpr = -1;  // changed: drawn as they are until a frame shows them unchanged
    follow();
    update();
}

// Opacity changes neither the reach nor the picture, so a repaint is enough.
void ShadowCaster::setOpacity(qreal opacity)
{
    if (opacity == _opacity)
        return;
    _opacity = opacity;
    update();
}

// A shift widens the area needed, so follow() has to run or the moved shadow would be cut at the
// old edge. The picture stays valid, as the transform is applied while drawing it.
void ShadowCaster::setTransform(qreal scale, QPointF shift)
{
    if (scale == _scale && shift == _shift)
        return;
    _scale = scale;
    _shift = shift;
    follow();
    update();
}

// The parent is settled first because setParent() hides a widget; the visibility check further
// down shows it again. The caster of a target without a parent stays hidden rather than becoming a
// window.
void ShadowCaster::follow()
{
    if (!_target)
        return;
    if (parentWidget() != _target->parentWidget()) {
        setParent(_target->parentWidget());
        if (!parentWidget())
            return;
    }
    // With e1 and a shift of (0, 12) this is 39 + 12 = 51 on every side.
    const int reach = int(std::ceil(ShadowPainter::reach(_shadows) + std::abs(_shift.x()) + std::abs(_shift.y())));
    setGeometry(_target->geometry().adjusted(-reach, -reach, reach, reach));
    const bool show = _target->isVisibleTo(parentWidget()) && !_shadows.isEmpty() && parentWidget();
    if (show != isVisibleTo(parentWidget()))
        setVisible(show);
    // The flag keeps a follow() entered during stackUnder() from restacking again.
    if (show && !_restacking) {
        _restacking = true;
        stackUnder(_target);
        _restacking = false;
    }
}

// The event goes on to the base filter, so the target still handles it.
bool ShadowCaster::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

const QPixmap &ShadowCaster::conjunto(const QRectF &box, qreal dpr)
{
    // The box's position is not compared: the picture is drawn with the box at (reach, reach), so
    // moving the target reuses it.
    if (_conjunto.isNull() || _conjuntoCaja != box.size() || _conjuntoDpr != dpr) {
        const qreal reach = ShadowPainter::reach(_shadows);
        const QSizeF logical = box.size() + QSizeF(2 * reach, 2 * reach);
        // A 400 × 300 box at e2 has a reach of 138, so at ratio 1 it takes 676 × 576 × 4 = 1557504
        // bytes, over the limit for sharing.
        const QSize device(int(std::ceil(logical.width() * dpr)), int(std::ceil(logical.height() * dpr)));
        // A small picture is shared: each toast of a kind, with its own caster, has the same.
        const bool compartida = qint64(device.width()) * device.height() * 4 <= kConjuntoCompartido;
        QString clave;
        if (compartida) {
            // Offsets and spreads belong in this key, unlike the one in ShadowPainter::pixmap(),
            // because the shadows' places relative to each other are baked into the picture.
            clave = QStringLiteral("orvane-shadows:%1x%2:%3:%4").arg(box.width()).arg(box.height()).arg(_radius).arg(dpr);
            for (const BoxShadow &s : std::as_const(_shadows))
                clave += QStringLiteral(":%1,%2,%3,%4,%5")
                             .arg(s.color.rgba(), 8, 16)
                             .arg(s.offset.x())
                             .arg(s.offset.y())
                             .arg(s.blur)
                             .arg(s.spread);
        }
        if (QPixmap guardada; compartida && QPixmapCache::find(clave, &guardada)) {
            _conjunto = guardada;
            // The cache keeps the picture alone, so its painted part is measured again.
            _visible = partePintada(_conjunto.toImage());
        } else {
            QImage img(device, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            {
                QPainter q(&img);
                ShadowPainter::paint(q, QRectF(QPointF(reach, reach), box.size()), _radius, _shadows);
            }
            _visible = partePintada(img);
            _conjunto = QPixmap::fromImage(std::move(img));
            if (compartida)
                QPixmapCache::insert(clave, _conjunto);
        }
        _conjuntoCaja = box.size();
        _conjuntoDpr = dpr;
        // Where every shadow runs straight: past its rounded corner and the reach of its blur,
        // a pixel of slack on each side for the edge's antialiasing.
        qreal x0 = reach, x1 = reach + box.width(), y0 = reach, y1 = reach + box.height();
        // The ranges of all shadows are intersected. For a 300 × 200 box of radius 14 at e1, the
        // reach is 39 and the second shadow decides: llano is 10 + 31 + 1 = 42, so x runs from 85
        // to 293 and y from 93 to 201.
        for (const BoxShadow &s : std::as_const(_shadows)) {
            const qreal llano = std::max<qreal>(_radius + s.spread, 0) + blurMargin(s.blur) + 1;
            x0 = std::max(x0, reach - s.spread + s.offset.x() + llano);
            x1 = std::min(x1, reach + box.width() + s.spread + s.offset.x() - llano);
            y0 = std::max(y0, reach - s.spread + s.offset.y() + llano);
            y1 = std::min(y1, reach + box.height() + s.spread + s.offset.y() - llano);
        }
        // Both corners are inclusive: at ratio 1 those ranges give columns 86 to 291 and rows 94
        // to 199. A box only 80 high would give rows 94 to 79, a height of -14, which makes
        // pintarMenor() decline.
        _llano = QRect(QPoint(int(std::ceil(x0 * dpr)) + 1, int(std::ceil(y0 * dpr)) + 1),
                       QPoint(int(std::floor(x1 * dpr)) - 2, int(std::floor(y1 * dpr)) - 2));
    }
    return _conjunto;
}

bool ShadowCaster::pintarMenor(QPainter &p, const QRectF &box)
{
    // The shadow of a box scaled about its centre is, but for a blur a few per cent wider, the
    // picture with a band taken out of the straight middle of each side: four pieces of it drawn
    // as they are, where a scaled picture is resampled pixel by pixel at every frame.
    if (_scale >= 1)
        return false;
    const qreal dpr = devicePixelRatioF();
    const QPixmap &pm = conjunto(box, dpr);
    // Device pixels to take out: 9 columns and 6 rows for a 300 × 200 box at scale 0.97 and ratio
    // 1.
    const int cortaX = int(std::lround(box.width() * (1 - _scale) * dpr));
    const int cortaY = int(std::lround(box.height() * (1 - _scale) * dpr));
    if (_llano.width() < cortaX || _llano.height() < cortaY)
        return false;
    // The band goes from the middle of the straight stretch; the box's left and top edges keep
    // their place in the picture.
    const int desdeX = _llano.left() + (_llano.width() - cortaX) / 2;
    // In the same example the band starts at column 86 + (206 - 9) / 2 = 184 and row 94 + (106 -
    // 6) / 2 = 144.
    const int desdeY = _llano.top() + (_llano.height() - cortaY) / 2;
    const qreal reach = ShadowPainter::reach(_shadows);
    const QPointF centro = (box.center() + _shift) * dpr;
    // Centres the shortened box on the shifted centre, then steps back by the reach. Rounding to
    // whole device pixels is what lets the pieces be drawn without resampling.
    const QPoint origen(int(std::lround(centro.x() - reach * dpr - (box.width() * dpr - cortaX) / 2)),
                        int(std::lround(centro.y() - reach * dpr - (box.height() * dpr - cortaY) / 2)));
    // Each entry is source start, source end (exclusive) and destination. Columns 0 to 183 stay
    // and 193 to 377 move to 184, closing the gap: 378 columns become 369.
    const int columnas[2][3] = {{0, desdeX, 0}, {desdeX + cortaX, pm.width(), desdeX}};
    const int filas[2][3] = {{0, desdeY, 0}, {desdeY + cortaY, pm.height(), desdeY}};
    for (const auto &c : columnas) {
        for (const auto &f : filas) {
            // Only what holds some shadow: the blur's far reach rounds to nothing.
            const QRect fuente = QRect(QPoint(c[0], f[0]), QPoint(c[1] - 1, f[1] - 1)) & _visible;
            if (fuente.isEmpty())
                continue;
            const QPointF destino = QPointF(origen + fuente.topLeft() + QPoint(c[2] - c[0], f[2] - f[0])) / dpr;
            // The source rectangle is in the pixmap's device pixels and the destination in logical
            // ones, hence the division by the ratio.
            p.drawPixmap(QRectF(destino, QSizeF(fuente.size()) / dpr), pm, QRectF(fuente));
        }
    }
    return true;
}

void ShadowCaster::paintEvent(QPaintEvent *)
{
    if (!_target || _shadows.isEmpty() || _opacity <= 0)
        return;
    QPainter p(this);
    // The target's box in the caster's own coordinates, whatever reach follow() last gave it.
    const QRectF box = QRectF(_target->geometry().translated(-pos())) - _inset;
    if (_opacity >= 1 && _scale == 1 && _shift.isNull()) {
        // At rest each shadow is blended as it always was, and the picture of the frames goes
        // (unless kept for the way out).
        if (!_keepPicture)
            _conjunto = QPixmap();
        ShadowPainter::paint(p, box, _radius, _shadows);
        return;
    }
    // setShadows() leaves -1 here. The first animated frame after it draws directly and stores 0;
    // the next one, if the shadows are still the same, builds the picture.
    if (_conjunto.isNull() && _conjuntoDpr < 0) {
        // Shadows that change at every frame (a glow that grows) gain nothing from a picture.
        _conjuntoDpr = 0;
        p.translate(box.center() + _shift);
        p.scale(_scale, _scale);
        p.translate(-box.center());
        ShadowPainter::paint(p, box, _radius, _shadows, _opacity);
        return;
    }
    p.setOpacity(_opacity);
    if (pintarMenor(p, box))
        return;
    // Reached when the scale is 1 or more, or when the straight stretch is shorter than the band:
    // the whole picture is transformed about the box's centre.
    p.translate(box.center() + _shift);
    p.scale(_scale, _scale);
    p.translate(-box.center());
    const qreal reach = ShadowPainter::reach(_shadows);
    p.drawPixmap(box.topLeft() - QPointF(reach, reach), conjunto(box, devicePixelRatioF()));
}

// ---- SurfaceEffect -----------------------------------------------------------------------------

bool SurfaceEffect::canInstallOn(const QWidget *w)
{
    // The walk starts at `w` itself, so its own effect counts as well.
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p->graphicsEffect())
            return false;
    const auto children = w->findChildren<QWidget *>();
    for (const QWidget *c : children)
        if (c->graphicsEffect())
            return false;
    return true;
}

SurfaceEffect::SurfaceEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void SurfaceEffect::setOpacity(qreal opacity)
{
    if (opacity == _opacity)
        return;
    _opacity = opacity;
    update();
}

void SurfaceEffect::setScale(qreal scale)
{
    if (scale == _scale)
        return;
    _scale = scale;
    update();
}

void SurfaceEffect::setShift(QPointF shift)
{
    if (shift == _shift)
        return;
    _shift = shift;
    // boundingRectFor() depends on the shift, so Qt has to be told; opacity and scale leave it
    // alone and need only a repaint.
    updateBoundingRect();
    update();
}

// The copy is taken by the next draw() that fades or transforms, not here, and later ones reuse
// it. Nothing in this class lifts the freeze.
void SurfaceEffect::congelar()
{
    _congelar = true;
    update();
}

// Covers both the resting and the shifted place: a 200 × 100 widget shifted by (0, 12) needs 200 ×
// 112.
QRectF SurfaceEffect::boundingRectFor(const QRectF &rect) const { return rect.united(rect.translated(_shift)); }

void SurfaceEffect::draw(QPainter *painter)
{
    // At rest the widget is painted directly, with no off-screen copy, even after congelar().
    if (_opacity >= 1 && _scale == 1 && _shift.isNull()) {
        drawSource(painter);
        return;
    }
    if (_opacity <= 0)
        return;
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    QPoint offset;
    QPixmap pm;
    if (_congelar && !_congelado.isNull()) {
        pm = _congelado;
        // The offset is kept with the frozen copy, since sourcePixmap(), which would supply it, is
        // not called again.
        offset = _congeladoEn;
    } else {
        pm = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (_congelar) {
            _congelado = pm;
            _congeladoEn = offset;
        }
    }
    painter->save();
    painter->setOpacity(painter->opacity() * _opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = box.center();
    painter->translate(centre + _shift);
    painter->scale(_scale, _scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pm);
    painter->restore();
}
