#include "app_state.h"

Provider::Provider(AppState &state)
    : _state(state)
{
}

void Provider::delNegocio()
{
    _state._delNegocio.push_back(this);
}

AppState::AppState(QObject *parent)
    : QObject(parent)
{
}

AppState::~AppState() = default;

void AppState::invalidarNegocio()
{
    // By index: a reset may create another such provider, which starts in its initial state.
    for (std::size_t i = 0; i < _delNegocio.size(); ++i)
        _delNegocio[i]->invalidate();
}
