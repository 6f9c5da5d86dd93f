/*
 * Turns an employee record into an editable form, shows it as a dialog and turns the form back
 * into the request body. `show` puts the working data in one shared `DialogoEmpleado`, fills it
 * with `desde` and lets five builders make the sections from it. Drop-downs, dates and switches
 * write to the form as they change, while typed texts stay in their inputs until `leerTextos`
 * collects them at save time. `guardarEmpleado` then checks the form, builds the body with
 * `cuerpo`, sends it and reports success through the callback. The order matters: the form must be
 * filled before the sections are built, and the texts read before the check.
 */
#include "empleado_modal.h"

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "kit/app_date_field.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/casilla_tres_estados.h"
#include "kit/dialogo_formulario.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/ubicacion_fields.h"
#include "commerce/empleado_service.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;
using app_date_field::AppDateField;

// The position in this array ties three things together: the key sent here, the flag in `aportes`
// and the title in `kTitulosAportes`. Reordering one without the others would save a switch under
// the wrong key.
const std::array<const char *, 6> EmpleadoFormulario::kClavesAportes = {
    "aporta_salud_empleador", "aporta_pension_empleador", "aporta_arl", "aporta_caja", "aporta_sena", "aporta_icbf"};

namespace {

const Glyph kGuardarEmpleado = boldGlyph(0xE182);  // check
// The key of the "no site" entry: the drop-down passes no empty key on.
const QString kSinSede = u"sin_sede"_s;

// In these lists the first text of a pair is what the form keeps and a save sends, and the second
// is what the user reads. Changing a first text changes the request.
const AppDropdownItems kTiposDocumento{{u"CC"_s, u"C.C."_s}, {u"CE"_s, u"C.E."_s}, {u"TI"_s, u"T.I."_s},
                                       {u"PEP"_s, u"PEP"_s}, {u"PA"_s, u"Pasaporte"_s}};
const AppDropdownItems kGeneros{{u"masculino"_s, u"Masculino"_s}, {u"femenino"_s, u"Femenino"_s}, {u"otro"_s, u"Otro"_s}};
const AppDropdownItems kTiposContrato{{u"indefinido"_s, u"Indefinido"_s},
                                      {u"fijo"_s, u"Término fijo"_s},
                                      {u"obra_labor"_s, u"Obra o labor"_s},
                                      {u"prestacion_servicios"_s, u"Prest. servicios"_s},
                                      {u"aprendizaje"_s, u"Aprendizaje"_s}};
const AppDropdownItems kEstadosLaborales{{u"activo"_s, u"Activo"_s}, {u"suspendido"_s, u"Suspendido"_s},
                                         {u"retirado"_s, u"Retirado"_s}};
const AppDropdownItems kTiposCuenta{{u"ahorros"_s, u"Ahorros"_s}, {u"corriente"_s, u"Corriente"_s}};

// Same order as `kClavesAportes`. The accented title is why these are read with `fromUtf8`, while
// the plain ASCII keys can use `fromLatin1`.
const char *const kTitulosAportes[] = {"Aporta a salud (empleador)", "Aporta a pensión (empleador)", "Aporta ARL",
                                       "Aporta caja de compensación", "Aporta SENA", "Aporta ICBF"};

// A missing key, a value that is not text and an empty text all give none, so a place stored as ""
// goes back as null through `textoONulo`.
std::optional<QString> lugarDe(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    if (!v || !v->is_string() || v->get<std::string>().empty())
        return std::nullopt;
    return json::text(*v);
}

// Only none becomes null; a text that is present but empty would be sent as "".
Json textoONulo(const std::optional<QString> &t)
{
    return t ? Json(json::toStd(*t)) : Json(nullptr);
}

// Cuts blanks at both ends and leaves the inner ones: " Ana  María " is sent as "Ana  María". An
// input holding only blanks is sent as "", not as null.
Json recortado(const QString &t)
{
    return json::toStd(t.trimmed());
}

// The first test asks whether a choice exists, the second what it is. A stored false is a forced
// "never", quite different from none.
QString auxilioTexto(std::optional<bool> v)
{
    if (!v)
        return u"Automático (aplica si devenga ≤ 2 SMMLV)"_s;
    return *v ? u"Forzado: siempre aplica"_s : u"Forzado: nunca aplica"_s;
}

} // namespace

