/*
 * Builds the session object in layers, with the free `extra` fields written last so that they win
 * over what the other options gave.
 */
#include "support/sesion_prueba.h"

Json sesionPrueba(const OpcionesSesion &o)
{
    Json s = Json::object();
    if (o.negocio)
        s["id_negocio"] = *o.negocio;
    if (o.usuario)
        s["id_usuario"] = *o.usuario;
    const std::pair<const char *, const std::string &> textos[] = {
        {"rol", o.rol}, {"nombre_completo", o.nombre}, {"nombre_negocio", o.nombreNegocio}};
    for (const auto &[clave, valor] : textos)
        if (!valor.empty())
            s[clave] = valor;

    // `admin` counts when it is given, not when it is true: `.admin = false` alone still writes
    // the map.
    if (o.admin || !o.secciones.empty() || !o.acciones.is_null()) {
        Json permisos{{"es_admin", o.admin.value_or(false)}, {"es_superusuario", false}};
        if (!o.secciones.empty())
            permisos["secciones"] = o.secciones;
        if (!o.acciones.is_null())
            permisos["permisos"] = o.acciones;
        s["permisos"] = std::move(permisos);
    }

    Json ajustes = o.ajustes;
    if (!o.modo.empty())
        ajustes["negocio_modo"] = o.modo;
    if (!ajustes.empty())
        s["ajustes_operativos"] = std::move(ajustes);

    // Merges at the top level only: a `permisos` in `extra` replaces the whole map built above.
    s.update(o.extra);
    return s;
}
