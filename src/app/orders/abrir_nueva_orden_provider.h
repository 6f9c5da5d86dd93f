#pragma once
// Asks the service-order screen to start a new order when it opens: the home panel's
// "Nueva orden" shortcut sets it before switching to that section, and the screen, after its
// first frame, takes it back to false and opens the form. Entering the section from the menu
// leaves it false.
#include "app_export.h"

#include "core/app_state.h"

class ORVANE_APP_EXPORT AbrirNuevaOrdenProvider : public Provider {
    Q_OBJECT
public:
    explicit AbrirNuevaOrdenProvider(AppState &state)
        : Provider(state)
    {
    }

    bool value() const { return _value; }
    void set(bool value)
    {
        if (_value == value)
            return;
        _value = value;
        Q_EMIT changed();
    }
    // Reads the flag and lowers it: true once per request.
    bool tomar()
    {
        const bool was = _value;
        set(false);
        return was;
    }

    void invalidate() override { set(false); }

private:
    bool _value = false;
};
