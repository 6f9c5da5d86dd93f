/*
 * Runs the registration wizard, showing one step at a time in a centred, scrolling card while the
 * values stay in _v and the step number in _paso. "Siguiente" goes through siguiente, which checks
 * the step before setPaso changes the number and has reconstruir replace the fields and rewire the
 * buttons. A choice inside a step comes back through elegido, which queues one rebuild for the
 * next turn of the event loop. On the last step handleRegistro sends the request, then emits
 * registrado or makes the buttons usable again.
 */
#include "session/registro_screen.h"

#include "core/json.h"
#include "kit/app_button.h"
#include "kit/orvane_label.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "session/auth_service.h"
#include "session/registro_pasos.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Passed through AppMotion::of before use; if that gives 0, the step changes without an animation.
constexpr int kCambioPasoMs = 320;

} // namespace

RegistroForm::RegistroForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"registro"_s);

    _titulo = new OrvaneLabel(QString(), AppType::dialogTitle());
    _subtitulo = new OrvaneLabel(QString(), AppType::bodyMuted());
    _subtitulo->setWordWrap(true);
    // Holds the current step in its layout and, during a change, the fading picture of the old one
    // as a free child outside the layout, so the two can overlap.
    _host = new QWidget;
    _hostLayout = new QVBoxLayout(_host);
    _hostLayout->setContentsMargins(0, 0, 0, 0);
    _izquierdo = AppButton::ghost(u"Cancelar"_s);
    _derecho = AppButton::primary(u"Siguiente"_s);

    auto *botones = new QHBoxLayout;
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(_izquierdo);
    botones->addStretch(1);
    botones->addWidget(_derecho);

    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(_titulo);
    col->addSpacing(4);
    col->addWidget(_subtitulo);
    col->addSpacing(24);
    col->addWidget(_host);
    col->addSpacing(28);
    col->addLayout(botones);

    auto *card = new AppCard(cuerpo, QMargins(32, 32, 32, 32));
    card->setMaximumWidth(460);
    card->setObjectName(u"registroCard"_s);

    auto *contenidoScroll = new QWidget;
    // The card takes the width it is given, up to 460, centred.
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *centrado = new QHBoxLayout;
    centrado->addStretch(1);
    // With 1000 parts against 1 and 1 the card takes nearly all the width until it reaches its
    // maximum; beyond that the two stretches share the surplus equally.
    centrado->addWidget(card, 1000);
    centrado->addStretch(1);
    auto *centro = new QVBoxLayout(contenidoScroll);
    centro->setContentsMargins(48, 40, 48, 40);
    centro->addStretch(1);
    centro->addLayout(centrado);
    centro->addStretch(1);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setWidget(contenidoScroll);
    _scroll->viewport()->setAutoFillBackground(false);
    // This must follow setWidget, which turns the background filling of its widget on.
    contenidoScroll->setAutoFillBackground(false);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(_scroll);

    // Comes last because it fills the labels, the host layout and the buttons created above.
    reconstruir();
}

// The starting step is announced once, at the first show, and from the event loop, so a listener
// connected after construction still hears it. Later steps are announced by setPaso.
void RegistroForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_primerFrame) {
        _primerFrame = false;
        QPointer<RegistroForm> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                Q_EMIT self->pasoCambiado(self->_paso);
        });
    }
}

// The number must be 0 to 2, as it indexes the title arrays, and it is set first because
// reconstruir reads it. The buttons that lead here live outside the replaced content, so they
// survive their own click.
void RegistroForm::setPaso(int paso)
{
    _paso = paso;
    reconstruir(true);
    // Each step opens at its top, wherever the previous one was scrolled to.
    _scroll->verticalScrollBar()->setValue(0);
    Q_EMIT pasoCambiado(paso);
}

void RegistroForm::siguiente()
{
    if (const auto falta = registro::faltaEnPaso(_v, _paso)) {
        OrvaneToast::warning(this, *falta);
        return;
    }
    setPaso(_paso + 1);
}

void RegistroForm::elegido()
{
    // A choice rebuilds the step once the picker that made it has finished with its event.
    if (_reconstruccionPendiente)
        return;
    // Several choices in one turn share a single rebuild. The flag is tested again when the timer
    // fires, because a step change in between has already rebuilt the fields and cleared it.
    _reconstruccionPendiente = true;
    QPointer<RegistroForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->_reconstruccionPendiente)
            self->reconstruir();
    });
}

// Sets label, icon and action for the current step each time, after a rebuild, a change of the
// legal tick or a failed request.
void RegistroForm::actualizarBotones()
{
    if (_paso == 0) {
        _izquierdo->setLabel(u"Cancelar"_s);
        _izquierdo->setIcon({});
        _izquierdo->setOnPressed([this] { Q_EMIT cancelado(); });
    } else {
        _izquierdo->setLabel(u"Anterior"_s);
        _izquierdo->setIcon(regularGlyph(0xE058));
        const int anterior = _paso - 1;
        _izquierdo->setOnPressed([this, anterior] { setPaso(anterior); });
    }
    if (_paso < 2) {
        _derecho->setLabel(u"Siguiente"_s);
        _derecho->setIcon(regularGlyph(0xE06C));
        // Each branch empties the kind of handler it does not use, so returning from the access
        // step leaves no request action behind "Siguiente".
        _derecho->setOnPressedAsync({});
        _derecho->setOnPressed([this] { siguiente(); });
    } else {
        _derecho->setLabel(u"Registrar empresa"_s);
        _derecho->setIcon(regularGlyph(0xE182));
        _derecho->setOnPressed({});
        // Without the accepted documents the button has no action, so it is disabled.
        if (_v.aceptaLegal)
            _derecho->setOnPressedAsync([this] { return handleRegistro(); });
        else
            _derecho->setOnPressedAsync({});
    }
}

