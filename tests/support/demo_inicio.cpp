#include "demo_inicio.h"

#include "demo_business.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "stand_in_service.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

std::string iso(const QDate &d)
{
    return d.toString(Qt::ISODate).toStdString();
}

std::string isoHora(const QDateTime &dt)
{
    return dt.toString(Qt::ISODate).toStdString();
}

// Sales of a day of the demo: steady, lower on Sundays, a little noise that repeats each run.
double ventasDelDia(const QDate &d)
{
    const double base = d.dayOfWeek() == 7 ? 650000 : 1400000;
    const double semilla = std::sin(d.day() * 12.9898 + d.month() * 78.233) * 43758.5453;
    const double ruido = semilla - std::floor(semilla);
    return std::round((base + ruido * 1900000) / 100) * 100;
}

Json dashboard(const QDate &hoy)
{
    Json serie = Json::array();
    double ventasMes = 0;
    qint64 countMes = 0;
    for (int dia = 1; dia <= hoy.daysInMonth(); ++dia) {
        const QDate d(hoy.year(), hoy.month(), dia);
        const double total = d <= hoy ? ventasDelDia(d) : 0;
        const qint64 count = d <= hoy ? qint64(total / 95000) + 3 : 0;
        ventasMes += total;
        countMes += count;
        serie.push_back(Json{{"fecha", iso(d)}, {"total", total}, {"count", count}});
    }
    const QDateTime ahora = QDateTime::currentDateTime();
    const auto hace = [&](int minutos) { return isoHora(ahora.addSecs(-60 * minutos)); };
    const Json ventas = Json::array({
        Json{{"codigo_comercial", "FV-1287"}, {"nombre_cliente", "Constructora Andina S.A.S."}, {"fecha", hace(12)},
             {"total", 1845000}, {"metodo_pago", "Transferencia"}},
        Json{{"codigo_comercial", "FV-1286"}, {"nombre_cliente", nullptr}, {"fecha", hace(41)}, {"total", 86500},
             {"metodo_pago", "Efectivo"}},
        Json{{"codigo_comercial", "FV-1285"}, {"nombre_cliente", "María Fernanda Ríos"}, {"fecha", hace(95)},
             {"total", 312400}, {"metodo_pago", "Datáfono"}},
        Json{{"codigo_comercial", "FV-1284"}, {"nombre_cliente", "Taller Metálico Los Andes y Compañía Limitada"},
             {"fecha", hace(180)}, {"total", 1259900}, {"metodo_pago", "Mixto"}},
        Json{{"codigo_comercial", "FV-1283"}, {"nombre_cliente", "Jorge Iván Cárdenas"}, {"fecha", hace(260)},
             {"total", 45000}, {"metodo_pago", "Efectivo"}},
    });
    const auto vence = [&](int dias) { return iso(hoy.addDays(dias)); };
    const Json cxp = Json::array({
        Json{{"nombre_proveedor", "Cementos del Oriente S.A."}, {"fecha_vencimiento", vence(-2)}, {"saldo_pendiente", 2350000}},
        Json{{"nombre_proveedor", "Distribuidora Ferretera Nacional"}, {"fecha_vencimiento", vence(0)}, {"saldo_pendiente", 980000}},
        Json{{"nombre_proveedor", "Pinturas Tropical Ltda."}, {"fecha_vencimiento", vence(1)}, {"saldo_pendiente", 415200}},
        Json{{"nombre_proveedor", "Aceros y Perfiles de Santander"}, {"fecha_vencimiento", vence(5)}, {"saldo_pendiente", 1730000}},
        Json{{"nombre_proveedor", "Tubosistemas PVC"}, {"fecha_vencimiento", vence(12)}, {"saldo_pendiente", 2344800}},
        Json{{"nombre_proveedor", "Eléctricos del Norte"}, {"fecha_vencimiento", vence(20)}, {"saldo_pendiente", 620000}},
    });
    const Json cxc = Json::array({
        Json{{"nombre_cliente", "Constructora Andina S.A.S."}, {"fecha_vencimiento", vence(3)}, {"saldo_pendiente", 2100000}},
        Json{{"nombre_cliente", "Conjunto Residencial Los Pinos"}, {"fecha_vencimiento", vence(9)}, {"saldo_pendiente", 1415500}},
        Json{{"nombre_cliente", "Jorge Iván Cárdenas"}, {"fecha_vencimiento", vence(-6)}, {"saldo_pendiente", 800000}},
    });
    const double hoyTotal = ventasDelDia(hoy);
    return Json{
        {"kpis", Json{{"ventas_hoy", hoyTotal}, {"ventas_mes", ventasMes}, {"ventas_count_mes", countMes},
                      {"compras_mes", 18450000}, {"cxp_pendiente", 8440000}, {"cxc_pendiente", 4315500}}},
        {"ventas_mes_dias", serie},
        {"ultimas_ventas", ventas},
        {"resumen_inventario", Json{{"productos", 1284}, {"unidades", 45210.5}, {"valor_costo", 186450300},
                                    {"en_negativo", 0}, {"agotados", 17}}},
        {"cxp_proximas", cxp},
        {"cxc_proximas", cxc},
        {"ingreso_por_rama", Json{{"producto", ventasMes * 0.82}, {"servicio", ventasMes * 0.18}}},
        {"servicios", Json{{"ordenes_abiertas", 6}, {"agendadas_hoy", 2}}},
    };
}

