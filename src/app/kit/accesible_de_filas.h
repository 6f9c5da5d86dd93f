#pragma once
// The accessible interface of a widget that paints its rows instead of making a widget per row:
// each row's interface is made the first time a reader asks for it and lives as long as the
// view's. `Vista` gives filas(); `Fila` is made from (vista, index); `rect` gives a row's place.
#include <QtCore/QHash>
#include <QtGui/QAccessible>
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
