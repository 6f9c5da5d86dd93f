/*
 * Builds and runs the form that replaces a temporary password: three password fields, a save
 * button and a sign-out link on a card centred in a scroll area. The button and Enter in the
 * confirmation field both run guardar(), which validates, locks the form through setSaving(),
 * awaits AuthService::cambiarPassword() and then writes the cleared flag back into the session
 * held by AuthNotifier. cerrarSesion() is the other way out, to the welcome page. Both are
 * coroutines during which the widget can be destroyed, and that decides what they may touch after
 * navigating or awaiting.
 */
#include "cambiar_password_obligatorio_screen.h"

#include "core/auth_provider.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_text_field.h"
#include "kit/glyph_tile.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/password_toggle.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_service.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {


// A returned text is the error and nullopt means accepted. The raw text is tested, so a password
// of a single blank passes, in line with passwords being sent exactly as typed.
std::optional<QString> requeridoCambio(const QString &t)
{
    if (t.isEmpty())
        return u"Campo requerido"_s;
    return std::nullopt;
}


} // namespace

CambiarPasswordObligatorioScreen::CambiarPasswordObligatorioScreen(AppState &state, Navigator *navigator,
                                                                   QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"CambiarPasswordObligatorioScreen"_s);

    auto *card = new QWidget;
    auto *titulo = new OrvaneLabel(u"Cambia tu contraseña"_s, AppType::title().withSize(22).withWeight(600), card);
    auto *explicacion = new OrvaneLabel(
        u"Tu contraseña es temporal. Antes de continuar, define una nueva que solo tú conozcas."_s,
        AppType::bodyMuted(), card);
    explicacion->setWordWrap(true);

    auto *toggleTemporal = _ojoTemporal = new PasswordToggle;
    toggleTemporal->setObjectName(u"mostrarTemporal"_s);
    _temporal = new AppTextField(u"CONTRASEÑA TEMPORAL"_s, {.hint = u"La que te compartieron"_s,
                                                           .icon = regularGlyph(0xE2D6),
                                                           .obscure = true,
                                                           .validator = &requeridoCambio,
                                                           .suffix = toggleTemporal,
                                                           .autofocus = true},
                                 card);
    _temporal->setObjectName(u"temporal"_s);
    // The eye goes into the field as its suffix before the field exists, so the two can be joined
    // only after both are built.
    _ojoTemporal->attach(_temporal);
    auto *toggleNueva = _ojoNueva = new PasswordToggle;
    toggleNueva->setObjectName(u"mostrarNueva"_s);
    _nueva = new AppTextField(u"NUEVA CONTRASEÑA"_s, {.hint = u"La que prefieras"_s,
                                                      .icon = regularGlyph(0xE2FA),
                                                      .obscure = true,
                                                      .validator = &requeridoCambio,
                                                      .suffix = toggleNueva},
                              card);
    _nueva->setObjectName(u"nueva"_s);
    _confirmacion = new AppTextField(
        u"CONFIRMAR NUEVA CONTRASEÑA"_s,
        {.hint = u"Repite la contraseña"_s,
         .icon = regularGlyph(0xE2FA),
         .obscure = true,
         .validator = [this](const QString &t) -> std::optional<QString> {
             // Compares with the new password as it stands when the check runs, character for
             // character: "clave1" against "clave1 " is refused. Two empty fields match here; it
             // is the required check on the new password that stops them.
             if (t != _nueva->text())
                 return u"Las contraseñas no coinciden"_s;
             return std::nullopt;
         },
         .onSubmitted = [this](const QString &) { QCoro::connect(guardar(), this, [] {}); }},
        card);
    _confirmacion->setObjectName(u"confirmacion"_s);
    // One eye for the new password and its confirmation.
    _ojoNueva->attach(_nueva);
    _ojoNueva->attach(_confirmacion);

    _guardar = AppButton::primary(u"GUARDAR Y CONTINUAR"_s,
                                  {.icon = boldGlyph(0xE182), .onPressed = [this] { QCoro::connect(guardar(), this, [] {}); }});
    _guardar->setObjectName(u"guardar"_s);
    _guardar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);  // full width

    TextStyle enlace = AppType::caption().withSize(12);
    auto *cerrarTexto = new OrvaneLabel(u"Cerrar sesión"_s, enlace);
    _cerrarSesion = new OrvanePressable(cerrarTexto, {.onTap = [this] { QCoro::connect(cerrarSesion(), this, [] {}); },
                                                      .borderRadius = 6, .padding = QMargins(6, 3, 6, 3)});
    _cerrarSesion->setObjectName(u"cerrarSesion"_s);

    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(new GlyphTile(regularGlyph(0xE2D6), {.lado = 48, .radio = 12, .tamanoIcono = 24,
                                          .fondo = [](const OrvaneColors &c) { return withAlpha(c.warning, 0.12); },
                                          .tinta = [](const OrvaneColors &c) { return c.warning; }}, card), 0, Qt::AlignLeft);
    v->addSpacing(18);
    v->addWidget(titulo);
    v->addSpacing(8);
    v->addWidget(explicacion);
    v->addSpacing(28);
    v->addWidget(_temporal);
    v->addSpacing(18);
    v->addWidget(_nueva);
    v->addSpacing(18);
    v->addWidget(_confirmacion);
    v->addSpacing(28);
    v->addWidget(_guardar);
    v->addSpacing(14);
    v->addWidget(_cerrarSesion, 0, Qt::AlignHCenter);

    auto *surface = new OrvaneSurface(card, {.elevation = OrvaneElevation::e1, .radius = 20,
                                             .padding = QMargins(36, 36, 36, 36)});
    surface->setMaximumWidth(440);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page grows with the viewport, which gives the stretches around the card room to centre
    // it. On a low window the page keeps its minimum height and scrolls.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *center = new QVBoxLayout(page);
    center->setContentsMargins(Metrics::kGapGutter, Metrics::kGapGutter, Metrics::kGapGutter, Metrics::kGapGutter);
    center->addStretch();
    auto *row = new QHBoxLayout;
    row->addStretch();
    // The card has the only stretch factor in the row, so it takes the width first, up to its
    // maximum of 440; the rest is shared by both sides. A row 1000 wide leaves about 280 on each
    // side.
    row->addWidget(surface, 1);
    row->addStretch();
    center->addLayout(row);
    center->addStretch();
    scroll->setWidget(page);
    // setWidget() turns the fill on, in the palette of the moment: after a change of theme the
    // page around the card stayed in the old one. The screen's own background shows through.
    page->setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

