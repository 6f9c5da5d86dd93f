#pragma once
// The "/api/salon" requests of the restaurant: the dining-room map, zones, tables, kitchen
// stations, table and take-away or delivery accounts with their order lines, kitchen batches, the
// kitchen view and the account history. Stateless; no operation raises.
//
// Reads accept only status 200 and give the value under the answer's key: a list (zones,
// orders, kitchen columns, stations) or an object (an account, a batch). An answer without that
// value, or of another kind, is unreadable. The map, the orders and the kitchen view come as
// typed records (salon_registros.h), read strictly: a figure of the wrong kind is unreadable too.
//
// Writes give the decoded answer as value and body. Success is exactly the status the operation
// expects (201 for creations, 200 for the rest: a creation answered 200 is refused). The message
// is the answer's "mensaje", else its "message", else its "error"; when it has none, the
// operation's own text on success ("Cuenta abierta", "Estación creada"...) and nothing on a
// refusal, so that the caller shows its own failure text. An expected status whose body is empty
// or not JSON is still a success: the change was made on the server.
//
// Charging an account answers a sale result (sales/resultado_venta.h): 200 or 201 is a success
// that may carry the sale ("venta"); "requiere_caja" counts only as JSON true; a refusal
// without message reads "Error en la transacción". Every charge, account opened, batch of dishes
// added and batch sent to the kitchen carries the Idempotency-Key of its document
// (ApiClient::postDocumento).
//
// Records stay the server's JSON maps; their keys are read by the screens:
//   zone: id_zona, nombre, orden, id_sede, activa, mesas
//   table: id_mesa, id_zona, nombre, capacidad, activa (and, on the map, cuentas_abiertas)
//   open account summary: id_cuenta_mesa, abierta_en, comensales, total_parcial, nombre_empleado_mesero
//   order summary: id_cuenta_mesa, tipo_pedido, total_parcial, nombre_receptor, direccion_entrega,
//                  nombre_empleado_repartidor
//   account: id_cuenta_mesa, id_mesa, tipo_pedido ("mesa" when absent, "llevar", "domicilio"),
//            estado ("abierta", "cerrada", "anulada", "unida"), comensales, abierta_en, cerrada_en,
//            motivo_anulacion, nombre_empleado_mesero, nombre_receptor, telefono_contacto,
//            direccion_entrega, id_empleado_repartidor, nombre_empleado_repartidor, cargo_envio,
//            lineas
//   order line: id_detalle_cuenta_mesa, nombre_item (else nombre), cantidad, precio_unitario,
//               estado_linea, numero_tanda, modificadores (objects with "nombre"), nota_libre
//   batch: numero, nombre_mesa, nombre_zona, tipo_pedido, nombre_empleado_mesero, comensales,
//          enviado_en, por_estacion (groups of nombre_estacion and lineas: cantidad, nombre,
//          modificadores as texts, nota_libre)
//   kitchen column: nombre_estacion (absent: lines without a station), lineas of
//                   id_detalle_cuenta_mesa, estado_linea, cantidad, nombre, modificadores (texts),
//                   nota_libre, nombre_mesa, nombre_zona, numero_tanda, enviado_cocina_en
//   station: id_estacion, nombre, orden, activa
// A record counts as active unless its "activa" is exactly false.
#include "app_export.h"

#include "commerce/resultado_venta.h"
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/resultado.h"
#include "restaurant/salon_registros.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

class ORVANE_APP_EXPORT SalonService {
public:
    SalonService() = delete;

    // Reads ------------------------------------------------------------------------------------

    // GET /api/salon/{negocio}/mapa: the zones with their tables and open accounts ("zonas"),
    // decoded off the window's thread (salon_registros.h).
    static QCoro::Task<Resultado<QList<ZonaMapa>>> fetchMapa(qint64 idNegocio);
    // GET /api/salon/{negocio}/zonas[?incluir_inactivas=1] ("zonas").
    static QCoro::Task<Resultado<Json>> fetchZonas(qint64 idNegocio, bool incluirInactivas = false);
    // GET /api/salon/{negocio}/pedidos: the open take-away and delivery orders ("pedidos").
    static QCoro::Task<Resultado<QList<PedidoAbierto>>> fetchPedidos(qint64 idNegocio);
    // GET /api/salon/{negocio}/cuentas?page=&per_page=[&estado=]: one page of accounts.
    static QCoro::Task<Resultado<PaginaRegistros>> fetchCuentas(qint64 idNegocio, QString estado = {}, int page = 1,
                                                                int perPage = 20);
    // GET /api/salon/{negocio}/cocina, with no query at all: the kitchen columns ("estaciones"),
    // decoded off the window's thread.
    static QCoro::Task<Resultado<QList<EstacionCocina>>> fetchCocina(qint64 idNegocio);
    // GET /api/salon/{negocio}/estaciones[?incluir_inactivas=1] ("estaciones").
    static QCoro::Task<Resultado<Json>> fetchEstaciones(qint64 idNegocio, bool incluirInactivas = false);
    // GET /api/salon/cuentas/{cuenta}: the account with its lines ("cuenta").
    static QCoro::Task<Resultado<Json>> fetchCuenta(qint64 idCuenta);
    // GET /api/salon/cuentas/{cuenta}/tandas/{numero}: one batch sent to the kitchen ("tanda").
    static QCoro::Task<Resultado<Json>> fetchTanda(qint64 idCuenta, qint64 numero);

