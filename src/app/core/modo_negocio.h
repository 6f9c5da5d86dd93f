#pragma once
// Business modes: the four kinds of business, the sections each one has at all, the one label
// that depends on the mode, and the filter of the roles editor's permission catalogue. Pure
// functions of their arguments; the current mode comes from the session's mode provider.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The modes in the order pickers list them, with their labels.
ORVANE_APP_EXPORT const QList<QPair<QString, QString>> &etiquetasModoNegocio();
// The label of a mode key; empty for a key that is not a mode.
ORVANE_APP_EXPORT QString etiquetaModoNegocio(const QString &modo);
// What a mode is for, in one or two sentences; empty for a key that is not a mode.
ORVANE_APP_EXPORT QString descripcionModoNegocio(const QString &modo);
// The section keys of a mode; empty for a key that is not a mode.
ORVANE_APP_EXPORT QStringList seccionesPorModo(const QString &modo);

// True exactly for one of the four mode keys (case-sensitive).
ORVANE_APP_EXPORT bool esModoNegocioValido(const std::optional<QString> &modo);
// Whether the mode lists the section; for a key that is not a mode, whether any mode does.
ORVANE_APP_EXPORT bool visiblePorModoNegocio(const QString &seccion, const QString &modo);
// "Carta" for "SERVICIOS" in "restaurante"; nothing otherwise (the caller keeps its label).
ORVANE_APP_EXPORT std::optional<QString> rotuloSeccionEnModo(const QString &seccion, const QString &modo);
// The entries of the permission catalogue whose `codigo` the mode shows, copied, in order, with
// "SERVICIOS" relabelled for a restaurant.
ORVANE_APP_EXPORT Json catalogoRolesDelModo(const Json &catalogo, const QString &modo);
