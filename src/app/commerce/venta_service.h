#pragma once
// The "/api/ventas" family: previewing the totals and withholdings of a charge, registering a
// sale, the sales history page by page, and the receivables that credit sales leave behind
// (open balances, partial payments, payment history). Stateless; no operation raises.
//
// The two creating requests (a sale, a payment) carry the key of their document
// (ApiClient::postDocumento): a fresh one after any answer, so that a repeated attempt (after
// opening a register or correcting the customer) is a new request, and the same one when the
// same document goes again after its answer never came; the previews carry none.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "commerce/resultado_venta.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// What the server's preview of a charge says the customer will pay.
struct ORVANE_APP_EXPORT VistaPreviaCobro {
    // The amount to collect after taxes and withholdings; nothing when the server left it out
    // (the caller then uses its own total).
    std::optional<Dinero> totalFinal;
    Dinero valorRetencion;  // income-tax withholding (retención en la fuente)
    Dinero valorReteiva;
    Dinero valorReteica;
    // The concept of the first income-tax withholding listed under "retenciones" (an entry whose
    // "tipo" is "fuente" and whose "concepto" is not null), as text; nothing without one.
    std::optional<QString> conceptoFuente;

    // A preview answer; nothing when it is not an object or a figure is not a readable amount.
    static std::optional<VistaPreviaCobro> leer(const Json &respuesta);
};

// Today's sales as a history answer sums them up ("resumen_hoy"): each figure only when the
// server sent it.
struct ORVANE_APP_EXPORT ResumenHoy {
    std::optional<qint64> ventas;   // "cantidad", truncated
    std::optional<Dinero> vendido;  // "total"

    // Nothing when "resumen_hoy" is there but is not an object of numbers (or the count is out
    // of range); no figures when it is missing or null.
    static std::optional<ResumenHoy> leer(const Json &respuesta);
};

// One page of the sales history, with today's figures when the server sends them.
struct ORVANE_APP_EXPORT PaginaVentas {
    PaginaRegistros registros;  // items: sale records
    std::optional<qint64> ventasHoy;   // "resumen_hoy"."cantidad", truncated
    std::optional<Dinero> vendidoHoy;  // "resumen_hoy"."total"
};

class ORVANE_APP_EXPORT VentaService {
public:
    VentaService() = delete;

    static constexpr int kVentasPorPagina = 50;

    // POST "/api/ventas/previsualizar" with the point of sale's body. Nothing on any status but
    // 200 or any failure; nothing is shown by the service.
    static QCoro::Task<std::optional<VistaPreviaCobro>> previsualizarVenta(Json body);
    // The same preview at a caller's own path (a quote, a service order, a contract generation,
    // a table account).
    static QCoro::Task<std::optional<VistaPreviaCobro>> previsualizarRuta(QString path, Json body);

    // POST "/api/ventas/registrar" with the caller's body, unchanged.
    static QCoro::Task<ResultadoVenta> registrarVenta(Json body);
    // The cashier emptied the cart: a sale whose answer never came is not to be taken for the
    // next one, even when that one is made of the same lines.
    static void olvidarVentaSinRespuesta();

    // One page of 50, searched and sorted by the server. A refusal carries its status; no answer
    // or an unreadable one (figures of the wrong kind included) is a connection failure. With
    // `fila`, each sale is handed to it as it is read and the page holds what it answers.
    static QCoro::Task<Resultado<PaginaVentas>> fetchHistorialVentasPaginado(qint64 idNegocio, int page, QString search,
                                                                              QString sortBy, bool ascending,
                                                                              FilaDeRegistro fila = {});

    // The open receivables of the business, a JSON list in the server's order. Unreadable when
    // an item is not an object or its "saldo_pendiente" is not a number.
    static QCoro::Task<Resultado<Json>> fetchCuentasPorCobrar(qint64 idNegocio);
    // A payment on a receivable. On success the value is the new balance as the server sent it
    // ("nuevo_saldo") and the message the server's, else "Abono registrado con éxito"; a refusal
    // carries the server's "error", else "No se pudo registrar el abono". Only status 200 with
    // "success" true is a success.
    static QCoro::Task<Resultado<Json>> registrarAbono(qint64 idCxc, QString metodo, Dinero monto);
    // The payments made on a receivable, a JSON list.
    static QCoro::Task<Resultado<Json>> fetchHistorialAbonos(qint64 idCxc);
};
