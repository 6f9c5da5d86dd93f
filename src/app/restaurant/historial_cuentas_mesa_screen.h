#pragma once
// The account history ("CUENTAS_MESA"): every restaurant account of the business, open or
// finished (tables, take-away and delivery orders), 20 to a page in the server's order, with a
// filter by state. A row opens the account's page, which offers what its state allows; back from
// it, the same page is read again.
//
// Table names come from one read of all the zones, inactive ones included, so that accounts of
// deactivated tables still show their names; once that read gave a table it is not repeated for
// the life of the screen.
#include "app_export.h"

#include "kit/lista_registros.h"

#include <QtCore/QHash>

class AppKpiCard;
class AppState;
class Navigator;

class ORVANE_APP_EXPORT HistorialCuentasMesaScreen : public ListaRegistros {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 20;

    HistorialCuentasMesaScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // "Zona · Mesa" by table id, as read from the zones.
    const QHash<qint64, QString> &nombresMesa() const { return _nombresMesa; }
    // What the MESA / PEDIDO column shows for an account.
    QString mesaOPedido(const Json &cuenta) const;
    // "dd/MM/yyyy HH:mm" in local time; "-" when absent or unreadable.
    static QString fechaCorta(const Json &valor);

    void verCuenta(const Json &cuenta);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:

    AppState &_state;
    QPointer<Navigator> _navigator;
    AppKpiCard *_kpiAbiertas;
    AppKpiCard *_kpiTotal;
    QHash<qint64, QString> _nombresMesa;
};
