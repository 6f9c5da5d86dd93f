/*
 * Puts the sidebar and the section's content side by side in one frame inside a scroll area, under
 * a band shown while an operator acts inside a business. Changes of session, visible sections or
 * business mode lead to reconstruir(), which refreshes the band and the menu from the shared
 * state. A key picked in the menu leaves through the callback given at construction, and the new
 * section comes back through setSeccionActual(). Signing out deletes the tokens, then ends the
 * session, resets the business's state and replaces the pages, in that order.
 */
#include "app_shell.h"

#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "core/sesion_negocio.h"
#include "core/token_service.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "platform/platform_channels.h"
#include "shell/sidebar.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using shell::estilo;
using shell::sesionDe;

// A one-line text cut with an ellipsis, shown as plain text.
class TextoRecortado : public QWidget {
public:
    TextoRecortado(TextStyle style, QWidget *parent)
        : QWidget(parent)
        , _style(std::move(style))
    {
        // The layout may shrink the text below the 200 points of its size hint, down to 40; the
        // cut in paintEvent() absorbs the difference.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumWidth(40);
    }

    void setText(const QString &text)
    {
        // A repaint is enough, with no new layout pass, because the size hint does not depend on
        // the text.
        _text = text;
        update();
    }
    const QString &text() const { return _text; }
    // The height is rounded up so that a fractional line height does not lose its last row of
    // pixels.
    QSize sizeHint() const override { return {200, int(std::ceil(_style.lineHeight()))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(_style.font());
        p.setPen(OrvaneColorsX::ts(this, _style).color.value_or(OrvaneColorsX::c(this).text));
        // The cut is worked out at every paint from the current width, so widening the window
        // brings text back; `_text` stays whole and text() returns it uncut.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(_style.font()).elidedText(_text, Qt::ElideRight, width()));
    }

private:
    TextStyle _style;
    QString _text;
};

// The band across the top while a console operator acts inside a business.
class BandaImpersonacion : public QWidget {
public:
    BandaImpersonacion(std::function<void()> onVolver, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"bandaImpersonacion"_s);
        setFixedHeight(38);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(Metrics::kGapBlock, 0, Metrics::kGapIcon, 0);
        h->setSpacing(Metrics::kGapInline);
        auto *icono = new GlyphIcon(regularGlyph(0xEAE8), 16, &OrvaneColors::onAccent, this);
        _texto = new TextoRecortado(estilo(12, 600).withRole(&OrvaneColors::onAccent), this);
        _texto->setObjectName(u"textoImpersonacion"_s);

        auto *volver = new QWidget;
        auto *vh = new QHBoxLayout(volver);
        vh->setContentsMargins(0, 0, 0, 0);
        vh->setSpacing(Metrics::kGapLabel);
        vh->addWidget(new GlyphIcon(boldGlyph(0xE058), 14, &OrvaneColors::onAccent, volver));
        vh->addWidget(
            new OrvaneLabel(u"Volver a consola"_s, estilo(12, 600).withRole(&OrvaneColors::onAccent), volver));
        auto *boton = new OrvanePressable(volver, {.onTap = std::move(onVolver), .borderRadius = 8,
                                                   .hoverSlot = &OrvaneColors::onAccent,
                                                   .padding = QMargins(10, 5, 10, 5)},
                                          this);
        boton->setObjectName(u"volverConsola"_s);
        boton->setToolTip(u"Volver a consola"_s);

        h->addWidget(icono);
        h->addWidget(_texto, 1);
        h->addWidget(boton);
    }

    // The prefix is stored together with the name, so texto() returns the full sentence and not
    // the name alone.
    void setNegocio(const QString &nombre) { _texto->setText(u"Modo superusuario · Operando en "_s + nombre); }
    QString texto() const { return _texto->text(); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).violet); }

private:
    TextoRecortado *_texto;
};

} // namespace

// Band (while impersonating) above a row of the sidebar and the content.
class AppShell::Marco : public QWidget {
public:
    Marco(AppShell *shell, AppState &state, QWidget *contenido)
        : QWidget(shell)
    {
        setObjectName(u"marcoShell"_s);
        // The callbacks hold the bare shell pointer: the frame is a descendant of the shell and is
        // destroyed with it. Going back to the console is a pop of the navigator, with no change
        // to the session here.
        banda = new BandaImpersonacion([shell] { shell->_navigator->pop(); }, this);
        // Sign-out is a coroutine started from a plain callback, so QCoro::connect() takes its
        // task; the handler is empty because nothing here depends on its end.
        sidebar = new shell::Sidebar(
            state, [shell](const QString &k) { shell->_onSeleccionar(k); },
            [shell] { QCoro::connect(shell->logout(), shell, [] {}); }, this);
        sidebar->setFixedWidth(kAnchoSidebar);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(sidebar);
        row->addWidget(contenido, 1);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(banda);
        // Nesting the row in the installed layout reparents the content and the sidebar to this
        // frame, which from then on owns them.
        v->addLayout(row, 1);
    }