void CambiarPasswordObligatorioScreen::paintEvent(QPaintEvent *)
{
    // The scroll viewport and the page do not fill themselves, so this is the backdrop of the
    // whole screen. The colour is read at each paint and so follows the current theme.
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}

void CambiarPasswordObligatorioScreen::toggleTemporal()
{
    _ojoTemporal->toggle();
}

void CambiarPasswordObligatorioScreen::toggleNueva()
{
    _ojoNueva->toggle();
}

void CambiarPasswordObligatorioScreen::setSaving(bool saving)
{
    // Flag, button and link change together here, so the guards in guardar() and cerrarSesion()
    // agree with what the user sees.
    _saving = saving;
    _guardar->setLoading(saving);
    // The sign-out link is inert while a change is being saved.
    _cerrarSesion->setOnTap(saving ? std::function<void()>() : [this] { QCoro::connect(cerrarSesion(), this, [] {}); });
}

QCoro::Task<> CambiarPasswordObligatorioScreen::guardar()
{
    // Enter in the confirmation field gets here without passing through the button, so the flag is
    // what stops a second request while the first is awaited.
    if (_saving)
        co_return;
    // A refused form returns before setSaving(), so nothing is sent and nothing stays locked.
    if (!AppForm::validate(this))
        co_return;
    setSaving(true);
    // The screen can be destroyed while the answer is awaited. After the co_await no member may be
    // used until this pointer has been tested.
    QPointer<CambiarPasswordObligatorioScreen> self(this);
    // Both passwords exactly as typed.
    const Resultado<Json> result = co_await AuthService::cambiarPassword(_temporal->text(), _nueva->text());
    if (!self)
        co_return;
    // Unlocked before the outcome is looked at, so success and failure both leave a usable form.
    setSaving(false);
    if (result) {
        AuthNotifier &auth = _state.read<AuthNotifier>();
        const auto &sesion = auth.state();
        // The password was changed but the session has ended meanwhile: there is no object to
        // update, so the user goes to the welcome page.
        if (!sesion) {
            _navigator->pushRemovingAll(Paginas::crear(Pagina::Bienvenida, _state, _navigator));
            co_return;
        }
        // The held session is read through a const reference, so the change is made on a copy and
        // handed over whole with setState(). The other keys keep their values.
        Json copia = *sesion;
        copia["debe_cambiar_password"] = false;
        // The signed-in root shows the shell again; this screen goes away with it.
        auth.setState(std::move(copia));
        co_return;
    }
    OrvaneToast::error(this, result.mensaje());
}

QCoro::Task<> CambiarPasswordObligatorioScreen::cerrarSesion()
{
    if (_saving)
        co_return;
    // Fetched before navigating: _state is a member, and reading it once the screen is gone would
    // touch freed memory. The local reference does not depend on the widget.
    AuthNotifier &auth = _state.read<AuthNotifier>();
    _navigator->pushRemovingAll(Paginas::crear(Pagina::Bienvenida, _state, _navigator));
    // This screen is gone from here on; only the session provider is touched.
    co_await auth.logout();
}
