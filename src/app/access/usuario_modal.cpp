/*
 * Builds the account dialog, for a new account or for editing one, and sends its form.
 * UsuarioModal::show creates one shared DialogoCuenta per opening; FormularioCuenta::desde fills
 * its form, construirCuerpo makes the widgets from that, and the drop-down and switch callbacks
 * write choices back into it. Text fields are different: their contents reach the form only when
 * leerCampos runs, so it must come before the form is checked or sent. Saving goes through aviso()
 * for validation and cuerpo() for the request body, then hands the request to
 * acceso::guardarDialogo.
 */
#include "usuario_modal.h"

#include "access/guardado_acceso.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/lector_registro.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/password_toggle.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"
#include "kit/theme/metrics.h"
#include "commerce/selector_empleados.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kGuardarCuenta = boldGlyph(0xE182);   // check
const Glyph kVinculo = regularGlyph(0xE2E2);      // link
const Glyph kTitular = regularGlyph(0xE4C2);      // user
const Glyph kIngreso = regularGlyph(0xE4D4);      // user square
const Glyph kClave = regularGlyph(0xE2FA);        // lock

// A key's text; empty when missing or null.
QString textoCuenta(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

// An active employee who may get an account, as the link drop-down shows it.
struct EmpleadoVinculable {
    qint64 id = 0;
    QString nombre;
    QString cargo;  // empty: none
};

// The employees of a list that have no account yet (and an integer id).
QList<EmpleadoVinculable> vinculables(const Json &empleados)
{
    QList<EmpleadoVinculable> salida;
    for (const Json &e : empleados) {
        const auto id = json::intId(e, "id_empleado");
        if (!e.is_object() || !id || json::isTrue(e, "tiene_acceso"))
            continue;
        // An employee who already has access is left out above, so the drop-down offers only
        // people without an account.
        salida.append({*id, textoCuenta(e, "nombre_completo"), textoCuenta(e, "cargo")});
    }
    return salida;
}

// The value of the "Sin vincular" entry: no employee id can equal it.
QVariant sinVincular()
{
    return QVariant::fromValue(QString());
}

// "Sin vincular" comes first even when the list is empty, so there is a valid entry before the
// employees arrive and a way to undo a choice afterwards. An employee without a job is listed as
// the name followed by " · Sin cargo".
AppDropdownItems itemsEmpleados(const QList<EmpleadoVinculable> &empleados)
{
    AppDropdownItems items{{sinVincular(), u"Sin vincular"_s}};
    for (const EmpleadoVinculable &e : empleados)
        items.append({QVariant::fromValue(e.id), e.nombre + u" · "_s + (e.cargo.isEmpty() ? u"Sin cargo"_s : e.cargo)});
    return items;
}

// The link card of a new account for a given employee: a tinted box with its name and job.
class TarjetaVinculo : public QWidget {
public:
    TarjetaVinculo(const Json &empleado, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(u"InfoVinculo"_s);
        auto *icono = new GlyphIcon(kVinculo, 18, &OrvaneColors::accent, this);
        const QString nombre = textoCuenta(empleado, "nombre_completo");
        auto *titulo = new OrvaneLabel(nombre.isEmpty() ? u"—"_s : nombre, AppType::title().withWeight(700), this);
        titulo->setObjectName(u"nombreVinculo"_s);
        const QString cargo = textoCuenta(empleado, "cargo");
        // Without a job no label is created, and the null pointer takes its place in the column
        // below.
        auto *detalle = cargo.isEmpty() ? nullptr : new OrvaneLabel(cargo, AppType::caption(), this);
        Row{align(icono, Qt::AlignVCenter), grow(Column{titulo, detalle}.spacing(Metrics::kGapHair))}
            .spacing(Metrics::kGapIcon)
            .margins(Metrics::kTilePadding)
            .attachTo(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor borde = c.accent;
        borde.setAlphaF(0.24);
        p.setPen(QPen(borde, Metrics::kHairline));
        p.setBrush(c.accentSoft);
        // A stroke is centred on the edge it follows, so a one-pixel outline on the full rectangle
        // would be half cut off. Moving each side in by 0.5 keeps it inside: a widget 200 wide is
        // outlined from 0.5 to 199.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusControl,
                          Metrics::kRadiusControl);
    }
};

// What one open dialog holds.
struct DialogoCuenta {
    // Role, link and active flag are current here as soon as they are chosen; name, username and
    // password are only as fresh as the last leerCampos.
    FormularioCuenta f;
    QList<RolAsignable> roles;
    QPointer<AppState> state;
    QPointer<QWidget> contexto;
    UsuarioModal::OnSaved onSaved;
    // The widgets are not owned here. Guarded pointers become null when the dialog destroys them,
    // which lets a coroutine that outlives the dialog notice.
    QPointer<QWidget> body;
    QPointer<AppTextField> nombre, username, password;
    // `empleado` is created only for a new account that was opened without a given employee, and
    // stays null otherwise.
    QPointer<AppDropdownField> empleado, rol;
    QPointer<SelectorEmpleados> lugarEmpleado;  // holds the link drop-down, or the failure to read the staff
    QPointer<OrvaneLabel> tituloActiva, detalleActiva;
    // Filled when the staff list arrives; elegirEmpleado looks up the chosen employee's name in
    // it.
    QList<EmpleadoVinculable> empleados;
    bool empleadosPedidos = false;
};

// Copies the typed text into the form. A field that is null is skipped and the form keeps its
// earlier value.
void leerCampos(DialogoCuenta &d)
{
    if (d.nombre)
        d.f.nombreCompleto = d.nombre->text();
    if (d.username)
        d.f.username = d.username->text();
    if (d.password)
        d.f.password = d.password->text();
}

// Makes both labels follow the form's flag. They exist only when editing, hence the null tests.
void mostrarActiva(DialogoCuenta &d)
{
    if (d.tituloActiva)
        d.tituloActiva->setText(d.f.activo ? u"Cuenta activa"_s : u"Cuenta desactivada"_s);
    if (d.detalleActiva)
        d.detalleActiva->setText(d.f.activo ? u"Puede iniciar sesión"_s : u"Acceso bloqueado"_s);
}

// The one employee load of an opening: the active employees, 200 at most, those without an account.
QCoro::Task<> cargarEmpleados(std::shared_ptr<DialogoCuenta> d)
{
    if (d->empleadosPedidos || !d->state || !d->lugarEmpleado)
        co_return;
    // Set before the business check and before the wait, so a second call returns at once, even if
    // the first one found no business or has not finished.
    d->empleadosPedidos = true;
    if (!d->state->read<AuthNotifier>().idNegocio())
        co_return;
    // An answer after the dialog closed touches nothing.
    co_await d->lugarEmpleado->leer();
}

void elegirEmpleado(DialogoCuenta &d, const QVariant &valor)
{
    // The name typed so far must be in the form before the test for an empty name below; otherwise
    // a name the user has just typed would be overwritten.
    leerCampos(d);
    if (valor == sinVincular()) {
        d.f.idEmpleado.reset();
    } else {
        const qint64 id = valor.toLongLong();
        d.f.idEmpleado = id;
        // A name already typed stays; an empty one takes the employee's.
        if (d.f.nombreCompleto.isEmpty() && d.nombre)
            for (const EmpleadoVinculable &e : std::as_const(d.empleados))
                if (e.id == id)
                    d.nombre->setText(e.nombre);
    }
    // The drop-down is set from the form, so it shows the link that will be sent.
    if (d.empleado)
        d.empleado->setValue(d.f.idEmpleado ? QVariant::fromValue(*d.f.idEmpleado) : sinVincular());
}

// Creates the fields in display order and stores the ones needed later in `d`. The callbacks take
// a weak pointer, so the widgets neither keep the dialog's state alive nor use it after it is
// gone.
QWidget *construirCuerpo(const std::shared_ptr<DialogoCuenta> &d)
{
    const FormularioCuenta &f = d->f;
    const bool editando = f.editando();
    const std::weak_ptr<DialogoCuenta> debil = d;

    QWidget *vinculo = nullptr;
    // Three cases: a new account without a given employee gets the drop-down, one for a given
    // employee gets the fixed card, and an edited account gets neither, leaving `vinculo` null.
    if (!editando && !f.empleado) {
        d->empleado = new AppDropdownField(u"VINCULAR EMPLEADO (opcional)"_s, sinVincular(), itemsEmpleados({}),
                                           [debil](const QVariant &v) {
                                               if (const auto dd = debil.lock())
                                                   elegirEmpleado(*dd, v);
                                           });
        d->empleado->setObjectName(u"DropdownEmpleado"_s);
        const qint64 negocio = d->state ? d->state->read<AuthNotifier>().idNegocio().value_or(0) : 0;
        d->lugarEmpleado = new SelectorEmpleados(negocio, {}, [debil](const Json &lista) -> QWidget * {
            const auto dd = debil.lock();
            if (!dd)
                return nullptr;
            // The list is stored before the items are set, so any entry that can be picked can
            // also be found by elegirEmpleado. The same drop-down is returned, now with the loaded
            // entries.
            dd->empleados = vinculables(lista);
            dd->empleado->setItems(itemsEmpleados(dd->empleados));
            return dd->empleado;
        });
        // Puts the drop-down in place before anything has loaded; until then "Sin vincular" is its
        // only entry.
        d->lugarEmpleado->mostrar(d->empleado);
        vinculo = d->lugarEmpleado;
    } else if (!editando) {
        vinculo = new TarjetaVinculo(*f.empleado);
    }

    d->nombre = new AppTextField(u"NOMBRE COMPLETO"_s,
                                 {.hint = u"Nombre del titular"_s, .icon = kTitular, .text = f.nombreCompleto});
    d->nombre->setObjectName(u"nombreCompleto"_s);
    // Locked when editing, in line with cuerpo(), which sends no username for an existing account.
    d->username = new AppTextField(u"NOMBRE DE USUARIO"_s, {.hint = u"Usuario para iniciar sesión"_s,
                                                           .icon = kIngreso,
                                                           .enabled = !editando,
                                                           .text = f.username});
    d->username->setObjectName(u"username"_s);
    auto *ojo = new PasswordToggle;
    d->password = new AppTextField(editando ? u"NUEVA CONTRASEÑA (opcional)"_s : u"CONTRASEÑA"_s,
                                   {.hint = editando ? u"Dejar vacío para no cambiar"_s : u"La que prefieras"_s,
                                    .icon = kClave,
                                    .obscure = true,
                                    .suffix = ojo});
    // The toggle is handed to the field as its suffix before the field exists, so the two can only
    // be tied together afterwards.
    ojo->attach(d->password);
    d->password->setObjectName(u"password"_s);

    AppDropdownItems roles;
    // A role without an id is left out, because the id is what the form stores and sends.
    for (const RolAsignable &r : std::as_const(d->roles))
        if (r.idRol)
            roles.append({QVariant::fromValue(*r.idRol), r.nombre.isEmpty() ? u"—"_s : r.nombre});
    AppDropdownFieldOptions opcionesRol;
    opcionesRol.hint = u"Selecciona un rol"_s;
    opcionesRol.disabledHint = u"No hay roles definidos"_s;
    d->rol = new AppDropdownField(u"ROL"_s, f.idRol ? QVariant::fromValue(*f.idRol) : QVariant(), roles,
                                  [debil](const QVariant &v) {
                                      const auto dd = debil.lock();
                                      if (!dd)
                                          return;
                                      dd->f.idRol = v.toLongLong();
                                      if (dd->rol)
                                          dd->rol->setValue(v);
                                  },
                                  opcionesRol);
    d->rol->setObjectName(u"rolCuenta"_s);

    QWidget *activa = nullptr;
    // The switch exists only for an existing account; cuerpo() sends `activo` only in that case.
    if (editando) {
        auto *interruptor = new AppSwitch(f.activo, [debil](bool on) {
            if (const auto dd = debil.lock()) {
                dd->f.activo = on;
                mostrarActiva(*dd);
            }
        });
        interruptor->setObjectName(u"cuentaActiva"_s);
        interruptor->setAccessibleName(u"Cuenta activa"_s);
        d->tituloActiva = new OrvaneLabel(QString(), AppType::title());
        d->tituloActiva->setObjectName(u"tituloActiva"_s);
        d->detalleActiva = new OrvaneLabel(QString(), AppType::caption());
        // The labels are created empty and get their first text here, from the same function that
        // updates them on a toggle.
        mostrarActiva(*d);
        activa = Row{grow(Column{d->tituloActiva.data(), d->detalleActiva.data()}.spacing(Metrics::kGapHair)),
                     align(interruptor, Qt::AlignVCenter)}
                     .spacing(Metrics::kGapRow)
                     .emerge();
    }

    // At least one entry is null in either mode: `activa` for a new account, `vinculo` for an
    // edited one.
    return Column{vinculo, d->nombre.data(), d->username.data(), d->password.data(), d->rol.data(), activa}
        .spacing(Metrics::kGapRow)
        .emerge();
}

// Takes the shared pointer by value, so the state outlives the wait even if the dialog closes
// meanwhile. The fields are read first, then validated, and no request is made while aviso() has
// something to say.
QCoro::Task<> guardarCuenta(std::shared_ptr<DialogoCuenta> d)
{
    QPointer<QWidget> body = d->body;
    if (!body || !d->state)
        co_return;
    leerCampos(*d);
    if (const auto aviso = d->f.aviso()) {
        OrvaneToast::warning(body, *aviso);
        co_return;
    }
    const std::optional<qint64> idNegocio = d->state->read<AuthNotifier>().idNegocio();
    // An account goes into the path only by an integer id.
    const std::optional<qint64> idUsuario = d->f.editando() ? json::intId(*d->f.usuario, "id_usuario") : std::nullopt;
    // An edited account whose id is not readable stops here. Going on would be wrong, because a
    // missing id selects the creation request below.
    if (d->f.editando() && !idUsuario) {
        OrvaneToast::error(body, u"Error al guardar"_s);
        co_return;
    }
    // A missing business id is sent as null. Only a new account uses the value; cuerpo() ignores
    // it when editing.
    Json cuerpo = d->f.cuerpo(idNegocio ? Json(*idNegocio) : Json(nullptr));
    QCoro::Task<Resultado<Json>> envio = idUsuario ? UsuarioService::actualizarUsuario(*idUsuario, std::move(cuerpo))
                                                   : UsuarioService::crearUsuario(std::move(cuerpo));
    // A new account is confirmed ("Cuenta creada"); an edited one shows itself in the list.
    co_await acceso::guardarDialogo(body, std::move(envio), d->onSaved, !idUsuario);
}

} // namespace