// Leaves two kinds of empty date apart: with nothing stored both members are empty, while a value
// that cannot be read leaves `valor` empty and `original` filled. `paraEnviar` depends on that
// difference.
FechaEmpleado FechaEmpleado::leer(const Json *v)
{
    FechaEmpleado f;
    if (!v || v->is_null())
        return f;
    // Kept before the type test, so that a number or any other value that is not text also
    // survives to the next save.
    f.original = *v;
    if (!v->is_string())
        return f;
    f.valor = iso8601::leer(json::text(*v));
    return f;
}

// None stands both for no date and for a stored value that cannot be read, so the input looks
// empty in either case. `campoFecha` compares against this result to tell whether the user changed
// anything.
std::optional<QDate> FechaEmpleado::dia() const
{
    if (!valor)
        return std::nullopt;
    return valor->local.date();
}

// Replaces the whole value, so the time and zone of the stored date go too. The old stored value
// is dropped with them and cannot come back in a later `paraEnviar`.
void FechaEmpleado::elegir(const QDate &d)
{
    valor = iso8601::Leida::delDia(d);
    original = nullptr;
}

// A date that could be read is written out again from `valor`; `original` matters only when
// `valor` is empty.
Json FechaEmpleado::paraEnviar() const
{
    if (!valor)
        return original;  // null, or a stored text this dialog cannot read
    return json::toStd(iso8601::escribir(*valor));
}

QString EmpleadoFormulario::textoSalario(Dinero salario)
{
    return moneda::formatoMilesEnteros(salario);
}

// Reads each field in the same way for a new and an existing employee, since a new one is read
// from an empty object. A value that is not a JSON object counts as no record, and the dialog then
// registers instead of editing.
EmpleadoFormulario EmpleadoFormulario::desde(const std::optional<Json> &empleado)
{
    EmpleadoFormulario f;
    // A named object because `e` is a reference to it or to the record, and has to stay valid for
    // the whole function.
    const Json vacio = Json::object();
    const Json &e = empleado && empleado->is_object() ? *empleado : vacio;
    if (empleado && empleado->is_object())
        f.empleado = e;
    f.nombres = json::str(e, "nombres");
    f.apellidos = json::str(e, "apellidos");
    f.numeroDocumento = json::str(e, "numero_documento");
    f.email = json::str(e, "email");
    f.celular = json::str(e, "celular");
    f.direccion = json::str(e, "direccion");
    f.cargo = json::str(e, "cargo");
    f.eps = json::str(e, "eps");
    f.afpPension = json::str(e, "afp_pension");
    f.arl = json::str(e, "arl");
    f.cajaCompensacion = json::str(e, "caja_compensacion");
    f.banco = json::str(e, "banco");
    f.numeroCuenta = json::str(e, "numero_cuenta");
    // The assignments overwrite the initialisers in the struct, so the fallbacks are repeated here
    // and must be kept equal to those in the header.
    f.tipoDocumento = json::str(e, "tipo_documento", u"CC"_s);
    f.genero = json::str(e, "genero", u"otro"_s);
    f.tipoContrato = json::str(e, "tipo_contrato", u"indefinido"_s);
    f.estadoLaboral = json::str(e, "estado_laboral", u"activo"_s);
    f.tipoCuenta = json::str(e, "tipo_cuenta", u"ahorros"_s);
    f.departamento = lugarDe(e, "departamento");
    f.ciudad = lugarDe(e, "ciudad");
    f.fechaNacimiento = FechaEmpleado::leer(json::find(e, "fecha_nacimiento"));
    f.fechaIngreso = FechaEmpleado::leer(json::find(e, "fecha_ingreso"));
    // Only a real boolean forces the allowance on or off; null, a missing key or another type
    // stays automatic.
    if (const Json *aux = json::find(e, "aplica_auxilio_transporte"); aux && aux->is_boolean())
        f.auxilioTransporte = aux->get<bool>();
    // A key the record lacks reads as true, and the next save sends that true explicitly.
    for (std::size_t i = 0; i < kClavesAportes.size(); ++i)
        f.aportes[i] = json::flag(e, kClavesAportes[i], true);
    // Copied as raw JSON, whatever its type, so an id the drop-down cannot offer still goes back
    // unchanged.
    if (const Json *sede = json::find(e, "id_sede"))
        f.idSede = *sede;
    f.esSupernumerario = json::flag(e, "es_supernumerario", false);
    const Json *salario = json::find(e, "salario_base");
    // Anything but a number is held as 0.0, so the input opens on 0 and an untouched save sends
    // zero.
    f._salarioGuardado = salario && salario->is_number() ? *salario : Json(0.0);
    // Both members get the same text on purpose: as long as they are equal, `cuerpo` takes the
    // salary as untouched.
    f.salario = f._salarioInicial = textoSalario(Dinero::fromJson(f._salarioGuardado).value_or(Dinero()));
    return f;
}