// The register of one business of the demo.
struct CajaNegocio {
    std::optional<Json> abierta;
    std::optional<Json> mesPendiente;
    Json movimientos = Json::array();  // the open session's rows, as its detail lists them
};

// Cash into or out of the open register: its totals and a row of its detail.
void moverCaja(CajaNegocio &negocio, const QString &origen, const QString &concepto, double entrada, double salida)
{
    Json &abierta = *negocio.abierta;
    abierta["total_entradas"] = json::num(abierta, "total_entradas") + entrada;
    abierta["total_salidas"] = json::num(abierta, "total_salidas") + salida;
    const double saldo = json::num(abierta, "saldo_esperado_actual") + entrada - salida;
    abierta["saldo_esperado_actual"] = saldo;
    negocio.movimientos.push_back(Json{{"fecha", isoHora(QDateTime::currentDateTime())},
                                       {"origen", json::toStd(origen)},
                                       {"concepto", json::toStd(concepto)},
                                       {"entrada", entrada},
                                       {"salida", salida},
                                       {"saldo", saldo}});
}

struct DemoCaja {
    Json inicial = Json::object();  // caja.json: every business starts from it
    QHash<qint64, CajaNegocio> negocios;
    double baseSugerida = 0;
    std::optional<std::string> origen;
    qint64 siguienteId = 41;
    RespuestasPorClave respondidas;

    CajaNegocio &de(qint64 idNegocio)
    {
        auto it = negocios.find(idNegocio);
        if (it == negocios.end()) {
            CajaNegocio nuevo;
            if (const Json *v = json::find(inicial, "abierta"); v && v->is_object())
                nuevo.abierta = *v;
            if (const Json *v = json::find(inicial, "mes_pendiente"); v && v->is_object())
                nuevo.mesPendiente = *v;
            it = negocios.insert(idNegocio, nuevo);
        }
        return *it;
    }

    // The business whose open register is this cash session.
    CajaNegocio *conSesion(const QString &idSesion)
    {
        for (auto &n : negocios)
            if (n.abierta && json::str(*n.abierta, "id_caja_sesion") == idSesion)
                return &n;
        return nullptr;
    }
};

qint64 segmento(const RecordedRequest &request, int i)
{
    return request.path.section(u'/', i, i).toLongLong();
}

using Guardia = std::function<bool(const RecordedRequest &)>;