// Sets the starting values. The account wins over the employee: when both are given the employee
// is ignored, and a value that is not a JSON object counts as not given. Holding an account is
// what makes the form an edit.
FormularioCuenta FormularioCuenta::desde(const std::optional<Json> &usuario, const std::optional<Json> &empleado,
                                         const QList<RolAsignable> &roles)
{
    FormularioCuenta f;
    if (usuario && usuario->is_object())
        f.usuario = usuario;
    if (!f.usuario && empleado && empleado->is_object())
        f.empleado = empleado;
    const CuentaUsuario cuenta = f.usuario ? CuentaUsuario::de(*f.usuario) : CuentaUsuario();
    if (f.usuario) {
        f.nombreCompleto = cuenta.nombreCompleto;
        f.username = cuenta.username.value_or(QString());
        f.activo = cuenta.activo;
    } else if (f.empleado) {
        f.nombreCompleto = textoCuenta(*f.empleado, "nombre_completo");
    }
    f.idRol = cuenta.idRol;
    // Without a role of its own the form takes the first one that has an id: with ids none, 3 and
    // 5 it starts on 3. This also applies to an edited account without a role, so saving it
    // assigns that role.
    if (!f.idRol)
        for (const RolAsignable &r : roles)
            if (r.idRol) {
                f.idRol = r.idRol;
                break;
            }
    // A given employee links the new account directly; otherwise the link is the account's own, or
    // none for a blank form.
    f.idEmpleado = f.empleado ? json::intId(*f.empleado, "id_empleado") : cuenta.idEmpleado;
    return f;
}