    // Accounts and lines -----------------------------------------------------------------------

    // POST /api/salon/cuentas, 201 "Cuenta abierta". The new account is "cuenta"."id_cuenta_mesa";
    // a table with an open account is refused with that account's "id_cuenta_mesa".
    static QCoro::Task<Resultado<Json>> abrirCuenta(Json body);
    // POST /api/salon/cuentas/{cuenta}/lineas with {"items": entradas}, 201 "Líneas agregadas".
    static QCoro::Task<Resultado<Json>> agregarLineas(qint64 idCuenta, Json entradas);
    // POST .../enviar-cocina with {"lineas": ids}, 200 "Enviado a cocina"; the batch is "tanda".
    static QCoro::Task<Resultado<Json>> enviarACocina(qint64 idCuenta, QList<qint64> lineas);
    // POST .../servir with {"lineas": ids}, 200 "Servido".
    static QCoro::Task<Resultado<Json>> servir(qint64 idCuenta, QList<qint64> lineas);
    // POST /api/salon/lineas/{linea}/estado with {"estado": estado}, 200 "Estado actualizado".
    static QCoro::Task<Resultado<Json>> cambiarEstadoLinea(qint64 idLinea, QString estado);
    // POST /api/salon/lineas/{linea}/anular with {"motivo": motivo}, 200 "Línea anulada".
    static QCoro::Task<Resultado<Json>> anularLinea(qint64 idLinea, QString motivo);
    // DELETE /api/salon/lineas/{linea}, 200 "Línea eliminada".
    static QCoro::Task<Resultado<Json>> eliminarLinea(qint64 idLinea);
    // PUT /api/salon/lineas/{linea} with the caller's body, 200 "Línea actualizada".
    static QCoro::Task<Resultado<Json>> actualizarLinea(qint64 idLinea, Json body);
    // POST .../anular with {"motivo": motivo}, 200 "Cuenta anulada".
    static QCoro::Task<Resultado<Json>> anularCuenta(qint64 idCuenta, QString motivo);
    // POST .../dividir with {"lineas": ids}, plus "id_mesa_destino" only when a table is given;
    // 201 "Cuenta dividida".
    static QCoro::Task<Resultado<Json>> dividirCuenta(qint64 idCuenta, QList<qint64> lineas,
                                                      std::optional<qint64> idMesaDestino = std::nullopt);
    // POST .../unir with {"id_cuenta_origen": origen}, 200 "Cuentas unidas".
    static QCoro::Task<Resultado<Json>> unirCuentas(qint64 idCuenta, qint64 idCuentaOrigen);
    // POST .../mover with {"id_mesa_destino": mesa}, 200 "Cuenta movida".
    static QCoro::Task<Resultado<Json>> moverCuenta(qint64 idCuenta, qint64 idMesaDestino);
    // PUT .../entrega with the caller's body, 200 "Entrega actualizada".
    static QCoro::Task<Resultado<Json>> actualizarEntrega(qint64 idCuenta, Json body);

    // Dining room and kitchen administration (deleting deactivates) ------------------------------

    static QCoro::Task<Resultado<Json>> crearZona(Json body);                     // 201 "Zona creada"
    static QCoro::Task<Resultado<Json>> actualizarZona(qint64 idZona, Json body);  // 200 "Zona actualizada"
    // 200 "Zona eliminada"; a refusal may name the open account that blocks it
    // ("id_cuenta_mesa").
    static QCoro::Task<Resultado<Json>> eliminarZona(qint64 idZona);
    static QCoro::Task<Resultado<Json>> crearMesa(Json body);                     // 201 "Mesa creada"
    static QCoro::Task<Resultado<Json>> actualizarMesa(qint64 idMesa, Json body);  // 200 "Mesa actualizada"
    static QCoro::Task<Resultado<Json>> eliminarMesa(qint64 idMesa);              // 200 "Mesa eliminada"
    static QCoro::Task<Resultado<Json>> crearEstacion(Json body);                 // 201 "Estación creada"
    // 200 "Estación actualizada"; {"activa": true} reactivates.
    static QCoro::Task<Resultado<Json>> actualizarEstacion(qint64 idEstacion, Json body);
    static QCoro::Task<Resultado<Json>> eliminarEstacion(qint64 idEstacion);      // 200 "Estación eliminada"

    // Charging -----------------------------------------------------------------------------------

    // POST /api/salon/cuentas/{cuenta}/cobrar with the charge dialog's body, unchanged, as a
    // document (a fresh key after any answer, the same one after an answer that never came).
    static QCoro::Task<ResultadoVenta> cobrarCuenta(qint64 idCuenta, Json body);
    // The path of an account's charge preview (POST {"id_cliente": id or null}, sent through
    // VentaService::previsualizarRuta).
    static QString rutaPrevisualizar(qint64 idCuenta);
};
