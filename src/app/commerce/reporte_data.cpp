#include "reporte_data.h"

using namespace Qt::StringLiterals;

namespace {

// The text of a scalar that may be missing or null.
std::optional<QString> textoOpcionalReporte(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    if (v->is_object() || v->is_array())
        throw ReporteInvalido(std::string(key) + " no es un valor simple");
    return json::text(*v);
}

// An array of objects; missing or null counts as empty.
QList<Json> objetos(const Json &obj, std::string_view key)
{
    QList<Json> out;
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return out;
    if (!v->is_array())
        throw ReporteInvalido(std::string(key) + " no es una lista");
    for (const Json &e : *v) {
        if (!e.is_object())
            throw ReporteInvalido(std::string(key) + " contiene un elemento que no es un objeto");
        out.append(e);
    }
    return out;
}

Json objeto(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return Json::object();
    if (!v->is_object())
        throw ReporteInvalido(std::string(key) + " no es un objeto");
    return *v;
}

} // namespace

ReporteColumna ReporteColumna::fromJson(const Json &json)
{
    ReporteColumna c;
    c.clave = textoOpcionalReporte(json, "clave").value_or(QString());
    c.etiqueta = textoOpcionalReporte(json, "etiqueta").value_or(QString());
    c.tipo = textoOpcionalReporte(json, "tipo").value_or(u"texto"_s);
    c.alinear = textoOpcionalReporte(json, "alinear").value_or(u"izq"_s);
    return c;
}

ReporteData ReporteData::fromJson(const Json &json)
{
    if (!json.is_object())
        throw ReporteInvalido("el reporte no es un objeto");
    ReporteData r;
    r.titulo = textoOpcionalReporte(json, "titulo").value_or(u"Reporte"_s);
    r.subtitulo = textoOpcionalReporte(json, "subtitulo");
    const Json *periodo = json::find(json, "periodo");
    if (periodo && !periodo->is_null()) {
        if (!periodo->is_object())
            throw ReporteInvalido("periodo no es un objeto");
        r.desde = textoOpcionalReporte(*periodo, "desde");
        r.hasta = textoOpcionalReporte(*periodo, "hasta");
    }
    for (const Json &c : objetos(json, "columnas"))
        r.columnas.append(ReporteColumna::fromJson(c));
    r.filas = objetos(json, "filas");
    r.totales = objeto(json, "totales");
    r.meta = objeto(json, "meta");
    return r;
}
