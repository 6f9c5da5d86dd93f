#pragma once
// The type-ahead control with which the selling screens pick the customer of a document. After
// a pause in typing it asks for active customers and floats them in a panel under the input,
// loading further pages as the panel is scrolled to its end; a tap hands the record to the
// owner. The panel's footer registers a new customer through the customer dialog and selects it
// once saved. The panel stays open until a choice, the footer, an emptied input or a new search.
// A search that failed says so in the panel, by what it was, with a "Reintentar"; nothing of it
// is kept, so the same text typed again asks again.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "kit/search_dropdown.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppState;
class QTimer;

class ORVANE_APP_EXPORT ClienteSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 300;
    static constexpr int kPorPagina = 20;
    static constexpr int kPorPaginaUnico = 5;
    // How near the end of the list (in pixels) a scroll asks for the next page.
    static constexpr int kMargenFinal = 60;

    ClienteSearchField(AppState &state, std::function<void(const Json &)> onSelected, const QString &hint,
                       QWidget *parent = nullptr);
    ~ClienteSearchField() override;

    // The first active customer whose search matches `texto` (callers pass an identification
    // number, so it is the customer with it); nothing without a session, when nothing matches
    // or when the request fails.
    static QCoro::Task<std::optional<Json>> buscarClienteUnico(AppState &state, QString texto);
    // The results panel's width on a window `anchoVentana` wide: 24 less, between 0 and 420.
    static int anchoPanel(int anchoVentana);

    AppSearchField *campo() const { return _campo; }
    // The open results panel, or null.
    AppSearchResultsPanel *panel() const { return _panel; }
    const QList<Json> &clientes() const { return _clientes; }
    int pagina() const { return _pagina; }
    bool hayMasPaginas() const { return _masPaginas; }
    bool cargandoMas() const { return _cargandoMas; }

private:
    void alEscribir(const QString &texto);
    QCoro::Task<> buscar(QString texto);
    QCoro::Task<> cargarMas();
    void mostrarPanel();
    void llenarPanel();
    void cerrarPanel();
    void alDesplazar(int valor);
    void elegir(const Json &cliente);
    void registrarNuevo();
    QCoro::Task<> seleccionarCreado(QString identificacion);

    AppState &_state;
    std::function<void(const Json &)> _onSelected;
    AppSearchField *_campo;
    QTimer *_espera;
    QString _pendiente;
    QString _consulta;  // the text of the last search, as typed; reused for further pages
    QList<Json> _clientes;
    std::optional<FalloLectura> _fallo;  // the last search failed: what it was
    int _pagina = 1;
    bool _masPaginas = false;
    bool _cargandoMas = false;
    QPointer<AppSearchResultsPanel> _panel;
    // A newer search makes the answers of older ones (and their further pages) stale.
    quint64 _generacion = 0;
};
