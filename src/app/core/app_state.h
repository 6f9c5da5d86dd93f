#pragma once
// The state container: app-wide providers, created when first read and owned by one AppState.
// "watch" is a connection to a provider's changed() signal, "read" is a getter on it, and
// "invalidate" puts it back to its initial state.
#include "app_export.h"

#include <QtCore/QObject>

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

class AppState;

class ORVANE_APP_EXPORT Provider : public QObject {
    Q_OBJECT
public:
    explicit Provider(AppState &state);

    AppState &appState() const { return _state; }
    // Back to the initial state; emits changed().
    virtual void invalidate() = 0;

Q_SIGNALS:
    void changed();

protected:
    // Marks a provider that holds data of the signed-in business (its cash register, its sites):
    // it is reset with the rest of that business's state, so one business never sees another's.
    // Called from the provider's constructor.
    void delNegocio();

private:
    AppState &_state;
};

class ORVANE_APP_EXPORT AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(QObject *parent = nullptr);
    ~AppState() override;

    // The provider of type P, created on first use as `new P(*this)`.
    template <typename P>
    P &read()
    {
        const std::type_index key(typeid(P));
        auto it = _providers.find(key);
        if (it == _providers.end()) {
            auto *p = new P(*this);
            p->setParent(this);
            it = _providers.emplace(key, p).first;
        }
        return *static_cast<P *>(it->second);
    }

    template <typename P>
    bool exists() const { return _providers.count(std::type_index(typeid(P))) > 0; }

    // Resets P when it was ever created (an unread provider is already in its initial state).
    template <typename P>
    void invalidate()
    {
        const auto it = _providers.find(std::type_index(typeid(P)));
        if (it != _providers.end())
            it->second->invalidate();
    }

    // Resets every provider marked as holding the business's data, in the order they were
    // created.
    void invalidarNegocio();

private:
    friend class Provider;

    std::unordered_map<std::type_index, Provider *> _providers;
    std::vector<Provider *> _delNegocio;
};
