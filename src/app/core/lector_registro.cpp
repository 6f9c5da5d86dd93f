/*
 * Each getter looks a key up in the record held by reference and converts it through the json
 * readers or Dinero. When a figure or list getter such as entero, dineroSiHay or lista refuses a
 * value, it clears _legible and still returns a default or nothing, so a caller can read the
 * fields in a row and check legible() once at the end. No read sets the flag back to true. The
 * OTexto getters leave it alone.
 */
#include "lector_registro.h"

namespace {

const Json &listaVacia()
{
    // lista returns a reference, so the empty list must outlive the call; one shared static serves
    // every reader.
    static const Json vacia = Json::array();
    return vacia;
}

} // namespace

// Neither the record nor `comunes` is copied, so both must outlive the reader. A record that is
// not an object starts out unreadable.
LectorRegistro::LectorRegistro(const Json &registro, TextosRepetidos *comunes)
    : _registro(registro)
    , _comunes(comunes)
    , _legible(registro.is_object())
{
}

bool LectorRegistro::hay(std::string_view clave) const
{
    const Json *v = json::find(_registro, clave);
    return v && !v->is_null();
}

QString LectorRegistro::texto(std::string_view clave, const QString &siFalta) const
{
    return hay(clave) ? compartido(json::str(_registro, clave, siFalta)) : siFalta;
}

std::optional<QString> LectorRegistro::textoSiHay(std::string_view clave) const
{
    return hay(clave) ? std::optional<QString>(compartido(json::str(_registro, clave))) : std::nullopt;
}

std::optional<qint64> LectorRegistro::id(std::string_view clave) const
{
    return json::intId(_registro, clave);
}

bool LectorRegistro::verdadero(std::string_view clave) const
{
    return json::isTrue(_registro, clave);
}

qint64 LectorRegistro::entero(std::string_view clave, qint64 siFalta)
{
    const std::optional<qint64> v = json::leerEntero(_registro, clave, siFalta);
    if (!v)
        _legible = false;
    return v.value_or(siFalta);
}

double LectorRegistro::cifra(std::string_view clave, double siFalta)
{
    const std::optional<double> v = json::leerNumero(_registro, clave, siFalta);
    if (!v)
        _legible = false;
    return v.value_or(siFalta);
}

std::optional<qint64> LectorRegistro::enteroSiHay(std::string_view clave)
{
    // leerEntero alone gives 0 for a missing key, which would look like a 0 that was sent.
    if (!hay(clave))
        return std::nullopt;
    const std::optional<qint64> v = json::leerEntero(_registro, clave);
    if (!v)
        _legible = false;
    return v;
}

std::optional<double> LectorRegistro::cifraSiHay(std::string_view clave)
{
    if (!hay(clave))
        return std::nullopt;
    const std::optional<double> v = json::leerNumero(_registro, clave);
    if (!v)
        _legible = false;
    return v;
}

Dinero LectorRegistro::dinero(std::string_view clave, Dinero siFalta)
{
    const std::optional<Dinero> v = Dinero::leer(_registro, clave, siFalta);
    if (!v)
        _legible = false;
    return v.value_or(siFalta);
}

std::optional<Dinero> LectorRegistro::dineroSiHay(std::string_view clave)
{
    if (!hay(clave))
        return std::nullopt;
    const std::optional<Dinero> v = Dinero::leer(_registro, clave);
    if (!v)
        _legible = false;
    return v;
}

std::optional<qint64> LectorRegistro::enteroOTexto(std::string_view clave, qint64 siFalta) const
{
    return json::leerEnteroOTexto(_registro, clave, siFalta);
}

std::optional<double> LectorRegistro::cifraOTexto(std::string_view clave, double siFalta) const
{
    return json::leerNumeroOTexto(_registro, clave, siFalta);
}

std::optional<Dinero> LectorRegistro::dineroOTexto(std::string_view clave, Dinero siFalta) const
{
    const Json *v = json::find(_registro, clave);
    // Only text takes the second path: "25000" is read as 25000.0 and goes through Dinero::deReal.
    // Numbers, missing and null keys stay with Dinero::leer, which gets siFalta.
    if (!v || !v->is_string())
        return Dinero::leer(_registro, clave, siFalta);
    const std::optional<double> d = json::leerNumeroOTexto(_registro, clave);
    return d ? Dinero::deReal(*d) : std::nullopt;
}

const Json &LectorRegistro::lista(std::string_view clave)
{
    const Json *v = json::find(_registro, clave);
    if (!v || v->is_null())
        return listaVacia();
    if (!v->is_array()) {
        _legible = false;
        return listaVacia();
    }
    return *v;
}

QStringList LectorRegistro::textos(std::string_view clave)
{
    QStringList salida;
    // An element with no text form, such as null, adds an empty text, so positions match the list.
    for (const Json &t : lista(clave))
        salida << compartido(json::text(t));
    return salida;
}
