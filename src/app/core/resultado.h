#pragma once
// What a request came to, as a screen needs it: a value, or a failure with the text to show the
// user. A failure tells the connection (no answer, a time-out, an answer that could not be read)
// apart from a refusal by the server (its status), because screens show the two differently. The
// decoded answer stays at hand on both sides: a refusal can carry gates ("requiere_caja") and
// the server's own texts.
//
// Services build results with the decoders below, one rule per operation: which statuses mean
// success, which keys hold the message, and the operation's own fixed texts, each used only on
// its own side (a failure never reads as success, nor a success as failure).
#include "app_export.h"

#include "core/api_client.h"
#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <string_view>
#include <utility>

namespace resultado {
// The text of an unreadable answer.
ORVANE_APP_EXPORT QString textoFormatoInesperado();
// The text of a creating or paying request whose answer never came.
ORVANE_APP_EXPORT QString textoDesenlaceIncierto();
} // namespace resultado

enum class TipoFallo {
    Ninguno,
    Servidor,  // the server answered with a status the operation does not accept
    Red,       // no answer, a time-out, or an answer that could not be read
    Incierto,  // a creating or paying request got no answer: it may have been carried out
};

template <typename T = Json>
class Resultado {
public:
    Resultado() = default;

    static Resultado exito(T valor, QString mensaje = {}, Json cuerpo = Json::object(), int status = 200)
    {
        Resultado r;
        r._valor = std::move(valor);
        r._mensaje = std::move(mensaje);
        r._cuerpo = std::move(cuerpo);
        r._status = status;
        return r;
    }
    static Resultado fallo(QString mensaje, TipoFallo tipo, int status = 0, Json cuerpo = Json::object())
    {
        Resultado r;
        r._mensaje = std::move(mensaje);
        r._fallo = tipo == TipoFallo::Ninguno ? TipoFallo::Servidor : tipo;
        r._status = status;
        r._cuerpo = std::move(cuerpo);
        return r;
    }
    // An answer that came but cannot be read (a figure of the wrong kind, a list where a record
    // was due): the connection side, with the text of an unreadable answer.
    static Resultado ilegible(int status = 0)
    {
        return fallo(resultado::textoFormatoInesperado(), TipoFallo::Red, status);
    }
    // A creating or paying request whose answer never came (ApiResponse::desenlaceIncierto):
    // the connection side, with the one text that says it may have been registered.
    static Resultado incierto()
    {
        return fallo(resultado::textoDesenlaceIncierto(), TipoFallo::Incierto);
    }
    // A failure carried over from another result (the same message, kind, status and body).
    template <typename U>
    static Resultado falloDe(const Resultado<U> &otro)
    {
        return fallo(otro.mensaje(), otro.tipoFallo(), otro.status(), otro.cuerpo());
    }

    bool ok() const { return _valor.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only on success.
    const T &valor() const { return *_valor; }
    T &valor() { return *_valor; }
    T valorO(T siFalla) const { return _valor ? *_valor : std::move(siFalla); }

    // The text for the user: the server's, else the operation's own for this side; may be empty.
    const QString &mensaje() const { return _mensaje; }
    // The text for the user, or `siNoHay` when the answer gave none.
    QString mensajeO(QString siNoHay) const { return _mensaje.isEmpty() ? std::move(siNoHay) : _mensaje; }
    TipoFallo tipoFallo() const { return _fallo; }
    // No answer came or it could not be read (an unknown outcome included).
    bool errorRed() const { return _fallo == TipoFallo::Red || _fallo == TipoFallo::Incierto; }
    // The request may have been carried out: sending the same document again is safe, it keeps
    // its key.
    bool desenlaceIncierto() const { return _fallo == TipoFallo::Incierto; }
    // The HTTP status; 0 when no answer came.
    int status() const { return _status; }
    // The answer's decoded object (an empty object when it had none), on both sides.
    const Json &cuerpo() const { return _cuerpo; }
    // A key of the answer that counts only when it is JSON true ("requiere_caja"...).
    bool bandera(std::string_view clave) const { return json::isTrue(_cuerpo, clave); }

    // The same result with its value turned by `f`.
    template <typename F>
    auto mapear(F &&f) const -> Resultado<std::decay_t<decltype(f(std::declval<const T &>()))>>
    {
        using U = std::decay_t<decltype(f(std::declval<const T &>()))>;
        if (!ok())
            return Resultado<U>::falloDe(*this);
        return Resultado<U>::exito(f(*_valor), _mensaje, _cuerpo, _status);
    }

private:
    std::optional<T> _valor;
    QString _mensaje;
    TipoFallo _fallo = TipoFallo::Ninguno;
    int _status = 0;
    Json _cuerpo = Json::object();
};

// A failed read kept by a state until a screen shows it: whether the server answered (a refusal,
// with its text) or no readable answer came. A screen words it with VistaError::ayudaDe.
struct FalloLectura {
    TipoFallo tipo = TipoFallo::Red;
    QString mensaje;