    BandaImpersonacion *banda;
    shell::Sidebar *sidebar;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

AppShell::AppShell(AppState &state, Navigator *navigator, QWidget *contenido, QString seccionActual,
                   std::function<void(const QString &)> onSeleccionar, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _contenido(contenido)
    , _seccion(std::move(seccionActual))
    , _onSeleccionar(std::move(onSeleccionar))
    , _scroll(new QScrollArea(this))
{
    setObjectName(u"AppShell"_s);
    _scroll->setObjectName(u"desplazamientoShell"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    // ajustarAncho() sets the frame's size by hand. A resizable scroll area would impose its own
    // size on the frame and undo that.
    _scroll->setWidgetResizable(false);
    // The frame is made as high as the room left for it, so there is nothing to scroll downwards.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _marco = new Marco(this, state, contenido);
    _scroll->setWidget(_marco);

    // These three sources decide what the band and the menu show. They are connected after the
    // frame is built because reconstruir() uses it, and the call below fills the frame for the
    // first time.
    connect(&_state.read<AuthNotifier>(), &Provider::changed, this, [this] { reconstruir(); });
    connect(&_state.read<SeccionVisibleProvider>(), &Provider::changed, this, [this] { reconstruir(); });
    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, [this] { reconstruir(); });
    reconstruir();
}

AppShell::~AppShell() = default;

QWidget *AppShell::banda() const
{
    // isHidden() tells whether the band itself was hidden, whatever its parents do; isVisible()
    // would be false for a shell not yet on screen, even with an operator's session.
    return _marco->banda->isHidden() ? nullptr : _marco->banda;
}

QString AppShell::textoBanda() const
{
    return _marco->banda->texto();
}

QWidget *AppShell::sidebar() const
{
    return _marco->sidebar;
}

void AppShell::reconstruir()
{
    // Without a session this is an empty object, so the band hides and the menu is still built.
    const Json &sesion = sesionDe(_state);
    const bool impersonado = json::isTrue(sesion, "es_impersonado");
    _marco->banda->setVisible(impersonado);
    // The text is set only while impersonating; a hidden band keeps the last one it had.
    if (impersonado)
        _marco->banda->setNegocio(json::str(sesion, "nombre_negocio", u"negocio"_s));
    _marco->sidebar->reconstruir(_seccion);
    _marco->update();
}

void AppShell::setSeccionActual(const QString &seccion)
{
    // The key is kept as well as passed on, because the next reconstruir() hands it to the
    // sidebar. The selection callback is not called, so a host answering that callback can come
    // here without a loop.
    _seccion = seccion;
    _marco->sidebar->setSeccionActual(seccion);
}

bool AppShell::scrollsHorizontally() const
{
    // The range alone does not answer the question: a bar switched off by policy may still have
    // one.
    return _scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && _scroll->horizontalScrollBar()->maximum() > 0;
}

// Fits the frame to the shell. For a shell 1000 wide and 700 high, with a scroll bar 15 high, the
// frame becomes 1140 by 685 and scrolls sideways; at exactly 1140 the comparison is already false
// and the frame takes the shell's own size.
void AppShell::ajustarAncho()
{
    _scroll->setGeometry(rect());
    const bool estrecho = width() < kAnchoMinimo;
    _scroll->setHorizontalScrollBarPolicy(estrecho ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bar covers the bottom of the area, so its height is taken off; otherwise the last rows
    // would lie beneath the visible part, with no vertical bar to reach them.
    const int alto = estrecho ? height() - _scroll->horizontalScrollBar()->sizeHint().height() : height();
    _marco->resize(estrecho ? kAnchoMinimo : width(), std::max(alto, 0));
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ajustarAncho();
}

void AppShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ajustarAncho();
    if (_sedesPedidas)
        return;
    // Set before the timer fires, so hiding and showing the shell again does not queue a second
    // load.
    _sedesPedidas = true;
    // Once, right after the first frame.
    QTimer::singleShot(0, this, [this] { cargarSedes(); });
}

void AppShell::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}

void AppShell::cargarSedes()
{
    // A session without a business id has nothing to load, and a list already loaded by an earlier
    // shell is not asked for again.
    const std::optional<qint64> idNegocio = json::intId(sesionDe(_state), "id_negocio");
    SedeNotifier &sedes = _state.read<SedeNotifier>();
    if (!idNegocio || sedes.state().cargado)
        return;
    // The notifier is the context, not the shell, so the handler is not tied to this widget's
    // life.
    QCoro::connect(sedes.cargar(*idNegocio), &sedes, [] {});
}

QCoro::Task<> AppShell::logout()
{
    // The shell may be deleted while the coroutine is suspended. What is needed after the wait is
    // copied to locals first, and members are not touched again; `self` tells whether the shell is
    // still there.
    QPointer<AppShell> self(this);
    AppState &state = _state;
    Navigator *navigator = _navigator;
    try {
        co_await TokenService::deleteToken();
    } catch (const PlatformError &) {
        // The cached tokens are already gone for this run; the sign-out goes on.
    }
    AuthNotifier &auth = state.read<AuthNotifier>();
    // The sign-out of the session is started but not awaited, so the reset below follows without
    // waiting for it to end.
    QCoro::connect(auth.logout(), &auth, [] {});
    // Comes before the check of `self`: the business's state has to be reset even when the shell
    // has gone, while the navigation is left out in that case.
    reiniciarEstadoDelNegocio(state);
    if (!self)
        co_return;
    // No dialog follows, and nothing of the signed-in pages remains to go back to.
    navigator->pushRemovingAll(Paginas::crear(Pagina::InicioSesion, state, navigator));
}
