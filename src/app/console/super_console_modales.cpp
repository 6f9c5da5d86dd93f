/*
 * Builds the console's dialogs for resetting a tenant account's password, creating or editing an
 * operator, replacing the access word and changing a tenant's business type. A public entry makes
 * a body widget and its options and awaits `mostrar`, which dresses the dialog in the dark theme.
 * A body ends its dialog through `cerrar`, whose QVariant becomes the awaited result; an invalid
 * one means cancelled. The bodies that write go through `solicitud::enviar`, with `_busy` turning
 * away a second run. Since a page can go while a dialog or a request is pending, pointers needed
 * after such a wait are guarded or checked again.
 */
#include "super_console_modales.h"

#include "console/super_admin_provider.h"
#include "console/super_admin_service.h"
#include "core/app_state.h"
#include "core/modo_negocio.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/layers.h"
#include "kit/linea_mensaje.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/password_temporal.h"
#include "kit/password_toggle.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kAviso = fillGlyph(0xE4E2);         // warning circle
const Glyph kCandado = regularGlyph(0xE2FA);    // lock
const Glyph kLlaveDialogo = regularGlyph(0xE2D6);      // key
const Glyph kReiniciar = boldGlyph(0xE038);     // arrow counter-clockwise
const Glyph kCambiar = boldGlyph(0xE094);       // arrows clockwise
const Glyph kConfirmar = boldGlyph(0xE182);     // check
const Glyph kElegido = fillGlyph(0xE184);       // check circle
const Glyph kSinElegir = regularGlyph(0xE18A);  // circle

// Opens a dialog over the console page; the dialog wears the page's theme (the console's dark
// one) although its layer lives over the whole window.
QCoro::Task<QVariant> mostrar(QWidget *body, QWidget *context, QString title, AppModalOptions options)
{
    // Kept without awaiting: a QCoro task runs as soon as it is called, so the dialog is already
    // on the layer when the next line looks for it. Awaiting here would only return once the
    // dialog had closed, too late to dress it.
    auto task = AppModal::show(body, context, std::move(title), std::move(options));
    const QList<QWidget *> modals = Layers::of(context)->modals();
    // The last modal is the one just opened, which matters when dialogs stack, as the reset
    // confirmation does over the list of accounts. With no modal on the layer the dressing is
    // skipped and the task is still awaited.
    if (!modals.isEmpty()) {
        QWidget *barrier = modals.last();
        Consola::vestirTemaOscuro(barrier);
        // Shown again, so every label of the card picks up the theme it now wears; the focus goes
        // back where the dialog put it as it opened (its first input, or the dialog itself).
        const QPointer<QWidget> foco = barrier->window()->focusWidget();
        barrier->hide();
        barrier->show();
        if (foco)
            foco->setFocus(Qt::OtherFocusReason);
    }
    // `context` is not touched after this wait, so the page may go while the dialog is open;
    // callers that need it afterwards check it themselves.
    co_return co_await std::move(task);
}

// Finds the dialog from the body inside it, so a body needs no pointer to its own modal; outside a
// modal the call does nothing. The default value is an invalid QVariant, which callers read as a
// cancel.
void cerrar(QWidget *body, QVariant value = {})
{
    if (AppModal *modal = AppModal::of(body))
        modal->close(std::move(value));
}

// The error line over a dialog's buttons: its room is kept while it is hidden, so the buttons
// stay where the user is about to press them as a message comes and goes.
ErrorLinea *lineaDeErrorDeDialogo(QWidget *dialogo)
{
    auto *linea = new ErrorLinea(dialogo);
    conservarLugar(linea);
    return linea;
}

// A dialog's error line as the place a failed request tells its message.
std::function<void(const QString &)> mostrarErrorEn(ErrorLinea *linea)
{
    // The returned function may be called by a request that ends after the dialog has closed, so
    // it holds a guarded pointer and drops the message when the line is gone.
    QPointer<ErrorLinea> guardia(linea);
    return [guardia](const QString &mensaje) {
        if (guardia)
            guardia->setMessage(mensaje);
    };
}

// The account's handle for titles and rows: `ana` gives `@ana`, and an absent or null `username`
// gives `@-`, so the text around it still reads.
QString arrobaDe(const Json &cuenta)
{
    const Json *u = json::find(cuenta, "username");
    return u"@"_s + (u && !u->is_null() ? json::text(*u) : u"-"_s);
}