// These three are the only required values; the rest of the form may be empty and is still sent.
bool EmpleadoFormulario::completo() const
{
    return !nombres.trimmed().isEmpty() && !apellidos.trimmed().isEmpty() && !numeroDocumento.trimmed().isEmpty();
}

// Whether the salary was touched is decided by comparing texts. With 1300000.75 stored, the input
// opens on "1.300.000" and a save sends 1300000.75; typing "1.400.000" sends 1400000. Typing
// "1.300.000" back by hand counts as untouched and sends the cents again. A form not made by
// `desde` has a null stored salary and takes the typed text in every case.
Json EmpleadoFormulario::cuerpo(const Json &idNegocio, bool multisede) const
{
    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["nombres"] = recortado(nombres);
    b["apellidos"] = recortado(apellidos);
    b["tipo_documento"] = json::toStd(tipoDocumento);
    b["numero_documento"] = recortado(numeroDocumento);
    b["genero"] = json::toStd(genero);
    b["fecha_nacimiento"] = fechaNacimiento.paraEnviar();
    b["email"] = recortado(email);
    b["celular"] = recortado(celular);
    b["departamento"] = textoONulo(departamento);
    b["ciudad"] = textoONulo(ciudad);
    b["direccion"] = recortado(direccion);
    b["cargo"] = recortado(cargo);
    if (multisede) {
        b["id_sede"] = idSede;
        b["es_supernumerario"] = esSupernumerario;
    }
    b["tipo_contrato"] = json::toStd(tipoContrato);
    // A stored salary with cents opens cut to whole pesos; unless the user changes it, the stored
    // figure goes back, never the cut one.
    b["salario_base"] = salario == _salarioInicial && !_salarioGuardado.is_null() ? _salarioGuardado
                                                                                 : moneda::parseDineroOCero(salario).aJson();
    b["fecha_ingreso"] = fechaIngreso.paraEnviar();
    b["estado_laboral"] = json::toStd(estadoLaboral);
    b["eps"] = recortado(eps);
    b["afp_pension"] = recortado(afpPension);
    b["arl"] = recortado(arl);
    b["caja_compensacion"] = recortado(cajaCompensacion);
    b["banco"] = recortado(banco);
    b["tipo_cuenta"] = json::toStd(tipoCuenta);
    b["numero_cuenta"] = recortado(numeroCuenta);
    // Three outcomes: null for automatic, true for always and false for never.
    b["aplica_auxilio_transporte"] = auxilioTransporte ? Json(*auxilioTransporte) : Json(nullptr);
    for (std::size_t i = 0; i < kClavesAportes.size(); ++i)
        b[kClavesAportes[i]] = aportes[i];
    if (empleado) {
        // An edited record without an id still sends the key, with null.
        const Json *id = json::find(*empleado, "id_empleado");
        b["id_empleado"] = id ? *id : Json(nullptr);
    }
    return b;
}

