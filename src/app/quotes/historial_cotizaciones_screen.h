#pragma once
// The quote history section: the business's quotes, 50 to a page, newest first, with a search
// that asks again at every change of its text, a state filter, sortable columns and four figures.
// A row opens the quote's detail, from which it is printed or saved as PDF, edited, moved between
// states, annulled or converted into a sale (expiry confirmation, preview, charge dialog, then
// the selling gates).
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "quotes/cotizacion_service.h"

#include <QtCore/QDate>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT HistorialCotizacionesScreen : public ListaTipada<Cotizacion, ResumenCotizaciones> {
    Q_OBJECT
public:
    explicit HistorialCotizacionesScreen(AppState &state, Navigator *navigator = nullptr, QWidget *parent = nullptr);

    // The four figures: the server's summary where it sent one, else counted on the page's rows.
    struct Figuras {
        qint64 delMes = 0;
        Dinero montoVigente;
        double tasaConversion = 0;
    };
    static Figuras figuras(const HistorialCotizaciones &pagina, const QDate &hoy);

    // The conversion of a quote of the list into a sale.
    QCoro::Task<> convertirEnVenta(Cotizacion cotizacion);

private:
    static Tipo tipo();
    static QList<listas::Accion<Cotizacion>> acciones();
    QCoro::Task<> editar(Cotizacion cotizacion);
    QCoro::Task<> elegirPdf(Cotizacion cotizacion);
    void elegirEstado(const Cotizacion &cotizacion, QWidget *boton, std::function<void()> cerrarDetalle);

    Navigator *_navigator;
};
