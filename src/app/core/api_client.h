#pragma once
// The gateway of every service to the REST service. It joins the base URL and a path, adds the
// JSON content type and the bearer token, applies the time-out, refreshes the access token once
// when a request is answered 401 and repeats it, reports a pending password change, and hands
// the raw answer back; the services decode it.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

// A raw HTTP answer, or the failure that kept it from coming (no connection, time-out,
// refused TLS, an unreadable keychain). Services decode it into their own results. `errorText`
// says in Spanish what failed, in lower case, to follow "Error de conexión: ".
struct ORVANE_APP_EXPORT ApiResponse {
    int statusCode = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool transportError = false;
    bool timedOut = false;
    // The request surely never reached the service (a refused connection, an unknown host, an
    // unreadable keychain): its failure says nothing happened.
    bool noEnviada = false;
    // A creating or paying request got no answer of the service's (a time-out, a connection
    // lost, a gateway that gave up waiting): it may have been carried out. Only
    // `ApiClient::postDocumento` sets it.
    bool desenlaceIncierto = false;
    QString errorText;

    bool ok() const { return !transportError; }
    // Header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray &name) const;
    // The body decoded by the charset of its content type (UTF-8 when it names none).
    QString text() const;
    // The body as UTF-8: as it came, or converted when its content type names another charset.
    QByteArray cuerpoUtf8() const;
    // The decoded body parsed as JSON; nothing when it is not JSON.
    std::optional<Json> json() const;

    static ApiResponse failure(QString errorText, bool timedOut = false, bool noEnviada = false);
};

class ORVANE_APP_EXPORT ApiClient {
public:
    ApiClient() = delete;

    using Callback = std::function<void()>;

    static constexpr std::chrono::milliseconds kTiempoEspera{20000};

    static QCoro::Task<ApiResponse> get(QString path);
    // `espera` replaces the 20 s time-out; `idempotencyKey` goes out as the header
    // "Idempotency-Key", the same on the repetition after a refresh.
    static QCoro::Task<ApiResponse> post(QString path, Json body,
                                         std::optional<std::chrono::milliseconds> espera = std::nullopt,
                                         QString idempotencyKey = {});
    // A creating or paying request: a POST that carries the key of its document
    // (ClavesIdempotencia), the same key again when the same document goes again after its answer
    // was lost. A time-out, a connection lost or a gateway's 502/504 page set `desenlaceIncierto`.
    static QCoro::Task<ApiResponse> postDocumento(QString path, Json body,
                                                  std::optional<std::chrono::milliseconds> espera = std::nullopt);
    static QCoro::Task<ApiResponse> put(QString path, Json body);
    static QCoro::Task<ApiResponse> del(QString path);

    // "fe-", the time in microseconds, "-", two random 30-bit numbers in lower-case hex.
    static QString nuevaClaveIdempotencia();

    // One token refresh at a time: callers that ask while one runs share its result. True when
    // a new access token was stored.
    static QCoro::Task<bool> tryRefresh();

    // Installed by the root view: ends the session, and marks a pending password change.
    static void setOnSesionExpirada(Callback callback);
    static void setOnPasswordPendiente(Callback callback);
    // Runs the installed callback, if any.
    static void notificarSesionExpirada();
    static void notificarPasswordPendiente();

    // Divides every time-out the client applies (tests wait milliseconds instead of seconds;
    // the shipped values stay as they are). 1 restores real time.
    static void setTimeScaleForTesting(double factor);
    static void resetForTesting();

private:
    static QCoro::Task<ApiResponse> conRefresh(QByteArray verb, QString path, std::optional<QByteArray> body,
                                               std::chrono::milliseconds espera, QString idempotencyKey);
    static QCoro::Task<bool> doRefresh();
};

// A request sent on a one-off connection of its own, outside the API client: no bearer token
// unless given and no refresh (sign-in, registration and the other entrance requests). It has
// the client's time-out all the same: an entrance that never answers must not leave the form
// waiting for ever.
class ORVANE_APP_EXPORT SolicitudDirecta {
public:
    SolicitudDirecta() = delete;

    // POST of a JSON body to base URL + path with "Content-Type: application/json" and the
    // given extra headers.
    static QCoro::Task<ApiResponse> post(QString path, Json body, QList<QPair<QByteArray, QByteArray>> headers = {});
    // GET of base URL + path with no header at all (documents anyone may read).
    static QCoro::Task<ApiResponse> get(QString path);

    // One file sent as multipart form data (a POST to base URL + path) with the given headers.
    // `espera` bounds the wait for the answer's status and headers; the body that follows is read
    // without a limit, however long it is.
    struct Archivo {
        QByteArray campo;    // the form field
        QString nombre;      // the file's name as the user chose it
        QByteArray tipo;     // its content type
        QByteArray bytes;
    };
    static QCoro::Task<ApiResponse> subirArchivo(QString path, Archivo archivo,
                                                 QList<QPair<QByteArray, QByteArray>> headers,
                                                 std::chrono::milliseconds espera);
    // The multipart body of one file between `limite` lines. In the quoted file name a double
    // quote, CR and LF are percent-escaped (as browsers write them), so a name can neither end
    // the quotes nor start a header of its own; other characters go as UTF-8.
    static QByteArray cuerpoMultipart(const QByteArray &limite, const Archivo &archivo);
};
