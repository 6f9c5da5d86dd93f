#pragma once
// The pieces of the catalogue lists' tables: rows whose cells take widths by their columns'
// weights, the header band with its sortable cells, the row divider and the one-line text cell.
#include "app_export.h"

#include "kit/orvane_label.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace tabla {

struct Columna {
    QString titulo;
    int peso;
    QString clave;  // sort key sent to the server; empty: not sortable
    Qt::Alignment alineacion = Qt::AlignLeft;
};

// Adds `celda` to a row band, in a slot of the column's weight, aligned within it.
ORVANE_APP_EXPORT void agregarCelda(QHBoxLayout *fila, QWidget *celda, int peso, Qt::Alignment alineacion);

// Takes every item out of `col`, hiding and deleting its widgets.
ORVANE_APP_EXPORT void vaciar(QVBoxLayout *col);

// The header band of the table: surface2 with its top corners rounded, a line under it.
class ORVANE_APP_EXPORT BandaCabecera : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *e) override;
};

// The header band with a cell per column: `claveOrden` marks the sort key; a press on a sortable
// cell calls `alOrdenar` with its key.
ORVANE_APP_EXPORT BandaCabecera *bandaCabecera(const QList<Columna> &columnas, const QString &claveOrden,
                                               bool ascendente, std::function<void(const QString &)> alOrdenar);

// The line between rows.
class ORVANE_APP_EXPORT Divisor : public QWidget {
public:
    Divisor();

protected:
    void paintEvent(QPaintEvent *e) override;
};

// A header cell: the label in the header style and, when sortable, the sort indicator after it
// (before it in a right-aligned column); both in accent when the column is the sort key. In a
// narrow column the label gives way with an ellipsis, never the indicator.
class ORVANE_APP_EXPORT CeldaCabecera : public QWidget {
public:
    CeldaCabecera(Columna col, bool esClave, bool ascendente, std::function<void()> alPulsar);

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Columna _col;
    bool _esClave;
    bool _ascendente;
    std::function<void()> _alPulsar;
};

// A cell's text on one line, cut with an ellipsis to the column's width (whole in its tooltip).
class ORVANE_APP_EXPORT TextoCelda : public OrvaneLabel {
public:
    TextoCelda(QString texto, const TextStyle &estilo);

    const QString &completo() const { return _completo; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QString _completo;
};

} // namespace tabla