// A wrapping paragraph. Plain text is set because Qt's automatic format would take a text that
// looks like markup as rich text.
OrvaneLabel *parrafo(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new OrvaneLabel(text, style, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The stretch goes in first and takes the free width, which pushes the buttons to the right in the
// order given. The buttons are created without a parent here; they become children of the dialog
// when the caller adds this row to its column.
QHBoxLayout *filaDerecha(QList<QWidget *> botones)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(Metrics::kGapIcon);
    row->addStretch();
    for (QWidget *b : botones)
        row->addWidget(b);
    return row;
}

// A bordered box around content.
class Recuadro : public QWidget {
public:
    // `fondo` names a slot of the palette and not a colour, so the fill is looked up at each paint
    // and follows whatever theme the box wears at that moment.
    explicit Recuadro(QWidget *parent = nullptr, OrvaneColors::Slot fondo = &OrvaneColors::surface2)
        : QWidget(parent)
        , _fondo(fondo)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border, c[_fondo], 10);
    }

private:
    OrvaneColors::Slot _fondo;
};

// ---- Password reset -----------------------------------------------------------------------------

// The confirmation with the operator's own password. Closes with the temporary password.
class ConfirmarReset : public QWidget {
public:
    ConfirmarReset(qint64 idNegocio, qint64 idUsuario)
        : _idNegocio(idNegocio)
        , _idUsuario(idUsuario)
    {
        setObjectName(u"ConfirmarReset"_s);
        auto *texto = parrafo(u"Se generará una temporal y la actual dejará de funcionar de inmediato. Deberá "
                              u"cambiarla al iniciar sesión."_s,
                              AppType::body(), this);
        // The toggle is made before the field because the field takes it as its suffix, and it is
        // attached afterwards because it needs the finished field to act on.
        auto *ojo = new PasswordToggle;
        // Enter presses "Restablecer", as in every dialog: busy while it runs, it takes one press.
        _password = new AppTextField(u"Tu contraseña de superusuario"_s, {.icon = kCandado, .obscure = true, .suffix = ojo},
                                     this);
        ojo->attach(_password);
        _error = lineaDeErrorDeDialogo(this);
        _cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = [this] { cerrar(this); }});
        _restablecer = AppButton::danger(u"Restablecer"_s, {.onPressedAsync = [this] { return confirmar(); }});

        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Metrics::kGapRowLoose);
        col->addWidget(texto);
        col->addWidget(_password);
        col->addWidget(_error);
        col->addLayout(filaDerecha({_cancelar, _restablecer}));
    }

    // Checks the field, sends the request and closes the dialog with the temporary password. A
    // refusal leaves the dialog open with its message in the error line, so the operator can
    // correct the password and press again.
    QCoro::Task<> confirmar()
    {
        if (_busy)
            co_return;
        // No trimming: spaces count as content and go as typed.
        const QString password = _password->text();
        if (password.isEmpty()) {
            _error->setMessage(u"Ingresa tu contraseña de superusuario"_s);
            co_return;
        }
        // Clears the previous message before sending, so an old refusal is not read as the answer
        // to the new try.
        _error->setMessage(QString());
        solicitud::Opciones opciones;
        opciones.sinAvisoDeExito().conFalloEn(mostrarErrorEn(_error)).conOcupado([this](bool b) { setBusy(b); });
        std::optional<Resultado<QString>> result = co_await solicitud::enviar(
            this, SuperAdminService::resetearPasswordUsuario(_idNegocio, _idUsuario, password), std::move(opciones));
        // Two failures are told apart by type but treated alike: no result at all, or a result
        // that holds a refusal. Past this line there is a password to read, so `valor()` is only
        // reached on success.
        if (!result || !*result)
            co_return;
        // The temporary password leaves with the dialog's value; nothing here keeps it.
        QString temporal = std::move(result->valor());
        result.reset();
        // Closing resumes `confirmarResetIndividual`, which is waiting on this dialog and takes
        // the value from it as text.
        cerrar(this, temporal);
    }

private:
    // Keeps the guard read by `confirmar` and the state of the controls in step. "Cancelar" is
    // disabled too, so the button cannot close the dialog while the new password is on its way.
    void setBusy(bool busy)
    {
        _busy = busy;
        _password->setEnabled(!busy);
        _cancelar->setEnabled(!busy);
        _restablecer->setLoading(busy);
    }

    qint64 _idNegocio, _idUsuario;
    AppTextField *_password;
    ErrorLinea *_error;
    AppButton *_cancelar;
    AppButton *_restablecer;
    bool _busy = false;
};

