/*
 * Maps an optional boolean onto the three check states and back, with no value as the half-marked
 * one.
 */
#include "kit/casilla_tres_estados.h"

CasillaTresEstados::CasillaTresEstados(std::optional<bool> valor, QWidget *parent)
    : QCheckBox(parent)
{
    setTristate(true);
    setCheckState(aEstado(valor));
}

Qt::CheckState CasillaTresEstados::aEstado(std::optional<bool> v)
{
    return !v ? Qt::PartiallyChecked : (*v ? Qt::Checked : Qt::Unchecked);
}

std::optional<bool> CasillaTresEstados::valor() const
{
    if (checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return checkState() == Qt::Checked;
}

void CasillaTresEstados::nextCheckState()
{
    // Replaces Qt's own tristate cycle, which goes from empty to half-marked to marked.
    const auto v = valor();
    setCheckState(!v ? Qt::Unchecked : (*v ? Qt::PartiallyChecked : Qt::Checked));
}
