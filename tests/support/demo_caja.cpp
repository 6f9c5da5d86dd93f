#include "demo_caja.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QHash>

#include <memory>
#include <optional>

namespace {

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
    negocio.movimientos.push_back(Json{{"fecha", demo_tiempo::momentoAhora()},
                                       {"origen", json::toStd(origen)},
                                       {"concepto", json::toStd(concepto)},
                                       {"entrada", entrada},
                                       {"salida", salida},
                                       {"saldo", saldo}});
}

struct Cajas {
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

// The business or session id of /api/caja/{id}/...
qint64 idDeCaja(const RecordedRequest &request)
{
    return request.path.section(u'/', 3, 3).toLongLong();
}

// The open session's movements as a report, for the viewer: its columns, totals and count.
ScriptedReply detalleAbierta(const std::shared_ptr<Cajas> &caja, const RecordedRequest &r)
{
    CajaNegocio *negocio = caja->conSesion(r.path.section(u'/', 3, 3));
    if (!negocio)
        return ScriptedReply::json(404, Json{{"error", "Sesión de caja no encontrada"}});
    const Json &abierta = *negocio->abierta;
    double entradas = 0, salidas = 0;
    for (const Json &m : negocio->movimientos) {
        entradas += json::num(m, "entrada");
        salidas += json::num(m, "salida");
    }
    const auto columna = [](const char *clave, const char *etiqueta, const char *tipo, const char *alinear) {
        return Json{{"clave", clave}, {"etiqueta", etiqueta}, {"tipo", tipo}, {"alinear", alinear}};
    };
    return ScriptedReply::json(200, Json{
        {"titulo", "Movimientos de caja"},
        {"periodo", Json{{"desde", json::str(abierta, "fecha_apertura").toStdString()}}},
        {"columnas", Json::array({columna("fecha", "Fecha", "fecha", "izq"), columna("origen", "Origen", "texto", "izq"),
                                  columna("concepto", "Concepto", "texto", "izq"),
                                  columna("entrada", "Entrada", "moneda", "der"),
                                  columna("salida", "Salida", "moneda", "der"),
                                  columna("saldo", "Saldo", "moneda", "der")})},
        {"filas", negocio->movimientos},
        {"totales", Json{{"entrada", entradas}, {"salida", salidas}}},
        {"meta", Json{{"base_inicial", json::num(abierta, "base_inicial")},
                      {"total_entradas", json::num(abierta, "total_entradas")},
                      {"total_salidas", json::num(abierta, "total_salidas")},
                      {"saldo_esperado", json::num(abierta, "saldo_esperado_actual")},
                      {"saldo_contado", nullptr},
                      {"diferencia", nullptr}}},
    });
}

void rutasCaja(const DemoArea &area, const std::shared_ptr<Cajas> &caja)
{
    area.ruta("GET", QStringLiteral("/api/caja/*/actual"), [caja](const RecordedRequest &r) {
        const auto &abierta = caja->de(idDeCaja(r)).abierta;
        return ScriptedReply::json(200, Json{{"caja", abierta ? *abierta : Json()}});
    });
    area.ruta("GET", QStringLiteral("/api/caja/*/mes-pendiente"), [caja](const RecordedRequest &r) {
        const auto &mes = caja->de(idDeCaja(r)).mesPendiente;
        return ScriptedReply::json(200, Json{{"pendiente", mes ? *mes : Json()}});
    });
    area.ruta("GET", QStringLiteral("/api/caja/*/base-sugerida"), [caja](const RecordedRequest &) {
        Json body{{"base_sugerida", caja->baseSugerida}};
        if (caja->origen)
            body["origen"] = *caja->origen;
        return ScriptedReply::json(200, body);
    });
    area.ruta("POST", QStringLiteral("/api/caja/abrir"), [caja](const RecordedRequest &request) {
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
                        {"fecha_apertura", demo_tiempo::momentoAhora()}};
            negocio.abierta = sesion;
            negocio.movimientos = Json::array();
            return ScriptedReply::json(201, Json{{"mensaje", "Caja abierta"}, {"caja", sesion}});
        });
    });
    area.ruta("POST", QStringLiteral("/api/caja/*/cerrar"), [caja](const RecordedRequest &request) {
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
    area.ruta("POST", QStringLiteral("/api/caja/*/movimiento"), [caja](const RecordedRequest &request) {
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
    area.ruta("GET", QStringLiteral("/api/caja/*/detalle"),
              [caja](const RecordedRequest &r) { return detalleAbierta(caja, r); });
    area.ruta("GET", QStringLiteral("/api/caja/*/cierre-mensual/preview"), [caja](const RecordedRequest &r) {
        const bool puede = !caja->de(idDeCaja(r)).abierta;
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
    area.ruta("POST", QStringLiteral("/api/caja/*/cierre-mensual"), [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            caja->de(idDeCaja(request)).mesPendiente.reset();
            return ScriptedReply::json(201, Json{{"mensaje", "Mes cerrado"}});
        });
    });
}

} // namespace

bool DemoCaja::install(const DemoArea &area)
{
    auto caja = std::make_shared<Cajas>();
    if (QFile::exists(QDir(area.dataDir).filePath(QStringLiteral("caja.json")))) {
        const auto inicial = area.datos(QStringLiteral("caja.json"));
        if (!inicial || !inicial->is_object())
            return area.fallo(QStringLiteral("caja.json is not a JSON object"));
        caja->inicial = *inicial;
        caja->baseSugerida = json::num(*inicial, "base_sugerida");
        if (const Json *v = json::find(*inicial, "origen"); v && v->is_string())
            caja->origen = v->get<std::string>();
    }
    rutasCaja(area, caja);
    area.enlaces.detalleCaja = [caja](const RecordedRequest &r) { return detalleAbierta(caja, r); };
    area.enlaces.cajaAbierta = [caja](qint64 idNegocio) { return caja->de(idNegocio).abierta.has_value(); };
    // Cash from a sale or a payment: an entry of the open register.
    area.enlaces.entradaCaja = [caja](qint64 idNegocio, double monto) {
        CajaNegocio &negocio = caja->de(idNegocio);
        if (!negocio.abierta || monto <= 0)
            return;
        moverCaja(negocio, QStringLiteral("Venta"), QStringLiteral("Cobro en efectivo"), monto, 0);
    };
    area.enlaces.salidaCaja = [caja](qint64 idNegocio, double monto, const QString &concepto) {
        CajaNegocio &negocio = caja->de(idNegocio);
        if (!negocio.abierta || monto <= 0)
            return;
        moverCaja(negocio, QStringLiteral("Compra"), concepto, 0, monto);
    };
    return true;
}
