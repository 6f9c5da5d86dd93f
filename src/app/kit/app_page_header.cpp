/*
 * Builds a section screen's header and plays its entrance once, on the first show. The constructor
 * lays out the title row and, when metrics are given, a horizontal scroll area in which each
 * metric is wrapped in an entry that animates by itself. The first showEvent starts the title
 * row's animation and the entries' timers together. A graphics effect on the moving widget carries
 * its opacity and offset, so the animation steps leave the layout alone, and the effect is removed
 * when the move ends. entranceDone() combines the progress of the title row and of the entries.
 */
#include "app_page_header.h"

#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_shadow.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const Glyph kBack = boldGlyph(0xE058);
constexpr int kEntranceMs = 380;
constexpr int kStaggerStep = 60;

TextStyle titleStyle()
{
    TextStyle s;
    s.family = AppType::body().family;
    s.size = 26;
    s.weight = 600;
    s.letterSpacing = -0.7;
    s.height = 1.2;
    s.role = &OrvaneColors::text;
    return s;
}

TextStyle subtitleStyle()
{
    TextStyle s = AppType::body();
    s.height = 1.0;
    s.role = &OrvaneColors::text2;
    return s;
}

QEasingCurve easeOutOver(qreal end)
{
    // Ease-out confined to the first `end` of the run, then still.
    QEasingCurve c(QEasingCurve::BezierSpline);
    // QEasingCurve wants a spline to end at (1, 1), so a flat second segment fills the time after
    // `end`. With end = 0.7 the first segment has control points at x = 0 and 0.406 and reaches
    // 1.0 at 70 % of the run; the value then holds.
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58 * end, 1.0), QPointF(end, 1.0));
    c.addCubicBezierSegment(QPointF(end, 1.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    return c;
}
} // namespace

// One line of text in a style, cut with an ellipsis.
class AppPageHeader::TitleText : public QWidget {
public:
    TitleText(QString text, TextStyle style, QWidget *parent) : QWidget(parent), _text(std::move(text)), _style(style)
    {
        // Ignored across: the layout may make the line narrower than its text, and paintEvent then
        // cuts it, so a long title does not force the header wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(alto());
        setAccessibleName(_text);
    }
    QSize sizeHint() const override
    {
        // int() drops the fraction of the width, so one more pixel is added to hold it: 120.6
        // gives 121.
        return QSize(int(QFontMetricsF(_style.font()).horizontalAdvance(_text)) + 1, alto());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Resolved at each paint rather than stored, so the ink follows the theme in force; a
        // style left without a colour falls back to the theme's text colour.
        const TextStyle inked = OrvaneColorsX::ts(this, _style);
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFont f = inked.font();
        p.setFont(f);
        p.setPen(inked.color.value_or(OrvaneColorsX::c(this).text));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(f).elidedText(_text, Qt::ElideRight, width()));
    }

private:
    // The style's line, but never less than the font's own ascent and descent: a tight line
    // height under a large text scale would cut the descenders.
    int alto() const
    {
        return int(std::ceil(std::max(_style.lineHeight(), QFontMetricsF(_style.font()).height())));
    }

    QString _text;
    TextStyle _style;
};

// A metric's entrance: it fades in while rising 8 % of its height into place, after its turn.
// The effect that moves it exists only while it moves (Qt cannot nest graphics effects).
class AppPageHeader::StaggeredEntry : public QWidget {
public:
    StaggeredEntry(int index, QWidget *child, QWidget *parent) : QWidget(parent), _index(index)
    {
        auto *l = new QVBoxLayout(this);
        // Room for the card's shadow, which is painted beside it in this entry.
        l->setContentsMargins(3, 2, 3, 4);
        // The layout reparents the metric to this entry, which owns it from here on.
        l->addWidget(child);
    }

    // Hides the metric at once through the effect, waits for its turn, then animates until
    // finish(). Where no effect can be installed the metric is in plain sight from the start, and
    // the timer and the animation still run so that done() turns true.
    void start()
    {
        if (AppMotion::reduce()) {
            finish();
            return;
        }
        if (SurfaceEffect::canInstallOn(this)) {
            _effect = new SurfaceEffect(this);
            _effect->setOpacity(0);
            setGraphicsEffect(_effect);
        }
        QPointer self(this);
        QTimer::singleShot(AppPageHeader::metricDelayMs(_index), this, [self] {
            if (!self)
                return;
            // An entry that is not visible when its turn comes goes straight to its final state:
            // showEvent starts the entrance only once, so nothing would play it later.
            if (!self->isVisible()) {
                self->finish();
                return;
            }
            self->_ctrl.setOnFinished([s = self.data()] { s->finish(); });
            self->_ctrl.start([s = self.data()] { s->apply(); }, 0, 1, kEntranceMs, AppCurves::easeOut());
        });
    }
    // Every way out ends here: reduced motion, an entry not visible at its turn, the animation's
    // end. _effect is cleared because apply() tests it and the object is gone.
    void finish()
    {
        _ctrl.stop();
        _done = true;
        if (_effect) {
            setGraphicsEffect(nullptr);  // deletes it
            _effect = nullptr;
        }
    }
    bool done() const { return _done; }

private:
    void apply()
    {
        if (!_effect)
            return;
        const qreal v = _ctrl.value();
        _effect->setOpacity(v);
        // The shift shrinks to nothing: an entry 100 px high is 8 px low at v = 0, 4 px at 0.5 and
        // in place at 1.
        _effect->setShift(QPointF(0, (1 - v) * 0.08 * height()));
    }

