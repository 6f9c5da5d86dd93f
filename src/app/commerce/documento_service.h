#pragma once
// The requests every commercial document type answers the same way, by its route: the paged
// history, one document, registering and updating it, moving it to a state, annulling it,
// deleting it, and turning it into a sale. A document type names its route once
// (RutaDocumento); its own service adds only what is its alone. Stateless; no operation raises.
// Registering and selling are sent as documents (ApiClient::postDocumento): a fresh idempotency
// key after any answer, the same one when the same body goes again after its answer never came.
#include "app_export.h"

#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"
#include "commerce/tipo_lista.h"
#include "core/api_client.h"
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/query_string.h"
#include "core/resultado.h"

#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// Where a document type lives on the server and how its answers name it.
struct ORVANE_APP_EXPORT RutaDocumento {
    QString base;               // "/api/cotizaciones"
    const char *claveId;        // "id_cotizacion"
    const char *claveRegistro;  // "cotizacion": the saved document in a write's answer

    // base + "/" + id + accion ("/estado"); ids go into paths only as integers.
    QString de(qint64 id, const QString &accion = {}) const;
};

// A history query as the document histories send it: page, page size, search, sort key and
// direction, in that order; a screen's own keys follow.
struct ORVANE_APP_EXPORT ConsultaHistorial {
    int pagina = 1;
    int porPagina = 50;
    QString busqueda;
    QString ordenarPor;
    bool ascendente = false;

    QueryString query() const;
};

// A history answer read into typed records: every item by `leerRegistro` (const Json & →
// std::optional<R>) and the whole answer's summary by `leerResumen` (const Json & →
// std::optional<S>). An item or a summary that does not read makes the answer unreadable.
template <typename R, typename S, typename FR, typename FS>
Resultado<listas::Pagina<R, S>> leerHistorial(const ApiResponse &respuesta, qint64 paginaPedida, FR &&leerRegistro,
                                              FS &&leerResumen)
{
    using P = listas::Pagina<R, S>;
    return leerPaginaComo<P>(respuesta, paginaPedida, [&](const PaginaRegistros &p) -> std::optional<P> {
        P pagina;
        pagina.total = p.total;
        pagina.pagina = p.pagina;
        pagina.totalPaginas = p.totalPaginas;
        for (const Json &item : p.items) {
            std::optional<R> r = leerRegistro(item);
            if (!r)
                return std::nullopt;
            pagina.registros.append(std::move(*r));
        }
        std::optional<S> resumen = leerResumen(p.respuesta);
        if (!resumen)
            return std::nullopt;
        pagina.resumen = std::move(*resumen);
        return pagina;
    });
}

class ORVANE_APP_EXPORT DocumentoService {
public:
    DocumentoService() = delete;

    // GET base + "/historial/" + business + "?" + the query.
    static QCoro::Task<ApiResponse> historial(RutaDocumento ruta, qint64 idNegocio, QueryString query);
    // The document's map (GET base + "/detalle/" + id); a failure on any other answer.
    static QCoro::Task<Resultado<Json>> detalle(RutaDocumento ruta, qint64 id);

    // The form's body, sent unchanged to `destino`. Success on 200 or 201.
    static QCoro::Task<Resultado<DocumentoRegistrado>> registrar(RutaDocumento ruta, QString destino, Json body);
    // PUT base/id. Success on 200 with "success" true; the value is the saved document.
    static QCoro::Task<Resultado<Json>> actualizar(RutaDocumento ruta, qint64 id, Json body);
    // POST base/id + accion ("/reintentar") with `body`: success on 200 with the body's "success"
    // true; the value is the answer as sent.
    static QCoro::Task<Resultado<Json>> accion(RutaDocumento ruta, qint64 id, QString accion,
                                               Json body = Json::object());
    // POST base/id/estado {"estado": estado}; the value is the answer as sent.
    static QCoro::Task<Resultado<Json>> cambiarEstado(RutaDocumento ruta, qint64 id, QString estado);
    // POST base/id/anular {}; the value is the answer as sent.
    static QCoro::Task<Resultado<Json>> anular(RutaDocumento ruta, qint64 id);
    // DELETE base/id: success on 200, or 204 with no body; `textoFallo` on a refusal without a
    // message.
    static QCoro::Task<Resultado<Json>> eliminar(RutaDocumento ruta, qint64 id, QString textoFallo);
    // POST base/id/accion with the charge body, sent unchanged ("convertir", "facturar"). A sale
    // result.
    static QCoro::Task<ResultadoVenta> vender(RutaDocumento ruta, qint64 id, QString accion, Json body);
};