// A route that answers only requests with a valid access token.
void protegida(StandInService &service, const QByteArray &method, const QString &path, const Guardia &autorizado,
               RouteHandler handler)
{
    service.on(method, path, [autorizado, handler](const RecordedRequest &request) {
        if (!autorizado(request))
            return ScriptedReply::json(401, Json{{"mensaje", "Token inválido o expirado"}});
        return handler(request);
    });
}

void installCaja(StandInService &service, const std::shared_ptr<DemoCaja> &caja, const Guardia &autorizado)
{
    protegida(service, "GET", QStringLiteral("/api/caja/*/actual"), autorizado, [caja](const RecordedRequest &r) {
        const auto &abierta = caja->de(segmento(r, 3)).abierta;
        return ScriptedReply::json(200, Json{{"caja", abierta ? *abierta : Json()}});
    });
    protegida(service, "GET", QStringLiteral("/api/caja/*/mes-pendiente"), autorizado, [caja](const RecordedRequest &r) {
        const auto &mes = caja->de(segmento(r, 3)).mesPendiente;
        return ScriptedReply::json(200, Json{{"pendiente", mes ? *mes : Json()}});
    });
    protegida(service, "GET", QStringLiteral("/api/caja/*/base-sugerida"), autorizado, [caja](const RecordedRequest &) {
        Json body{{"base_sugerida", caja->baseSugerida}};
        if (caja->origen)
            body["origen"] = *caja->origen;
        return ScriptedReply::json(200, body);
    });
    protegida(service, "POST", QStringLiteral("/api/caja/abrir"), autorizado, [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            const Json body = request.json();
            CajaNegocio &negocio = caja->de(json::integer(body, "id_negocio"));
            if (negocio.mesPendiente)
                return ScriptedReply::json(409, Json{{"error", "No se puede abrir caja: hay un cierre mensual pendiente"},
                                                     {"mes_pendiente", *negocio.mesPendiente}});
            if (negocio.abierta)
                return ScriptedReply::json(409, Json{{"error", "Ya hay una caja abierta"}});
            const double base = json::num(body, "base_inicial");
            Json sesion{{"id_caja_sesion", caja->siguienteId++}, {"id_sede", body.value("id_sede", Json())},
                        {"base_inicial", base}, {"total_entradas", 0}, {"total_salidas", 0},
                        {"saldo_esperado_actual", base},
                        {"fecha_apertura", isoHora(QDateTime::currentDateTime())}};
            negocio.abierta = sesion;
            negocio.movimientos = Json::array();
            return ScriptedReply::json(201, Json{{"mensaje", "Caja abierta"}, {"caja", sesion}});
        });
    });
    protegida(service, "POST", QStringLiteral("/api/caja/*/cerrar"), autorizado, [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            CajaNegocio *negocio = caja->conSesion(request.path.section(u'/', 3, 3));
            if (!negocio)
                return ScriptedReply::json(404, Json{{"error", "La caja no existe o ya está cerrada"}});
            const double esperado = json::num(*negocio->abierta, "saldo_esperado_actual");
            const double contado = json::num(request.json(), "saldo_contado");
            negocio->abierta.reset();
            return ScriptedReply::json(200, Json{{"mensaje", "Caja cerrada"}, {"saldo_esperado", esperado},
                                                 {"saldo_contado", contado}, {"diferencia", contado - esperado}});
        });
    });
    protegida(service, "POST", QStringLiteral("/api/caja/*/movimiento"), autorizado, [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            CajaNegocio *negocio = caja->conSesion(request.path.section(u'/', 3, 3));
            if (!negocio)
                return ScriptedReply::json(404, Json{{"error", "La caja no existe o ya está cerrada"}});
            const Json body = request.json();
            const QString tipo = json::str(body, "tipo");
            const double monto = json::num(body, "monto");
            if ((tipo != QStringLiteral("entrada") && tipo != QStringLiteral("salida")) || !(monto > 0))
                return ScriptedReply::json(422, Json{{"error", "Movimiento inválido"}});
            const bool entrada = tipo == QStringLiteral("entrada");
            moverCaja(*negocio, QStringLiteral("Manual"), json::str(body, "concepto"), entrada ? monto : 0, entrada ? 0 : monto);
            return ScriptedReply::json(201, Json{{"mensaje", "Movimiento registrado"}});
        });
    });
    protegida(service, "GET", QStringLiteral("/api/caja/*/detalle"), autorizado, [caja](const RecordedRequest &r) {
        CajaNegocio *negocio = caja->conSesion(r.path.section(u'/', 3, 3));
        if (!negocio)
            return ScriptedReply::json(404, Json{{"error", "Sesión de caja no encontrada"}});
        const Json &abierta = *negocio->abierta;
        return ScriptedReply::json(200, Json{
            {"titulo", "Detalle de caja"},
            {"columnas", Json::array()},
            {"filas", negocio->movimientos},
            {"totales", Json::object()},
            {"meta", Json{{"base_inicial", json::num(abierta, "base_inicial")},
                          {"total_entradas", json::num(abierta, "total_entradas")},
                          {"total_salidas", json::num(abierta, "total_salidas")},
                          {"saldo_esperado", json::num(abierta, "saldo_esperado_actual")}}},
        });
    });
    protegida(service, "GET", QStringLiteral("/api/caja/*/cierre-mensual/preview"), autorizado,
              [caja](const RecordedRequest &r) {
        const bool puede = !caja->de(segmento(r, 3)).abierta;
        return ScriptedReply::json(200, Json{
            {"titulo", "Cierre mensual"},
            {"columnas", Json::array()},
            {"filas", Json::array()},
            {"totales", Json{{"base", 4200000}, {"entradas", 31865400}, {"salidas", 2150000}, {"esperado", 33915400},
                             {"contado", 33890400}, {"diferencia", -25000}}},
            {"meta", Json{{"puede_cerrar", puede}, {"cajas_sin_cerrar", puede ? 0 : 1}, {"sesiones_sin_arquear", 1},
                          {"cantidad_sesiones", 21}}},
        });
    });
    protegida(service, "POST", QStringLiteral("/api/caja/*/cierre-mensual"), autorizado,
              [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            caja->de(segmento(request, 3)).mesPendiente.reset();
            return ScriptedReply::json(201, Json{{"mensaje", "Mes cerrado"}});
        });
    });
}

} // namespace

