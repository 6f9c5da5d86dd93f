#pragma once
// What the service tables share: a signed-in client pointed at a fresh stand-in, an address where
// nothing listens, and a result written out as JSON so a table row can state it whole.
#include "commerce/escritura_comercial.h"
#include "commerce/resultado_venta.h"
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/json.h"
#include "core/resultado.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"

#include <QtNetwork/QTcpServer>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

// A row of a requests table: the call, and what it must send.
struct PeticionEsperada {
    std::function<void()> llamar;
    QByteArray method;
    QString target;   // path and query, byte for byte
    QByteArray body;  // empty: no body
    bool clave = false;  // a fresh Idempotency-Key on every call
};

// A row of an answers table: the call, the scripted answer (status 0: the connection is
// refused) and the result written out by resumenResultado.
struct RespuestaEsperada {
    std::function<Json()> llamar;
    ScriptedReply reply;
    Json esperado;
};

Q_DECLARE_METATYPE(PeticionEsperada)
Q_DECLARE_METATYPE(RespuestaEsperada)

// The rows of an answers table, each under its name, for a column "c".
struct FilaRespuesta {
    const char *nombre;
    std::function<Json()> llamar;
    ScriptedReply reply;
    Json esperado;
};
inline void agregarFilas(const QList<FilaRespuesta> &filas)
{
    for (const FilaRespuesta &f : filas)
        QTest::newRow(f.nombre) << RespuestaEsperada{f.llamar, f.reply, f.esperado};
}

// The surroundings of a service table: signed in as "tok-demo".
class ServicioEnPrueba : public EntornoPrueba {
public:
    ServicioEnPrueba() : EntornoPrueba(OpcionesEntorno{.token = kTokenDemo}) {}

    // Points the client at a loopback port that was just closed: the connection is refused.
    static void sinServidor()
    {
        QTcpServer libre;
        libre.listen(QHostAddress::LocalHost, 0);
        const quint16 puerto = libre.serverPort();
        libre.close();
        ApiConfig::setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:%1").arg(puerto));
    }
};

// A proxy's error page sent with a success status.
inline ScriptedReply paginaHtml(int status = 200)
{
    ScriptedReply r;
    r.status = status;
    r.body = "<html><body><h1>Servicio</h1></body></html>";
    r.headers = {{"Content-Type", "text/html"}};
    return r;
}

// A result as {success, mensaje, error_red, status (only after a refusal)} plus the keys that
// `extra` writes from the value (on success) or from the answer (on failure, when given).
template <typename T>
Json resumenResultado(const Resultado<T> &r, const std::function<void(Json &, const T &)> &extra = {},
                      const std::function<void(Json &, const Json &)> &extraFallo = {})
{
    Json out{{"success", r.ok()}, {"mensaje", r.mensaje().isEmpty() ? Json() : Json(json::toStd(r.mensaje()))},
             {"error_red", r.errorRed()}};
    if (!r.ok() && !r.errorRed())
        out["status"] = r.status();
    if (r.ok() && extra)
        extra(out, r.valor());
    if (!r.ok() && extraFallo)
        extraFallo(out, r.cuerpo());
    return out;
}

// A connection error's text ends in whatever the network layer said; rows state only its start.
inline void recortarMensajeConexion(Json &resumen, const QString &prefijo)
{
    const QString m = json::str(resumen, "mensaje");
    if (m.startsWith(prefijo) && m.size() > prefijo.size())
        resumen["mensaje"] = json::toStd(prefijo);
}

// A sale result in the same form: the common keys, then the gates and the keys the answer holds
// (none after a transport failure).
inline Json resumenVenta(const ResultadoVenta &r)
{
    Json out{{"success", r.success}, {"mensaje", r.mensaje ? Json(json::toStd(*r.mensaje)) : Json()},
             {"error_red", r.errorRed}};
    if (!r.success && !r.errorRed)
        out["status"] = r.status;
    if (r.errorRed)
        return out;
    out["requiere_caja"] = r.requiereCaja;
    out["cliente_incompleto"] = r.clienteIncompleto;
    const std::pair<const char *, Json> claves[] = {
        {"campos_faltantes", r.camposFaltantes}, {"id_venta", r.idVenta ? Json(*r.idVenta) : Json()},
        {"consolidado", r.consolidado.value_or(Json())}, {"venta", r.venta.value_or(Json())},
        {"id_venta_generada", r.idVentaGenerada}, {"codigo_venta_generada", r.codigoVentaGenerada}};
    for (const auto &[clave, valor] : claves)
        if (!valor.is_null())
            out[clave] = valor;
    return out;
}

