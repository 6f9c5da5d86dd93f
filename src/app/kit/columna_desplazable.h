#pragma once
// A column of a screen that scrolls rather than squeezes. Given less height than its items need
// at its width (wrapped texts counted at that width), it keeps that height and scrolls, so no
// field box or card is cut; given more, it fills the height and its stretching items share the
// rest, as a plain column would.
//
//   auto *izquierda = new ColumnaDesplazable(Column{consola, editor, grow(lista)}.emerge());
//
// Its edges clip, so the column keeps room for its cards' shadows inside: holgura() on each
// side. A caller that lines the column up with its neighbours places it that much outside its
// place (negative margins in the layout that holds it).
#include "app_export.h"

#include <QtWidgets/QScrollArea>

class ORVANE_APP_EXPORT ColumnaDesplazable : public QScrollArea {
    Q_OBJECT
public:
    explicit ColumnaDesplazable(QWidget *columna, QWidget *parent = nullptr);

    QWidget *columna() const { return widget(); }
    // The room left around the column's contents for the shadows of its cards.
    static int holgura();
    // The height the column's items need at `ancho` (its own margins included).
    int altoNecesario(int ancho) const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    bool viewportEvent(QEvent *evento) override;

private:
    void colocar();
    bool _colocando = false;
};
