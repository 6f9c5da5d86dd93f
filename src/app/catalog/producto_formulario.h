#pragma once
// What the product dialog edits: the texts and choices it opens with (from the product, or the
// defaults of a new one) and the body it sends when saved.
#include "app_export.h"

#include "commerce/tarifas.h"
#include "core/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ORVANE_APP_EXPORT ProductoFormulario {
    // The units a product is sold in, in the order the drop-down lists them.
    static const QStringList &unidadesDeVenta();

    std::optional<Json> producto;  // the product being edited; none for a new one
    QString referencia;
    QString codigoBarras;
    QString nombre;
    QString precio;                // whole pesos grouped in thousands ("1.235")
    QString divisiones = QStringLiteral("1");
    QString unidad = QStringLiteral("Unidad");
    QStringList unidades = unidadesDeVenta();
    bool menudeo = false;
    QString tarifa = QString::fromLatin1(tarifas::kIva19);
    QString tarifaCompra = QString::fromLatin1(tarifas::kIva19);
    // Fixed when the dialog opens: the consumption tax is offered in a restaurant, or when the
    // product already carries it (and stays offered if the user picks another rate).
    tarifas::Opciones opcionesTarifa = tarifas::opcionesTarifa(false);

    // The values a dialog opens with. `producto` may be null (a new product).
    static ProductoFormulario desde(const Json &producto, const QString &modoNegocio);

    bool editando() const { return producto.has_value(); }
    // The purchase VAT is asked only for a product sold with the consumption tax.
    bool pideIvaCompra() const { return tarifa == QLatin1String(tarifas::kInc8); }
    // Turning fractional sale off puts the divisions back to one.
    void setMenudeo(bool on);
    // Name and sale price are required (a price of zero is a price).
    bool completo() const;

    // The request body, in the order the service expects it.
    Json cuerpo(const Json &idNegocio) const;
};
