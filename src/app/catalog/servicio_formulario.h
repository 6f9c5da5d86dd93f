#pragma once
// What the service dialog edits: the texts and choices it opens with (from the service, or the
// defaults of a new one), the checks of a save and the body it sends. A choice of "none" (no
// category, no station, no withholding concept) goes out as null, never as its marker value.
#include "app_export.h"

#include "catalog/costo_receta.h"
#include "commerce/tarifas.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <optional>

struct ORVANE_APP_EXPORT ServicioFormulario {
    // The charge modes, in the order the drop-down lists them (key, label).
    static const QList<QPair<QString, QString>> &modalidadesCobro();
    // The label of a charge-mode key; nothing for a key that is not in the table.
    static std::optional<QString> etiquetaModalidad(const QString &clave);

    // The no-choice value of the category and station drop-downs.
    static constexpr qint64 kNinguno = -1;

    std::optional<Json> servicio;  // the service being edited; none for a new one
    bool restaurante = false;

    QString nombre;
    QString descripcion;
    QString unidad;
    QString duracion;
    QString precioVenta;           // whole pesos grouped in thousands ("180.000")
    QString precioMinimo;
    QString costoManoObra;
    QString costoIndirecto;
    QString modalidad = QStringLiteral("fijo");
    QString tarifa = QString::fromLatin1(tarifas::kIva19);
    qint64 categoria = kNinguno;
    QString concepto;              // empty: none
    bool requiereAgenda = false;
    bool requiereOrden = false;
    bool ejecutableEnSitio = false;
    qint64 estacion = kNinguno;

    // Choice lists, fixed when the dialog opens (the categories grow by a quick creation).
    tarifas::Opciones opcionesTarifa;
    QList<QPair<qint64, QString>> opcionesCategoria;
    QList<QPair<qint64, QString>> opcionesEstacion;

    // The values a dialog opens with. `servicio` null: a new service. `categorias` as the
    // opening screen holds them, `estaciones` the business's stations (restaurant only; an empty
    // list when not read). The withholding concepts are offered by the concept's own picker.
    static ServicioFormulario desde(const Json &servicio, bool restaurante, const Json &categorias,
                                    const Json &estaciones);

    bool editando() const { return servicio.has_value(); }
    // The edited service's id, when it is an integer.
    std::optional<qint64> idServicio() const;

    // A category created from the dialog: added (or relabelled) and chosen.
    void agregarCategoria(qint64 id, const QString &nombre);

    // The warning for the first failed check of a save (name, sale price, minimum price, then
    // the recipe quantities); nothing when the form can be sent.
    std::optional<QString> error(const QList<InsumoDraft> &receta) const;
    // The request body, keys in the order the service expects them.
    Json cuerpo(qint64 idNegocio) const;
};
