#pragma once
// The payslips of a period as cards painted while they are in sight, so that a period of twenty
// thousand employees costs what a screenful does. Each card shows the employee and a summary
// line under a caret; a press opens the payslip's detail under it (a widget the caller builds the
// first time that card is opened, kept while the list lives) and a second press closes it.
//
// The list is as tall as its cards and sits in a scroll area (a dialog's body), which scrolls
// it. Like any desktop list it takes the keyboard focus when clicked or tabbed to: the arrows,
// Page Up/Down and Home/End move its highlighted card and the scroll follows, and Enter or Space
// opens or closes that card.
#include "app_export.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>

class ORVANE_APP_EXPORT ListaComprobantes : public QWidget {
    Q_OBJECT
public:
    struct Tarjeta {
        QString titulo;
        QString resumen;
    };
    using CrearDetalle = std::function<QWidget *(int fila)>;

    explicit ListaComprobantes(QWidget *parent = nullptr);
    ~ListaComprobantes() override;

    // New cards, all closed; the details built for the old ones go.
    void setTarjetas(QList<Tarjeta> tarjetas, CrearDetalle crearDetalle);
    int filas() const { return int(_tarjetas.size()); }
    const Tarjeta &tarjeta(int fila) const { return _tarjetas.at(fila); }

    // Opens card `fila` when closed, closes it when open (what a press on its header does).
    void alternar(int fila);
    bool abierta(int fila) const { return _abiertas.contains(fila); }
    // The detail built for card `fila` (shown while the card is open), or null.
    QWidget *detalle(int fila) const { return _detalles.value(fila); }
    // Where card `fila` and its header are drawn, in the list's coordinates.
    QRect rectTarjeta(int fila) const;
    QRect rectCabecera(int fila) const;
    // The card the keyboard highlights; -1 when none.
    int filaActual() const { return _actual; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void leaveEvent(QEvent *e) override;
    bool eventFilter(QObject *objeto, QEvent *e) override;

private:
    // The tops of the cards at `ancho` (one more entry: the whole height), worked out again only
    // when the width, the fonts, the cards or an opened detail changed.
    const QList<int> &topes(int ancho) const;
    // The header's height at `ancho`: laid out in full when `medir` (or the list is short), else
    // guessed for a text that may take more than a line and was not laid out at that width yet.
    int altoCabecera(int fila, int ancho, bool medir = false) const;
    bool medida(int fila, int ancho) const;
    int altoDetalle(int fila, int ancho) const;
    int filaEn(int y) const;
    int cabeceraEn(const QPoint &pos) const;
    void medirNaturales() const;
    void invalidar();
    void colocarDetalles();
    void setActual(int fila, bool seguir);
    void setSobre(int fila);
    void pintarTarjeta(QPainter &p, int fila, const QRect &tarjeta, int altoCab) const;

    QList<Tarjeta> _tarjetas;
    CrearDetalle _crearDetalle;
    QHash<int, QPointer<QWidget>> _detalles;
    QHash<int, bool> _abiertas;  // the open cards (the value is unused)
    int _actual = -1;
    int _sobre = -1;
    int _pulsada = -1;
    bool _anilloTeclado = false;  // the focus came from the keyboard: the highlight shows

    // Measures, kept between paints.
    mutable QFont _fuenteTitulo, _fuenteResumen;
    mutable QList<float> _naturalTitulo, _naturalResumen;  // one-line widths, estimated per character
    mutable int _lineaTitulo = 0, _lineaResumen = 0;       // the height of one line of each
    mutable QHash<quint64, int> _altosExactos;              // by row and width: wrapped headers
    mutable QList<int> _topes;
    mutable int _anchoTopes = -1;
    mutable bool _sucio = true;
};
