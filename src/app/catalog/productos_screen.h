#pragma once
// The products section: the business's products a page of 50 at a time from the inventory
// list, with a search that reloads at every change of its text, a state filter, sortable
// columns and two counters. From here a product is created and edited (the product dialog),
// deleted or deactivated (the delete confirmation) and reactivated.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppKpiCard;
class AppSearchBar;
class AppState;
class QVBoxLayout;

namespace productos_screen {
class FiltroEstado;
}

class ORVANE_APP_EXPORT ProductosContent : public QWidget {
    Q_OBJECT
public:
    explicit ProductosContent(AppState &state, QWidget *parent = nullptr);
    ~ProductosContent() override;

    static constexpr int kPorPagina = 50;

    // The margin as a plain number followed by "%": "35.5%", "0%" without one.
    static QString margenTexto(const Json &producto);
    // The low-stock figure of an answer: its `resumen`.`bajo_stock`, else the products of the
    // page with at most 5 in stock (a product without stock counts).
    static qint64 bajoStockDe(const Json &pagina);

    // What the screen holds now (for tests).
    const Json &items() const { return _items; }
    bool cargando() const { return _loading; }
    bool conError() const { return _error; }
    int pagina() const { return _page; }
    int totalPaginas() const { return _totalPages; }
    qint64 total() const { return _total; }
    qint64 bajoStock() const { return _bajoStock; }
    const QString &ordenarPor() const { return _sortBy; }
    bool ascendente() const { return _ascending; }
    const QString &filtroEstado() const { return _filtroEstado; }
    AppSearchBar *busqueda() const { return _search; }

    // The flows of the screen, as its controls start them.
    QCoro::Task<> load();
    void toggleSort(const QString &clave);
    void setFiltroEstado(const QString &estado);
    void irAPagina(int page);
    void abrirFormulario(std::optional<Json> producto);
    QCoro::Task<> confirmarEliminacion(Json producto);
    QCoro::Task<> confirmarReactivar(Json producto);

private:
    void recargar();
    void actualizarFiguras();
    void mostrarContenido();
    QWidget *tabla();
    QWidget *estadoError();
    QWidget *estadoVacio();

    AppState &_state;
    AppKpiCard *_kpiTotal;
    AppKpiCard *_kpiBajoStock;
    AppSearchBar *_search;
    productos_screen::FiltroEstado *_filtro;
    QVBoxLayout *_contenidoCol;

    Json _items = Json::array();
    bool _loading = true;
    bool _error = false;
    int _page = 1;
    int _totalPages = 1;
    qint64 _total = 0;
    qint64 _bajoStock = 0;
    QString _sortBy = QStringLiteral("nombre");
    bool _ascending = true;
    QString _filtroEstado = QStringLiteral("TODOS");
    // Loads overlap (one per keystroke): only the newest one may change what is shown.
    quint64 _generacion = 0;
};
