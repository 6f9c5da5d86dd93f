#pragma once
// The dialog that creates a custom role or edits one: its name, an optional description and its
// permissions, one row per catalogue section with the actions "ver", "crear", "editar" and
// "eliminar" as switchable chips, under the catalogue's groups. Permissions of sections the
// dialog does not show (another business mode's) are sent back as they came.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class AppState;
class QWidget;

// What a role may do, section by section, in the order the sections and actions were added.
class ORVANE_APP_EXPORT SeleccionPermisos {
public:
    // From a role's `permisos` (a null list is an empty set; other sections kept as they are).
    static SeleccionPermisos de(const Json &permisos);

    bool tiene(const QString &codigo, const QString &accion) const;
    // Viewing off takes every action of the section off; any other action on also grants viewing;
    // off, it leaves viewing on. A section left with nothing is dropped.
    void toggle(const QString &codigo, const QString &accion);
    // Section code → its actions, for the sections that hold any.
    Json permisos() const;

private:
    QList<QPair<QString, QStringList>> _secciones;
};

// One band of the permission box: a group name and its sections, in catalogue order.
struct ORVANE_APP_EXPORT GrupoPermisos {
    QString nombre;
    QList<Json> secciones;
};

class ORVANE_APP_EXPORT RolModal {
public:
    RolModal() = delete;

    using OnSaved = std::function<void()>;

    // The groups of a catalogue list, in order of first appearance ("OTROS" for a section without
    // a group).
    static QList<GrupoPermisos> grupos(const Json &catalogo);
    // The chips of a section: those of "ver", "crear", "editar", "eliminar", in that order, that
    // its `acciones` lists.
    static QStringList chips(const Json &seccion);
    // The chip label of an action ("Ver", "Crear"...).
    static QString etiquetaAccion(const QString &accion);
    // The request body: `id_negocio`, the name and the description trimmed, and the permissions.
    // None (with the warning to show) when the name is blank.
    static Json cuerpo(const Json &idNegocio, const QString &nombre, const QString &descripcion,
                       const SeleccionPermisos &seleccion);

    // Opens the dialog over the window of `context` and returns at once. `catalogo` holds the
    // sections to show (the business mode's); `rol` the role to edit, none to create one.
    static void show(Json catalogo, QWidget *context, OnSaved onSaved, AppState &state,
                     std::optional<Json> rol = std::nullopt);
};
