/*
 * Shows the sign-in form and carries a sign-in from the typed text to the next page. Enter in
 * either field and the INGRESAR button all start handleLogin(). It first asks whether the user
 * name is the console access word, which opens the console page on top; otherwise it validates the
 * fields, signs in, stores the session in the shared state and replaces the page. _loading lets
 * one run through at a time, and after each wait the code checks that the form still exists. The
 * password help and the legal documents open as dialogs and leave the sign-in untouched.
 */
#include "login_screen.h"

#include "core/auth_provider.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/flow_layout.h"
#include "kit/glyph_tile.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/password_toggle.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_service.h"
#include "session/documento_legal_modal.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {


// No value means the text is valid. Blanks count as text here: the user name field trims before
// asking, so "  " is refused there, while a password of blanks passes and is sent as typed.
std::optional<QString> requerido(const QString &t)
{
    if (t.isEmpty())
        return u"Campo requerido"_s;
    return std::nullopt;
}

// A pressable text in the accent colour, its text also its tooltip.
OrvanePressable *enlace(const QString &texto, const TextStyle &style, std::function<void()> onTap, QWidget *parent)
{
    // The colour is set as a role of the theme and replaces the one in `style`, so callers pass
    // just size and weight.
    auto *label = new OrvaneLabel(texto, style.withRole(&OrvaneColors::accent));
    auto *p = new OrvanePressable(label, {.onTap = std::move(onTap), .borderRadius = 4, .padding = QMargins(2, 1, 2, 1)},
                                  parent);
    p->setToolTip(texto);
    return p;
}

// A row of the password help: icon tile, bold title over the text.
QWidget *ayudaItem(Glyph icon, const QString &titulo, const QString &texto)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Metrics::kGapRow);
    // Aligned to the top so that the icon stays beside the title when the text below it wraps to
    // several lines.
    h->addWidget(new GlyphTile(icon, {.lado = 36, .radio = 10, .tamanoIcono = 18}, row), 0, Qt::AlignTop);
    auto *v = new QVBoxLayout;
    v->setSpacing(3);
    v->addWidget(new OrvaneLabel(titulo, AppType::title().withWeight(700), row));
    auto *t = new OrvaneLabel(texto, AppType::bodyMuted(), row);
    t->setWordWrap(true);
    v->addWidget(t);
    // The stretch gives the texts all the width left by the icon; the wrapped text needs it to
    // break late.
    h->addLayout(v, 1);
    return row;
}

} // namespace