void RegistroForm::reconstruir(bool animar)
{
    static const char *const titulos[] = {"Datos del negocio", "Datos del propietario", "Acceso al sistema"};
    static const char *const subtitulos[] = {"Información legal y comercial de la empresa",
                                             "El administrador también queda registrado como empleado",
                                             "Credenciales para iniciar sesión"};
    // Cleared at the start, so a rebuild still queued by elegido finds nothing to do.
    _reconstruccionPendiente = false;
    _titulo->setText(QString::fromUtf8(titulos[_paso]));
    _subtitulo->setText(QString::fromUtf8(subtitulos[_paso]));

    const int ms = animar ? AppMotion::of(kCambioPasoMs) : 0;
    QPixmap antes;
    QPoint origen;
    // The picture has to be taken before the old step is deleted. On the first build, when hidden
    // or without motion it stays null, which ends the method before the animation.
    if (_contenido && ms > 0 && _contenido->isVisible()) {
        antes = _contenido->grab();
        origen = _contenido->pos();
    }
    // Choices rebuild the step after their own event (see elegido), so nothing of the old step
    // is running here and it can go at once.
    delete _contenido;
    _contenido = registro::construirPaso(_paso, {.valores = &_v,
                                                 .claveOculta = &_claveOculta,
                                                 .elegido = [this] { elegido(); },
                                                 .aceptacionCambiada = [this] { actualizarBotones(); },
                                                 .contexto = this});
    _contenido->setObjectName(u"paso%1"_s.arg(_paso));
    _hostLayout->addWidget(_contenido);
    actualizarBotones();
    if (antes.isNull())
        return;

    // The old step fades out where it was while the new one fades in from 5 % to the right.
    auto *saliente = new QLabel(_host);
    saliente->setAttribute(Qt::WA_TransparentForMouseEvents);
    saliente->setPixmap(antes);
    saliente->move(origen);
    // On a display scaled by 2, a step of 400 by 600 is grabbed as 800 by 1200 pixels; the label
    // needs the 400 by 600.
    saliente->resize(antes.deviceIndependentSize().toSize());
    saliente->show();
    auto *efectoSal = new SurfaceEffect(saliente);
    saliente->setGraphicsEffect(efectoSal);
    auto *efectoEnt = new SurfaceEffect(_contenido);
    _contenido->setGraphicsEffect(efectoEnt);
    auto *anim = new Anim(saliente);
    // Another change can delete the incoming step while this animation runs. Its effect dies with
    // it, so efectoEnt is touched only while this pointer is set.
    QPointer<QWidget> entrante(_contenido);
    anim->start(
        [anim, efectoSal, efectoEnt, entrante] {
            const qreal t = anim->value();
            efectoSal->setOpacity(1 - AppCurves::easeIn().valueForProgress(t));
            if (entrante) {
                const qreal e = AppCurves::easeOut().valueForProgress(t);
                efectoEnt->setOpacity(e);
                // For a width of 400 the shift starts at 20, is 10 when e is 0.5 and ends at 0.
                efectoEnt->setShift(QPointF(0.05 * entrante->width() * (1 - e), 0));
            }
        },
        0, 1, ms);
    // Removing the effect also deletes it and lets the step paint directly again; the picture goes
    // once control is back in the event loop.
    anim->setOnFinished([saliente, entrante] {
        if (entrante)
            entrante->setGraphicsEffect(nullptr);
        saliente->deleteLater();
    });
}

QCoro::Task<> RegistroForm::handleRegistro()
{
    // Only the access step is checked here, since siguiente has already checked the first two on
    // the way.
    if (const auto falta = registro::faltaEnPaso(_v, 2)) {
        OrvaneToast::warning(this, *falta);
        co_return;
    }
    QPointer<RegistroForm> self(this);
    // "Registrar empresa" is busy while the request runs; "Anterior" waits too, so the answer
    // finds the wizard on the access step with every value in place.
    _enviando = true;
    _izquierdo->setOnPressed({});
    // The request gets its own set of values, built before the wait, so edits made during it do
    // not alter what is sent.
    DatosRegistro datos = registro::datosRegistro(_v);
    const Resultado<Json> r = co_await AuthService::registrar(std::move(datos));
    // A form that was closed meanwhile drops the answer.
    if (!self)
        co_return;
    _enviando = false;
    if (r) {
        OrvaneToast::success(this, u"¡Registro exitoso! Ya puedes iniciar sesión"_s);
        // Queued so that this coroutine has ended before a listener reacts, perhaps by closing the
        // form.
        QMetaObject::invokeMethod(
            this, [self] { if (self) Q_EMIT self->registrado(); }, Qt::QueuedConnection);
        co_return;
    }
    // Gives "Anterior" back the action removed before the request; step and values are unchanged,
    // so the user can correct them and try again.
    actualizarBotones();
    OrvaneToast::error(this, r.mensaje());
}