namespace {

// A section's caption: a short bar in the accent colour before the upper-case title.
class BarraSeccion : public QWidget {
public:
    // A bare widget has no size hint of its own, so the row would have nothing to size the bar by
    // without a fixed size.
    BarraSeccion() { setFixedSize(3, 14); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The accent colour is looked up at each paint, so the bar follows a change of theme at
        // its next repaint. The radius of 1.5 is half the width of 3, which makes the ends fully
        // round.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(OrvaneColorsX::c(this).accent);
        p.drawRoundedRect(QRectF(rect()), 1.5, 1.5);
    }
};

QWidget *seccion(const QString &titulo)
{
    // The title takes the remaining width and may wrap, while the bar keeps its size and stays
    // centred beside it.
    auto *texto = new OrvaneLabel(titulo, AppType::label().withRole(&OrvaneColors::text2));
    texto->setWordWrap(true);
    return Row{align(new BarraSeccion, Qt::AlignVCenter), grow(texto)}.spacing(Metrics::kGapInline).margins({0, 6, 0, 0}).emerge();
}

// A title with an optional caption, and the control at the end of the row.
QWidget *filaInterruptor(const QString &titulo, OrvaneLabel *subtitulo, QWidget *control)
{
    // `subtitulo` may be null: the contribution rows pass none and show the title alone.
    auto *t = new OrvaneLabel(titulo, AppType::body());
    t->setWordWrap(true);
    return Row{grow(Column{t, subtitulo}.spacing(Metrics::kGapHair)), align(control, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRow)
        .emerge();
}

// What one open dialog holds: its working values and the fields that type into them.
struct DialogoEmpleado {
    // Its typed texts are those the dialog opened with until `leerTextos` runs; the chosen values
    // are current at any moment.
    EmpleadoFormulario f;
    // Written by `sede` and read at save time, where it decides whether the site keys are part of
    // the body.
    bool multisede = false;
    QPointer<AppState> state;
    // The widget the dialog was opened from. It can outlive the dialog, which makes it the
    // preferred context for the request.
    QPointer<QWidget> contexto;
    EmpleadoModal::OnSaved onSaved;
    // Turns null once the content is destroyed, which is how the save notices that the dialog has
    // gone.
    QPointer<QWidget> body;
    // The widgets belong to the dialog's widget tree; these guarded pointers only observe them and
    // turn null with them.
    QPointer<AppTextField> nombres, apellidos, numeroDocumento, email, celular, direccion, cargo, salario;
    QPointer<AppTextField> eps, afpPension, arl, cajaCompensacion, banco, numeroCuenta;
    QPointer<MunicipioDropdown> municipio;
};

// The one place where typed text reaches the form, so a new text input needs a pair here or what
// is typed in it is not sent. An input that does not exist leaves its form value as it was.
void leerTextos(DialogoEmpleado &d)
{
    const std::pair<QPointer<AppTextField> *, QString *> campos[] = {
        {&d.nombres, &d.f.nombres},       {&d.apellidos, &d.f.apellidos},   {&d.numeroDocumento, &d.f.numeroDocumento},
        {&d.email, &d.f.email},           {&d.celular, &d.f.celular},       {&d.direccion, &d.f.direccion},
        {&d.cargo, &d.f.cargo},           {&d.salario, &d.f.salario},       {&d.eps, &d.f.eps},
        {&d.afpPension, &d.f.afpPension}, {&d.arl, &d.f.arl},               {&d.cajaCompensacion, &d.f.cajaCompensacion},
        {&d.banco, &d.f.banco},           {&d.numeroCuenta, &d.f.numeroCuenta},
    };
    for (const auto &[campo, destino] : campos)
        if (*campo)
            *destino = (*campo)->text();
}

// A drop-down over one of the form's texts: a choice is kept and shown at once.
AppDropdownField *desplegable(const QString &etiqueta, const AppDropdownItems &opciones, const QVariant &valor,
                              std::function<void(const QVariant &)> alElegir, const char *nombre)
{
    // The callback has to exist before the field it updates, so it holds a shared slot that is
    // filled just after the constructor. The slot holds a guarded pointer, which owns nothing, so
    // field and callback do not keep each other alive.
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    auto *f = new AppDropdownField(etiqueta, valor, opciones, [campo, alElegir = std::move(alElegir)](const QVariant &v) {
        // The form takes the choice first and the field shows it afterwards.
        alElegir(v);
        if (*campo)
            (*campo)->setValue(v);
    });
    *campo = f;
    f->setObjectName(QString::fromLatin1(nombre));
    return f;
}

} // namespace

namespace {

using Dialogo = std::shared_ptr<DialogoEmpleado>;

// A text of the form chosen from a list.
std::function<void(const QVariant &)> eleccion(const Dialogo &d, QString EmpleadoFormulario::*destino)
{
    // A weak reference, so that a control does not keep the dialog's data alive; once the data is
    // gone a late choice does nothing. The member pointer lets one function serve each drop-down
    // that writes a plain text.
    const std::weak_ptr<DialogoEmpleado> debil = d;
    return [debil, destino](const QVariant &v) {
        if (const auto dd = debil.lock())
            dd->f.*destino = v.toString();
    };
}

AppDateField *campoFecha(const Dialogo &d, const QString &etiqueta, FechaEmpleado EmpleadoFormulario::*destino,
                         const char *nombre)
{
    const std::weak_ptr<DialogoEmpleado> debil = d;
    // Typed as dd/mm/aaaa or picked from the calendar, which opens on the date or on today.
    AppDateField::Options o;
    // A stored value that cannot be read opens as an empty input.
    o.value = (d->f.*destino).dia();
    o.firstDate = QDate(1950, 1, 1);
    // The first day of next year: on any day of 2025 the last date offered is 2026-01-01.
    o.lastDate = QDate(Clock::today().year() + 1, 1, 1);
    // With "2024-03-05T14:30:00" stored, leaving the input reports 2024-03-05 again and returns
    // early; going on to `elegir` would turn 14:30 into midnight. An unreadable stored value
    // reports none against none, so it is kept as well.
    auto *campo = new AppDateField(etiqueta, [debil, destino](std::optional<QDate> dia) {
        const auto dd = debil.lock();
        // Leaving the input reads it again: the same day keeps the stored value as it was.
        if (!dd || dia == (dd->f.*destino).dia())
            return;
        if (dia)
            (dd->f.*destino).elegir(*dia);
        else
            dd->f.*destino = FechaEmpleado{};  // the input emptied: no date
    }, o);
    campo->setObjectName(QString::fromLatin1(nombre));
    return campo;
}

QWidget *identidad(const Dialogo &d)
{
    const EmpleadoFormulario &f = d->f;
    // Each input is kept in `d` as it is made, since `leerTextos` finds it only there.
    d->nombres = campoDeFormulario(u"NOMBRES"_s, u"Nombres del empleado"_s, f.nombres, "nombres");
    d->apellidos = campoDeFormulario(u"APELLIDOS"_s, u"Apellidos del empleado"_s, f.apellidos, "apellidos");
    d->numeroDocumento = campoDeFormulario(u"N° DOCUMENTO"_s, u"12345678"_s, f.numeroDocumento, "numeroDocumento");
    // The document of an existing employee is not the dialog's to change.
    if (f.editando())
        d->numeroDocumento->setEnabled(false);
    // A disabled document input is still read at save time, so an edit sends the number along with
    // the rest.
    return Column{
        seccion(u"IDENTIDAD"_s),
        Row{grow(d->nombres.data()), grow(d->apellidos.data())},
        Row{grow(desplegable(u"TIPO DOC."_s, kTiposDocumento, f.tipoDocumento,
                             eleccion(d, &EmpleadoFormulario::tipoDocumento), "tipoDocumento")),
            grow(d->numeroDocumento.data())},
        Row{grow(desplegable(u"GÉNERO"_s, kGeneros, f.genero, eleccion(d, &EmpleadoFormulario::genero), "genero")),
            grow(campoFecha(d, u"FECHA NACIMIENTO"_s, &EmpleadoFormulario::fechaNacimiento, "fechaNacimiento"))},
    }
        .emerge();
}

QWidget *contacto(const Dialogo &d)
{
    const EmpleadoFormulario &f = d->f;
    const std::weak_ptr<DialogoEmpleado> debil = d;
    d->celular = campoDeFormulario(u"CELULAR"_s, u"300..."_s, f.celular, "celular", AppKeyboard::phone);
    d->email = campoDeFormulario(u"EMAIL"_s, u"empleado@empresa.com"_s, f.email, "email", AppKeyboard::email);
    // The form is changed before the widgets, so it already holds the new place when the
    // municipality list is switched.
    auto *departamento = new DepartamentoDropdown(f.departamento, [debil](const QString &nombre) {
        const auto dd = debil.lock();
        if (!dd)
            return;
        // Another department clears the municipality.
        dd->f.departamento = nombre;
        // A municipality belongs to its department; without this a save would send the old one
        // under the new department.
        dd->f.ciudad.reset();
        // The municipality drop-down is built after this one, so the pointer is looked up when the
        // choice is made and not captured here.
        if (dd->municipio) {
            dd->municipio->setDepartamento(nombre);
            dd->municipio->setMunicipio(std::nullopt);
        }
    });
    departamento->setObjectName(u"departamento"_s);
    // Starts from the stored department as well, because its list depends on it.
    d->municipio = new MunicipioDropdown(f.departamento, f.ciudad, [debil](const QString &nombre) {
        const auto dd = debil.lock();
        if (!dd)
            return;
        dd->f.ciudad = nombre;
        if (dd->municipio)
            dd->municipio->setMunicipio(nombre);
    });
    d->municipio->setObjectName(u"municipio"_s);
    d->direccion = campoDeFormulario(u"DIRECCIÓN"_s, u"Calle, número..."_s, f.direccion, "direccion");
    return Column{
        seccion(u"CONTACTO"_s),
        Row{grow(d->celular.data()), grow(d->email.data())},
        Row{grow(departamento), grow(d->municipio.data())},
        d->direccion.data(),
    }
        .emerge();
}

// The site and the supernumerary switch of a multi-site business, as the sites are.
QWidget *sede(const Dialogo &d, const SedeState &sedesNegocio)
{
    // Noted before the early return, so that a single-site business also sets the flag and
    // `cuerpo` leaves out both site keys.
    d->multisede = sedesNegocio.multisede;
    if (!d->multisede)
        return nullptr;
    const std::weak_ptr<DialogoEmpleado> debil = d;
    // The "no site" entry comes first and has its own key, which the callback below turns back
    // into null.
    AppDropdownItems sedes{{kSinSede, u"Sin asignar (sede principal)"_s}};
    // Active sites only, and of those only the ones with a readable integer id; the rest cannot be
    // picked.
    for (const Json &s : sedesNegocio.activas())
        if (const auto id = json::intId(s, "id_sede"))
            sedes.append({QVariant::fromValue<qint64>(*id), json::str(s, "nombre")});
    // A site the list does not offer (another kind of id, an inactive site) shows the hint and
    // stays until the user picks one.
    QVariant valor;
    // The value must have the type of the entries to be found among them. A null site selects the
    // "no site" entry and the number 7 becomes a 64-bit 7 like the listed ids, whereas the text
    // "7" stays text and counts as another kind of id.
    if (d->f.idSede.is_null())
        valor = kSinSede;
    else if (const auto id = d->f.idSede.is_number_integer() ? std::optional<qint64>(d->f.idSede.get<qint64>())
                                                             : std::nullopt)
        valor = QVariant::fromValue<qint64>(*id);
    else
        valor = json::text(d->f.idSede);
    auto *campo = desplegable(u"SEDE ASIGNADA"_s, sedes, valor, [debil](const QVariant &v) {
        // An id is compared as text, so 7 reads "7" and cannot be taken for the "no site" key.
        if (const auto dd = debil.lock())
            dd->f.idSede = v.toString() == kSinSede ? Json(nullptr) : Json(v.value<qint64>());
    }, "sedeAsignada");
    // Starts from the form, not from the record, so a choice already made is kept if the section
    // is built again.
    auto *interruptor = new AppSwitch(d->f.esSupernumerario, [debil](bool on) {
        if (const auto dd = debil.lock())
            dd->f.esSupernumerario = on;
    });
    interruptor->setObjectName(u"supernumerario"_s);
    // The visible title is a separate label, so the switch needs its own name for screen readers.
    interruptor->setAccessibleName(u"Supernumerario (opera en varias sedes)"_s);
    auto *nota = new OrvaneLabel(u"Puede abrir caja y vender en cualquier sede, no solo la asignada"_s, AppType::caption());
    nota->setWordWrap(true);
    return Column{campo, filaInterruptor(u"Supernumerario (opera en varias sedes)"_s, nota, interruptor)}.emerge();
}

QWidget *laboral(const Dialogo &d)
{
    const EmpleadoFormulario &f = d->f;
    d->cargo = campoDeFormulario(u"CARGO"_s, u"Cargo o puesto de trabajo"_s, f.cargo, "cargo");
    // The formatter works on the text as it is typed; the amount is worked out from that text only
    // in `cuerpo`.
    d->salario = campoDeFormulario(u"SALARIO BASE"_s, u"0"_s, f.salario, "salarioBase", AppKeyboard::number,
                                   {std::make_shared<moneda::MonedaInputFormatter>()});
    // `state` must be set before this runs, as it is dereferenced here. Unlike the other
    // callbacks, the site builder holds the dialog's data strongly; this makes no cycle, because
    // the data only observes its widgets.
    return Column{
        seccion(u"INFORMACIÓN LABORAL"_s),
        new SelectorSede(*d->state, [d](const SedeState &sedes) { return sede(d, sedes); }),
        Row{grow(d->cargo.data()), grow(desplegable(u"TIPO CONTRATO"_s, kTiposContrato, f.tipoContrato,
                                                    eleccion(d, &EmpleadoFormulario::tipoContrato), "tipoContrato"))},
        Row{grow(d->salario.data()),
            grow(campoFecha(d, u"FECHA INGRESO"_s, &EmpleadoFormulario::fechaIngreso, "fechaIngreso"))},
        desplegable(u"ESTADO LABORAL"_s, kEstadosLaborales, f.estadoLaboral,
                    eleccion(d, &EmpleadoFormulario::estadoLaboral), "estadoLaboral"),
    }
        .emerge();
}

QWidget *seguridadSocial(const Dialogo &d)
{
    // Nothing in this section is checked by `completo`; inputs left empty are sent as "".
    const EmpleadoFormulario &f = d->f;
    d->eps = campoDeFormulario(u"EPS"_s, u"Salud"_s, f.eps, "eps");
    d->afpPension = campoDeFormulario(u"FONDO PENSIÓN"_s, u"AFP"_s, f.afpPension, "afpPension");
    d->arl = campoDeFormulario(u"ARL"_s, u"Riesgos"_s, f.arl, "arl");
    d->cajaCompensacion = campoDeFormulario(u"CAJA COMPENSACIÓN"_s, u"Caja"_s, f.cajaCompensacion, "cajaCompensacion");
    d->banco = campoDeFormulario(u"BANCO"_s, u"Banco"_s, f.banco, "banco");
    // The numeric keyboard does not make it a number: the account is kept and sent as text, so
    // "00123" keeps its zeros.
    d->numeroCuenta = campoDeFormulario(u"N° CUENTA"_s, u"Número de cuenta"_s, f.numeroCuenta, "numeroCuenta",
                                        AppKeyboard::number);
    return Column{
        seccion(u"SEGURIDAD SOCIAL Y PAGO  ·  opcional (requerido para nómina)"_s),
        Row{grow(d->eps.data()), grow(d->afpPension.data())},
        Row{grow(d->arl.data()), grow(d->cajaCompensacion.data())},
        Row{grow(d->banco.data()), grow(desplegable(u"TIPO CUENTA"_s, kTiposCuenta, f.tipoCuenta,
                                                    eleccion(d, &EmpleadoFormulario::tipoCuenta), "tipoCuenta"))},
        d->numeroCuenta.data(),
    }
        .emerge();
}

QWidget *parafiscales(const Dialogo &d)
{
    const std::weak_ptr<DialogoEmpleado> debil = d;
    auto *estadoAuxilio = new OrvaneLabel(auxilioTexto(d->f.auxilioTransporte), AppType::caption());
    estadoAuxilio->setObjectName(u"estadoAuxilio"_s);
    estadoAuxilio->setWordWrap(true);
    auto *casilla = new CasillaTresEstados(d->f.auxilioTransporte);
    casilla->setObjectName(u"auxilioTransporte"_s);
    casilla->setAccessibleName(u"Auxilio de transporte"_s);
    // The caption is a separate widget and might be destroyed before the checkbox, hence the
    // guard.
    QPointer<OrvaneLabel> guardia(estadoAuxilio);
    // The checkbox is also the context of the connection, so the connection ends with it and the
    // raw pointer in the lambda stays valid. The state is read through `valor` because the form
    // needs none, true or false.
    QObject::connect(casilla, &QCheckBox::stateChanged, casilla, [debil, guardia, casilla] {
        const std::optional<bool> v = casilla->valor();
        if (const auto dd = debil.lock())
            dd->f.auxilioTransporte = v;
        if (guardia)
            guardia->setText(auxilioTexto(v));
    });
    // A named column, since the contribution rows are added one at a time before it is turned into
    // a widget.
    Column columna{seccion(u"PARAFISCALES  ·  aplican por defecto en cada liquidación de nómina"_s),
                   filaInterruptor(u"Auxilio de transporte"_s, estadoAuxilio, casilla)};
    for (std::size_t i = 0; i < EmpleadoFormulario::kClavesAportes.size(); ++i) {
        // The index is captured by value; a reference would outlive the loop variable it points
        // to.
        auto *interruptor = new AppSwitch(d->f.aportes[i], [debil, i](bool on) {
            if (const auto dd = debil.lock())
                dd->f.aportes[i] = on;
        });
        interruptor->setObjectName(QString::fromLatin1(EmpleadoFormulario::kClavesAportes[i]));
        interruptor->setAccessibleName(QString::fromUtf8(kTitulosAportes[i]));
        columna.add(filaInterruptor(QString::fromUtf8(kTitulosAportes[i]), nullptr, interruptor));
    }
    return columna.emerge();
}

// `d` is taken by value so that the coroutine has its own share of the data. The form and the
// callback are needed after the wait, when the dialog and its other references may be gone.
QCoro::Task<> guardarEmpleado(Dialogo d)
{
    QPointer<QWidget> body = d->body;
    // Without the content or the application state there is nothing to read or send, so the save
    // ends silently.
    if (!body || !d->state)
        co_return;
    // Must come before the check, which would otherwise judge the texts the dialog opened with.
    leerTextos(*d);
    if (!d->f.completo()) {
        OrvaneToast::warning(body, u"Nombres, apellidos y documento son obligatorios"_s);
        co_return;
    }
    const std::optional<qint64> idNegocio = d->state->read<AuthNotifier>().idNegocio();
    // A fixed copy of the form: what the user types while the request is running changes neither
    // what is sent nor what the callback gets. Without a business in the session, its id is sent
    // as null.
    const Json cuerpo = d->f.cuerpo(idNegocio ? Json(*idNegocio) : Json(nullptr), d->multisede);
    // Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(body).sinAvisoDeExito().conTextoFallo(u"Error al guardar"_s).conFalloEn(
        [body](const QString &mensaje) {
            // The failure may arrive after the content has been destroyed, and then no toast is
            // shown.
            if (body)
                OrvaneToast::error(body, mensaje);
        });
    QCoro::Task<Resultado<Json>> envio = EmpleadoService::saveEmpleado(cuerpo);
    // The register learns of a save even when its answer comes after the dialog was closed.
    QWidget *contexto = d->contexto ? d->contexto.data() : body.data();
    // The result itself may be empty, so it is tested before its status. The callback gets the
    // body that was sent, not the server's answer, so after registering a new employee it carries
    // no `id_empleado`.
    const auto r = co_await solicitud::enviar(contexto, std::move(envio), std::move(opciones));
    if (r && r->ok() && d->onSaved)
        d->onSaved(cuerpo);
}

} // namespace