// Returns the first problem only, in the order name, role, credentials, or none when the form can
// be sent. Credentials are required for a new account only; an edited one may leave the password
// empty. The name and username are trimmed for the test, the password is taken as typed.
std::optional<QString> FormularioCuenta::aviso() const
{
    if (nombreCompleto.trimmed().isEmpty())
        return u"El nombre completo es obligatorio"_s;
    if (!idRol)
        return u"Selecciona un rol para la cuenta"_s;
    if (!editando() && (username.trimmed().isEmpty() || password.isEmpty()))
        return u"Usuario y contraseña son obligatorios"_s;
    return std::nullopt;
}

Json FormularioCuenta::cuerpo(const Json &idNegocio) const
{
    Json b = Json::object();
    // An edit sends just the fields that can change; business, username and employee link are left
    // out.
    if (editando()) {
        b["nombre_completo"] = json::toStd(nombreCompleto.trimmed());
        b["id_rol"] = idRol ? Json(*idRol) : Json(nullptr);
        b["activo"] = activo;
        // An empty field means the password stays as it is, so the key is left out instead of
        // being sent empty.
        if (!password.isEmpty())
            b["password"] = json::toStd(password);
        return b;
    }
    b["id_negocio"] = idNegocio;
    b["username"] = json::toStd(username.trimmed());
    b["password"] = json::toStd(password);
    b["nombre_completo"] = json::toStd(nombreCompleto.trimmed());
    b["id_rol"] = idRol ? Json(*idRol) : Json(nullptr);
    // Without a link the key is absent, not null.
    if (idEmpleado)
        b["id_empleado"] = *idEmpleado;
    return b;
}