    template <typename T>
    static FalloLectura de(const Resultado<T> &r)
    {
        return {r.tipoFallo(), r.mensaje()};
    }
    bool operator==(const FalloLectura &) const = default;
};

namespace resultado {

// The rule of one operation.
struct ORVANE_APP_EXPORT Regla {
    QList<int> exitos{200, 201};                   // statuses that mean success
    bool exigeSuccessTrue = false;                 // and the body's "success" must be JSON true
    QList<const char *> clavesMensaje{"mensaje", "message", "error"};  // first present wins
    QString textoExito;                            // on success when the body has no message
    QString textoFallo;                            // on failure when the body has no message
    QString prefijoConexion = QStringLiteral("Error de conexión: ");  // when no answer came
    bool conTextoTransporte = true;                // the transport's own text follows the prefix
    bool successDelCuerpo = false;                 // a non-null "success" of the body decides instead
    QList<const char *> clavesFallo;               // the message keys of a failure, when not those above
};

// The first of `claves` the body holds with a non-null value, as text; else `siFalta`.
ORVANE_APP_EXPORT QString primerTexto(const Json &cuerpo, const QList<const char *> &claves, const QString &siFalta = {});

// A write (or any answer judged by status): success by the rule, the message by its keys, the
// decoded object kept as value and body. An expected status with an empty or non-JSON body is a
// success (an empty object), also under `exigeSuccessTrue`: a created or changed record is never
// reported as failed because its answer could not be read. No answer gives `prefijoConexion` +
// the transport's text, and an unknown outcome (`desenlaceIncierto`) its own text, in every
// decoder here.
ORVANE_APP_EXPORT Resultado<Json> escritura(const ApiResponse &respuesta, const Regla &regla);

// A read of one object: the decoded object on one of `exitos`; a refusal with the body's message
// or `textoFallo`; an answer on a success status that is not a JSON object is unreadable (Red).
ORVANE_APP_EXPORT Resultado<Json> objeto(const ApiResponse &respuesta, const QString &textoFallo,
                                         QList<int> exitos = {200});
// The same for an answer that must be a JSON list.
ORVANE_APP_EXPORT Resultado<Json> lista(const ApiResponse &respuesta, const QString &textoFallo,
                                        QList<int> exitos = {200});
// The same two reads by a whole rule (its statuses, message keys, failure and connection texts).
ORVANE_APP_EXPORT Resultado<Json> objetoSegun(const ApiResponse &respuesta, const Regla &regla);
ORVANE_APP_EXPORT Resultado<Json> listaSegun(const ApiResponse &respuesta, const Regla &regla);
// A read of the list an object answer keeps under `clave`: a missing or null key is an empty
// list when `faltaEsVacia`, else unreadable; any other kind is unreadable.
ORVANE_APP_EXPORT Resultado<Json> listaEn(const ApiResponse &respuesta, std::string_view clave, const Regla &regla,
                                          bool faltaEsVacia = true);

// The body of an answer that is to be a JSON object: an empty body reads as an empty object (the
// status alone then speaks); nothing when the body is something else (an HTML error page).
ORVANE_APP_EXPORT std::optional<Json> cuerpoObjeto(const ApiResponse &respuesta);

// The result of an answer whose body cuerpoObjeto could not read: on a success status the
// unreadable answer; on any other a gateway's page, the service not reached ("Error de
// conexión: " and the unreadable text).
ORVANE_APP_EXPORT Resultado<Json> cuerpoIlegible(const ApiResponse &respuesta);

} // namespace resultado
