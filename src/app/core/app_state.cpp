#include "app_state.h"

Provider::Provider(AppState &state)
    : _state(state)
{
}

AppState::AppState(QObject *parent)
    : QObject(parent)
{
}

AppState::~AppState() = default;