// The temporary password, shown once in the client's one view of it. Nothing keeps it once
// that dialog closes.
QCoro::Task<> mostrarPasswordTemporal(QWidget *context, QString arroba, QString temporal)
{
    VistaPasswordTemporal vista;
    vista.titulo = u"Contraseña temporal para "_s + arroba;
    vista.aviso = u"Compártela por un canal seguro; esta es la única vez que se muestra."_s;
    vista.ancho = 420;
    vista.tamanoLetra = 17;
    // Hands the shared view this file's own way of opening dialogs, so the password appears in the
    // dark theme like the rest of the console.
    vista.presentar = &mostrar;
    co_await password_temporal::mostrar(context, std::move(temporal), std::move(vista));
}

// Runs the whole reset of one account: confirm, then show the new password. The arguments are
// taken by value because the coroutine goes on long after the click that started it has returned.
QCoro::Task<> confirmarResetIndividual(QPointer<QWidget> context, qint64 idNegocio, Json cuenta)
{
    // Without an integer `id_usuario` there is no account to name in the request, so it stops
    // before any dialog opens.
    const auto idUsuario = json::intId(cuenta, "id_usuario");
    if (!context || !idUsuario)
        co_return;
    const QString arroba = arrobaDe(cuenta);
    AppModalOptions o;
    // Leaves closing to the dialog's own controls, so a stray press on the barrier does not drop
    // the confirmation.
    o.barrierDismissible = false;
    o.width = 400;
    QVariant result = co_await mostrar(new ConfirmarReset(idNegocio, *idUsuario), context,
                                       u"¿Restablecer la contraseña de "_s + arroba + u"?"_s, std::move(o));
    // An invalid value is a cancel. The page is checked again because it may have gone while the
    // dialog was open, and the password needs a page to be shown over.
    if (!result.isValid() || !context)
        co_return;
    QString temporal = result.toString();
    // Empties the variant once its text is taken; the string is then moved on, so this coroutine
    // keeps no copy while the next dialog is open.
    result.clear();
    co_await mostrarPasswordTemporal(context, arroba, std::move(temporal));
}

// One account of the tenant, with its "Restablecer".
QWidget *filaCuenta(QPointer<QWidget> context, qint64 idNegocio, const Json &cuenta, QWidget *parent)
{
    // `context` is the console page and not this list, so the confirmation opens over the page and
    // the list stays open beneath it for another account.
    auto *caja = new Recuadro(parent, &OrvaneColors::surface);
    caja->setObjectName(u"CuentaNegocio"_s);
    TextStyle negrita = AppType::title();
    negrita.weight = 700;
    auto *usuario = new LineaRecortada(arrobaDe(cuenta), negrita, caja);
    // The height is fixed to one line of the font, rounded up with 2 pixels to spare: a line
    // height of 18.4 gives 19 + 2 = 21.
    usuario->setFixedHeight(int(std::ceil(negrita.lineHeight())) + 2);
    const Json *rolNombre = json::find(cuenta, "rol_nombre");
    const Json *rol = json::find(cuenta, "rol");
    // Takes the readable role name first, then the plain `rol`, and counts a JSON null as absent:
    // `rol_nombre` null with `rol` "cajero" shows "cajero". With neither the text is empty.
    const QString rolTexto = rolNombre && !rolNombre->is_null() ? json::text(*rolNombre)
                           : rol && !rol->is_null()             ? json::text(*rol)
                                                                : QString();
    auto *detalle = new LineaRecortada(json::str(cuenta, "nombre_completo") + u" · "_s + rolTexto, AppType::caption(), caja);
    detalle->setFixedHeight(int(std::ceil(AppType::caption().lineHeight())) + 2);
    // The handler captures its own copy of the account, so a later press does not depend on the
    // array the row was built from.
    auto *restablecer = AppButton::secondary(u"Restablecer"_s, {.icon = kReiniciar,
                                                                .onPressed = [context, idNegocio, cuenta] {
                                                                    // A plain press handler cannot await, so the
                                                                    // coroutine is started and connected with an empty
                                                                    // callback; nothing is left to do when it ends. The
                                                                    // check comes first because the page may have gone
                                                                    // since the row was built.
                                                                    if (context)
                                                                        QCoro::connect(confirmarResetIndividual(
                                                                                           context, idNegocio, cuenta),
                                                                                       context.data(), [] {});
                                                                },
                                                                .small = true});
    auto *textos = new QVBoxLayout;
    textos->setSpacing(Metrics::kGapHair);
    textos->addWidget(usuario);
    textos->addWidget(detalle);
    auto *fila = new QHBoxLayout(caja);
    fila->setContentsMargins(Metrics::kGapRowLoose, Metrics::kGapIcon, Metrics::kGapIcon, Metrics::kGapIcon);
    fila->setSpacing(Metrics::kGapRow);
    // The texts take all the spare width, so a long name is cut short before it can push the
    // button out of the row.
    fila->addLayout(textos, 1);
    fila->addWidget(restablecer);
    return caja;
}

