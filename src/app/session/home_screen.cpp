/*
 * Fills one page whose two sides follow a single mode, kept in _mode. Callbacks from the content
 * on the right arrive in goTo(), which stores the new mode, builds its content and, on a wide
 * window, animates the right column between 460 and 540. applyLayout() turns the window width into
 * a layout: it runs at construction, during that animation and when a resize crosses 860, and it
 * sets _wide before building, because the builders read it. The branding carousel runs beside this
 * on its own timer: a page is requested, the moving position is reported back, and that position
 * decides which dash is lit.
 */
#include "home_screen.h"

#include "core/clock.h"
#include "kit/animated_switcher.h"
#include "kit/app_kpi_card.h"
#include "kit/brand_mark.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/fonts.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "session/login_screen.h"
#include "session/registro_branding.h"
#include "session/registro_screen.h"

#include <QtCore/QTimer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Widths of the right-hand column in the wide layout; the narrow layout lifts the fixed width and
// ignores both.
constexpr int kColumna = 460;
constexpr int kColumnaRegistro = 540;

QEasingCurve easeInOut()
{
    // The control points (0.42, 0) and (0.58, 1) give the usual ease-in-out. The last point has to
    // be (1, 1), or the curve would not end at full progress.
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

// Shorthand for the styles that are painted by hand. The colour may stay empty because those
// painters set the pen themselves; an empty family falls back to the text face, so just the
// monospaced figure has to name one.
TextStyle estilo(qreal size, int weight, std::optional<QColor> color = std::nullopt, qreal spacing = 0,
                 qreal height = 0, QString family = {})
{
    TextStyle s;
    s.family = family.isEmpty() ? AppFonts::kText : family;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    s.height = height;
    s.color = color;
    return s;
}

// The ink over the brand's panels and the highlighted option, at `opacity`.
QColor blanco(const QWidget *w, qreal opacity = 1.0)
{
    // The colour comes from the theme of the widget at the moment of the call. Callers ask again
    // on each paint instead of keeping it, so a change of theme needs no more than a repaint.
    return withAlpha(OrvaneColorsX::c(w).onAccent, opacity);
}

// Draws `text` line by line (explicit line breaks) from `top`, with a fixed line advance.
qreal dibujarLineas(QPainter &p, const QString &text, const TextStyle &s, const QColor &color, qreal x, qreal top,
                    qreal width)
{
    // Lines are not wrapped to `width`: the breaks in the text are the only ones, so a text must
    // be written to fit. An empty line between two breaks still takes its advance.
    p.setFont(s.font());
    p.setPen(color);
    const qreal advance = s.lineHeight();
    qreal y = top;
    for (const QString &line : text.split(u'\n')) {
        p.drawText(QRectF(x, y, width, advance), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += advance;
    }
    // The y just below the last line, so that a caller can stack the next text. With an advance of
    // 48, three lines from 0 return 144, and the carousel starts its second text 24 lower, at 168.
    return y;
}

// ---------------------------------------------------------------------------------------------
// An option of the welcome screen: icon tile, title over subtitle, trailing arrow; the whole
// card is the tap target.
class HomeOptionCard : public AbstractFlatButton {
public:
    HomeOptionCard(Glyph icon, QString title, QString subtitle, bool highlighted, std::function<void()> onTap,
                   QWidget *parent)
        : AbstractFlatButton(parent)
        , _icon(icon)
        , _title(std::move(title))
        , _subtitle(std::move(subtitle))
        , _highlighted(highlighted)
        , _onTap(std::move(onTap))
    {
        // The height is fixed because paintEvent() centres everything on it: at 78, the 44-pixel
        // tile starts at y = 17.
        setFixedHeight(78);
        setAccessibleName(_title);
        // Has to follow the storing of _onTap, since isActive() answers from it: a card without a
        // callback is inert.
        refreshInteractivity();
        syncShadows();
        // The shadow colours are computed from the theme and handed over as plain values, so a
        // change of theme must compute them again; the repaint alone would renew just the card
        // itself.
        connect(&ThemeController::app(), &ThemeController::changed, this, [this] {
            syncShadows();
            update();
        });
    }

    bool isHovered() const { return isOver(); }

protected:
    bool isActive() const override { return bool(_onTap); }
    void activate() override
    {
        if (_onTap)
            _onTap();
    }
    bool keyActivates() const override { return true; }

    void onStateChanged(States was) override
    {
        // Other state changes also arrive here and need just the repaint below. The hover
        // animation starts when the pointer enters or leaves, not on a press, which would
        // otherwise restart it.
        if (bool(was & Over) != isOver()) {
            // Starts from the value reached so far, so leaving halfway through the fade-in turns
            // back from there without a jump. The argument is the opposite end of the new target,
            // the place a complete earlier fade would have left it.
            const qreal from = _hover.value(isOver() ? 0.0 : 1.0);
            _hover.start([this] { update(); }, from, isOver() ? 1.0 : 0.0, AppMotion::of(AppMotion::kHover),
                         AppCurves::easeOut());
            // The shadow has two states and switches at once, while the colours painted from
            // _hover fade.
            syncShadows();
        }
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const qreal t = _hover.value(isOver() ? 1.0 : 0.0);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the centre of the 1-pixel border on pixel centres, so it is
        // drawn sharp and stays inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

        QColor fondo, titulo, subtitulo, tile, icono, flecha;
        // The highlighted card fades its fill on hover and has no border; the plain card keeps its
        // fill and fades its border instead. Both use the same t, from 0 (rest) to 1 (hovered).
        if (_highlighted) {
            fondo = mixColor(c.accent2, c.accentHover, t);
            titulo = c.onAccent;
            subtitulo = blanco(this, 0.7);
            tile = blanco(this, 0.15);
            icono = c.onAccent;
            flecha = blanco(this, 0.6);
            p.setPen(Qt::NoPen);
        } else {
            fondo = c.surface;
            titulo = c.text;
            subtitulo = c.text3;
            tile = c.accentSoft;
            icono = c.accent;
            flecha = c.text3;
            p.setPen(QPen(mixColor(c.border2, c.accent, t), 1));
        }
        p.setBrush(fondo);
        p.drawRoundedRect(box, 14, 14);

        const QRectF tileBox(16, (height() - 44) / 2.0, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(tile);
        p.drawRoundedRect(tileBox, 12, 12);
        _icon.paint(p, tileBox, 22, icono);

        const qreal x = tileBox.right() + 14;
        // The 44 reserved on the right hold the arrow and its gap. On a card 380 wide, x is 74 and
        // w is 262, so the text ends at 336 and the arrow box runs from 344 to 362.
        const qreal w = width() - x - 44;
        const TextStyle ts = estilo(15, 600);
        const TextStyle ss = estilo(12.5, 400);
        const qreal th = ts.lineHeight(), sh = ss.lineHeight();
        // Centres title and subtitle as one block, with 2 pixels between them; both are elided to
        // w, so neither can run under the arrow.
        const qreal top = (height() - th - 2 - sh) / 2.0;
        p.setFont(ts.font());
        p.setPen(titulo);
        p.drawText(QRectF(x, top, w, th), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(ts.font()).elidedText(_title, Qt::ElideRight, w));
        p.setFont(ss.font());
        p.setPen(subtitulo);
        p.drawText(QRectF(x, top + th + 2, w, sh), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(ss.font()).elidedText(_subtitle, Qt::ElideRight, w));
        regularGlyph(0xE06C).paint(p, QRectF(width() - 36, (height() - 18) / 2.0, 18, 18), 16, flecha);
    }

private:
    void syncShadows()
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QList<BoxShadow> sombras;
        // The highlighted card has a shadow at rest and a stronger one on hover. The plain card
        // has one just on hover: at rest the list stays empty, and passing it on clears the
        // earlier shadow.
        if (_highlighted) {
            sombras = isOver() ? QList<BoxShadow>{{withAlpha(c.accent, 0.32), {0, 6}, 20, 0}}
                               : QList<BoxShadow>{{withAlpha(c.accent, 0.18), {0, 6}, 12, 0}};
        } else if (isOver()) {
            const bool dark = OrvaneColorsX::isDark(this);
            sombras = {{QColor(0, 0, 0, dark ? 90 : 18), {0, 8}, 24, -4}, {QColor(0, 0, 0, dark ? 60 : 10), {0, 2}, 6, 0}};
        }
        // The radius 14 must match the rounded rectangle of paintEvent(), or the shadow would show
        // at the corners.
        ShadowCaster::of(this)->setShadows(sombras, 14);
    }

    Glyph _icon;
    QString _title, _subtitle;
    bool _highlighted;
    std::function<void()> _onTap;
    Anim _hover{this};
};

// ---------------------------------------------------------------------------------------------
// The welcome options: a column at most 380 wide, centred and scrollable.
class WelcomeOptions : public QScrollArea {
public:
    WelcomeOptions(bool showBrandHeader, std::function<void()> onLogin, std::function<void()> onRegistro,
                   QWidget *parent = nullptr)
        : QScrollArea(parent)
    {
        setObjectName(u"welcome"_s);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Leaves the viewport unfilled so that the panel painted by HomeScreen shows through.
        viewport()->setAutoFillBackground(false);

        auto *page = new QWidget;
        auto *outer = new QHBoxLayout(page);
        outer->setContentsMargins(32, 32, 32, 32);
        auto *column = new QWidget(page);
        column->setMaximumWidth(380);
        // Added without an alignment on purpose of width: the column grows with the page up to 380
        // and is then centred in its cell. With an alignment it would take its preferred width
        // instead.
        outer->addWidget(column);

        _header = new QWidget(column);
        auto *headerRow = new QHBoxLayout(_header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->setSpacing(Metrics::kGapRow);
        headerRow->addWidget(new BrandMark(40, 10, _header));
        auto *headerTexts = new QVBoxLayout;
        headerTexts->setSpacing(Metrics::kGapHair);
        const TextStyle marca = estilo(13, 800, std::nullopt, 2.4).withRole(&OrvaneColors::accent);
        headerTexts->addWidget(new OrvaneLabel(u"ORVANE VEK"_s, marca, _header));
        headerTexts->addWidget(new OrvaneLabel(u"Gestión empresarial"_s, AppType::caption(), _header));
        headerRow->addLayout(headerTexts);
        headerRow->addStretch();

        auto *titulo = new OrvaneLabel(u"Bienvenido"_s, AppType::headline().withSize(30), column);
        auto *pregunta = new OrvaneLabel(u"¿Qué deseas hacer hoy?"_s, AppType::bodyMuted(), column);

        auto *login = new HomeOptionCard(regularGlyph(0xE428), u"Iniciar sesión"_s, u"Accede a tu cuenta existente"_s,
                                         true, std::move(onLogin), column);
        login->setObjectName(u"opcionIniciarSesion"_s);
        auto *registro = new HomeOptionCard(regularGlyph(0xE102), u"Unirse"_s, u"Registra tu empresa en Orvane"_s,
                                            false, std::move(onRegistro), column);
        registro->setObjectName(u"opcionUnirse"_s);

        // The year is read once, when the options are built; they are built again each time the
        // welcome mode is entered.
        auto *footer = new OrvaneLabel(u"© %1 Orvane Vek"_s.arg(Clock::today().year()), AppType::caption(),
                                       column);
        footer->setObjectName(u"pieBienvenida"_s);
        footer->setAlignment(Qt::AlignHCenter);

        auto *v = new QVBoxLayout(column);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        // This stretch and the one at the end share the spare height, which centres the column on
        // a tall window. On a short one both shrink to nothing and the page scrolls.
        v->addStretch();
        v->addWidget(_header);
        // A widget and not addSpacing(), because the gap has to disappear together with the
        // header: a hidden widget takes no room in a layout, while a spacing item would stay.
        _headerGap = new QWidget(column);
        _headerGap->setFixedHeight(32);
        v->addWidget(_headerGap);
        v->addWidget(titulo);
        v->addSpacing(6);
        v->addWidget(pregunta);
        v->addSpacing(28);
        v->addWidget(login);
        v->addSpacing(14);
        v->addWidget(registro);
        v->addSpacing(36);
        v->addWidget(footer);
        v->addStretch();

        setWidget(page);
        // setWidget() turns the fill on, in the palette the page was polished with: after a
        // change of theme it would stay a panel of the old one. The screen paints the panel.
        page->setAutoFillBackground(false);
        setShowBrandHeader(showBrandHeader);
    }

    void setShowBrandHeader(bool show)
    {
        // Header and gap are switched together, else the title would sit 32 pixels too low without
        // a header. The header is shown in the narrow layout, where no branding panel carries the
        // brand.
        _header->setVisible(show);
        _headerGap->setVisible(show);
    }

private:
    QWidget *_header;
    QWidget *_headerGap;
};

} // namespace

// -------------------------------------------------------------------------------------------------

QString nombreModo(HomeAuthMode mode)
{
    switch (mode) {
    case HomeAuthMode::welcome:
        return u"HomeAuthMode.welcome"_s;
    case HomeAuthMode::login:
        return u"HomeAuthMode.login"_s;
    case HomeAuthMode::registro:
        return u"HomeAuthMode.registro"_s;
    }
    // Reached just by a value outside the enumeration. Without a default case the compiler can
    // warn when a new mode is not handled above.
    return {};
}

HomeScreen::HomeScreen(AppState &state, Navigator *navigator, HomeAuthMode initialMode, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _mode(initialMode)
    , _row(new QHBoxLayout(this))
    , _left(new AnimatedSwitcher(this))
    , _right(new AnimatedSwitcher(this))
{
    setObjectName(u"HomeScreen"_s);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    _row->addWidget(_left, 1);
    _row->addWidget(_right);
    // Both ends start equal, so the first layout gets its final width whatever the state of the
    // animation.
    _widthFrom = _widthTo = columnWidthFor(_mode);
    // Runs the layout once more when the animation ends, so the column settles on its target
    // width.
    _widthAnim.setOnFinished([this] { applyLayout(false); });
    // Builds the first content before a real size is known. If the window turns out to be on the
    // other side of the breakpoint, resizeEvent() runs the layout again.
    applyLayout(false);
}

int HomeScreen::columnWidthFor(HomeAuthMode mode) const
{
    return mode == HomeAuthMode::registro ? kColumnaRegistro : kColumna;
}

QWidget *HomeScreen::rightContent() const
{
    return _right->current();
}

QWidget *HomeScreen::leftContent() const
{
    // After narrowing, _left still holds an empty placeholder; answering null keeps callers from
    // taking it for a panel.
    return _wide ? _left->current() : nullptr;
}

QWidget *HomeScreen::buildRightContent()
{
    // Reads _mode and _wide, so both must be up to date before the call. The caller hands the new
    // widget to the switcher.
    switch (_mode) {
    case HomeAuthMode::welcome:
        return new WelcomeOptions(!_wide, [this] { goTo(HomeAuthMode::login); },
                                  [this] { goTo(HomeAuthMode::registro); });
    case HomeAuthMode::login:
        return new LoginForm(_state, _navigator, [this] { goTo(HomeAuthMode::registro); },
                             [this] { goTo(HomeAuthMode::welcome); });
    case HomeAuthMode::registro: {
        // A registration signs nobody in: on success the owner signs in with the new account.
        auto *form = new RegistroForm;
        connect(form, &RegistroForm::cancelado, this, [this] { goTo(HomeAuthMode::welcome); });
        connect(form, &RegistroForm::registrado, this, [this] { goTo(HomeAuthMode::login); });
        connect(form, &RegistroForm::pasoCambiado, this, [this](int paso) {
            // The step is stored even when no steps panel is there to show it. If the window is
            // narrow now and widened later, buildBrandingContent() creates the panel at this step.
            _registroStep = paso;
            if (auto *panel = qobject_cast<RegistroBrandingContent *>(leftContent()))
                panel->setPaso(paso);
        });
        return form;
    }
    }
    return new QWidget;
}

QWidget *HomeScreen::buildBrandingContent()
{
    // Welcome and sign-in share the carousel panel; registration has its own panel, which also
    // offers a way back to the welcome options.
    if (_mode == HomeAuthMode::registro)
        return new RegistroBrandingContent(_registroStep, [this] { goTo(HomeAuthMode::welcome); });
    auto *panel = new BrandingPanel;
    panel->setObjectName(u"carrusel"_s);
    return panel;
}

void HomeScreen::goTo(HomeAuthMode mode)
{
    // Asking for the current mode does nothing; otherwise the form would be rebuilt and what was
    // typed in it lost.
    if (mode == _mode)
        return;
    // True just when the change enters or leaves registration. From welcome to sign-in both sides
    // of the comparison are false, so the carousel stays in place and its timer runs on.
    const bool ladoIzquierdoCambia = (mode == HomeAuthMode::registro) != (_mode == HomeAuthMode::registro);
    // Stored before anything is built, because buildRightContent(), buildBrandingContent() and
    // columnWidthFor() depend on it.
    _mode = mode;
    // The switch keeps its timing even when the desktop asks to reduce motion.
    _right->setCurrent(buildRightContent(), {kSwitchMs, 0.06, true});
    if (_wide && ladoIzquierdoCambia)
        _left->setCurrent(buildBrandingContent(), {kSwitchMs, 0.03, false});
    const qreal target = columnWidthFor(_mode);
    // Compared with the target of the last change, not with the present width, so a running
    // animation towards the same width is left alone. That is the case from welcome to sign-in,
    // both 460.
    if (_wide && target != _widthTo) {
        // The width on screen now, which during an animation lies between the two columns. Turning
        // back to 460 while the column is at 500 therefore continues from 500.
        _widthFrom = _right->width();
        _widthTo = target;
        _widthAnim.start([this] { applyLayout(false); }, 0, 1, kSwitchMs, easeInOut());
    } else {
        // A narrow window has no column to animate. Both ends still take the new target, so
        // widening the window later gives the right width at once.
        _widthFrom = _widthTo = target;
    }
}

void HomeScreen::applyLayout(bool)
{
    const bool wide = width() >= kAnchoAmplio;
    // Compared before _wide is overwritten. The first pass counts as a change even when the width
    // agrees with the initial false, since nothing has been built yet.
    const bool cambio = !_built || wide != _wide;
    _wide = wide;
    if (!_built) {
        _built = true;
        // Comes after _wide is set: the welcome options are told at construction whether to show
        // their own brand header.
        _right->setCurrent(buildRightContent());
    }
    if (cambio) {
        if (_wide) {
            _left->setCurrent(buildBrandingContent());
            _left->show();
        } else if (_left->current()) {
            // Narrow: the branding panel goes away (its timer with it).
            _left->setCurrent(new QWidget);
            _left->hide();
        } else {
            _left->hide();
        }
        // The existing options are adjusted, not rebuilt. The cast is a dynamic_cast because
        // WelcomeOptions has no Q_OBJECT, which qobject_cast needs; in the other modes it gives
        // null and nothing happens.
        if (auto *welcome = dynamic_cast<WelcomeOptions *>(_right->current()))
            welcome->setShowBrandHeader(!_wide);
    }
    if (_wide) {
        const qreal t = _widthAnim.value(1.0);
        // Linear between both ends, as the easing is already in t: from 460 to 540, t = 0.5 gives
        // 500.
        _right->setFixedWidth(int(std::round(_widthFrom + (_widthTo - _widthFrom) * t)));
    } else {
        // Undoes setFixedWidth(), which sets minimum and maximum alike; without this the content
        // would keep its column width after narrowing.
        _right->setMinimumWidth(0);
        _right->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Index 1 is the right side. In the wide layout its width is fixed and the left side takes the
    // rest; in the narrow one it has to take the whole row.
    _row->setStretch(1, _wide ? 0 : 1);
    update();
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Inside one layout the row adapts by itself, so the layout is redone just when the breakpoint
    // is crossed.
    if ((width() >= kAnchoAmplio) != _wide)
        applyLayout(false);
}

void HomeScreen::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.fillRect(rect(), c.sidebarBg);
    // The right-hand contents leave their background unfilled and rely on this panel. It follows
    // the geometry of the column, and applyLayout() asks for a repaint so that it keeps up while
    // the width changes.
    p.fillRect(_wide ? _right->geometry() : rect(), c.surface);
}

// -------------------------------------------------------------------------------------------------
// Branding panel

const QList<BrandingPanel::Slide> &BrandingPanel::slides()
{
    // The line breaks are part of the layout, since the carousel does not wrap. The number of
    // dashes and the wrap-around of the timer follow the size of this list.
    static const QList<Slide> s{
        {u"Gestiona tu\nnegocio con\nprecisión."_s, u"Control total de ventas, compras,\ninventario y finanzas en un solo lugar."_s},
        {u"Vende sin\nperder el\ncontrol."_s, u"Factura, cobra y gestiona créditos\ncon trazabilidad completa en cada venta."_s},
        {u"Tu equipo,\norganizado y\nseguro."_s, u"Roles y permisos por persona, con\nauditoría de cada movimiento del sistema."_s},
    };
    return s;
}

// The three slides side by side, shifted by the current (possibly fractional) page.
class BrandingPanel::Carousel : public QWidget {
public:
    explicit Carousel(BrandingPanel *panel)
        : QWidget(panel)
        , _panel(panel)
    {
        setObjectName(u"carrusel"_s);
        // Tall enough for one slide: headline, gap of 24 and text. A slide with more lines would
        // be cut off by the clip in paintEvent().
        setFixedHeight(220);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    qreal position() const { return _pos; }
    bool animating() const { return _anim.animating(); }

    void animateTo(int page)
    {
        // Copied when the movement starts, because _pos changes on each step. A new request midway
        // starts from the place shown at that moment. `page` is not checked here: the timer and
        // the dashes pass valid indexes.
        const qreal from = _pos;
        _anim.start(
            [this, from, page] {
                _pos = from + (page - from) * _anim.value();
                // Reports the position on each step, so the dashes change during the movement and
                // not when it ends.
                _panel->onPosition(_pos);
                update();
            },
            0, 1, BrandingPanel::kPaginaMs, easeInOut());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(rect());
        const TextStyle titular = estilo(40, 700, std::nullopt, -1.4, 1.2);
        const TextStyle texto = estilo(14, 400, std::nullopt, 0, 1.6);
        const auto &s = BrandingPanel::slides();
        for (int i = 0; i < s.size(); ++i) {
            // At position 0.25 and a width of 400, the slides lie at -100, 300 and 700: the first
            // two are drawn in part and the third is skipped.
            const qreal x = (i - _pos) * width();
            if (x <= -width() || x >= width())
                continue;
            const qreal bottom = dibujarLineas(p, s[i].headline, titular, blanco(this), x, 0, width());
            dibujarLineas(p, s[i].text, texto, blanco(this, 0.55), x, bottom + 24, width());
        }
    }

private:
    BrandingPanel *_panel;
    qreal _pos = 0;
    Anim _anim{this};
};

// A 24 × 3 progress dash; a tap moves the carousel to its slide.
class BrandingPanel::Dash : public AbstractFlatButton {
public:
    Dash(BrandingPanel *panel, int index)
        : AbstractFlatButton(panel)
        , _panel(panel)
        , _index(index)
    {
        // The dash is drawn 3 pixels high, from y = 5 to 8; the remaining height widens the area
        // that takes the tap.
        setFixedSize(24, 13);
        setActive(index == 0, false);
        refreshInteractivity();
    }

    void setActive(bool active, bool animate = true)
    {
        // An unchanged state is ignored so that a running fade is not restarted. The call from the
        // constructor passes animate = false and gets through, which puts the animation in its
        // resting place with a duration of 0.
        if (active == _active && animate)
            return;
        _active = active;
        _anim.start([this] { update(); }, _anim.value(active ? 0.0 : 1.0), active ? 1.0 : 0.0,
                    animate ? AppMotion::of(240) : 0, easeInOut());
    }

protected:
    bool isActive() const override { return true; }
    void activate() override { _panel->irAPagina(_index); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(mixColor(blanco(this, 0.2), OrvaneColorsX::c(this).navBar, _anim.value(_active ? 1.0 : 0.0)));
        p.drawRoundedRect(QRectF(0, 5, 24, 3), 2, 2);
    }

private:
    BrandingPanel *_panel;
    int _index;
    bool _active = false;
    Anim _anim{this};
};

namespace {

// A fixed sample of a KPI card, tilted by −2°, with no data behind it.
class GlassKpiPreview : public QWidget {
public:
    explicit GlassKpiPreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"GlassKpiPreview"_s);
        // The margin of 10 around the 230 × 112 card leaves room for the tilt: turned by 2° it
        // needs about 234 × 120.
        setFixedSize(250, 132);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card(0, 0, 230, 112);
        // Turns the card about its own centre: the origin goes to the middle of the widget, is
        // rotated and then moved back by half a card. From here on, coordinates count from the top
        // left corner of the card.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(-2.0);
        p.translate(-card.width() / 2.0, -card.height() / 2.0);

        p.setPen(QPen(blanco(this, 0.12), 1));
        p.setBrush(blanco(this, 0.06));
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

        const TextStyle etiqueta = estilo(10.5, 600, std::nullopt, 0.9);
        p.setFont(etiqueta.font());
        p.setPen(blanco(this, 0.6));
        p.drawText(QRectF(16, 14, 170, 16), Qt::AlignLeft | Qt::AlignVCenter, u"VENTAS DEL MES"_s);
        regularGlyph(0xE4AE).paint(p, QRectF(card.width() - 32, 14, 16, 16), 14, blanco(this, 0.6));

        const TextStyle cifra = estilo(26, 600, std::nullopt, -0.5, 0, AppFonts::kMono);
        p.setFont(cifra.font());
        p.setPen(blanco(this));
        p.drawText(QRectF(16, 36, 190, 34), Qt::AlignLeft | Qt::AlignVCenter, u"$ 18,4M"_s);

        // Fixed colours, not taken from the theme: the pill, its glyph and the sparkline look the
        // same in both themes.
        const QColor verde(0xFF6EE7B7);
        const QRectF pill(16, 78, 66, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(QColor(0xFF059669), 0.2));
        p.drawRoundedRect(pill, 6, 6);
        regularGlyph(0xE4AE).paint(p, QRectF(pill.left() + 6, pill.top() + 4, 14, 14), 12, verde);
        p.setFont(estilo(11.5, 600).font());
        p.setPen(verde);
        p.drawText(QRectF(pill.left() + 23, pill.top(), 40, pill.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   u"18,2%"_s);
        SparklinePainter::paint(p, QRectF(card.width() - 16 - 56, 77, 56, 24), {4, 6, 5, 8, 7, 10, 12}, verde);
    }
};

} // namespace

BrandingPanel::BrandingPanel(QWidget *parent)
    : QWidget(parent)
    , _carousel(new Carousel(this))
    , _timer(new QTimer(this))
{
    auto *marca = new BrandMark(48, 10, this);
    auto *nombre = new OrvaneLabel(u"ORVANE VEK"_s, estilo(14, 900, std::nullopt, 3).withRole(&OrvaneColors::onAccent), this);
    auto *kpi = new GlassKpiPreview(this);

    auto *dashes = new QHBoxLayout;
    dashes->setSpacing(0);
    // One dash per slide, in slide order: the index given here is the page a tap asks for and the
    // position in _dashes that onPosition() lights.
    for (int i = 0; i < slides().size(); ++i) {
        auto *d = new Dash(this, i);
        d->setObjectName(u"dash%1"_s.arg(i));
        _dashes << d;
        dashes->addWidget(d);
        dashes->addSpacing(6);
    }
    dashes->addStretch();

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(56, 56, 56, 48);
    v->setSpacing(0);
    v->addWidget(marca);
    v->addSpacing(14);
    v->addWidget(nombre);
    v->addStretch();
    v->addWidget(_carousel);
    v->addSpacing(28);
    v->addWidget(kpi);
    v->addStretch();
    v->addLayout(dashes);

    // Every tick moves on one slide, from the last back to the first. Moving it by hand does not
    // restart the timer.
    _timer->setInterval(kAvanceMs);
    connect(_timer, &QTimer::timeout, this, [this] { irAPagina((_page + 1) % int(slides().size())); });
    // Started last, with the carousel and the dashes in place. The timer is a child of the panel,
    // so it stops when the panel is destroyed.
    _timer->start();
}

void BrandingPanel::irAPagina(int i)
{
    // Neither _page nor the dashes change here; they follow from the positions reported by the
    // carousel. Going from the last slide to the first therefore runs back through the middle one
    // and lights its dash in passing.
    _carousel->animateTo(i);
}

void BrandingPanel::onPosition(qreal position)
{
    // The nearest slide counts as current, so the change falls halfway: from 0 to 1, position 0.4
    // is still page 0 and 0.5 is page 1.
    const int page = int(std::lround(position));
    // Called on each animation step; most steps stay on the same page and must not touch the
    // dashes.
    if (page == _page)
        return;
    _page = page;
    for (int i = 0; i < _dashes.size(); ++i)
        _dashes[i]->setActive(i == _page);
}

void BrandingPanel::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs from the bottom left corner to the top right one, where the glow lies.
    QLinearGradient fondo(QPointF(0, height()), QPointF(width(), 0));
    fondo.setColorAt(0, c.sidebarBg);
    fondo.setColorAt(1, c.sidebarExtra);
    p.fillRect(rect(), fondo);

    // The glow overhangs the top right corner by 120 on both sides.
    const QRectF glow(width() + 120 - 520, -120, 520, 520);
    // The radius 260 is half of the 520 square, so the glow has faded out exactly at the edge of
    // the ellipse. Its centre lies 140 from the right edge and 140 from the top.
    QRadialGradient brillo(glow.center(), 260);
    brillo.setColorAt(0, withAlpha(c.brand, 0x40 / 255.0));
    brillo.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(brillo);
    p.drawEllipse(glow);

    // The pen is still off from the glow, so the dots have no outline. The grid starts at (0, 0),
    // which cuts the first row and column at the edges.
    p.setBrush(blanco(this, 0.05));
    for (int y = 0; y < height(); y += 28)
        for (int x = 0; x < width(); x += 28)
            p.drawEllipse(QPointF(x, y), 1.5, 1.5);
}
