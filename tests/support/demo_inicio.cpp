#include "demo_inicio.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_existencias.h"
#include "demo_lineas_venta.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The day of a moment the service wrote ("2026-03-04T17:13:00-05:00"): Bogotá's, as written.
QString diaDelRegistro(const Json &registro)
{
    return json::str(registro, "fecha").left(10);
}

bool cuentaComoVenta(const Json &venta)
{
    return json::str(venta, "estado") != QLatin1String("anulada");
}

// What the business owes its suppliers, as its payables say, and what it adds up to.
Json porPagar(const DemoEnlaces &enlaces, qint64 idNegocio, double *suma)
{
    Json out = Json::array();
    for (const Json &c : enlaces.cuentasPorPagarDe ? enlaces.cuentasPorPagarDe(idNegocio) : QList<Json>()) {
        *suma += json::num(c, "saldo_pendiente");
        out.push_back(Json{{"nombre_proveedor", c.value("nombre_proveedor", Json(""))},
                           {"fecha_vencimiento", c.value("fecha_vencimiento", Json())},
                           {"saldo_pendiente", c.value("saldo_pendiente", Json(0))}});
    }
    return out;
}

// What the business's customers owe it, as its receivables say, and what it adds up to.
Json porCobrar(const DemoEnlaces &enlaces, qint64 idNegocio, double *suma)
{
    Json out = Json::array();
    for (const Json &c : enlaces.cuentasPorCobrarDe ? enlaces.cuentasPorCobrarDe(idNegocio) : QList<Json>()) {
        *suma += json::num(c, "saldo_pendiente");
        out.push_back(Json{{"nombre_cliente", c.value("nombre_cliente", Json(""))},
                           {"fecha_vencimiento", c.value("fecha_vencimiento", Json())},
                           {"saldo_pendiente", c.value("saldo_pendiente", Json(0))}});
    }
    return out;
}

// The panel of a business, read from its own books: the month's sales by day are those of the
// sales book (the sales report's), the inventory card values the catalogue's stock as the
// inventory and the valuation report do, and the purchases, receivables and payables are those
// their lists show.
Json panelDe(const DemoEnlaces &enlaces, qint64 idNegocio)
{
    const QDate hoy = demo_tiempo::hoy();
    const QString mes = hoy.toString(u"yyyy-MM"_s);
    // Oldest first: documents sold in the past join the book after the sales of today.
    QList<Json> ventas = enlaces.ventasDe ? enlaces.ventasDe(idNegocio) : QList<Json>();
    std::stable_sort(ventas.begin(), ventas.end(),
                     [](const Json &a, const Json &b) { return json::str(a, "fecha") < json::str(b, "fecha"); });

    QHash<QString, double> totalDia;
    QHash<QString, qint64> cuantasDia;
    double producto = 0, servicio = 0;
    for (const Json &v : ventas) {
        const QString dia = diaDelRegistro(v);
        if (!cuentaComoVenta(v) || !dia.startsWith(mes))
            continue;
        totalDia[dia] += json::num(v, "total");
        ++cuantasDia[dia];
        // Each line's share of what the sale collected, as the sales report by branch counts it.
        const QList<double> cobrado = demo_lineas_venta::totales(v);
        qsizetype i = 0;
        for (const Json &l : v.value("detalles", Json::array()))
            (json::str(l, "tipo_item") == QLatin1String("servicio") ? servicio : producto) += cobrado.value(i++);
    }
    Json serie = Json::array();
    double ventasMes = 0;
    qint64 countMes = 0;
    for (int dia = 1; dia <= hoy.daysInMonth(); ++dia) {
        const QString d = QDate(hoy.year(), hoy.month(), dia).toString(Qt::ISODate);
        ventasMes += totalDia.value(d);
        countMes += cuantasDia.value(d);
        serie.push_back(Json{{"fecha", json::toStd(d)}, {"total", totalDia.value(d)}, {"count", cuantasDia.value(d)}});
    }
    const QString fechaHoy = hoy.toString(Qt::ISODate);

    Json ultimas = Json::array();
    for (auto it = ventas.crbegin(); it != ventas.crend() && ultimas.size() < 5; ++it)
        ultimas.push_back(Json{{"codigo_comercial", it->value("codigo_comercial", Json())},
                               {"nombre_cliente", it->value("nombre_cliente", Json())},
                               {"fecha", it->value("fecha", Json())},
                               {"total", it->value("total", Json(0))},
                               {"metodo_pago", it->value("metodo_pago", Json())}});

    double comprasMes = 0;
    for (const Json &c : enlaces.comprasDe ? enlaces.comprasDe(idNegocio) : QList<Json>())
        if (diaDelRegistro(c).startsWith(mes) && json::str(c, "estado") != QLatin1String("anulada"))
            comprasMes += json::num(c, "total_final");

    const auto existencias = demo_existencias::resumir(enlaces.productosDe ? enlaces.productosDe(idNegocio) : QList<Json>());
    double cxp = 0;
    double cxc = 0;
    Json panel{
        {"ventas_mes_dias", serie},
        {"ultimas_ventas", ultimas},
        {"resumen_inventario", Json{{"productos", existencias.productos},
                                    {"unidades", existencias.unidades},
                                    {"valor_costo", existencias.valor},
                                    {"en_negativo", existencias.enNegativo},
                                    {"agotados", existencias.agotados}}},
        {"cxp_proximas", porPagar(enlaces, idNegocio, &cxp)},
        {"cxc_proximas", porCobrar(enlaces, idNegocio, &cxc)},
        {"ingreso_por_rama", Json{{"producto", producto}, {"servicio", servicio}}},
    };
    panel["kpis"] = Json{{"ventas_hoy", totalDia.value(fechaHoy)}, {"ventas_mes", ventasMes}, {"ventas_count_mes", countMes},
                         {"compras_mes", comprasMes}, {"cxp_pendiente", cxp}, {"cxc_pendiente", cxc}};
    if (const auto ordenes = enlaces.resumenOrdenes ? enlaces.resumenOrdenes(idNegocio) : std::nullopt)
        panel["servicios"] = *ordenes;
    return panel;
}

} // namespace

bool DemoInicio::install(const DemoArea &area)
{
    area.ruta("GET", QStringLiteral("/api/dashboard/*"), [enlaces = area.enlaces](const RecordedRequest &r) {
        return ScriptedReply::json(200, panelDe(enlaces, segmentoFinalDemo(r)));
    });
    return true;
}
