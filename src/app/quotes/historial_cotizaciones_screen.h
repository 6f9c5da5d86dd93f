#pragma once
// The quote history section: the business's quotes, 50 to a page, newest first, with a search
// that asks again at every change of its text, a state filter, sortable columns and four figures.
// A row opens the quote's detail, from which it is printed or saved as PDF, edited, moved between
// states, annulled or converted into a sale (expiry confirmation, preview, charge dialog, then
// the selling gates).
#include "app_export.h"

#include "kit/lista_registros.h"
#include "commerce/resultado_venta.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

class AppKpiCard;
class AppState;
class Navigator;

class ORVANE_APP_EXPORT HistorialCotizacionesScreen : public ListaRegistros {
    Q_OBJECT
public:
    explicit HistorialCotizacionesScreen(AppState &state, Navigator *navigator = nullptr, QWidget *parent = nullptr);

    // The four figures: the server's summary where it sent one, else counted on the page's rows.
    struct Figuras {
        qint64 delMes = 0;
        double montoVigente = 0;
        double tasaConversion = 0;
    };
    static Figuras figuras(const PaginaRegistros &pagina, const QDate &hoy);

    // Whether e-invoicing is offered, and whether its configuration could not be read (or has
    // not been read yet: the server then decides).
    bool feDisponible() const { return _feDisponible; }
    bool feDesconocida() const { return _feDesconocida; }

    void verDetalle(Json cotizacion);
    // The conversion of a quote of the list into a sale.
    QCoro::Task<> convertirEnVenta(Json cotizacion);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    QCoro::Task<> mostrarDetalle(Json cotizacion);
    QCoro::Task<> cargarDisponibilidadFe();
    QCoro::Task<> cambiarEstado(Json cotizacion, QString estado, QString mensaje);
    QCoro::Task<> confirmarAnular(Json cotizacion);
    QCoro::Task<> editar(Json cotizacion);
    QCoro::Task<> elegirPdf(Json cotizacion);
    QCoro::Task<> ejecutarConversion(Json cotizacion, Json cuerpo);

    AppState &_state;
    Navigator *_navigator;
    AppKpiCard *_kpiMes;
    AppKpiCard *_kpiMonto;
    AppKpiCard *_kpiTasa;
    AppKpiCard *_kpiTotal;
    bool _feDisponible = false;
    bool _feDesconocida = true;
};