// ---- Operator account and access word ----------------------------------------------------------

class SuperusuarioBody : public QWidget {
public:
    // One form for two jobs: without `cuenta` it creates an operator, with one it edits that
    // account. The choice sets the field texts, the button's label and, in `guardar`, the rules
    // and the request.
    SuperusuarioBody(AppState *state, std::optional<Json> cuenta)
        : _state(state)
        , _cuenta(std::move(cuenta))
    {
        setObjectName(u"SuperusuarioDialog"_s);
        const bool nuevo = !_cuenta;
        _nombre = new AppTextField(u"Nombre (opcional)"_s,
                                   {.text = nuevo ? QString() : json::str(*_cuenta, "nombre_completo")}, this);
        _usuario = new AppTextField(u"Usuario"_s, {.hint = u"usuario"_s,
                                                   .text = nuevo ? QString() : json::str(*_cuenta, "username")},
                                    this);
        auto *ojo = new PasswordToggle;
        _password = new AppTextField(nuevo ? u"Contraseña"_s : u"Nueva contraseña (opcional)"_s,
                                     {.obscure = true, .suffix = ojo}, this);
        ojo->attach(_password);
        _error = lineaDeErrorDeDialogo(this);
        _cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = [this] { cerrar(this); }});
        _guardar = AppButton::primary(nuevo ? u"Crear"_s : u"Guardar"_s,
                                      {.onPressedAsync = [this] { return guardar(); }});

        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Metrics::kGapRowLoose);
        col->addWidget(_nombre);
        col->addWidget(_usuario);
        col->addWidget(_password);
        col->addWidget(_error);
        col->addLayout(filaDerecha({_cancelar, _guardar}));
    }

    // Validates, picks the create or the update request and sends it. Every check that fails
    // returns before the request is made, with its message in the error line.
    QCoro::Task<> guardar()
    {
        if (_busy)
            co_return;
        const bool nuevo = !_cuenta;
        const QString usuario = _usuario->text().trimmed();
        const QString nombre = _nombre->text().trimmed();
        // A password goes exactly as typed; one of blanks only counts as none.
        const QString password = _password->text().trimmed().isEmpty() ? QString() : _password->text();
        // The username is needed in both modes, the password only when creating. On an edit an
        // empty password passes, since the dialog's subtitle offers that as the way to leave it
        // unchanged.
        if (usuario.isEmpty() || (nuevo && password.isEmpty())) {
            _error->setMessage(u"Usuario y contraseña son obligatorios"_s);
            co_return;
        }
        // The account is only read when there is one: for a new operator the conditional stops at
        // `nullopt` and `*_cuenta` is not evaluated.
        const auto id = nuevo ? std::nullopt : json::intId(*_cuenta, "id_usuario");
        if (!nuevo && !id) {
            // An account without an integer id cannot be named in the request.
            _error->setMessage(u"Error al actualizar superusuario"_s);
            co_return;
        }
        _error->setMessage(QString());
        SuperAdminNotifier &consola = _state->read<SuperAdminNotifier>();
        // On success the notifier has reloaded the operators already: the console's chips change.
        solicitud::Opciones opciones;
        opciones.cerrando(this).conFalloEn(mostrarErrorEn(_error)).conOcupado([this](bool b) { setBusy(b); });
        // A new operator is said; an edit shows in the list.
        if (nuevo)
            opciones.conTextoExito(u"Superusuario creado"_s);
        else
            opciones.sinAvisoDeExito();
        // The two calls take their texts in different orders: create wants username, password,
        // name; update wants id, name, password, username. All the texts are QString, so a swap
        // would compile and send values under the wrong keys. `*id` is only read on an edit, where
        // the check above has proved it present.
        QCoro::Task<Resultado<Json>> escritura = nuevo ? consola.crearSuperusuario(usuario, password, nombre)
                                                       : consola.actualizarSuperusuario(*id, nombre, password, usuario);
        // Nothing follows this wait, so no member is read after the options have had the chance to
        // close the dialog.
        co_await solicitud::enviar(this, std::move(escritura), std::move(opciones));
    }

