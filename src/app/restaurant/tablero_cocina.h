#pragma once
// The board of the kitchen display: one column per station, each with its heading, the number of
// its dishes and the dishes as cards, oldest first, scrolling sideways through the stations and
// down each column on its own.
//
// The board draws what is shown and nothing else: a handful of column widgets follow the sideways
// scroll and show the stations in sight, and each column paints only the cards in sight. Where
// each card goes is measured once per answer, off the window's thread (disponerEstaciones), so a
// night of 20,000 dishes or 20,000 stations costs one frame like any other.
//
// A dish card shows the table (through the table label) and zone, the batch badge, the quantity
// and the dish, its modifiers, the note for the kitchen in a warning box, the time since it was
// sent and, when ready, "Lista". For a cook who may edit, a dish in preparation is a button
// ("Marcar lista") and a ready one carries the link "Devolver a preparación".
#include "app_export.h"

#include "restaurant/salon_registros.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <optional>

class QScrollBar;
struct MedidasTarjeta;

// A card's title as the card lays it out (see TarjetaPlato::disponerTitulo).
struct ORVANE_APP_EXPORT TituloDispuesto {
    QStringList lineas;
    qreal ancho = 0;           // the card's inside: the width of every line but the first
    qreal alLado = 0;          // the room beside the batch badge (`ancho` without a badge)
    bool bajoLaTanda = false;  // every line starts under the badge, its first word too wide beside it
};

// What one card shows, worked out when it is drawn.
struct ORVANE_APP_EXPORT TarjetaPlato {
    std::optional<qint64> id;       // the dish's id_detalle_cuenta_mesa
    QString titulo;                 // "Mesa 4 · Terraza"
    QString tanda;                  // "T2"; empty without a batch number
    QString linea;                  // "2 × Carne oreada"
    QStringList modificadores;      // the names, each shown as "+ Término medio"; empty without
    QString nota;                   // the trimmed note; empty without
    QString tiempo;                 // "recién", "hace 12m", "hace 1h 5m", "—"
    bool lista = false;             // "estado_linea" is "lista"
    bool esBoton = false;           // may be marked ready
    bool conEnlace = false;         // may go back to preparation

    static TarjetaPlato de(const PlatoCocina &plato, bool puedeEditar, const QDateTime &ahora);
    // The modifiers as a card `ancho` wide shows them in `fuente`: "+ Término medio   + Extra
    // queso", the lines breaking between modifiers, never inside one that fits a line.
    QString textoModificadores(const QFont &fuente, qreal ancho) const;
    // The title as a card measured by `m` lays it out: from beside the batch badge when its first
    // word fits there, else from under the badge; the lines break between words, and inside one
    // only when it is wider than the card.
    TituloDispuesto disponerTitulo(const MedidasTarjeta &m) const;
    // The title of a dish: the table label unless the order name carries "#", then the zone.
    static QString tituloDe(const PlatoCocina &plato);
    // The time since `enviado` (a timestamp text) at `ahora`; "—" when it does not read.
    static QString tiempoTranscurrido(const QString &enviado, const QDateTime &ahora);
};

// The fonts and the width cards are laid out with: taken on the window's thread (actuales), so
// the cards can then be measured on any.
struct ORVANE_APP_EXPORT MedidasTarjeta {
    QFont titulo, plato, modificadores, nota, pie, enlace;
    qreal altoInsignia = 0;
    qreal anchoInsignia = 0;  // a badge without its number
    qreal anchoCifra = 0;     // what each digit of the number adds
    qreal ancho = 0;          // of a card

    // For the cards of a column `anchoColumna` wide.
    static MedidasTarjeta actuales(int anchoColumna);
};

// A station as the board draws it.
struct ORVANE_APP_EXPORT EstacionDispuesta {
    QString nombre;              // the heading: the station, "Sin estación" for dishes of none
    QList<PlatoCocina> platos;
    QList<double> tops;          // where each card starts; one more entry: the column's height
    int desplazado = 0;          // how far the cook scrolled down the column
};

// The stations with their cards measured for `m` (with or without the edit link); runs on any
// thread.
ORVANE_APP_EXPORT QList<EstacionDispuesta> disponerEstaciones(QList<EstacionCocina> estaciones,
                                                              const MedidasTarjeta &m, bool puedeEditar);

