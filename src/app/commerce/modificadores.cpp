/*
 * Reads the flags and limits of a modifier record, builds the JSON bodies that create or edit one,
 * and turns a price delta into display text. The functions share no state. A delta's sign travels
 * apart from its typed amount: the body builder applies it, and the edit text leaves it out again.
 */
#include "modificadores.h"

#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace modificadores {

bool estaActivo(const Json &registro)
{
    const Json *v = json::find(registro, "activo");
    // A missing, null or non-boolean value leaves the record active; even the text "false" does.
    return !(v && v->is_boolean() && !v->get<bool>());
}

bool esObligatorio(const Json &grupo)
{
    return json::isTrue(grupo, "obligatorio") || json::integer(grupo, "min_selecciones") >= 1;
}

bool esSeleccionUnica(const Json &grupo)
{
    const Json *v = json::find(grupo, "max_selecciones");
    // The fallback of -1 cannot be mistaken for the 1 that means single choice.
    return v && !v->is_null() && json::integer(grupo, "max_selecciones", -1) == 1;
}

Json cuerpoGrupo(const QString &nombre, bool obligatorio, bool seleccionUnica, std::optional<bool> activo)
{
    Json body = Json::object();
    body["nombre"] = json::toStd(nombre.trimmed());
    body["min_selecciones"] = obligatorio ? 1 : 0;
    body["max_selecciones"] = seleccionUnica ? Json(1) : Json(nullptr);
    body["obligatorio"] = obligatorio;
    if (activo)
        body["activo"] = *activo;
    return body;
}

Json cuerpoOpcion(const QString &nombre, const QString &deltaTexto, bool restar, std::optional<bool> activo)
{
    const Dinero valor = moneda::parseDineroOCero(deltaTexto);
    Json body = Json::object();
    // With `restar` set, a typed "2.000" goes out as -2000; the field itself carries no minus.
    body["nombre"] = json::toStd(nombre.trimmed());
    // Written as a real here; the request goes out with whole pesos as integers.
    body["delta_precio"] = (restar ? -valor : valor).aReal();
    if (activo)
        body["activo"] = *activo;
    return body;
}

QString textoDelta(const Json &opcion)
{
    const Dinero delta = Dinero::de(opcion, "delta_precio");
    if (delta.esCero())
        return {};
    // The sign is dropped, so -2000 gives "2.000" and the caller has to show the subtraction
    // separately.
    return moneda::formatoMiles(delta.abs().redondeado(Dinero::Unidad::peso));
}

QString textoFilaOpcion(const Json &opcion)
{
    QString texto = json::str(opcion, "nombre");
    const Dinero delta = Dinero::de(opcion, "delta_precio");
    if (!delta.esCero())
        texto += u"  ("_s + (delta > 0 ? u"+"_s : u"-"_s) + moneda::formatoMoneda(delta.abs()) + u")"_s;
    if (!estaActivo(opcion))
        texto += u" · inactiva"_s;
    return texto;
}

} // namespace modificadores
