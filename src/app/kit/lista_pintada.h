#pragma once
// A list painted row by row by its delegate, so that only the rows in sight cost anything, with
// targets inside the rows (row actions, links, buttons). It tracks the target under the pointer
// and the one pressed (for the delegate to paint), shows a hand over a target, and runs a
// target when the press is released over the same one. Rows themselves are not selectable.
// Like any desktop list it takes the keyboard focus when clicked (or tabbed to): the arrows,
// Page Up/Down and Home/End move its highlighted row and scroll to it, and Enter opens that row
// where rows open their record.
#include "app_export.h"

#include <QtCore/QString>
#include <QtWidgets/QListView>

class ORVANE_APP_EXPORT ListaPintada : public QListView {
public:
    struct Objetivo {
        int fila = -1;
        QString id;
        bool operator==(const Objetivo &) const = default;
    };

    explicit ListaPintada(QWidget *parent = nullptr);

    const Objetivo &sobre() const { return _sobre; }
    const Objetivo &pulsado() const { return _pulsado; }
    // The row the keyboard highlights: the current row while the list has the focus; -1 else.
    int filaResaltada() const;

protected:
    // Whether Enter on `fila` runs the row's own target (the row opens its record); none by default.
    virtual bool filaActivable(int fila) const;
    // The enabled target under `pos` (viewport coordinates); none by default.
    virtual Objetivo objetivoEn(const QPoint &pos) const;
    // A target was pressed and released.
    virtual void activar(const Objetivo &objetivo);

    bool viewportEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void setSobre(const Objetivo &o);

    Objetivo _sobre;
    Objetivo _pulsado;
};
