#pragma once
// Where a document editor's catalogue pane reads its rows from. The quote editor lists the
// selling screens' catalogue, searched and paged by the server; the service-order and contract
// forms hold the whole catalogue and filter and page it here, 30 rows a page. The pane asks the
// same things of both: the rows on show with their paging, searching, turning pages, trying
// again, and the list the line editor looks items up in.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class QWidget;

// What the pane shows now.
struct ORVANE_APP_EXPORT VistaCatalogo {
    Json items = Json::array();  // the rows of the page on show
    bool cargando = false;
    std::optional<FalloLectura> error;  // the rows could not be read: what it was
    int pagina = 1;
    int totalPaginas = 1;
    qint64 total = 0;

    bool operator==(const VistaCatalogo &) const = default;
};

class ORVANE_APP_EXPORT FuenteCatalogo : public QObject {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 30;

    using QObject::QObject;

    virtual VistaCatalogo vista() const = 0;
    // The loader stands only while nothing is listed yet (the previous page stays on show while
    // the next one loads), or whenever the catalogue loads.
    virtual bool cargadorSoloSinItems() const = 0;

    // The pane's search text after the wait, trimmed; from the first page.
    virtual void buscar(const QString &texto) = 0;
    virtual void irAPagina(int pagina) = 0;
    // "Reintentar" of the error view.
    virtual void reintentar() = 0;
    // The start-up load; completes when it is in place.
    virtual QCoro::Task<> cargar() = 0;
    // After a product was registered from the pane; completes when the list shows it.
    virtual QCoro::Task<> trasRegistrarProducto(QString nombre) = 0;
    // Right after the editor's first frame.
    virtual void alMostrarse() {}

    // The catalogue list the line editor looks an item up in.
    virtual Json catalogoParaEditor() const = 0;
    // The catalogue items that rebuild a saved document's lines (after cargar()); an empty list
    // when they cannot be read.
    virtual QCoro::Task<Json> itemsParaReconstruir() = 0;

    // The server-paged catalogue's own: the only-fractionable filter and the barcode match of a
    // search.
    virtual bool ofreceSoloFraccionables() const { return false; }
    virtual bool soloFraccionables() const { return false; }
    virtual void setSoloFraccionables(bool) {}
    virtual QString busquedaActual() const { return {}; }
    virtual std::optional<Json> coincidenciaBarras() const { return std::nullopt; }
    virtual void consumirCoincidencia() {}

Q_SIGNALS:
    void cambio();
};

// The rows of page `pagina` of a whole list, 30 a page: the page kept within 1 … the page count,
// which is at least 1.
ORVANE_APP_EXPORT VistaCatalogo paginaDeLista(const Json &items, int pagina);

// The whole catalogue (the service-order and contract forms), filtered by the search text the two
// forms share and paged here.
class ORVANE_APP_EXPORT CatalogoPaginadoCliente : public FuenteCatalogo {
    Q_OBJECT
public:
    explicit CatalogoPaginadoCliente(AppState &state, QObject *parent = nullptr);

    VistaCatalogo vista() const override;
    bool cargadorSoloSinItems() const override { return false; }
    void buscar(const QString &texto) override;
    void irAPagina(int pagina) override;
    void reintentar() override;
    QCoro::Task<> cargar() override;
    QCoro::Task<> trasRegistrarProducto(QString nombre) override;
    void alMostrarse() override;
    Json catalogoParaEditor() const override;
    QCoro::Task<Json> itemsParaReconstruir() override;

private:
    AppState &_state;
    int _pagina = 1;
};

// The selling screens' catalogue (the quote editor), searched and paged by the server; its search
// text, page and filter are shared with the point of sale.
class ORVANE_APP_EXPORT CatalogoPaginadoServidor : public FuenteCatalogo {
    Q_OBJECT
public:
    explicit CatalogoPaginadoServidor(AppState &state, QObject *parent = nullptr);

    VistaCatalogo vista() const override;
    bool cargadorSoloSinItems() const override { return true; }
    void buscar(const QString &texto) override;
    void irAPagina(int pagina) override;
    void reintentar() override;
    QCoro::Task<> cargar() override;
    QCoro::Task<> trasRegistrarProducto(QString nombre) override;
    Json catalogoParaEditor() const override;
    QCoro::Task<Json> itemsParaReconstruir() override;
    bool ofreceSoloFraccionables() const override { return true; }
    bool soloFraccionables() const override;
    void setSoloFraccionables(bool valor) override;
    QString busquedaActual() const override;
    std::optional<Json> coincidenciaBarras() const override;
    void consumirCoincidencia() override;

private:
    AppState &_state;
};