// Builds the whole form once. Both callbacks are moved into their buttons: the form does not know
// what lies behind "Volver" or "Registrar empresa", its host decides.
LoginForm::LoginForm(AppState &state, Navigator *navigator, std::function<void()> onRegistro,
                     std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"login"_s);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *center = new QHBoxLayout(page);
    center->setContentsMargins(48, 48, 48, 48);
    auto *form = new QWidget(page);
    form->setMaximumWidth(400);
    center->addWidget(form);

    auto *volver = AppButton::ghost(u"Volver"_s, {.icon = regularGlyph(0xE058), .onPressed = std::move(onBack),
                                                  .small = true});
    volver->setObjectName(u"volver"_s);
    auto *titulo = new OrvaneLabel(u"Iniciar sesión"_s, AppType::headline(), form);
    auto *subtitulo = new OrvaneLabel(u"Ingresa tus credenciales para continuar"_s, AppType::bodyMuted(), form);

    // A field expects a plain function, so the coroutine is handed to QCoro::connect() instead of
    // being awaited. The submitted text is ignored because handleLogin() reads both fields itself.
    const auto enviar = [this](const QString &) { QCoro::connect(handleLogin(), this, [] {}); };
    // Validated in trimmed form because it is also sent trimmed: " ana " goes out as "ana".
    _usuario = new AppTextField(u"NOMBRE DE USUARIO"_s,
                                {.hint = u"Usuario"_s,
                                 .icon = regularGlyph(0xE4C2),
                                 .validator = [](const QString &t) { return requerido(t.trimmed()); },
                                 .onSubmitted = enviar,
                                 .autofocus = true},
                                form);
    _usuario->setObjectName(u"usuario"_s);

    // Field and toggle need each other: the toggle is created first to serve as the suffix of the
    // field, and attached once the field exists.
    _toggle = new PasswordToggle;
    _toggle->setObjectName(u"mostrarPassword"_s);
    _password = new AppTextField(u"CONTRASEÑA"_s,
                                 {.hint = u"••••••••"_s,
                                  .icon = regularGlyph(0xE2FA),
                                  .obscure = true,
                                  .validator = &requerido,
                                  .onSubmitted = enviar,
                                  .suffix = _toggle},
                                 form);
    _password->setObjectName(u"password"_s);
    _toggle->attach(_password);

    auto *ayuda = enlace(u"¿Olvidaste tu contraseña?"_s, AppType::caption().withWeight(600),
                         [this] { QCoro::connect(mostrarAyudaPassword(this), this, [] {}); }, form);
    ayuda->setObjectName(u"ayudaPassword"_s);

    _ingresar = AppButton::primary(u"INGRESAR"_s, {.icon = regularGlyph(0xE428),
                                                   .onPressed = [this] { QCoro::connect(handleLogin(), this, [] {}); }});
    _ingresar->setObjectName(u"ingresar"_s);
    _ingresar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // full width

    auto *separador = new QHBoxLayout;
    separador->setSpacing(Metrics::kGapRow);
    separador->addWidget(new Divider(form), 1);
    separador->addWidget(new OrvaneLabel(u"¿Nuevo negocio?"_s, AppType::caption(), form));
    separador->addWidget(new Divider(form), 1);

    auto *registrar = AppButton::secondary(u"Registrar empresa"_s, {.icon = regularGlyph(0xE102),
                                                                    .onPressed = std::move(onRegistro)});
    registrar->setObjectName(u"registrarEmpresa"_s);
    registrar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // full width

    // The legal footer: five links separated by "  ·  ".
    auto *legal = new QWidget(form);
    legal->setObjectName(u"pieLegal"_s);
    auto *flow = new FlowLayout(legal, 0, Qt::AlignHCenter);
    // Visible text and slug. The slug picks the document and names the link, and it cannot be
    // derived from the text: "Tratamiento de Datos" opens "encargo".
    const QList<QPair<QString, QString>> documentos{{u"Términos"_s, u"terminos"_s},
                                                    {u"Privacidad"_s, u"privacidad"_s},
                                                    {u"Aviso de Privacidad"_s, u"aviso"_s},
                                                    {u"Tratamiento de Datos"_s, u"encargo"_s},
                                                    {u"Cookies"_s, u"cookies"_s}};
    for (int i = 0; i < documentos.size(); ++i) {
        // A copy for the lambda to keep: the list is local to the constructor and gone by the time
        // a link is pressed.
        const QString slug = documentos[i].second;
        auto *link = enlace(documentos[i].first, AppType::caption(),
                            [this, slug] { QCoro::connect(DocumentoLegalModal::mostrar(this, slug), this, [] {}); },
                            legal);
        link->setObjectName(u"legal_"_s + slug);
        flow->addWidget(link);
        // Separators go between links, not after the last: five links get four.
        if (i + 1 < documentos.size())
            flow->addWidget(new OrvaneLabel(u"  ·  "_s, AppType::caption(), legal));
    }

    auto *v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Together with the stretch at the end, centres the form when the window is taller than it.
    v->addStretch();
    v->addWidget(volver, 0, Qt::AlignLeft);
    v->addSpacing(20);
    v->addWidget(titulo);
    v->addSpacing(6);
    v->addWidget(subtitulo);
    v->addSpacing(28);
    v->addWidget(_usuario);
    v->addSpacing(16);
    v->addWidget(_password);
    v->addSpacing(8);
    v->addWidget(ayuda, 0, Qt::AlignRight);
    v->addSpacing(20);
    v->addWidget(_ingresar);
    v->addSpacing(24);
    v->addLayout(separador);
    v->addSpacing(16);
    v->addWidget(registrar);
    v->addSpacing(28);
    v->addWidget(legal);
    v->addStretch();

    scroll->setWidget(page);
    // setWidget() turns the fill on, in the palette of the moment: the home screen paints the
    // panel, in the theme of now.
    page->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