private:
    void setBusy(bool busy)
    {
        _busy = busy;
        for (AppTextField *f : {_nombre, _usuario, _password})
            f->setEnabled(!busy);
        _cancelar->setEnabled(!busy);
        _guardar->setLoading(busy);
    }

    // Borrowed, and read only when `guardar` runs, so it must outlive the open dialog.
    AppState *_state;
    // Its presence is the form's mode, for the constructor and `guardar` alike; it must not be
    // filled or emptied in between.
    std::optional<Json> _cuenta;
    AppTextField *_nombre, *_usuario, *_password;
    ErrorLinea *_error;
    AppButton *_cancelar, *_guardar;
    bool _busy = false;
};

// The form that replaces the console's access word. It has no way to show the present one: the
// field starts empty and the body is given no value to put in it.
class ClaveAccesoBody : public QWidget {
public:
    explicit ClaveAccesoBody(AppState *state)
        : _state(state)
    {
        setObjectName(u"ClaveAccesoDialog"_s);
        // A secret like any password: typed hidden, shown only on request.
        auto *ojo = new PasswordToggle;
        _clave = new AppTextField(u"Nueva palabra clave"_s, {.icon = kLlaveDialogo, .obscure = true, .suffix = ojo}, this);
        ojo->attach(_clave);
        _error = lineaDeErrorDeDialogo(this);
        _cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = [this] { cerrar(this); }});
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return guardar(); }});
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Metrics::kGapRowLoose);
        col->addWidget(_clave);
        col->addWidget(_error);
        col->addLayout(filaDerecha({_cancelar, _guardar}));
    }

    QCoro::Task<> guardar()
    {
        if (_busy)
            co_return;
        // Unlike the passwords in the other forms, the word is trimmed before it is sent: " llave
        // " goes as "llave", and blanks alone are refused as empty.
        const QString clave = _clave->text().trimmed();
        if (clave.isEmpty()) {
            _error->setMessage(u"La palabra clave es obligatoria"_s);
            co_return;
        }
        _error->setMessage(QString());
        solicitud::Opciones opciones;
        // Success closes the dialog and says so; a failure stays in the error line, with the typed
        // word still in the field for another try.
        opciones.cerrando(this).conTextoExito(u"Palabra clave guardada"_s).conFalloEn(mostrarErrorEn(_error)).conOcupado(
            [this](bool b) { setBusy(b); });
        co_await solicitud::enviar(this, _state->read<SuperAdminNotifier>().actualizarClaveAccesoSuper(clave),
                                   std::move(opciones));
    }

private:
    void setBusy(bool busy)
    {
        _busy = busy;
        _clave->setEnabled(!busy);
        _cancelar->setEnabled(!busy);
        _guardar->setLoading(busy);
    }

    AppState *_state;
    AppTextField *_clave;
    ErrorLinea *_error;
    AppButton *_cancelar, *_guardar;
    bool _busy = false;
};

// ---- Business type ------------------------------------------------------------------------------

QString modoONegocio(const QString &modo)
{
    // The type to show for a stored one: a value the catalogue does not know is shown as
    // "comercio". Only the display is changed; the stored text stays as it came.
    return esModoNegocioValido(modo) ? modo : u"comercio"_s;
}

// A selectable tile of the picker.
class OpcionConsola : public OrvanePressable {
public:
    // The base is built before the members, so it copies `label` for its semantic name before
    // `_label` takes the string by move. It gets no child widget, because the tile draws its own
    // content in `paintContent`.
    OpcionConsola(QString label, std::function<void()> onTap, QWidget *parent = nullptr)
        : OrvanePressable(nullptr, {.onTap = std::move(onTap), .borderRadius = 10, .semanticLabel = label}, parent)
        , _label(std::move(label))
    {
        setObjectName(u"OpcionConsola"_s);
        setToolTip(_label);
        setMinimumHeight(44);
    }

