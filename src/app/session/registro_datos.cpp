/*
 * Holds the rules of the registration wizard apart from its widgets: the choices offered, the
 * fields each step requires, the formatting of identity numbers and the conversion of the raw form
 * values into the record to send. faltaEnPaso checks a step against the table in requisitos and
 * returns that step's message if something is missing. datosRegistro does no checking of its own,
 * it trims and fills in defaults, so the steps should be checked before it is called. The option
 * lists are built on first use and returned by reference.
 */
#include "session/registro_datos.h"

#include "kit/format/moneda.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace registro {

namespace {

// Only the characters 0 to 9 count, so dots, spaces, hyphens and digits of other scripts are
// dropped. Digits beyond the maximum are cut off without notice, so a caller that must detect an
// excess has to ask for one more than it accepts.
QString soloDigitos(const QString &texto, int maximo)
{
    QString d;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9') {
            if (d.size() == maximo)
                break;
            d += c;
        }
    }
    return d;
}

} // namespace

const Opciones &tiposPersona()
{
    static const Opciones o{{u"juridica"_s, u"Empresa (NIT)"_s}, {u"natural"_s, u"Persona (CC)"_s}};
    return o;
}

// The first text of a pair is the code, the second the label. descripcionTipoNegocio compares with
// these same codes, so a code added here needs a branch there or its description stays empty.
const Opciones &tiposNegocio()
{
    static const Opciones o{{u"comercio"_s, u"Comercio"_s},
                            {u"servicios"_s, u"Servicios"_s},
                            {u"comercio_servicios"_s, u"Comercio y Servicios"_s},
                            {u"restaurante"_s, u"Restaurante"_s}};
    return o;
}

const QList<QPair<int, QString>> &numerosSedes()
{
    static const QList<QPair<int, QString>> o = [] {
        // The single site has its own wording; the loop adds 2 to 10, which makes ten entries with
        // the number itself as the value.
        QList<QPair<int, QString>> l{{1, u"1 — Una sola sede"_s}};
        for (int n = 2; n <= 10; ++n)
            l.append({n, QString::number(n) + u" sedes"_s});
        return l;
    }();
    return o;
}

const Opciones &tiposDocumento()
{
    static const Opciones o{{u"CC"_s, u"C.C."_s},
                            {u"CE"_s, u"C.E."_s},
                            {u"TI"_s, u"T.I."_s},
                            {u"PEP"_s, u"PEP"_s},
                            {u"PA"_s, u"Pasaporte"_s}};
    return o;
}

const Opciones &generos()
{
    static const Opciones o{{u"femenino"_s, u"Femenino"_s}, {u"masculino"_s, u"Masculino"_s}, {u"otro"_s, u"Otro"_s}};
    return o;
}

const Opciones &tiposContrato()
{
    static const Opciones o{{u"indefinido"_s, u"Indefinido"_s},
                            {u"fijo"_s, u"Término fijo"_s},
                            {u"obra_labor"_s, u"Obra o labor"_s},
                            {u"prestacion_servicios"_s, u"Prest. servicios"_s},
                            {u"aprendizaje"_s, u"Aprendizaje"_s}};
    return o;
}

const Opciones &tiposCuenta()
{
    static const Opciones o{{u"ahorros"_s, u"Ahorros"_s}, {u"corriente"_s, u"Corriente"_s}};
    return o;
}

// No choice and an unknown code both give an empty text, so the caller needs no separate case for
// them.
QString descripcionTipoNegocio(const std::optional<QString> &tipo)
{
    if (!tipo)
        return {};
    if (*tipo == u"comercio"_s)
        return u"Vende productos: mercancía que se compra, se almacena y se despacha. Ferreterías, tiendas, "
               u"distribuidoras, papelerías."_s;
    if (*tipo == u"servicios"_s)
        return u"Vende trabajo: se agenda, se ejecuta y se factura. Talleres, salones de belleza, consultorios, "
               u"mantenimiento técnico."_s;
    if (*tipo == u"comercio_servicios"_s)
        return u"Las dos cosas a la vez: vende mercancía y además presta servicios sobre ella. Talleres con "
               u"repuestos, tiendas con instalación."_s;
    if (*tipo == u"restaurante"_s)
        return u"Atiende en salón: mesas, cuentas abiertas, comandas a cocina, para llevar y domicilio. "
               u"Restaurantes, bares, cafeterías, comidas rápidas."_s;
    return {};
}

const RequisitosPaso &requisitos(int paso)
{
    using V = RegistroValores;
    // Each entry lists pointers to text members, pointers to optional choices and the message for
    // the step. Making another field required takes only its pointer here, as faltaEnPaso walks
    // both lists.
    static const RequisitosPaso pasos[] = {
        // Department and municipality are required although their captions carry no asterisk;
        // the phone and the number of sites are not checked.
        {{&V::nombreNegocio, &V::nit, &V::emailNegocio, &V::direccion},
         {&V::departamento, &V::municipio, &V::tipoNegocio},
         u"Por favor completa todos los datos del negocio"_s},
        // The document type always has a value.
        {{&V::nombres, &V::apellidos, &V::numeroDocumento, &V::email, &V::celular},
         {&V::genero},
         u"Por favor completa los datos del propietario"_s},
        {{&V::username, &V::password}, {}, u"Usuario y contraseña son obligatorios"_s},
    };
    // An index outside the table uses the nearest step: -1 reads step 0 and 5 reads step 2.
    return pasos[std::clamp(paso, 0, 2)];
}

