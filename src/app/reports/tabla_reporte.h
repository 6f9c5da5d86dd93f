#pragma once
// A table of a report on screen: the header band, the rows (highlighted, informative), each
// row's breakdown under it, and the totals row, painted as one widget however long the report
// is: rows are measured once per width and only those in sight are drawn.
//
// Columns share the width by kind (three parts for text, two for the rest), none narrower than it
// can be read in: a report of more columns than its width holds shows part of them and moves
// them sideways (its header and totals with them), drawing only the columns in sight. Text cells
// take up to two lines and end in an ellipsis; figures stay on one line, shrunk to fit their
// cell. With a row handler every row that is not highlighted can be tapped, and ends in a caret
// slot.
#include "app_export.h"

#include "commerce/reporte_data.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class ORVANE_APP_EXPORT TablaReporte : public QWidget {
    Q_OBJECT
public:
    using AlTocarFila = std::function<void(const Json &fila)>;

    TablaReporte(QList<ReporteColumna> columnas, QList<Json> filas, Json totales,
                 std::optional<DetallePorFila> detalle, AlTocarFila alTocar, QWidget *parent = nullptr);

    // The one-line width of each text cell, row by row (rows × columns), and of each breakdown's
    // text cells (by row: its breakdown rows × the breakdown's columns).
    struct Avances {
        std::vector<float> celdas;
        std::vector<std::vector<float>> detalle;
        std::vector<bool> conNota;               // by row: its breakdown has a note
        std::vector<qsizetype> filasDetalle;     // by row: how many rows its breakdown has
    };

    static constexpr int kRanuraFlecha = 18;
    static constexpr int kSangriaDetalle = 40;
    // The narrowest a column is drawn: a text column, and a figure's.
    static constexpr double kMinimoTexto = 120;
    static constexpr double kMinimoCifra = 88;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For tests and the accessible name: what a row shows and where it is.
    int filas() const { return int(_filas.size()); }
    // The rows as kept: once a long table is measured, packed (fila_compacta.h) and read back
    // one at a time for what is drawn; documents are written from them.
    const QList<Json> &registros() const { return _filas; }
    // Whether its texts' widths are known (a long table measures them on the thread pool and
    // shows its rows on one line each until then).
    bool medida() const { return _medidos; }
    bool tocable(int fila) const;
    bool tieneDetalle(int fila) const { return _tieneDetalle.at(fila); }
    QRect rectFila(int fila) const;  // the row itself, without its breakdown
    QString textoCelda(int fila, int columna) const;
    QStringList textosTotales() const;  // empty: no totals row
    bool tieneRanura() const { return bool(_alTocar); }
    // What assistive technology reads for a row: "Ver detalle de la fila" for one that can be
    // tapped, else the row's cells; and its description, the row's cells.
    QString nombreAccesible(int fila) const;
    QString textoFila(int fila) const;
    // Taps a row as a click would (assistive technology's press); nothing for a row that cannot be tapped.
    void tocarFila(int fila);

    // Sideways: the width the columns are shown in (the table's, less the caret slot), how far
    // they can be moved left (what they take past that width) and how far they are moved now.
    int areaColumnas() const;
    int desplazamientoMaximo() const;
    int desplazamiento() const { return _desplazamiento; }
    void setDesplazamiento(int desplazamiento);
    QRectF rectColumna(int columna) const;  // where a column is drawn now, across the table

Q_SIGNALS:
    void desplazamientoCambiado(int desplazamiento);
    // The columns' width or the width they are shown in changed.
    void lateralCambiado();

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    struct Medidas {
        int ancho = -1;
        QList<double> x;       // left edge of each column (inside the box, not moved sideways)
        QList<double> anchos;  // width of each column
        double anchoColumnas = 0;
        bool lateral = false;  // a column needs more than its share: they pass the table's width
        double linea = 0;      // a line of a row, as tall as the tallest face the columns use
        double altoEncabezado = 0;
        std::vector<double> arriba;      // top of each row
        std::vector<double> altoFila;    // the row alone
        std::vector<double> altoDetalle; // its breakdown (0: none)
        double altoTotales = 0;
        double alto = 0;
    };

    // The whole row `i`, whether it is kept packed or not.
    Json registro(int i) const;
    const Medidas &medidas(int ancho) const;
    // Whether the texts' widths are known; a long table's are measured on the thread pool.
    bool medirTextos() const;
    QCoro::Task<> medirEnSegundoPlano() const;
    double altoLinea() const;
    static double areaColumnas(int ancho, bool conRanura);
    void medirColumnas(Medidas &m, int ancho) const;
    // The lines (1 or 2) a column's label takes in `ancho`.
    int lineasEtiqueta(int columna, double ancho) const;
    // The columns in sight, [first, last).
    std::pair<int, int> columnasVisibles(const Medidas &m) const;
    QString textoTotal(int columna) const;
    double altoCeldas(const QList<ReporteColumna> &cols, const QList<double> &anchos, const Json &fila,
                      bool detalle) const;
    double altoDetalle(int fila, int anchoTabla) const;
    int filaEn(const QPoint &pos) const;
    void pintarFila(QPainter &p, int i, const Medidas &m) const;
    void pintarDetalle(QPainter &p, int i, double y, const Medidas &m) const;

    QList<ReporteColumna> _columnas;
    mutable QList<Json> _filas;  // packed once measured, which a layout may start
    Json _totales;
    std::optional<DetallePorFila> _detalle;
    AlTocarFila _alTocar;
    std::vector<bool> _tieneDetalle;
    mutable Medidas _m;
    mutable Avances _avances;
    mutable std::vector<double> _anchosEtiqueta;  // each label on one line, measured once
    mutable bool _medidos = false;
    mutable bool _midiendo = false;
    mutable quint64 _generacion = 0;  // a change of font makes a measure on its way stale
    int _sobre = -1;
    int _pulsada = -1;
    int _desplazamiento = 0;
};
