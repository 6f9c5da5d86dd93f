#include "demo_inicio.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <algorithm>
#include <cmath>

namespace {

// Sales of a past day of a business: its weekday level, its Sunday share, and a little noise
// that repeats each run.
double ventasDelDia(const Json &perfil, const QDate &d)
{
    const double base = json::num(perfil, "venta_diaria") * (d.dayOfWeek() == 7 ? json::num(perfil, "domingo", 1) : 1);
    const double semilla = std::sin(d.day() * 12.9898 + d.month() * 78.233) * 43758.5453;
    const double ruido = semilla - std::floor(semilla);
    return std::round((base + ruido * json::num(perfil, "variacion")) / 100) * 100;
}

// The suppliers or customers of the profile with their due dates counted from today, and what
// they add up to.
Json vencimientos(const Json &lista, const QDate &hoy, double *suma)
{
    Json out = Json::array();
    for (Json item : lista) {
        item["fecha_vencimiento"] = demo_tiempo::fecha(hoy.addDays(json::integer(item, "vence_en_dias")));
        item.erase("vence_en_dias");
        *suma += json::num(item, "saldo_pendiente");
        out.push_back(item);
    }
    return out;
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

Json panelDe(const Json &perfil, const DemoEnlaces &enlaces, qint64 idNegocio)
{
    const QDate hoy = demo_tiempo::hoy();
    // Oldest first: documents sold in the past join the book after the sales of today.
    QList<Json> ventas = enlaces.ventasDe ? enlaces.ventasDe(idNegocio) : QList<Json>();
    std::stable_sort(ventas.begin(), ventas.end(),
                     [](const Json &a, const Json &b) { return json::str(a, "fecha") < json::str(b, "fecha"); });
    double vendidoHoy = 0;
    qint64 cuantasHoy = 0;
    for (const Json &v : ventas) {
        if (json::str(v, "estado") != QLatin1String("anulada") && json::str(v, "fecha").startsWith(hoy.toString(Qt::ISODate))) {
            vendidoHoy += json::num(v, "total");
            ++cuantasHoy;
        }
    }

    Json serie = Json::array();
    double ventasMes = 0;
    qint64 countMes = 0;
    const double ticket = std::max(1.0, json::num(perfil, "ticket_medio", 1));
    for (int dia = 1; dia <= hoy.daysInMonth(); ++dia) {
        const QDate d(hoy.year(), hoy.month(), dia);
        const double total = d < hoy ? ventasDelDia(perfil, d) : d == hoy ? vendidoHoy : 0;
        const qint64 count = d < hoy ? qint64(total / ticket) + (total > 0 ? 3 : 0) : d == hoy ? cuantasHoy : 0;
        ventasMes += total;
        countMes += count;
        serie.push_back(Json{{"fecha", demo_tiempo::fecha(d)}, {"total", total}, {"count", count}});
    }

    Json ultimas = Json::array();
    for (auto it = ventas.crbegin(); it != ventas.crend() && ultimas.size() < 5; ++it)
        ultimas.push_back(Json{{"codigo_comercial", it->value("codigo_comercial", Json())},
                               {"nombre_cliente", it->value("nombre_cliente", Json())},
                               {"fecha", it->value("fecha", Json())},
                               {"total", it->value("total", Json(0))},
                               {"metodo_pago", it->value("metodo_pago", Json())}});

    double cxp = 0;
    double cxc = 0;
    const Json rama = perfil.value("rama", Json::object());
    Json panel{
        {"ventas_mes_dias", serie},
        {"ultimas_ventas", ultimas},
        {"resumen_inventario", perfil.value("inventario", Json::object())},
        {"cxp_proximas", porPagar(enlaces, idNegocio, &cxp)},
        {"cxc_proximas", vencimientos(perfil.value("cxc", Json::array()), hoy, &cxc)},
        {"ingreso_por_rama", Json{{"producto", ventasMes * json::num(rama, "producto")},
                                  {"servicio", ventasMes * json::num(rama, "servicio")}}},
    };
    panel["kpis"] = Json{{"ventas_hoy", vendidoHoy}, {"ventas_mes", ventasMes}, {"ventas_count_mes", countMes},
                         {"compras_mes", json::num(perfil, "compras_mes")}, {"cxp_pendiente", cxp},
                         {"cxc_pendiente", cxc}};
    if (const auto ordenes = enlaces.resumenOrdenes ? enlaces.resumenOrdenes(idNegocio) : std::nullopt)
        panel["servicios"] = *ordenes;
    return panel;
}

} // namespace

bool DemoInicio::install(const DemoArea &area)
{
    const auto perfiles = area.datos(QStringLiteral("inicio.json"));
    if (!perfiles || !perfiles->is_object())
        return area.fallo(QStringLiteral("inicio.json is not a JSON object"));
    area.ruta("GET", QStringLiteral("/api/dashboard/*"), [perfiles = *perfiles, enlaces = area.enlaces](const RecordedRequest &r) {
        // A business without a profile (a new registration) has an empty panel.
        const qint64 negocio = segmentoFinalDemo(r);
        const Json perfil = perfiles.value(std::to_string(negocio), Json::object());
        return ScriptedReply::json(200, panelDe(perfil, enlaces, negocio));
    });
    return true;
}