    QString label() const { return _label; }
    bool selected() const { return _selected; }
    // Changes only this tile. That a single one looks chosen is kept by `ElegirModoBody::sync`,
    // which sets all the tiles on each change.
    void setSelected(bool selected)
    {
        _selected = selected;
        update();
    }
    QSize sizeHint() const override { return {180, 48}; }

protected:
    void paintContent(QPainter &p) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so the rectangle below is drawn in by half its width:
        // 1.4 moves each side in by 0.7. Without that the outer half would be clipped at the
        // widget's edge.
        const qreal borde = _selected ? 1.4 : 1.0;
        p.setPen(QPen(_selected ? c.accent : c.border, borde));
        p.setBrush(_selected ? c.accentSoft : c.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(borde / 2, borde / 2, -borde / 2, -borde / 2), 10, 10);
        // The icon box is centred by height: a tile 48 high puts it at (48 - 20) / 2 = 14.
        const QRectF icono(12, (height() - 20) / 2.0, 20, 20);
        (_selected ? kElegido : kSinElegir).paint(p, icono, 18, _selected ? c.accent : c.text3);
        TextStyle s = AppType::title();
        s.weight = _selected ? 700 : 500;
        p.setFont(s.font());
        p.setPen(c.text);
        // The text starts at 40, which is the 12 margin, the 20 icon box and a gap of 8, and
        // leaves 8 at the right; hence width - 48, or 132 in a tile 180 wide. It is measured with
        // the font it is drawn in, so the heavier selected weight may cut a label sooner.
        p.drawText(QRectF(40, 0, width() - 48, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(s.font()).elidedText(_label, Qt::ElideRight, width() - 48));
    }

private:
    QString _label;
    bool _selected = false;
};

// The picker of a business type. It sends nothing: tiles only move `_seleccion`, "Confirmar"
// closes with that key, and "Cancelar" closes without a value.
class ElegirModoBody : public QWidget {
public:
    explicit ElegirModoBody(QString inicial)
        : _seleccion(std::move(inicial))
    {
        setObjectName(u"ElegirModo"_s);
        auto *grid = new QGridLayout;
        grid->setSpacing(Metrics::kGapInline);
        int i = 0;
        for (const auto &modo : etiquetasModoNegocio()) {
            // Copied out of the loop's entry, since the tile's handler keeps it and runs long
            // after the loop has ended.
            const QString clave = modo.first;
            auto *opcion = new OpcionConsola(modo.second, [this, clave] {
                _seleccion = clave;
                sync();
            });
            // `sync` compares this key with the selection; the visible label plays no part in it.
            opcion->setProperty("modo", clave);
            _opciones.append(opcion);
            // Fills two columns row by row: tiles 0, 1, 2 and 3 land at (0,0), (0,1), (1,0) and
            // (1,1).
            grid->addWidget(opcion, i / 2, i % 2);
            ++i;
        }
        _descripcion = parrafo(QString(), AppType::bodyMuted(), this);
        auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] { cerrar(this); }});
        auto *confirmar = AppButton::primary(u"Confirmar"_s,
                                             {.icon = kConfirmar, .onPressed = [this] { cerrar(this, _seleccion); }});
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Metrics::kGapRowLoose);
        col->addLayout(grid);
        col->addWidget(_descripcion);
        col->addLayout(filaDerecha({cancelar, confirmar}));
        // Last on purpose: it marks the starting tile and writes the description, so both the
        // tiles and the label must exist by now.
        sync();
    }

private:
    // Redraws everything from `_seleccion`, the one source of the choice. Comparing every tile
    // clears the old mark as it sets the new one; a key that matches no tile leaves them all
    // unmarked.
    void sync()
    {
        for (OpcionConsola *o : _opciones)
            o->setSelected(o->property("modo").toString() == _seleccion);
        _descripcion->setText(descripcionModoNegocio(_seleccion));
    }

    QString _seleccion;
    QList<OpcionConsola *> _opciones;
    OrvaneLabel *_descripcion;
};

