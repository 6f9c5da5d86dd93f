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

// A customer as the directory shows it.
struct ORVANE_APP_EXPORT ClienteDirectorio {
    std::optional<qint64> id;  // id_cliente
    QString codigo;            // codigo_comercial
    QString identificacion;
    QString nombre;
    QString email;
    bool activo = true;        // unless `activo` is false
    Dinero saldo;              // saldo_pendiente, 0 when absent
    // The record as received: the customer dialog edits it and the reactivation sends it back.
    Json recibido;

    bool conDeuda() const { return saldo.esPositivo(); }
    // Nothing for a record that is not an object.
    static std::optional<ClienteDirectorio> leer(const Json &cliente);
};

// The directory's two counters, as the last page that carried them gave them.
struct ORVANE_APP_EXPORT ResumenClientes {
    qint64 total = 0;   // total_registros
    qint64 nuevos = 0;  // nuevos_mes
};

class ORVANE_APP_EXPORT ClientesScreen : public DirectorioTerceros<ClienteDirectorio, ResumenClientes> {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 20;

    explicit ClientesScreen(AppState &state, QWidget *parent = nullptr);

    // The reactivation body: the row as received with the session's business and `activo` true.
    static Json cuerpoReactivacion(const Json &cliente, const Json &idNegocio);

    // A list answer as a page: `clientes` (empty when absent), the total (`total`, else
    // `stats.total_registros`, else 0), the page count (`total_pages` as sent, else the total
    // over 20 rounded up, between 1 and 9999), the counters of `stats` (`conResumen` false
    // without them). Nothing when a value is of the wrong kind.
    struct PaginaLeida {
        PaginaTipo pagina;
        bool conResumen = false;
    };
    static std::optional<PaginaLeida> leerPagina(const Json &respuesta, int page);

    void abrirModal(std::optional<ClienteDirectorio> cliente = std::nullopt) override;

private:
    static Tipo tipo(AppState &state);
};
