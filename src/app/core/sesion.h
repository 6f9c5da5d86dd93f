#pragma once
// The signed-in session, read once from the session object the server sent (the `usuario` map
// of sign-in and verification, or the console's impersonation session). The session provider
// keeps it beside the object itself; everything derived from the session (the permission rule,
// the business mode, the user's site, the business identity on documents) reads these fields
// instead of the JSON.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ORVANE_APP_EXPORT Sesion {
    Json datos = Json::object();           // the session object, exactly as sent

    std::optional<qint64> idNegocio;       // only a JSON integer: it goes into request paths
    std::optional<qint64> idUsuario;       // only a JSON integer
    std::optional<qint64> idSede;          // the user's own site; numeric text is read as one
    QString rol;                           // `rol`, lower-cased; "" without one
    QString nombreCompleto;                // "Usuario" without one
    QString genero;                        // lower-cased; "otro" without one

    // `permisos`: present when it is a map ("permission data"); the flags count only as JSON true.
    bool permisosCargados = false;
    bool esSuperusuario = false;
    bool esAdmin = false;                  // `es_admin`, or the role "administrador"
    QStringList secciones;                 // the section keys the user may enter
    QMap<QString, QStringList> permisos;   // module key → allowed actions

    bool esSupernumerario = false;
    bool esImpersonado = false;
    bool debeCambiarPassword = false;

    QString nombreNegocio;
    QString nit;
    QString direccionNegocio;
    QString telefonoNegocio;

    // `ajustes_operativos` when it is a map, else an empty map, and the settings read from it.
    Json ajustesOperativos = Json::object();
    QString modo = QStringLiteral("comercio");  // a valid business mode; "comercio" otherwise
    bool inventarioPermitirNegativo = false;
    QString docPieLegal;

    static Sesion leer(const Json &datos);

    bool operator==(const Sesion &) const = default;
};