// Shows a tenant's present type and lets the operator change it. The dialog stays open after a
// change and refreshes its own box, so the new type can be seen in place.
class TipoNegocioBody : public QWidget {
public:
    TipoNegocioBody(AppState *state, Json negocio)
        : _state(state)
        , _negocio(std::move(negocio))
    {
        setObjectName(u"TipoNegocioBody"_s);
        // An absent or null type counts as "comercio". Any other text is kept as it came, and
        // `sync` decides how it is shown.
        const Json *modo = json::find(_negocio, "negocio_modo");
        _modo = modo && !modo->is_null() ? json::text(*modo) : u"comercio"_s;

        auto *titulo = new OrvaneLabel(u"TIPO DE NEGOCIO"_s, AppType::labelMuted(), this);
        auto *caja = new Recuadro(this);
        TextStyle negrita = AppType::heading();
        negrita.weight = 700;
        _etiqueta = new OrvaneLabel(QString(), negrita, caja);
        _etiqueta->setObjectName(u"ModoActual"_s);
        _descripcion = parrafo(QString(), AppType::bodyMuted(), caja);
        auto *cajaCol = new QVBoxLayout(caja);
        cajaCol->setContentsMargins(Metrics::kCardPadding);
        cajaCol->setSpacing(Metrics::kGapTight);
        cajaCol->addWidget(_etiqueta);
        cajaCol->addWidget(_descripcion);
        _cambiar = AppButton::secondary(u"Cambiar tipo de negocio"_s,
                                        {.icon = kCambiar, .onPressedAsync = [this] { return cambiarModo(); }});
        _cambiar->setObjectName(u"CambiarTipo"_s);
        auto *nota = parrafo(u"El dueño lo verá al volver a entrar, o en cuanto la app revalide la sesión."_s,
                             AppType::caption(), this);

        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Metrics::kGapRow);
        col->addWidget(titulo);
        col->addWidget(caja);
        col->addWidget(_cambiar, 0, Qt::AlignLeft);
        col->addWidget(nota);
        sync();
    }

    // Opens the picker over this dialog, then sends the chosen type. The box changes only after
    // the server has accepted it, so a cancel or a failure leaves the old type on show.
    QCoro::Task<> cambiarModo()
    {
        if (_busy)
            co_return;
        // The picker may stay open for any length of time, and this body can be destroyed
        // meanwhile; the guard is read before any member is touched again.
        QPointer<TipoNegocioBody> self(this);
        const std::optional<QString> elegido = co_await SuperConsoleDialogs::elegirModoNegocio(this, _modo);
        if (!elegido || !self)
            co_return;
        const auto id = json::intId(_negocio, "id_negocio");
        if (!id) {
            // A tenant without an integer id cannot be named in the request.
            OrvaneToast::error(this, u"Error al cambiar el tipo de negocio"_s);
            co_return;
        }
        // The toast tells the outcome: the server's text, or the operation's own on a failure.
        solicitud::Opciones opciones;
        // The request itself reports when it starts and ends, so the button comes back after a
        // failure as well as after a success.
        opciones.conOcupado([this](bool b) {
            _busy = b;
            _cambiar->setEnabled(!b);
        });
        const auto result = co_await solicitud::enviar(
            this, _state->read<SuperAdminNotifier>().cambiarModoNegocio(*id, *elegido), std::move(opciones));
        if (!result || !*result)
            co_return;
        // The server's answer wins over the choice. When it has no `negocio_modo`, or a null one,
        // the accepted choice is shown instead.
        const Json *nuevo = json::find(result->valor(), "negocio_modo");
        _modo = nuevo && !nuevo->is_null() ? json::text(*nuevo) : *elegido;
        sync();
    }

private:
    void sync()
    {
        const QString mostrado = modoONegocio(_modo);
        _etiqueta->setText(etiquetaModoNegocio(mostrado));
        _descripcion->setText(descripcionModoNegocio(mostrado));
    }

    AppState *_state;
    // The tenant as it was when the dialog opened. It is not updated by a change, so after one the
    // current type is in `_modo` and no longer in this map.
    Json _negocio;
    QString _modo;
    OrvaneLabel *_etiqueta;
    OrvaneLabel *_descripcion;
    AppButton *_cambiar;
    bool _busy = false;
};

} // namespace

// Gives the subtree a controller of its own built on the app's two palettes, with dark switched
// on, so the app's own theme stays as the user set it. `root` is its parent and deletes it; each
// call adds another controller, so one per root is enough.
void Consola::vestirTemaOscuro(QWidget *root)
{
    const ThemeController &app = ThemeController::app();
    auto *tema = new ThemeController(app.light(), app.dark(), true, root);
    tema->attachTo(root);
}

ErrorLinea::ErrorLinea(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"ErrorLinea"_s);
    auto *icono = new GlyphIcon(kAviso, 15, &OrvaneColors::danger, this);
    TextStyle s = AppType::body();
    s.weight = 600;
    s.role = &OrvaneColors::danger;
    // A line even while empty, so a dialog can keep its room.
    _label = new LineaMensaje(s, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::kGapInline);
    // Aligned to the top, so the icon stays beside the first line when a message takes several.
    row->addWidget(icono, 0, Qt::AlignTop);
    row->addWidget(_label, 1, Qt::AlignTop);
    setVisible(false);
}

// An empty text is the way to hide the line, so callers clear an error and show one through the
// same call.
void ErrorLinea::setMessage(const QString &message)
{
    _label->mostrar(message);
    setVisible(!message.isEmpty());
}

QString ErrorLinea::message() const
{
    return _label->mensaje();
}

