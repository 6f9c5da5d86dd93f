/*
 * Lays out a centred sign-in column inside a scroll area and runs the sign-in as one coroutine,
 * entrar(). Enter in either field and the main button all lead to it, and _loading lets only one
 * attempt run at a time. The result of the notifier's login decides what follows: success replaces
 * this page with the console, failure fills the error line and leaves the fields for another try.
 */
#include "super_login_screen.h"

#include "console/super_admin_provider.h"
#include "console/super_console_modales.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/password_toggle.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the column and its two buttons, so the buttons span the column's full width.
constexpr int kAnchoColumna = 380;

// The 56 × 56 violet tile with the console's white icon.
class ConsolaTile : public QWidget {
public:
    explicit ConsolaTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Consola::kVioleta);
        p.drawRoundedRect(QRectF(rect()), 14, 14);
        boldGlyph(0xEAE8).paint(p, QRectF(rect()), 28, Qt::white);  // terminal window
    }
};

OrvaneLabel *centrado(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new OrvaneLabel(text, style, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

SuperLoginScreen::SuperLoginScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"SuperLoginScreen"_s);
    Consola::vestirTemaOscuro(this);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *column = new QWidget(page);
    column->setMaximumWidth(kAnchoColumna);

    auto *tile = new ConsolaTile(column);
    auto *titulo = centrado(u"Consola de sistema"_s, AppType::headline(), column);
    auto *subtitulo = centrado(u"Acceso reservado — nivel superusuario"_s, AppType::bodyMuted(), column);

    _usuario = new AppTextField(u"Usuario"_s, {.hint = u"usuario"_s,
                                               .icon = regularGlyph(0xE4C2),  // user
                                               .onSubmitted = [this](const QString &) {
                                                   QCoro::connect(entrar(), this, [] {});
                                               },
                                               .autofocus = true},
                                column);
    // The toggle is made first because the field takes it as its suffix when constructed; attach()
    // can link it to the field only after that.
    auto *ojo = new PasswordToggle;
    _toggle = ojo;
    _password = new AppTextField(u"Contraseña"_s, {.hint = u"contraseña"_s,
                                                   .icon = regularGlyph(0xE2FA),  // lock
                                                   .obscure = true,
                                                   .onSubmitted = [this](const QString &) {
                                                       QCoro::connect(entrar(), this, [] {});
                                                   },
                                                   .suffix = ojo},
                                 column);
    ojo->attach(_password);

    _errorLine = new ErrorLinea(column);

    _autenticar = AppButton::primary(u"Autenticar"_s, {.icon = boldGlyph(0xE428),  // sign in
                                                       .onPressedAsync = [this] { return entrar(); },
                                                       .width = kAnchoColumna},
                                     column);
    _cerrar = AppButton::ghost(u"Cerrar"_s, {.onPressed = [this] { _navigator->pop(); }, .width = kAnchoColumna},
                               column);

    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(tile, 0, Qt::AlignHCenter);
    col->addSpacing(20);
    col->addWidget(titulo);
    col->addSpacing(6);
    col->addWidget(subtitulo);
    col->addSpacing(32);
    col->addWidget(_usuario);
    col->addSpacing(14);
    col->addWidget(_password);
    col->addSpacing(12);
    col->addWidget(_errorLine);
    col->addSpacing(12);
    col->addWidget(_autenticar);
    col->addSpacing(8);
    col->addWidget(_cerrar);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 48, 24, 48);
    // This stretch and the one below centre the column while there is room. In a lower window they
    // shrink to nothing and the page scrolls.
    pageLayout->addStretch();
    pageLayout->addWidget(column, 0, Qt::AlignHCenter);
    pageLayout->addStretch();
    scroll->setWidget(page);
    page->setAutoFillBackground(false);  // the scroll area turns it on; the page paints the background

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scroll);
    // The maximum alone would let the centred column shrink to its size hint; a fixed width holds
    // it at 380.
    column->setFixedWidth(kAnchoColumna);
}

QString SuperLoginScreen::errorText() const
{
    return _errorLine->message();
}

void SuperLoginScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}

// Keeps the flag that entrar() tests and the button's busy look in step, so change them only
// through here.
void SuperLoginScreen::setLoading(bool loading)
{
    _loading = loading;
    _autenticar->setLoading(loading);
}

void SuperLoginScreen::setError(const QString &message)
{
    _errorLine->setMessage(message);
}

QCoro::Task<> SuperLoginScreen::entrar()
{
    // One sign-in at a time: Enter in a field while one runs does nothing.
    if (_loading)
        co_return;
    // "Cerrar" stays usable during the request and can take the page away, so `self` is tested
    // before any member is used again.
    QPointer<SuperLoginScreen> self(this);
    setLoading(true);
    // Clears the message of an earlier attempt, so it does not stand beside the new one while that
    // runs.
    setError(QString());

    // Nothing is checked first: empty fields go as empty texts. The password goes as typed.
    const QString usuario = _usuario->text().trimmed();
    const QString password = _password->text();
    const Resultado<Json> result = co_await _state.read<SuperAdminNotifier>().login(usuario, password);
    if (!self)
        co_return;
    // Comes before the result is looked at, so both outcomes end the busy state, and before
    // replace(), after which the page may be on its way out.
    setLoading(false);
    if (result) {
        // The coroutine returns straight after this and touches nothing more of the page.
        _navigator->replace(Paginas::crear(Pagina::Consola, _state, _navigator));
        co_return;
    }
    // The text given here is the fallback for a failure that brings no message of its own.
    setError(result.mensajeO(u"Credenciales inválidas"_s));
}