void UsuarioModal::show(QWidget *context, OnSaved onSaved, AppState &state, QList<RolAsignable> roles,
                        std::optional<Json> usuario, std::optional<Json> empleado)
{
    auto d = std::make_shared<DialogoCuenta>();
    d->state = &state;
    d->contexto = context;
    d->onSaved = std::move(onSaved);
    // The form has to be made before `roles` is moved into the state on the next line, because it
    // picks the default role from that list.
    d->f = FormularioCuenta::desde(usuario, empleado, roles);
    d->roles = std::move(roles);
    const bool editando = d->f.editando();

    auto *body = new QWidget;
    body->setObjectName(u"usuarioModal"_s);
    d->body = body;
    Column{construirCuerpo(d)}.attachTo(body);

    QPointer<QWidget> guardia(body);
    AppButton::GhostOptions cancelar;
    cancelar.onPressed = [guardia] {
        if (AppModal *m = guardia ? AppModal::of(guardia) : nullptr)
            m->close();
    };
    auto *botonCancelar = AppButton::ghost(u"Cancelar"_s, cancelar);
    botonCancelar->setObjectName(u"cancelarCuenta"_s);
    AppButton::Options guardar;
    guardar.icon = kGuardarCuenta;
    // This copy of the shared pointer is a strong one, so the state lasts at least as long as the
    // save button's handler.
    guardar.onPressedAsync = [d] { return guardarCuenta(d); };
    auto *botonGuardar = AppButton::primary(editando ? u"Guardar"_s : u"Crear cuenta"_s, guardar);
    botonGuardar->setObjectName(u"guardarCuenta"_s);

    AppModalOptions o;
    o.width = 480;
    o.barrierDismissible = false;
    // The subtitle names the saved account or the linked employee as received; it does not follow
    // what is typed in the name field.
    if (editando)
        o.subtitle = textoCuenta(*d->f.usuario, "nombre_completo");
    else if (d->f.empleado)
        o.subtitle = u"Vinculada a "_s + textoCuenta(*d->f.empleado, "nombre_completo");
    else
        o.subtitle = u"Crear credenciales de ingreso"_s;
    o.actions = {botonCancelar, botonGuardar};
    // The callback has nothing to do with the answer, since saving is handled by the button. Its
    // copy of `d` also holds the state, on which the weak pointers of the field callbacks depend.
    QCoro::connect(AppModal::show(body, context, editando ? u"Editar cuenta"_s : u"Nueva cuenta de acceso"_s,
                                  std::move(o)),
                   body, [d](const QVariant &) {});
    // The link drop-down's employees: one load for this opening.
    if (d->lugarEmpleado)
        QCoro::connect(cargarEmpleados(d), body, [] {});
}