    int _index;
    SurfaceEffect *_effect = nullptr;
    Anim _ctrl{this};
    bool _done = false;
};

int AppPageHeader::metricDelayMs(int index) { return AppMotion::stagger(index, kStaggerStep); }

AppPageHeader::AppPageHeader(const QString &title, Options options, QWidget *parent)
    : QWidget(parent), _title(title), _o(std::move(options))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    _titleRow = new QWidget(this);
    auto *row = new QHBoxLayout(_titleRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (_o.onBack) {
        OrvanePressable::Options o;
        o.onTap = _o.onBack;
        o.padding = QMargins(Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline);
        o.borderRadius = Metrics::kRadiusControl;
        o.semanticLabel = u"Volver"_s;
        _back = new OrvanePressable(new GlyphIcon(kBack, 20, &OrvaneColors::text2), o, _titleRow);
        _back->setToolTip(u"Volver"_s);
        row->addWidget(_back, 0, Qt::AlignVCenter);
        row->addSpacing(Metrics::kGapTight);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(new TitleText(title, titleStyle(), _titleRow));
    if (!_o.subtitle.isEmpty()) {
        texts->addSpacing(3);
        texts->addWidget(new TitleText(_o.subtitle, subtitleStyle(), _titleRow));
    }
    // The texts take the width that the back button and the actions leave.
    row->addLayout(texts, 1);
    for (QWidget *a : std::as_const(_o.actions)) {
        row->addSpacing(Metrics::kGapInline);
        // As children of the title row the actions fade and move with it, and are destroyed with
        // it.
        a->setParent(_titleRow);
        row->addWidget(a, 0, Qt::AlignVCenter);
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, 0);
    col->setSpacing(0);
    col->addWidget(_titleRow);
    if (!_o.metrics.isEmpty()) {
        col->addSpacing(Metrics::kGapBlock);
        auto *strip = new QWidget;
        auto *metrics = new QHBoxLayout(strip);
        metrics->setContentsMargins(0, 0, 0, 0);
        metrics->setSpacing(0);
        for (int i = 0; i < _o.metrics.size(); ++i) {
            auto *entry = new StaggeredEntry(i, _o.metrics[i], strip);
            _entries << entry;
            metrics->addWidget(entry);
            metrics->addSpacing(Metrics::kGapRow);
        }
        // Takes the spare width, so the entries stay together at the left.
        metrics->addStretch(1);
        _metricsScroll = new QScrollArea(this);
        _metricsScroll->setFrameShape(QFrame::NoFrame);
        _metricsScroll->setWidgetResizable(true);
        _metricsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _metricsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _metricsScroll->viewport()->setAutoFillBackground(false);
        _metricsScroll->setWidget(strip);
        strip->setAutoFillBackground(false);  // setWidget() turns it on
        // Measured once, from the metrics as they stand here; the row does not follow a metric
        // that grows taller later.
        _metricsScroll->setFixedHeight(strip->sizeHint().height() + 10);
        col->addWidget(_metricsScroll);
    }
    col->addSpacing(Metrics::kGapBlock);
    col->addSpacing(Metrics::kHairline);  // the divider, painted along the bottom edge
}

// False until the first show. A title row that got no effect never starts _entrance and counts as
// finished, so the entries alone decide then.
bool AppPageHeader::entranceDone() const
{
    if (!_started || _entrance.animating())
        return false;
    for (const StaggeredEntry *e : _entries)
        if (!e->done())
            return false;
    return true;
}

void AppPageHeader::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the widget reappears; the flag keeps the entrance to the
    // first.
    if (!_started) {
        _started = true;
        startEntrance();
    }
}

void AppPageHeader::startEntrance()
{
    // Before the early return below: under reduced motion start() is what marks the entries as
    // done.
    for (StaggeredEntry *entry : std::as_const(_entries))
        entry->start();
    if (AppMotion::reduce() || !SurfaceEffect::canInstallOn(_titleRow))
        return;
    // The title row comes down from 30 % of its height above, over the first 70 % of the run.
    static const QEasingCurve curve = easeOutOver(0.7);
    _titleEffect = new SurfaceEffect(_titleRow);
    _titleEffect->setOpacity(0);
    _titleRow->setGraphicsEffect(_titleEffect);
    _entrance.setOnFinished([this] {
        // This deletes the effect, so the pointer is cleared with it; the step function tests it
        // before use.
        _titleRow->setGraphicsEffect(nullptr);
        _titleEffect = nullptr;
    });
    _entrance.start(
        [this] {
            if (!_titleEffect)
                return;
            const qreal v = _entrance.value();
            _titleEffect->setOpacity(v);
            // Negative is upwards: a row 50 px high starts 15 px above its place.
            _titleEffect->setShift(QPointF(0, -(1 - v) * 0.3 * _titleRow->height()));
        },
        0, 1, kEntranceMs, curve);
}

void AppPageHeader::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.fillRect(rect(), c.surface);
    // Falls in the strip the constructor reserves under the content, inset by the page margin at
    // both sides.
    p.fillRect(QRect(Metrics::kGapPage, height() - 1, width() - 2 * Metrics::kGapPage, Metrics::kHairline), c.border);
}
