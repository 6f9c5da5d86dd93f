#pragma once
// The service agenda: the orders programmed for one day or one week, grouped by the technician
// responsible, so the business sees who goes where and when. It reads the order history of the
// window's programmed days (every page of it), leaves out annulled orders and those without a
// readable programmed moment, and opens an order's read-only detail when its row is pressed. It
// changes nothing on the server.
//
// Times are local: a programmed moment written with a zone is placed and shown at its local
// time. Navigation may leave several loads on their way; only the newest one is shown.
#include "app_export.h"

#include "core/json.h"
#include "orders/agenda_ventana.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

class AgendaLista;
class AppState;
class GlyphIcon;
class ModoAgendaSelector;
class LineaRecortada;
class OrvaneLabel;
class QStackedLayout;

class ORVANE_APP_EXPORT AgendaServiciosScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 500;

    explicit AgendaServiciosScreen(AppState &state, QWidget *parent = nullptr);
    ~AgendaServiciosScreen() override;

    ModoAgenda modo() const { return _modo; }
    QDateTime referencia() const { return _referencia; }
    VentanaAgenda ventanaActual() const { return agenda::ventana(_modo, _referencia.date()); }
    bool cargando() const { return _cargando; }
    bool conError() const { return _error; }
    bool errorRed() const { return _errorRed; }
    // Every order of the last answer, in the server's order.
    const Json &items() const { return _items; }
    // What is shown now.
    const QList<GrupoAgenda> &grupos() const { return _grupos; }
    AgendaLista *lista() const { return _lista; }

    // The controls' flows.
    void anterior();
    void siguiente();
    void hoy();
    void setModo(ModoAgenda modo);
    void recargar();
    // The read-only detail of an order, as the page delivered it.
    void verDetalle(Json orden);

private:
    QCoro::Task<> cargar();
    void mover(int sentido);
    void mostrar();

    AppState &_state;
    ModoAgenda _modo = ModoAgenda::dia;
    QDateTime _referencia;
    bool _cargando = true;
    bool _error = false;
    bool _errorRed = false;
    bool _errorIlegible = false;  // the answer came but could not be read
    Json _items = Json::array();
    QList<GrupoAgenda> _grupos;
    // Loads overlap while the user navigates: only the newest may change what is shown.
    quint64 _generacion = 0;

    ModoAgendaSelector *_selector;
    LineaRecortada *_titulo;
    QStackedLayout *_cuerpo;
    QWidget *_esqueleto;
    QWidget *_vistaError;
    GlyphIcon *_iconoError;
    OrvaneLabel *_textoError;
    QWidget *_vistaVacia;
    OrvaneLabel *_textoVacio;
    AgendaLista *_lista;
};
