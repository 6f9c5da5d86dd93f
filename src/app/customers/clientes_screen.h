#pragma once
// The customers section: the business's customers twenty to a page, searched 300 ms after the
// last keystroke, filtered by state and by open balance, sorted by the server, with two summary
// figures. From here customers are created and edited (the customer dialog), deleted or
// deactivated (the delete confirmation) and reactivated; a customer who owes money is neither
// deleted nor, while inactive, reactivated here.
#include "app_export.h"

#include "core/dinero.h"
#include "commerce/directorio_terceros.h"

#include <optional>

class AppState;

class ORVANE_APP_EXPORT ClientesScreen : public DirectorioTerceros {
    Q_OBJECT
public:
    explicit ClientesScreen(AppState &state, QWidget *parent = nullptr);

    // The customer's open balance (`saldo_pendiente`, 0 when absent).
    static Dinero saldoDe(const Json &cliente);
    // The reactivation body: the row as received with the session's business and `activo` true.
    static Json cuerpoReactivacion(const Json &cliente, const Json &idNegocio);

    void abrirModal(std::optional<Json> cliente = std::nullopt) override;

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    std::pair<qint64, qint64> cifras() const override;
};
