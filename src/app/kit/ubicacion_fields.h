#pragma once
// The department and municipality pickers of every address. They are not linked to each other:
// the form passes its department to MunicipioDropdown and, when the department changes, clears
// its municipality itself. Each shows the place chosen in it at once; the form keeps its copy
// through onChanged.
#include "app_export.h"

#include "kit/form_fields.h"

#include <functional>
#include <optional>

class ORVANE_APP_EXPORT DepartamentoDropdown : public AppDropdownField {
    Q_OBJECT
public:
    DepartamentoDropdown(std::optional<QString> value, std::function<void(const QString &)> onChanged,
                         const QString &label = QStringLiteral("DEPARTAMENTO"), QWidget *parent = nullptr);

    void setDepartamento(const std::optional<QString> &value);
};

// Offers the municipalities of `departamento` in the table's order; inactive, with the hint
// "Primero elige un departamento", while no department (or one not in the table) is given.
class ORVANE_APP_EXPORT MunicipioDropdown : public AppDropdownField {
    Q_OBJECT
public:
    MunicipioDropdown(std::optional<QString> departamento, std::optional<QString> value,
                      std::function<void(const QString &)> onChanged, const QString &label = QStringLiteral("MUNICIPIO"),
                      QWidget *parent = nullptr);

    void setDepartamento(const std::optional<QString> &departamento);
    void setMunicipio(const std::optional<QString> &value);

private:
    std::optional<QString> _departamento;
};

// The two pickers side by side, as an address form lays them out, named `nombreDepartamento` and
// `nombreMunicipio`. Another department empties the municipality; `alCambiar` gets the place as
// it then stands after each choice.
ORVANE_APP_EXPORT QWidget *filaUbicacion(
    const std::optional<QString> &departamento, const std::optional<QString> &municipio,
    std::function<void(const std::optional<QString> &departamento, const std::optional<QString> &municipio)> alCambiar,
    const QString &nombreDepartamento = QStringLiteral("departamento"),
    const QString &nombreMunicipio = QStringLiteral("municipio"));