bool LoginForm::passwordHidden() const
{
    return _toggle->isObscured();
}

void LoginForm::toggleHidden()
{
    _toggle->toggle();
}

void LoginForm::setLoading(bool loading)
{
    // The flag and the button change together. The flag is what stops a second run, since Enter in
    // a field does not pass through the button; the button just shows it.
    _loading = loading;
    _ingresar->setLoading(loading);
}

QCoro::Task<> LoginForm::handleLogin()
{
    // One sign-in at a time: presses and Enter while the check or the sign-in runs are ignored.
    // "INGRESAR" is busy from the access check on, so a slow check shows that something runs.
    if (_loading)
        co_return;
    setLoading(true);
    // Taken before the first wait. The form can be destroyed while the coroutine is suspended, and
    // the pointer then becomes null, while `this` would still look valid.
    QPointer<LoginForm> self(this);
    // Comes before the validation, so the access word works with an empty password. A check that
    // fails counts as false, and the normal sign-in goes on.
    const bool acceso = (co_await AuthService::verificarClaveAccesoSuper(_usuario->text().trimmed())).valorO(false);
    // After a wait no member may be touched before this test.
    if (!self)
        co_return;
    if (acceso) {
        // The text is the console access word: it is never sent as a sign-in.
        _usuario->setText(QString());
        _password->setText(QString());
        // The console page is pushed on top, so this form stays below it and must be usable on
        // return.
        setLoading(false);
        _navigator->push(Paginas::crear(Pagina::LoginConsola, _state, _navigator));
        co_return;
    }
    // Must release the form before leaving, or it would ignore further presses after a field was
    // left empty.
    if (!AppForm::validate(this)) {
        setLoading(false);
        co_return;
    }
    // The fields are read again here, after the check, so the sign-in uses the text they hold now.
    Resultado<Json> result = co_await AuthService::login(_usuario->text().trimmed(), _password->text());
    if (!self)
        co_return;
    // Done before the result is looked at, so that success and failure both leave the form
    // released.
    setLoading(false);
    if (result) {
        // The session is stored before the next page is created, so that page is built with the
        // user already signed in.
        _state.read<AuthNotifier>().setState(std::move(result.valor()));
        // The pre-sign-in screen (this form's host) is the only page; the signed-in root takes it.
        _navigator->replace(Paginas::crear(Pagina::Panel, _state, _navigator));
        co_return;
    }
    // Shows the message carried by the result, and the fixed text just when there is none. The
    // fields keep their contents for another try.
    OrvaneToast::error(this, result.mensajeO(u"Credenciales incorrectas"_s));
}

// Completes when the dialog closes. It works from `context` alone and reads nothing from the form.
QCoro::Task<> LoginForm::mostrarAyudaPassword(QWidget *context)
{
    auto *cuerpo = new QWidget;
    auto *v = new QVBoxLayout(cuerpo);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(Metrics::kGapBlock);
    v->addWidget(ayudaItem(regularGlyph(0xE4D6), u"Eres un usuario del equipo"_s,
                           u"Pide al administrador de tu negocio que restablezca tu contraseña desde Usuarios y "
                           "Accesos. Te dará una temporal y deberás cambiarla al ingresar."_s));
    v->addWidget(ayudaItem(regularGlyph(0xE584), u"Eres el administrador o dueño del negocio"_s,
                           u"Contacta al soporte técnico de Orvane Vek para que restablezcan tu acceso. Por "
                           "seguridad, este restablecimiento no está automatizado."_s));
    AppModalOptions o;
    o.width = 460;
    // The button is made before the dialog exists, so it looks the dialog up from the body when
    // pressed and does nothing if there is none.
    o.actions = {AppButton::primary(u"Entendido"_s, {.onPressed = [cuerpo] {
        if (AppModal *m = AppModal::of(cuerpo))
            m->close();
    }})};
    o.accionPrincipal = o.actions.first();
    co_await AppModal::show(cuerpo, context, u"¿Olvidaste tu contraseña?"_s, std::move(o));
}
