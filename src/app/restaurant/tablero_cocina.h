#pragma once
// The columns of the kitchen display: one per station, its heading with the number of dishes and
// the dishes as cards, oldest first. The cards are painted (only those in sight cost anything),
// so a busy night's hundreds of dishes take one widget per station, not one per dish.
//
// A dish card shows the table (through the table label) and zone, the batch badge, the quantity
// and the dish, its modifiers, the note for the kitchen in a warning box, the time since it was
// sent and, when ready, "Lista". For a cook who may edit, a dish in preparation is a button
// ("Marcar lista") and a ready one carries the link "Devolver a preparación".
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QAbstractScrollArea>

#include <functional>
#include <optional>

// What one card shows, worked out when the board is drawn from an answer.
struct ORVANE_APP_EXPORT TarjetaPlato {
    Json plato;                     // the dish record as sent
    QString titulo;                 // "Mesa 4 · Terraza"
    QString tanda;                  // "T2"; empty without a batch number
    QString linea;                  // "2 × Carne oreada"
    QString modificadores;          // "+ Término medio   + Extra queso"; empty without
    QString nota;                   // the trimmed note; empty without
    QString tiempo;                 // "recién", "hace 12m", "hace 1h 5m", "—"
    bool lista = false;             // "estado_linea" is "lista"
    bool esBoton = false;           // may be marked ready
    bool conEnlace = false;         // may go back to preparation

    static TarjetaPlato de(const Json &plato, bool puedeEditar, const QDateTime &ahora);
    // The title of a dish: the table label unless the order name carries "#", then the zone.
    static QString tituloDe(const Json &plato);
    // The time since `enviado` (a timestamp text) at `ahora`; "—" when it does not read.
    static QString tiempoTranscurrido(const Json &enviado, const QDateTime &ahora);
};

class ORVANE_APP_EXPORT ColumnaEstacion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAncho = 320;

    using Accion = std::function<void(const Json &plato)>;

    // `estacion` is one column of the kitchen view.
    ColumnaEstacion(const Json &estacion, bool puedeEditar, const QDateTime &ahora, Accion marcarLista,
                    Accion devolverAPreparacion, QWidget *parent = nullptr);

    // The heading of a kitchen column: its station, "Sin estación" for dishes of none.
    static QString nombreDe(const Json &estacion);

    // The dishes of a newer answer for the same station, in place: the column keeps its scroll
    // position and the pointer over it.
    void actualizar(const Json &estacion, bool puedeEditar, const QDateTime &ahora);

    QString nombre() const { return _nombre; }
    const QList<TarjetaPlato> &tarjetas() const { return _tarjetas; }
    // Where card `i` and its link are drawn, in the coordinates of areaTarjetas(); empty when
    // the card has no link.
    QRect rectTarjeta(int i) const;
    QRect rectEnlace(int i) const;
    // The widget that paints the cards and takes their clicks.
    QWidget *areaTarjetas() const;
    QAbstractScrollArea *desplazamiento() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    class ListaTarjetas;
    QString _nombre;
    QList<TarjetaPlato> _tarjetas;
    class OrvaneLabel *_cuenta;
    class OrvaneLabel *_sinPendientes;
    ListaTarjetas *_lista;
};
