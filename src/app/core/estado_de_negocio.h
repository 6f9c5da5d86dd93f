#pragma once
// A provider holding one value of the signed-in business's state (a directory's page, the roles):
// every change publishes a whole new value, a reset puts the initial one back with the rest of
// the business's state, and a load that a newer load or a reset overtook leaves it alone.
#include "core/app_state.h"

#include <utility>

template <typename Estado>
class EstadoDeNegocio : public Provider {
public:
    const Estado &state() const { return _estado; }

    void invalidate() override
    {
        ++_carga;  // nothing in flight lands on the reset state
        publicar(Estado());
    }

protected:
    explicit EstadoDeNegocio(AppState &state)
        : Provider(state)
    {
        delNegocio();
    }

    void publicar(Estado estado)
    {
        _estado = std::move(estado);
        Q_EMIT changed();
    }

    // The mark of a load that starts now; it stays vigente() until another load or a reset.
    quint64 nuevaCarga() { return ++_carga; }
    bool vigente(quint64 carga) const { return carga == _carga; }

private:
    Estado _estado;
    quint64 _carga = 0;
};