// A registration's value: the new id and code, the saved document and the consolidated totals.
inline void escribirRegistrado(Json &out, const DocumentoRegistrado &d)
{
    out["id"] = d.id ? Json(*d.id) : Json();
    out["codigo_comercial"] = d.codigoComercial ? Json(json::toStd(*d.codigoComercial)) : Json();
    out["registro"] = d.registro;
    out["consolidado"] = d.consolidado;
}

// Expected results of a table row, in the form of resumenResultado.
inline Json esperadoExito(const char *mensaje, const Json &extra = Json::object())
{
    Json out{{"success", true}, {"mensaje", mensaje ? Json(mensaje) : Json()}, {"error_red", false}};
    out.update(extra);
    return out;
}
inline Json esperadoRechazo(const char *mensaje, int status, const Json &extra = Json::object())
{
    Json out{{"success", false}, {"mensaje", mensaje ? Json(mensaje) : Json()}, {"error_red", false}, {"status", status}};
    out.update(extra);
    return out;
}
inline Json esperadoSinRespuesta(const char *mensaje)
{
    return Json{{"success", false}, {"mensaje", mensaje}, {"error_red", true}};
}

// A creating or paying request that got no answer of the service's: it may have been carried out.
inline Json esperadoIncierto()
{
    return Json{{"success", false}, {"mensaje", json::toStd(resultado::textoDesenlaceIncierto())}, {"error_red", true}};
}

namespace textos_prueba {
inline const char *const kConexion = "Error de conexión con el servidor: ";
inline const char *const kConexionLectura = "Error de conexión: ";
inline const char *const kIlegible = "La respuesta del servidor no tiene el formato esperado";
inline const char *const kTransaccion = "Error en la transacción";
} // namespace textos_prueba

// Runs a row: the scripted answer (status 0: a refused connection), then the call, whose
// connection texts are cut to their fixed start.
inline Json responderYLlamar(ServicioEnPrueba &prueba, const ScriptedReply &reply, const std::function<Json()> &llamar)
{
    if (reply.status == 0)
        ServicioEnPrueba::sinServidor();
    else
        prueba.responderSiempre(reply);
    Json r = llamar();
    for (const char *prefijo : {textos_prueba::kConexion, textos_prueba::kConexionLectura})
        recortarMensajeConexion(r, QString::fromUtf8(prefijo));
    return r;
}

// Sends the call twice and checks both requests: method, target (path and query, byte for byte),
// body bytes, the JSON content type, the bearer token, and the idempotency key: present on creating
// calls, different on each, absent on the others.
inline void comprobarPeticion(ServicioEnPrueba &prueba, const std::function<void()> &llamar, const QByteArray &method,
                              const QString &target, const QByteArray &body, bool clave)
{
    prueba.responderSiempre(ScriptedReply::json(200, Json::object()));
    llamar();
    llamar();
    const auto &enviadas = prueba.server->requests();
    QCOMPARE(enviadas.size(), 2);
    for (const RecordedRequest &r : enviadas) {
        QCOMPARE(r.method, method);
        QCOMPARE(r.target(), target);
        QCOMPARE(r.body, body);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-demo"));
        QCOMPARE(r.hasHeader("Idempotency-Key"), clave);
    }
    if (clave) {
        QVERIFY(enviadas[0].header("Idempotency-Key").startsWith("fe-"));
        QVERIFY(enviadas[0].header("Idempotency-Key") != enviadas[1].header("Idempotency-Key"));
    }
}

// The test class of a service checked by its two tables: derive from it and give the rows as the
// private slots peticiones_data() (what each call sends: a PeticionEsperada in a column "c") and
// respuestas_data() (what each answer gives: a RespuestaEsperada in "c", see agregarFilas). A test
// of its own beside the tables reaches the stand-in through prueba().
class TablasDeServicio : public QObject {
    Q_OBJECT
protected:
    ServicioEnPrueba &prueba() { return *_prueba; }

private Q_SLOTS:
    void init() { _prueba = std::make_unique<ServicioEnPrueba>(); }
    void cleanup() { _prueba.reset(); }

    void peticiones()
    {
        QFETCH(PeticionEsperada, c);
        comprobarPeticion(*_prueba, c.llamar, c.method, c.target, c.body, c.clave);
    }
    void respuestas()
    {
        QFETCH(RespuestaEsperada, c);
        QCOMPARE(responderYLlamar(*_prueba, c.reply, c.llamar), c.esperado);
    }

private:
    std::unique_ptr<ServicioEnPrueba> _prueba;
};