// Loads the tenant's accounts and lists them, each with its own reset. The tenant is taken by
// value because it is read again after the request, for the subtitle.
QCoro::Task<> SuperConsoleDialogs::resetearPasswordNegocio(QWidget *context, Json negocio)
{
    QPointer<QWidget> ctx(context);
    const auto idNegocio = json::intId(negocio, "id_negocio");
    // Starts as a failure, so a tenant without an integer id makes no request and ends in the same
    // message as a failed load.
    Resultado<Json> detalle = Resultado<Json>::ilegible();
    if (idNegocio)
        detalle = co_await SuperAdminService::fetchNegocio(*idNegocio);
    // The load may end after the operator has left the page; neither a toast nor a dialog should
    // then appear.
    if (!sigueEnPantalla(ctx))
        co_return;
    if (!detalle) {
        OrvaneToast::error(ctx, u"No se pudo cargar el negocio"_s);
        co_return;
    }
    const Json *cuentas = json::find(detalle.valor(), "usuarios_lista");
    // An absent list, a value that is not an array and an empty array all end in the same message,
    // so the dialog never opens without rows.
    if (!cuentas || !cuentas->is_array() || cuentas->empty()) {
        OrvaneToast::error(ctx, u"Este negocio no tiene cuentas registradas"_s);
        co_return;
    }

    auto *body = new QWidget;
    body->setObjectName(u"ListaCuentas"_s);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapLabel);
    // `*idNegocio` can be read here: without an id `detalle` would still be the initial failure
    // and the method would have returned above.
    for (const Json &cuenta : *cuentas)
        col->addWidget(filaCuenta(ctx, *idNegocio, cuenta, body));

    AppModalOptions o;
    // The button is passed to the modal apart from the body, so it closes the dialog by way of
    // `body`, from which `cerrar` finds the modal.
    o.actions = {AppButton::secondary(u"Cerrar"_s, {.onPressed = [body] { cerrar(body); }})};
    o.subtitle = json::str(negocio, "nombre_negocio");
    o.width = 460;
    o.maxHeight = 520;
    co_await mostrar(body, ctx, u"Restablecer contraseña"_s, std::move(o));
}

QCoro::Task<> SuperConsoleDialogs::abrirDialogoSuperusuario(QWidget *context, AppState *state,
                                                           std::optional<Json> superusuario)
{
    // Read before `superusuario` is moved into the form below, since both the subtitle and the
    // title depend on it.
    const bool nuevo = !superusuario;
    AppModalOptions o;
    o.subtitle = nuevo ? u"Cuenta cross-negocio con acceso total al sistema."_s
                       : u"Deja la contraseña vacía para no cambiarla."_s;
    o.width = 420;
    const QString titulo = nuevo ? u"Nuevo superusuario"_s : u"Editar superusuario"_s;
    co_await mostrar(new SuperusuarioBody(state, std::move(superusuario)), context, titulo, std::move(o));
}

QCoro::Task<> SuperConsoleDialogs::abrirDialogoClaveAcceso(QWidget *context, AppState *state)
{
    AppModalOptions o;
    o.subtitle = u"Se escribe en el campo de usuario del login para abrir esta consola. Por seguridad no se "
                 u"muestra la actual — esto la reemplaza."_s;
    o.width = 420;
    co_await mostrar(new ClaveAccesoBody(state), context, u"Nueva palabra clave de acceso"_s, std::move(o));
}

QCoro::Task<> SuperConsoleDialogs::gestionarTipoNegocio(QWidget *context, AppState *state, Json negocio)
{
    AppModalOptions o;
    // The name is read here because the map is moved into the body further down.
    o.subtitle = json::str(negocio, "nombre_negocio");
    o.width = 520;
    o.maxHeight = 640;
    co_await mostrar(new TipoNegocioBody(state, std::move(negocio)), context, u"Tipo de negocio"_s, std::move(o));
}

// Turns the dialog's value into an optional: the chosen key, or `nullopt` when the picker closes
// without one.
QCoro::Task<std::optional<QString>> SuperConsoleDialogs::elegirModoNegocio(QWidget *context, QString inicial)
{
    AppModalOptions o;
    o.subtitle = u"Qué ramas del catálogo usa este negocio"_s;
    o.width = 420;
    const QVariant elegido = co_await mostrar(new ElegirModoBody(std::move(inicial)), context, u"Tipo de negocio"_s,
                                              std::move(o));
    // Checked before the conversion, because an invalid QVariant would turn into an empty string
    // and a cancel would pass for a choice.
    if (!elegido.isValid())
        co_return std::nullopt;
    co_return elegido.toString();
}
