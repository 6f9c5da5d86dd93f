/*
 * Two dropdowns, one for departments and one for municipalities, and the row that ties them
 * together. Each dropdown is filled from plain name lists, shows a new choice itself and only then
 * passes the name to its owner's callback. On their own they know nothing of each other;
 * filaUbicacion joins them through one shared record of the current place, which both callbacks
 * update before they report it. A change of department always empties the municipality before the
 * caller hears of it.
 */
#include "kit/ubicacion_fields.h"

#include "kit/colombia_geo.h"
#include "kit/layout_builder.h"

#include <QtCore/QPointer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each name serves as both value and label, which is why the callbacks can recover the chosen name
// with toString().
AppDropdownItems itemsNombresDe(const QStringList &nombres)
{
    AppDropdownItems items;
    items.reserve(nombres.size());
    for (const QString &n : nombres)
        items.append({QVariant(n), n});
    return items;
}

// No choice becomes an invalid QVariant, which stays distinct from a chosen empty string.
QVariant valorDe(const std::optional<QString> &s)
{
    return s ? QVariant(*s) : QVariant();
}

// The hint is set even when the field starts enabled, because setDepartamento may later disable it
// and only touches the enabled state, not the hint.
AppDropdownFieldOptions opcionesMunicipio(bool conDepartamento)
{
    AppDropdownFieldOptions o;
    o.enabled = conDepartamento;
    o.disabledHint = u"Primero elige un departamento"_s;
    return o;
}

// Both no department and a department absent from the table give an empty list, so callers need no
// check of their own.
QStringList municipiosDe(const std::optional<QString> &departamento)
{
    return departamento ? municipiosPorDepartamento().value(*departamento) : QStringList();
}

} // namespace

DepartamentoDropdown::DepartamentoDropdown(std::optional<QString> value, std::function<void(const QString &)> onChanged,
                                           const QString &label, QWidget *parent)
    : AppDropdownField(label, valorDe(value), itemsNombresDe(nombresDepartamentos()),
                       [this, onChanged](const QVariant &v) {
                           // The place chosen is shown first; the owner may then follow it up.
                           setValue(v);
                           // Calling an empty std::function throws, so an owner that passes no
                           // callback is skipped.
                           if (onChanged)
                               onChanged(v.toString());
                       },
                       {}, parent)
{
}

void DepartamentoDropdown::setDepartamento(const std::optional<QString> &value)
{
    setValue(valorDe(value));
}

MunicipioDropdown::MunicipioDropdown(std::optional<QString> departamento, std::optional<QString> value,
                                     std::function<void(const QString &)> onChanged, const QString &label,
                                     QWidget *parent)
    : AppDropdownField(label, valorDe(value), itemsNombresDe(municipiosDe(departamento)),
                       [this, onChanged](const QVariant &v) {
                           // The place chosen is shown first; the owner may then follow it up.
                           setValue(v);
                           if (onChanged)
                               onChanged(v.toString());
                       },
                       opcionesMunicipio(departamento.has_value()), parent)
    , _departamento(departamento)
{
}

// Replaces the list and the enabled state but leaves the chosen municipality alone; the caller
// must follow with setMunicipio, as filaUbicacion does.
void MunicipioDropdown::setDepartamento(const std::optional<QString> &departamento)
{
    if (departamento == _departamento)
        return;
    _departamento = departamento;
    setItems(itemsNombresDe(municipiosDe(departamento)));
    setEnabled(departamento.has_value());
}

void MunicipioDropdown::setMunicipio(const std::optional<QString> &value)
{
    setValue(valorDe(value));
}

QWidget *filaUbicacion(
    const std::optional<QString> &departamento, const std::optional<QString> &municipio,
    std::function<void(const std::optional<QString> &departamento, const std::optional<QString> &municipio)> alCambiar,
    const QString &nombreDepartamento, const QString &nombreMunicipio)
{
    // The place as it stands, shared by both pickers' callbacks.
    struct Lugar {
        std::optional<QString> departamento, municipio;
        // Null until the second picker exists, since the department's callback is built first, and
        // null again if that picker is deleted. It does not own the widget.
        QPointer<MunicipioDropdown> campoMunicipio;
    };
    auto lugar = std::make_shared<Lugar>(Lugar{departamento, municipio, {}});
    auto *d = new DepartamentoDropdown(departamento, [lugar, alCambiar](const QString &nombre) {
        // With "Antioquia" and "Medellín" stored, choosing "Caldas" stores "Caldas" with no
        // municipality and reports exactly that; choosing "Manizales" next reports "Caldas" with
        // "Manizales".
        lugar->departamento = nombre;
        lugar->municipio.reset();
        if (lugar->campoMunicipio) {
            lugar->campoMunicipio->setDepartamento(nombre);
            lugar->campoMunicipio->setMunicipio(std::nullopt);
        }
        if (alCambiar)
            alCambiar(lugar->departamento, lugar->municipio);
    });
    d->setObjectName(nombreDepartamento);
    auto *m = new MunicipioDropdown(departamento, municipio, [lugar, alCambiar](const QString &nombre) {
        lugar->municipio = nombre;
        if (alCambiar)
            alCambiar(lugar->departamento, lugar->municipio);
    });
    m->setObjectName(nombreMunicipio);
    lugar->campoMunicipio = m;
    using namespace Layouting;
    return Row{grow(d), grow(m)}.emerge();
}
