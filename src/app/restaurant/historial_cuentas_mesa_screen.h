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

#include "commerce/lista_tipada.h"
#include "restaurant/salon_registros.h"

#include <QtCore/QHash>

#include <memory>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT HistorialCuentasMesaScreen : public ListaTipada<CuentaHistorial> {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 20;

    HistorialCuentasMesaScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    // "Zona · Mesa" by table id, as read from the zones.
    using NombresMesa = QHash<qint64, QString>;
    const NombresMesa &nombresMesa() const { return *_nombresMesa; }
    // What the MESA / PEDIDO column shows for an account.
    QString mesaOPedido(const CuentaHistorial &cuenta) const;
    // "dd/MM/yyyy HH:mm" in local time; "-" when absent or unreadable.
    static QString fechaCorta(const Json &valor);
    static QString fechaCorta(const QString &texto);

    void verCuenta(const CuentaHistorial &cuenta);

private:
    HistorialCuentasMesaScreen(AppState &state, Navigator *navigator, std::shared_ptr<NombresMesa> nombres,
                               QWidget *parent);
    static Tipo tipo(std::shared_ptr<const NombresMesa> nombres);
    QCoro::Task<Resultado<PaginaTipo>> cargarCuentas(ConsultaLista consulta);

    QPointer<Navigator> _navigator;
    // Shared with the MESA / PEDIDO cells.
    std::shared_ptr<NombresMesa> _nombresMesa;
};