class ORVANE_APP_EXPORT ColumnaEstacion : public QWidget {
    Q_OBJECT
public:
    // A column is as wide as the board allows up to kAnchoAmplio, and no narrower than kAnchoMinimo
    // (then the board scrolls sideways): five stations and the dishes of none fit side by side
    // beside the menu at 1280.
    static constexpr int kAnchoAmplio = 320;
    static constexpr int kAnchoMinimo = 144;

    using Accion = std::function<void(const PlatoCocina &plato)>;

    ColumnaEstacion(Accion marcarLista, Accion devolverAPreparacion, QWidget *parent = nullptr);

    // Shows `estacion` (owned by the board, which keeps it while it is shown), at its own scroll.
    // A dish held pressed is followed to its new place, or let go when it is not there.
    void mostrar(EstacionDispuesta *estacion, bool puedeEditar, const QDateTime &ahora);
    // The time the cards count from: painted again only when a card in sight reads another time.
    void ponerHora(const QDateTime &ahora);
    // Lets go of the station shown, which is about to be replaced; mostrar follows.
    void soltar();

    QString nombre() const;
    qsizetype cuantas() const;
    // Card `i` as it is drawn.
    TarjetaPlato tarjeta(qsizetype i) const;
    // Where card `i` and its link are drawn, in the coordinates of areaTarjetas(); empty when
    // the card is not there or has no link.
    QRect rectTarjeta(qsizetype i) const;
    QRect rectEnlace(qsizetype i) const;
    // The widget that paints the cards and takes their clicks.
    QWidget *areaTarjetas() const;
    QAbstractScrollArea *desplazamiento() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    class ListaTarjetas;
    EstacionDispuesta *_estacion = nullptr;
    class OrvaneLabel *_titulo;
    class OrvaneLabel *_cuenta;
    class OrvaneLabel *_sinPendientes;
    ListaTarjetas *_lista;
    QScrollBar *_barra;
};

class ORVANE_APP_EXPORT TableroCocina : public QAbstractScrollArea {
    Q_OBJECT
public:
    TableroCocina(ColumnaEstacion::Accion marcarLista, ColumnaEstacion::Accion devolverAPreparacion,
                  QWidget *parent = nullptr);

    // A newer board, its cards measured for columns `anchoColumna` wide. A station at the same
    // place under the same name keeps how far it was scrolled, and the board keeps its sideways
    // position.
    void mostrar(QList<EstacionDispuesta> estaciones, bool puedeEditar, const QDateTime &ahora, int anchoColumna);
    const QList<EstacionDispuesta> &estaciones() const { return _estaciones; }
    // The board shows these very stations, measured for columns `anchoColumna` wide, with or
    // without the edit link: a newer answer that changed nothing.
    bool muestra(const QList<EstacionCocina> &estaciones, bool puedeEditar, int anchoColumna) const;
    // The time the cards count from, for a newer answer that changed nothing: nothing is laid out
    // again, and a column is painted again only when a card in sight reads another time.
    void ponerHora(const QDateTime &ahora);
    // The columns in sight, left to right.
    QList<ColumnaEstacion *> columnas() const;
    // How wide the columns of `estaciones` stations are drawn in the board's present width.
    int anchoColumna(qsizetype estaciones) const;

Q_SIGNALS:
    // The board's width calls for columns of another width than the cards were measured for: the
    // cards are to be measured again (until then the columns keep the width they were measured for).
    void anchoCambiado();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void colocar();

    ColumnaEstacion::Accion _marcar, _devolver;
    QList<EstacionDispuesta> _estaciones;
    bool _editar = false;
    QDateTime _ahora;
    QList<ColumnaEstacion *> _columnas;  // the pool; the first `_enUso` are shown
    qsizetype _enUso = 0;
    int _anchoMedido = ColumnaEstacion::kAnchoAmplio;  // the columns' width the cards were measured for
    int _anchoPedido = 0;                              // the last width asked for with anchoCambiado
    qsizetype _primera = 0;              // the station the first column shows
    const EstacionDispuesta *_base = nullptr;  // where the stations were when the columns took them
};
