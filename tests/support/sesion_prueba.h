#pragma once
// A signed-in user's session object, as the service sends it on sign-in, built from what the test
// states. What the options leave out stays out of the object: no `rol`, no business name, and no
// `permisos` map at all unless one of its fields is given (a session whose permission data never
// came).
//
//   state->read<AuthNotifier>().setState(sesionPrueba({.rol = "Cajero", .admin = false,
//                                                      .secciones = {"INICIO", "VENTAS"}}));
//   sesionPrueba({.negocio = 2, .modo = "restaurante", .acciones = {{"COCINA", {"ver"}}}});
#include "core/json.h"

#include <optional>
#include <string>
#include <vector>

struct OpcionesSesion {
    std::optional<qint64> negocio = 5;  // `id_negocio`
    std::optional<qint64> usuario = 9;  // `id_usuario`
    std::string rol;                    // empty: none
    std::string nombre;                 // `nombre_completo`; empty: none
    std::string nombreNegocio;          // `nombre_negocio`; empty: none
    std::string modo;                   // the business mode among the operational settings; empty: none
    // The permission map: written when any of these is given, with `es_superusuario` false.
    std::optional<bool> admin;          // `es_admin`
    std::vector<std::string> secciones; // the sections the user may enter
    Json acciones;                      // module → allowed actions; null: no such map
    Json ajustes = Json::object();      // more operational settings
    Json extra = Json::object();        // any other field of the session (`nit`, `id_sede`…)
};

Json sesionPrueba(const OpcionesSesion &opciones = {});
