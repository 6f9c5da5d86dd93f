#pragma once
// The sales history section: the business's sales, 50 to a page, newest first, with a search
// that asks the server again at every change of its text, sortable columns and three figures
// for today. A row opens the sale's detail, from which its receipt is printed again and a queued
// or rejected electronic invoice is sent to the DIAN again.
#include "app_export.h"

#include "core/dinero.h"
#include "kit/lista_registros.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

class AppKpiCard;
class AppState;

class ORVANE_APP_EXPORT HistorialVentasScreen : public ListaRegistros {
    Q_OBJECT
public:
    explicit HistorialVentasScreen(AppState &state, QWidget *parent = nullptr);

    // Today's sales: the answer's "resumen_hoy" figures, each where the server sent it, else
    // those of the page's own sales dated `hoy` on the local calendar.
    struct FigurasHoy {
        qint64 ventas = 0;
        Dinero vendido;
    };
    static FigurasHoy figurasHoy(const Json &respuesta, const QDate &hoy);
    // The same from the answer's figures and the page's sales, held apart.
    static FigurasHoy figurasHoy(const Json &respuesta, const Json &ventas, const QDate &hoy);

    // Opens the detail dialog of a sale of the list (its row, or the whole sale).
    void verDetalle(Json venta);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    QCoro::Task<> mostrarDetalle(Json venta);
    static QCoro::Task<> reimprimir(QPointer<HistorialVentasScreen> self, Json venta);
    static QCoro::Task<> reintentarEmision(QPointer<HistorialVentasScreen> self, Json venta,
                                           QPointer<QWidget> dialogo);

    AppState &_state;
    AppKpiCard *_kpiHoy;
    AppKpiCard *_kpiVendido;
    AppKpiCard *_kpiTotal;
};
