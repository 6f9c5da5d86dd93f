#pragma once
// The accessible interface of a widget that paints its rows instead of making a widget per row:
// each row's interface is made the first time a reader asks for it and lives as long as the
// view's. `Vista` gives filas(); `Fila` is made from (vista, index); `rect` gives a row's place.
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleInterface>
#include <QtGui/QWindow>
#include <QtWidgets/QAccessibleWidget>

template <typename Vista, typename Fila>
class AccesibleDeFilas : public QAccessibleWidget {
public:
    using RectDeFila = QRect (Vista::*)(int) const;

    AccesibleDeFilas(Vista *vista, QAccessible::Role rol, RectDeFila rect)
        : QAccessibleWidget(vista, rol)
        , _rect(rect)
    {
    }
    ~AccesibleDeFilas() override
    {
        for (const QAccessible::Id id : std::as_const(_filas))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return vista()->filas(); }
    QAccessibleInterface *child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        if (!_filas.contains(i))
            _filas.insert(i, QAccessible::registerAccessibleInterface(new Fila(vista(), i)));
        return QAccessible::accessibleInterface(_filas.value(i));
    }
    int indexOfChild(const QAccessibleInterface *hijo) const override
    {
        for (auto it = _filas.cbegin(); it != _filas.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == hijo)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint p = vista()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if ((vista()->*_rect)(i).contains(p))
                return child(i);
        return nullptr;
    }

private:
    Vista *vista() const { return static_cast<Vista *>(widget()); }
    RectDeFila _rect;
    mutable QHash<int, QAccessible::Id> _filas;
};

// One painted row as such a view's readers see it: no children, placed by `rect`, valid while the
// view lives and holds the row, with a press action. A view's own row says its texts, role, state,
// actions and what pressing does.
template <typename Vista>
class FilaPintadaAccesible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    using RectDeFila = QRect (Vista::*)(int) const;

    FilaPintadaAccesible(Vista *vista, int fila, RectDeFila rect)
        : _vista(vista)
        , _fila(fila)
        , _rect(rect)
    {
    }

    bool isValid() const override { return _vista && _fila < _vista->filas(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return _vista ? _vista->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(_vista.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = (_vista.data()->*_rect)(_fila);
        return QRect(_vista->mapToGlobal(r.topLeft()), r.size());
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    QPointer<Vista> _vista;
    int _fila;

private:
    RectDeFila _rect;
};
