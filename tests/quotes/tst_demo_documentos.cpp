// The demo's quotes, service orders, contracts and generations, driven through the client's own
// services: what someone running the program by hand finds and can do.
#include "commerce/caja_service.h"
#include "commerce/venta_service.h"
#include "contracts/contrato_service.h"
#include "orders/orden_servicio_service.h"
#include "orders/ordenes_servicio_estados.h"
#include "commerce/cliente_service.h"
#include "quotes/cotizacion_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/demo_enlaces.h"
#include "support/demo_tiempo.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every call in this test names this business, and the signed-in user that init() installs belongs
// to it too.
constexpr qint64 kServicios = 3;

// Returns a copy of the first element that meets the condition, in the array's own order, or a
// null Json when none does.
Json primeraCon(const Json &items, const std::function<bool(const Json &)> &cumple)
{
    for (const Json &i : items)
        if (cumple(i))
            return i;
    return Json();
}

} // namespace

// The slots change the demo data: they convert quotes, register a customer, bill an order and
// delete a contract. They also compare exact counts (64 quotes, 60 orders, 9 contracts), which
// hold because init() builds a new service with new demo data before each slot. Whatever one slot
// needs, such as an open register or a new customer, it has to create itself, and no slot may rely
// on what another left behind.
class TestDemoDocumentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        _prueba = std::make_unique<ServicioEnPrueba>();
        // This identity answers the user callback below, so its business must match the one the
        // calls ask about.
        const Json usuario{{"id_negocio", kServicios}, {"id_usuario", 31},
                           {"nombre_completo", "Camilo Andrés Prada Villamizar"}};
        DemoEnlaces enlaces;
        // The lambda holds its own copy of the user and returns it whatever the request carries,
        // so it does not depend on init()'s local variable.
        _prueba->instalarDemo(enlaces, [usuario](const RecordedRequest &) { return std::optional<Json>(usuario); });
    }
    void cleanup() { _prueba.reset(); }

    void cotizaciones()
    {
        using S = CotizacionService;
        // With 50 quotes to a page, 64 make two pages: 50 on the first and 14 on the second, which
        // is fetched below with the same sort.
        const auto primera = awaitTask(S::fetchHistorialPaginado(kServicios, 1, {}, u"fecha"_s, false, {}));
        QVERIFY(primera.ok());
        QCOMPARE(primera.valor().total, 64);
        QCOMPARE(primera.valor().totalPaginas, 2);
        QCOMPARE(primera.valor().registros.size(), 50);
        const ResumenCotizaciones &resumen = primera.valor().resumen;
        // The server has to send all three figures. Their values are left unchecked, since they
        // depend on the demo's data.
        QVERIFY(resumen.delMes && resumen.montoVigente && resumen.tasaConversion);
        const auto segunda = awaitTask(S::fetchHistorialPaginado(kServicios, 2, {}, u"fecha"_s, false, {}));
        QCOMPARE(segunda.valor().registros.size(), 14);

        // Search ignores case and accents; the filter of expired quotes holds only those.
        const auto clinica = awaitTask(S::fetchHistorialPaginado(kServicios, 1, u"clinica DENTAL"_s, u"total"_s, true, {}));
        // Without this check an empty result would pass, because the loop below would compare
        // nothing.
        QVERIFY(clinica.valor().total > 0);
        for (const Cotizacion &q : clinica.valor().registros)
            QCOMPARE(q.cliente.value_or(QString()), u"CLÍNICA DENTAL SONRISAS S.A.S."_s);
        const auto vencidas = awaitTask(S::fetchHistorialPaginado(kServicios, 1, {}, u"fecha"_s, false, u"vencidas"_s));
        QVERIFY(vencidas.valor().total > 0);
        // The filter goes by the effective state, which can differ from the stored one: a quote
        // stored as sent may count as expired.
        for (const Cotizacion &q : vencidas.valor().registros)
            QCOMPARE(q.estadoEfectivo.value_or(QString()), u"vencida"_s);

        // A new quote of a service that needs no service order goes through the selling gates.
        const Json body{{"id_negocio", kServicios}, {"id_cliente", 705}, {"concepto_retencion", nullptr},
                        {"dias_validez", 15}, {"fecha_vencimiento", "2099-01-01T00:00:00.000"}, {"notas", nullptr},
                        {"productos", {{{"tipo_item", "servicio"}, {"cantidad", 2}, {"total_linea", 140000},
                                        {"precio_unitario", 70000}, {"iva_rate", 0.19}, {"id_servicio", 3004}}}}};
        const auto registrada = awaitTask(S::registrarCotizacion(body));
        QVERIFY(registrada.ok());
        const qint64 id = *registrada.valor().id;
        QCOMPARE(json::str(registrada.valor().registro, "nombre_cliente"), u"LAURA CAMILA SERRANO DUARTE"_s);
        // The total is the line's 2 × 70000 = 140000. The 19% rate is not added on top, which
        // would give 166600.
        QCOMPARE(json::num(registrada.valor().registro, "total"), 140000.0);

        // The same charge is used for the three attempts below, so their different results come
        // from the state of the register and of the quote.
        const Json cobro{{"tipo_venta", "Contado"}, {"metodo_pago", "Efectivo"}, {"facturar_electronicamente", true}};
        // This attempt has to run before abrirCaja(). The refusal must leave the quote
        // convertible, because the same id is converted right after.
        const auto sinCaja = awaitTask(S::convertirEnVenta(id, cobro));
        QVERIFY(!sinCaja.success);
        QVERIFY(sinCaja.requiereCaja);
        abrirCaja();
        const auto convertida = awaitTask(S::convertirEnVenta(id, cobro));
        QVERIFY2(convertida.success, qPrintable(convertida.mensajeO({})));
        const QString codigo = json::str(convertida.venta.value_or(Json()), "codigo_comercial");
        QVERIFY(codigo.startsWith(u"SV-"_s));
        // The sale is in the sales book like any other.
        QCOMPARE(awaitTask(VentaService::fetchHistorialVentasPaginado(kServicios, 1, codigo, u"fecha"_s, false))
                     .valor().registros.total, 1);
        // A second conversion is refused but still identifies the sale made by the first, so the
        // caller can point the user to it.
        const auto otraVez = awaitTask(S::convertirEnVenta(id, cobro));
        QVERIFY(!otraVez.success);
        QVERIFY(!otraVez.idVentaGenerada.is_null());
        QCOMPARE(json::text(otraVez.codigoVentaGenerada), codigo);
        // Once converted, the quote can no longer be annulled either.
        QVERIFY(!awaitTask(S::anularCotizacion(id)).ok());
    }

    // A quote for a customer registered in the program keeps that customer: the documents read
    // the one customer directory, where the new customer is.
    void cotizacionDeClienteNuevo()
    {
        const auto cliente = awaitTask(ClienteService::saveCliente(
            Json{{"id_negocio", kServicios}, {"identificacion", "1098111222"}, {"nombre", "Ferney Rojas Plata"},
                 {"tipo_persona", "natural"}, {"email", "ferney@correo.co"}, {"telefono", "3001112233"}}));
        QVERIFY(cliente.ok());
        // The id comes from the save's reply. It goes into the quote and is compared with the
        // listed row at the end, which ties both to the same customer.
        const Json idCliente = cliente.valor()["id_cliente"];
        const Json body{{"id_negocio", kServicios}, {"id_cliente", idCliente}, {"concepto_retencion", nullptr},
                        {"fecha_vencimiento", "2099-01-01T00:00:00.000"}, {"notas", nullptr},
                        {"productos", {{{"tipo_item", "servicio"}, {"cantidad", 1}, {"total_linea", 60000},
                                        {"precio_unitario", 60000}, {"iva_rate", 0.19}, {"id_servicio", 3003}}}}};
        QVERIFY(awaitTask(CotizacionService::registrarCotizacion(body)).ok());
        // The lower-case search finds the quote by the name of its customer, which the quote's own
        // body never mentioned.
        const auto suya = awaitTask(
            CotizacionService::fetchHistorialPaginado(kServicios, 1, u"ferney"_s, u"fecha"_s, false, {}));
        QCOMPARE(suya.valor().registros.size(), 1);
        QCOMPARE(suya.valor().registros[0].mapa["id_cliente"], idCliente);
        QCOMPARE(suya.valor().registros[0].cliente.value_or(QString()), u"Ferney Rojas Plata"_s);
    }

    void ordenes()
    {
        using S = OrdenServicioService;
        const QDate hoy = demo_tiempo::hoy();  // the demo business's today, in Bogotá
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday moves back 1 - 3 = -2
        // days, a Sunday -6 and a Monday none.
        const QDate lunes = hoy.addDays(1 - hoy.dayOfWeek());
        // Both ends of the range are included, so Monday plus six days covers the whole week. A
        // page of 500 leaves room for the week in one reply.
        const auto semana = awaitTask(S::fetchHistorialPaginado(
            kServicios, 1, u"fecha_programada"_s, true,
            {.perPage = 500, .programadaDesde = lunes, .programadaHasta = lunes.addDays(6)}));
        QVERIFY(semana.ok());
        bool deHoy = false;
        for (const OrdenServicio &o : semana.valor().registros) {
            // The first ten characters are the yyyy-MM-dd part. An order without a scheduled date
            // gives an invalid QDate, which sorts before every valid one and fails the range
            // check.
            const QDate dia = QDate::fromString(o.fechaProgramada.value_or(QString()).left(10), Qt::ISODate);
            QVERIFY(dia >= lunes && dia <= lunes.addDays(6));
            deHoy |= dia == hoy;
        }
        // The loop would pass on an empty week, so at least one order has to be scheduled for
        // today.
        QVERIFY(deHoy);

        const auto todas = awaitTask(S::fetchHistorialPaginado(kServicios, 1, u"fecha"_s, false, {.perPage = 500}));
        QCOMPARE(totalRegistros(todas.valor()), 60);
        QVERIFY(todas.valor().resumen.porFacturar > 0);
        // primeraCon() works on a Json array, so the raw record of each order is gathered first.
        Json ordenes = Json::array();
        for (const OrdenServicio &o : todas.valor().registros)
            ordenes.push_back(o.mapa);
        const Json programada =
            primeraCon(ordenes, [](const Json &o) { return json::str(o, "estado") == u"programada"_s; });
        const qint64 id = json::integer(programada, "id_orden");
        // The server checks every step: skipping one is refused, the next one goes.
        QVERIFY(!awaitTask(S::cambiarEstado(id, u"ejecutada"_s)).ok());
        // The client's own step table chooses the next state and the server has to accept it, so
        // the two are checked against each other. The loop sends one request per step and stops
        // once the order is executed.
        for (QString estado = u"programada"_s; estado != u"ejecutada"_s;) {
            estado = *ordenes_estados::siguienteEstado(estado);
            const auto paso = awaitTask(S::cambiarEstado(id, estado));
            QVERIFY2(paso.ok(), qPrintable(paso.mensaje()));
            QCOMPARE(json::str(paso.valor().orden, "estado"), estado);
        }
        // Billing makes a cash sale, so a register is opened first, as for the quote above.
        abrirCaja();
        const auto facturada = awaitTask(S::facturarOrden(id, Json{{"tipo_venta", "Contado"}, {"metodo_pago", "Efectivo"},
                                                                   {"facturar_electronicamente", false}}));
        QVERIFY2(facturada.success, qPrintable(facturada.mensajeO({})));
        // The state is read again from the server instead of being taken from the billing reply.
        QCOMPARE(json::str(awaitTask(S::fetchDetalle(id)).valor(), "estado"), u"facturada"_s);
    }

    void contratos()
    {
        using S = ContratoService;
        const auto todos = awaitTask(S::fetchContratos({}));
        // This list is read before anything is deleted; the final count of 8 is measured against
        // it.
        QCOMPARE(todos.valor().size(), 9);
        const auto activos = awaitTask(S::fetchContratos(u"activo"_s));
        for (const Contrato &c : activos.valor())
            QCOMPARE(c.estado.value_or(QString()), u"activo"_s);
        QVERIFY(!awaitTask(S::fetchPorRenovar()).valor().empty());

        const auto pendientes = awaitTask(S::fetchGeneraciones(u"pendiente"_s));
        QVERIFY(!pendientes.valor().empty());
        const qint64 pendiente = pendientes.valor()[0].id.value_or(0);
        // A reason made of two spaces counts as none. The refusal must leave the generation
        // pending, because the same one is approved below.
        const auto sinMotivo = awaitTask(S::descartarGeneracion(pendiente, u"  "_s));
        QCOMPARE(sinMotivo.status(), 422);
        QCOMPARE(sinMotivo.mensaje(), u"Indica el motivo del descarte"_s);
        abrirCaja();
        const auto aprobada = awaitTask(S::aprobarGeneracion(pendiente, Json{{"concepto_retencion", nullptr}}));
        QVERIFY2(aprobada.success, qPrintable(aprobada.mensajeO({})));
        QVERIFY(aprobada.venta && json::str(*aprobada.venta, "codigo_comercial").startsWith(u"SV-"_s));

        // Only a draft is deleted; a running contract is refused with the server's reason.
        const Contrato activo = activos.valor()[0];
        const auto rechazo = awaitTask(S::eliminarContrato(activo.id.value_or(0)));
        QVERIFY(!rechazo.ok());
        // The generic wording is ruled out, so the message has to carry the specific reason for
        // the refusal.
        QVERIFY(!rechazo.mensaje().isEmpty() && rechazo.mensaje() != u"Error al eliminar"_s);
        const auto borrador = std::find_if(todos.valor().begin(), todos.valor().end(),
                                           [](const Contrato &c) { return c.estado == u"borrador"_s; });
        QVERIFY(borrador != todos.valor().end());
        QVERIFY(awaitTask(S::eliminarContrato(borrador->id.value_or(0))).ok());
        // 9 - 1 = 8: the draft is gone and the running contract, whose deletion was refused, is
        // still there.
        QCOMPARE(awaitTask(S::fetchContratos({})).valor().size(), 8);
    }

private:
    // Opens a register for the demo's business. Slots call it just before the step that needs one,
    // so that what must happen with the register closed can be checked first.
    static void abrirCaja() { QVERIFY(awaitTask(CajaService::abrir(kServicios, std::nullopt, {}, 100000)).ok()); }

    // Created by init() and released by cleanup(), so it lives for one slot.
    std::unique_ptr<ServicioEnPrueba> _prueba;
};

// The class has Q_OBJECT and is declared in a .cpp, so the code moc generates for it has to be
// included after the class, as done below.
ORVANE_TEST(TestDemoDocumentos)
#include "tst_demo_documentos.moc"