std::optional<QString> faltaEnPaso(const RegistroValores &v, int paso)
{
    const RequisitosPaso &r = requisitos(paso);
    // A text of blanks alone counts as missing, also for the password, while a choice only needs
    // to hold a value. The last step has no choices, and all_of over an empty list is true, so its
    // two texts decide.
    const bool completo = std::all_of(r.textos.begin(), r.textos.end(),
                                      [&](QString RegistroValores::*t) { return !(v.*t).trimmed().isEmpty(); })
                          && std::all_of(r.elecciones.begin(), r.elecciones.end(),
                                         [&](std::optional<QString> RegistroValores::*e) { return (v.*e).has_value(); });
    if (completo)
        return std::nullopt;
    // There is one message for the whole step; it does not tell which field is missing.
    return r.aviso;
}

QString formatearNit(const QString &texto)
{
    const QString d = soloDigitos(texto, 10);
    // The hyphen appears only with the tenth digit: "900.123.456-7" becomes "900123456-7", and
    // nine digits stay plain. Formatting a finished result again gives the same text, because its
    // hyphen is stripped and put back.
    if (d.size() == 10)
        return d.left(9) + u'-' + d.right(1);
    return d;
}

std::optional<QString> formatearCedula(const QString &texto)
{
    // Asks for 11 digits although 10 is the limit, so that an eleventh can be seen and answered
    // with no value instead of being cut off silently.
    const QString d = soloDigitos(texto, 11);
    if (d.size() > 10)
        return std::nullopt;
    return d;
}

DatosRegistro datosRegistro(const RegistroValores &v)
{
    // A chosen day becomes midnight in local time; a missing date stays missing.
    const auto fecha = [](const std::optional<QDate> &d) -> std::optional<QDateTime> {
        if (!d)
            return std::nullopt;
        return QDateTime(*d, QTime(0, 0));
    };
    DatosRegistro d;
    d.tipoPersona = v.tipoPersona;
    d.nombreNegocio = v.nombreNegocio.trimmed();
    d.nit = v.nit.trimmed();
    d.emailNegocio = v.emailNegocio.trimmed();
    d.telefonoNegocio = v.telefonoNegocio.trimmed();
    d.direccion = v.direccion.trimmed();
    // The business's choices become empty texts when unset, while the employee's city and
    // department below are passed on as they are.
    d.ciudad = v.municipio.value_or(QString());
    d.departamento = v.departamento.value_or(QString());
    d.sector = v.tipoNegocio.value_or(QString());
    // Both fields carry the same business-type code, so this line has to follow the one that sets
    // the sector.
    d.negocioModo = d.sector;
    d.numSedes = v.numSedes;
    d.nombres = v.nombres.trimmed();
    d.apellidos = v.apellidos.trimmed();
    d.tipoDocumento = v.tipoDocumento;
    d.numeroDocumento = v.numeroDocumento.trimmed();
    d.genero = v.genero.value_or(QString());
    d.fechaNacimiento = fecha(v.fechaNacimiento);
    d.email = v.email.trimmed();
    d.celular = v.celular.trimmed();
    d.direccionEmpleado = v.direccionEmpleado.trimmed();
    d.ciudadEmpleado = v.municipioEmpleado;
    d.departamentoEmpleado = v.departamentoEmpleado;
    // A blank position, also one of spaces only, is registered as "Administrador".
    d.cargo = v.cargo.trimmed().isEmpty() ? u"Administrador"_s : v.cargo.trimmed();
    d.tipoContrato = v.tipoContrato;
    d.salarioBase = moneda::parseDineroOCero(v.salarioBase);
    d.fechaIngreso = fecha(v.fechaIngreso);
    d.eps = v.eps.trimmed();
    d.afpPension = v.afpPension.trimmed();
    d.arl = v.arl.trimmed();
    d.cajaCompensacion = v.cajaCompensacion.trimmed();
    d.banco = v.banco.trimmed();
    d.tipoCuenta = v.tipoCuenta;
    d.numeroCuenta = v.numeroCuenta.trimmed();
    d.username = v.username.trimmed();
    // Passwords go exactly as typed, as at sign-in.
    d.password = v.password;
    d.aceptaLegal = v.aceptaLegal;
    return d;
}

} // namespace registro

std::optional<TextEditValue> NitFormatter::formatear(const TextEditValue &nuevo) const
{
    // Reformats the whole text after an edit and puts the cursor at its end, since an added or
    // removed hyphen shifts positions. It always returns a value, even for a text without digits,
    // which becomes empty.
    const QString texto = registro::formatearNit(nuevo.text);
    return TextEditValue{texto, int(texto.size())};
}
