#pragma once
// The services section ("Carta" in a restaurant): the business's services a page of 50 at a
// time, with a search that waits 300 ms after the last keystroke, filters by category and by
// state, sortable columns and three figures of the page. From here a service is created,
// edited, deleted or deactivated (through the delete confirmation) and reactivated.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "core/dinero.h"

#include <optional>

class AppState;

// A service as the list shows it, with the record as received for its dialog.
struct ORVANE_APP_EXPORT FilaServicio {
    std::optional<qint64> id;           // id_servicio
    QString codigo;                     // codigo_comercial, "-" without one
    QString nombre;
    std::optional<qint64> idCategoria;  // named from the categories the screen holds
    QString modalidad;                  // its label, "-" without a known one
    QString unidad;                     // unidad_cobro, "-" without one
    Dinero precioVenta;
    QString duracion;                   // as ServiciosContent::duracion writes it
    bool activo = true;                 // unless `activo` is false
    Json recibido;

    // Never refuses a record: the list shows what it can of any.
    static FilaServicio leer(Json servicio);
};

class ORVANE_APP_EXPORT ServiciosContent : public ListaTipada<FilaServicio> {
    Q_OBJECT
public:
    explicit ServiciosContent(AppState &state, QWidget *parent = nullptr);

    // "-", "45 min", "2 h", "1 h 30 min" for whole minutes (a fraction is cut).
    static QString duracion(const Json &servicio);

    QCoro::Task<> cargarCategorias();
    QCoro::Task<> abrirFormulario(std::optional<Json> servicio);

protected:
    bool puedeCargar() const override;

private:
    static Tipo tipo(bool restaurante);
    bool restaurante() const;
    // Title, nouns and columns follow the business mode.
    void seguirModo();
    QList<listas::Columna<FilaServicio>> columnasDelModo(bool restaurante) const;
    QString nombreCategoria(std::optional<qint64> idCategoria) const;

    Json _categorias = Json::array();
    quint64 _generacionCategorias = 0;
};
