#pragma once
// The services section ("Carta" in a restaurant): the business's services a page of 50 at a
// time, with a search that waits 300 ms after the last keystroke, filters by category and by
// state, sortable columns and three figures of the page. From here a service is created,
// edited, deleted or deactivated (through the delete confirmation) and reactivated.
#include "app_export.h"

#include "kit/lista_registros.h"

#include <optional>

class AppKpiCard;
class AppState;

class ORVANE_APP_EXPORT ServiciosContent : public ListaRegistros {
    Q_OBJECT
public:
    explicit ServiciosContent(AppState &state, QWidget *parent = nullptr);

    // "-", "45 min", "2 h", "1 h 30 min" for whole minutes (a fraction is cut).
    static QString duracion(const Json &servicio);

    QCoro::Task<> cargarCategorias();
    QCoro::Task<> abrirFormulario(std::optional<Json> servicio);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    bool restaurante() const;
    // Title, nouns and columns follow the business mode.
    void seguirModo();
    QList<tabla::Columna> columnasServicios(bool restaurante) const;
    QString nombreCategoria(const Json &servicio) const;

    AppState &_state;
    AppKpiCard *_kpiTotal = nullptr;
    AppKpiCard *_kpiActivos = nullptr;
    AppKpiCard *_kpiPromedio = nullptr;
    Json _categorias = Json::array();
    quint64 _generacionCategorias = 0;
};
