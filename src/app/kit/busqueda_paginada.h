#pragma once
// A type-ahead field over a paged search: a pause in typing asks for page 1 of what was typed
// and floats the results in a panel under the field; scrolling the panel to its end asks for the
// next page; a tap on a row hands the record to the owner; the panel's footer action (registering
// a new record, usually) is the owner's too. Blanks alone close the panel and ask nothing. Only
// the newest search is shown: an older answer, or a further page of an older search, arriving
// late changes nothing. A search that failed says so in the panel instead of "no results", so
// nothing reads as missing that may well exist, with what it was and a "Reintentar" that asks
// again for the same text; a further page that failed says so at the foot of the rows, with a
// "Reintentar" that asks that page again (scrolling asks nothing until then).
//
// It can also show a chosen record: read-only, in the chosen look, with a clear control that
// hands the field back to typing.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "kit/search_dropdown.h"
#include "kit/theme/glyph.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QTimer;

// One page of results.
struct ORVANE_APP_EXPORT PaginaBusqueda {
    QList<Json> items;
    qint64 totalPaginas = 1;
    std::optional<FalloLectura> fallo;  // the search could not be done: what it was
};

// What a result row shows of a record.
struct ORVANE_APP_EXPORT FilaBusqueda {
    Glyph icono;
    QString titulo;
    QString subtitulo;
};

struct ORVANE_APP_EXPORT OpcionesBusquedaPaginada {
    // Where the panel hangs under the input.
    enum class Colgar {
        izquierda,  // from its left edge, anchoPanel wide, never wider than the layer it floats on
        derecha,    // from its right edge, as wide as the input up to anchoPanel and the window less 24
    };

    QString etiqueta;
    QString pista;
    Glyph icono = regularGlyph(0xE30C);  // magnifying glass
    int esperaMs = 300;
    int anchoPanel = 440;
    int altoPanel = 300;
    Colgar colgar = Colgar::izquierda;
    QString textoVacio = QStringLiteral("No se encontraron resultados");
    QString tituloFallo = QStringLiteral("No se pudo buscar");  // over the hint that fits the failure
    QString textoPie;                 // the footer action; empty: no footer
    std::function<void()> alPulsarPie;
    std::function<void(const Json &)> alElegir;
    // Given: the field shows a clear control while a record is chosen or it holds text; it ends
    // the choice, empties the field and then calls this.
    std::function<void()> alLimpiar;
    // Given: a search (and a further page) is asked only while it answers true.
    std::function<bool()> puedeBuscar;
    // Called when this field opens its panel (an owner with two fields closes the other's).
    std::function<void()> alAbrirPanel;
    // Given: Enter with no row highlighted looks the typed text up and picks the record this
    // says matches it exactly (a scanned code); with none, the results show as for typing.
    std::function<bool(const Json &, const QString &)> coincideExacto;
    // Object names: the field, "panel" + nombre, "resultado" + nombre, "pie" + nombre,
    // "reintentar" + nombre (a failed search) and "reintentarPagina" + nombre (a failed page).
    QString nombre;
};

class ORVANE_APP_EXPORT BusquedaPaginada : public QWidget {
    Q_OBJECT
public:
    // How near the end of the list (in pixels) a scroll asks for the next page.
    static constexpr int kMargenFinal = 60;

    // The width of a panel hung from the input's right edge on a window `anchoVentana` wide: 24
    // less, between 0 and `tope` (and never wider than the input).
    static int anchoColgadoDerecha(int anchoVentana, int tope);

    using Buscar = std::function<QCoro::Task<PaginaBusqueda>(QString texto, int pagina)>;
    using Fila = std::function<FilaBusqueda(const Json &)>;

    BusquedaPaginada(Buscar buscador, Fila fila, OpcionesBusquedaPaginada opciones, QWidget *parent = nullptr);
    ~BusquedaPaginada() override;

    // Shows a chosen record by its text: read-only, in the chosen look; no search starts.
    void mostrarElegido(const QString &texto);
    // Back to typing, the field empty.
    void quitarEleccion();
    bool hayEleccion() const;
    // Empties the field without searching.
    void vaciar();
    void cerrarPanel();

    AppSearchField *campo() const { return _campo; }
    AppSearchResultsPanel *panel() const { return _panel; }
    const QList<Json> &resultados() const { return _resultados; }
    int pagina() const { return _pagina; }
    bool hayMasPaginas() const { return _masPaginas; }
    bool cargandoMas() const { return _cargandoMas; }
    // The last further page asked for failed: what it was.
    const std::optional<FalloLectura> &falloPagina() const { return _falloPagina; }

    // The search the pause in typing starts (also for tests).
    QCoro::Task<> buscar(QString texto);

private:
    QCoro::Task<> cargarMas();
    void mostrarPanel();
    // A new search's first page replaces what the panel showed.
    void mostrarPrimeraPagina(PaginaBusqueda r);
    void llenarPanel();
    void alDesplazar(int valor);
    void elegir(const Json &registro);
    void pulsarPie();
    QCoro::Task<> buscarExacto(QString texto);

    Buscar _buscar;
    Fila _fila;
    OpcionesBusquedaPaginada _o;
    AppSearchField *_campo;
    QTimer *_espera;
    QString _pendiente;
    QString _consulta;  // the text of the last search, as typed; reused for further pages
    QList<Json> _resultados;
    int _pagina = 1;
    bool _masPaginas = false;
    bool _cargandoMas = false;
    std::optional<FalloLectura> _fallo;
    std::optional<FalloLectura> _falloPagina;
    QPointer<AppSearchResultsPanel> _panel;
    // A newer search makes the answers of older ones (and their further pages) stale.
    quint64 _generacion = 0;
};
