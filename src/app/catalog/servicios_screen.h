#pragma once
// The services section ("Carta" in a restaurant): the business's services a page of 50 at a
// time, with a search that waits 300 ms after the last keystroke, filters by category and by
// state, sortable columns and three figures of the page. From here a service is created,
// edited, deleted or deactivated (through the delete confirmation) and reactivated.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppKpiCard;
class AppPageHeader;
class AppSearchBar;
class AppState;
class QTimer;
class QVBoxLayout;

namespace servicios_screen {
class PildoraFiltro;
}

class ORVANE_APP_EXPORT ServiciosContent : public QWidget {
    Q_OBJECT
public:
    explicit ServiciosContent(AppState &state, QWidget *parent = nullptr);
    ~ServiciosContent() override;

    // "-", "45 min", "2 h", "1 h 30 min" for whole minutes (a fraction is cut).
    static QString duracion(const Json &servicio);

    // What the screen holds now (for tests).
    const Json &items() const { return _items; }
    bool cargando() const { return _loading; }
    bool conError() const { return _error; }
    int pagina() const { return _page; }
    const QString &ordenarPor() const { return _sortBy; }
    bool ascendente() const { return _ascending; }

    // The flows of the screen, as its buttons start them.
    QCoro::Task<> load();
    QCoro::Task<> cargarCategorias();
    QCoro::Task<> abrirFormulario(std::optional<Json> servicio);
    QCoro::Task<> confirmarEliminacion(Json servicio);
    QCoro::Task<> confirmarReactivar(Json servicio);
    void toggleSort(const QString &clave);
    void setFiltroEstado(const QString &estado);
    void setFiltroCategoria(std::optional<qint64> categoria);
    void irAPagina(int page);

private:
    bool restaurante() const;
    void construirEncabezado();
    void actualizarFiguras();
    void mostrarContenido();
    QWidget *tabla();
    QWidget *estadoError();
    QWidget *estadoVacio();
    QString nombreCategoria(const Json &servicio) const;
    void onSearchChanged();

    AppState &_state;
    QVBoxLayout *_col;
    QWidget *_encabezadoHost;
    QVBoxLayout *_encabezadoCol;
    AppPageHeader *_encabezado = nullptr;
    AppKpiCard *_kpiTotal = nullptr;
    AppKpiCard *_kpiActivos = nullptr;
    AppKpiCard *_kpiPromedio = nullptr;
    AppSearchBar *_search;
    servicios_screen::PildoraFiltro *_pildoraCategoria;
    servicios_screen::PildoraFiltro *_pildoraEstado;
    QWidget *_contenido;
    QVBoxLayout *_contenidoCol;
    QTimer *_debounce;

    Json _items = Json::array();
    Json _categorias = Json::array();
    bool _loading = true;
    bool _error = false;
    int _page = 1;
    int _totalPages = 1;
    qint64 _total = 0;
    int _activosPagina = 0;
    double _promedioPagina = 0;
    QString _sortBy = QStringLiteral("nombre");
    bool _ascending = true;
    QString _filtroEstado = QStringLiteral("TODOS");
    std::optional<qint64> _filtroCategoria;
    quint64 _generacion = 0;
    quint64 _generacionCategorias = 0;
};