// Sets `state` and fills the form before building any section, because the builders read both.
void EmpleadoModal::show(QWidget *context, std::optional<Json> empleado, OnSaved onSaved, AppState &state)
{
    auto d = std::make_shared<DialogoEmpleado>();
    d->state = &state;
    d->contexto = context;
    d->onSaved = std::move(onSaved);
    d->f = EmpleadoFormulario::desde(empleado);

    auto *body = new QWidget;
    body->setObjectName(u"empleadoModal"_s);
    d->body = body;
    // Building the sections also fills the input pointers in `d`, in the order shown on screen.
    Column{identidad(d), contacto(d), laboral(d), seguridadSocial(d), parafiscales(d)}
        .spacing(Metrics::kGapSection)
        .attachTo(body);

    // Any record passed as an object counts as editing, including a copy made to reactivate
    // someone. It also guards the subtitle below, which dereferences the record.
    const bool editando = d->f.editando();
    // The save action holds the data strongly. Most controls hold it weakly, so this reference is
    // what keeps their choices from being lost while the dialog is open.
    mostrarDialogoFormulario(
        body, context,
        {.titulo = editando ? u"Editar empleado"_s : u"Nuevo empleado"_s,
         .subtitulo = editando ? json::str(*d->f.empleado, "nombre_completo") : u"Registrar persona en el módulo de personal"_s,
         .ancho = 620,
         .textoGuardar = editando ? u"Guardar"_s : u"Registrar"_s,
         .iconoGuardar = kGuardarEmpleado,
         .guardar = [d] { return guardarEmpleado(d); },
         .nombre = u"Empleado"_s});
}