bool DemoInicio::install(StandInService &service, const QString &dataDir,
                         std::function<bool(const RecordedRequest &)> autorizado, QString *error,
                         DemoEnlaces *enlaces)
{
    protegida(service, "GET", QStringLiteral("/api/dashboard/*"), autorizado, [](const RecordedRequest &) {
        return ScriptedReply::json(200, dashboard(QDate::currentDate()));
    });

    auto caja = std::make_shared<DemoCaja>();
    const QString archivo = QDir(dataDir).filePath(QStringLiteral("caja.json"));
    if (QFile::exists(archivo)) {
        const auto inicial = DemoBusiness::readJsonFile(archivo);
        if (!inicial || !inicial->is_object()) {
            if (error)
                *error = QStringLiteral("caja.json is not a JSON object");
            return false;
        }
        caja->inicial = *inicial;
        caja->baseSugerida = json::num(*inicial, "base_sugerida");
        if (const Json *v = json::find(*inicial, "origen"); v && v->is_string())
            caja->origen = v->get<std::string>();
    }
    installCaja(service, caja, autorizado);
    if (enlaces) {
        enlaces->cajaAbierta = [caja](qint64 idNegocio) { return caja->de(idNegocio).abierta.has_value(); };
        // Cash from a sale or a payment: an entry of the open register.
        enlaces->entradaCaja = [caja](qint64 idNegocio, double monto) {
            CajaNegocio &negocio = caja->de(idNegocio);
            if (!negocio.abierta || monto <= 0)
                return;
            moverCaja(negocio, QStringLiteral("Venta"), QStringLiteral("Cobro en efectivo"), monto, 0);
        };
    }
    return true;
}
