#include "api_client.h"

#include "core/cifras_respuesta.h"
#include "core/api_config.h"
#include "core/clock.h"
#include "core/idempotencia.h"
#include "core/memoria.h"
#include "core/token_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStringDecoder>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The token refresh in flight. Callers that arrive while it runs wait for its signal and read
// the same result; it is dropped from the slot as soon as it completes.
class RefreshFlight : public QObject {
    Q_OBJECT
public:
    bool done = false;
    bool result = false;

    void finish(bool ok)
    {
        result = ok;
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

struct ClientState {
    QPointer<QNetworkAccessManager> manager;
    std::shared_ptr<RefreshFlight> refresh;
    ApiClient::Callback onSesionExpirada;
    ApiClient::Callback onPasswordPendiente;
    double timeScale = 1.0;
};

ClientState &state()
{
    static ClientState s;
    return s;
}

// The managers go while the application is still whole. Each stops its network thread as it goes,
// and that thread may still be delivering an event (the end of a cancelled request); left to the
// application's own end, it ran while the application was being taken apart and crashed.
void soltarManagers()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        qDeleteAll(app->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly));
}

// A manager of the client, owned by the application.
QNetworkAccessManager *nuevoManager()
{
    static const bool alSalir = (qAddPostRoutine(soltarManagers), true);
    Q_UNUSED(alSalir);
    return new QNetworkAccessManager(QCoreApplication::instance());
}

// One manager, and so one pool of kept-alive connections, for every request of the client.
QNetworkAccessManager *manager()
{
    auto &m = state().manager;
    if (!m)
        m = nuevoManager();
    return m;
}

QRandomGenerator &rnd()
{
    static QRandomGenerator generator = QRandomGenerator::securelySeeded();
    return generator;
}

struct DeleteLater {
    void operator()(QObject *o) const
    {
        if (o)
            o->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// The manager of one direct request. The application owns it too, so a request still waiting
// when the application ends is ended with it instead of waiting for ever.
class ManagerPropio {
public:
    ManagerPropio()
        : _nam(nuevoManager())
    {
    }
    ManagerPropio(const ManagerPropio &) = delete;
    ManagerPropio &operator=(const ManagerPropio &) = delete;
    ~ManagerPropio()
    {
        if (_nam)
            _nam->deleteLater();
    }
    QNetworkAccessManager *get() const { return _nam; }

private:
    QPointer<QNetworkAccessManager> _nam;
};

std::chrono::milliseconds scaled(std::chrono::milliseconds espera)
{
    const auto ms = qint64(double(espera.count()) * state().timeScale);
    return std::chrono::milliseconds(std::max<qint64>(ms, 1));
}

QString textoTiempoAgotado(std::chrono::milliseconds espera)
{
    return u"se agotó el tiempo de espera (%1 s)"_s.arg(double(espera.count()) / 1000.0);
}

// Network-level failures of an answer that had begun (the connection cut off mid-body).
// Errors that only mirror an HTTP status (400, 401, 404, 500...) are answers, not failures.
bool esFalloDeTransporte(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return code >= 1 && code < 100;
}

// What went wrong on the way, in the words the screens show after "Error de conexión: ". Qt's
// own texts are English and carry host names and ports; none of them reaches the user.
QString textoFalloTransporte(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"el servidor rechazó la conexión"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"el servidor cerró la conexión"_s;
    case QNetworkReply::HostNotFoundError:
        return u"no se encontró el servidor"_s;
    case QNetworkReply::TimeoutError:
        return u"se agotó el tiempo de espera"_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"no se pudo establecer una conexión segura con el servidor"_s;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return u"la red no está disponible"_s;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return u"no se pudo conectar a través del proxy"_s;
    case QNetworkReply::OperationCanceledError:
        return u"la solicitud se canceló"_s;
    default:
        return u"no se pudo contactar el servidor"_s;
    }
}

// Failures that come before anything of the request has left: the service never saw it.
bool antesDeEnviar(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return true;
    default:
        return false;
    }
}

// `enviada`: the request was written whole to a connection at least once. Qt sends it again on
// a new connection when the first one closes before any answer; when that second connection is
// refused the error reads as if nothing had left, yet the service may already hold the request:
// the connection was lost after sending.
ApiResponse leerRespuesta(QNetworkReply &reply, QByteArray &&llegado, bool timedOut, std::chrono::milliseconds espera,
                          bool enviada)
{
    // Nothing more is taken into `llegado`: it goes with the request, the reply is freed later.
    QObject::disconnect(&reply, &QIODevice::readyRead, nullptr, nullptr);
    if (timedOut)
        return ApiResponse::failure(textoTiempoAgotado(espera), true);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || esFalloDeTransporte(reply.error())) {
        const bool expirado = reply.error() == QNetworkReply::TimeoutError;
        if (enviada && antesDeEnviar(reply.error()))
            return ApiResponse::failure(textoFalloTransporte(QNetworkReply::RemoteHostClosedError));
        return ApiResponse::failure(textoFalloTransporte(reply.error()), expirado, antesDeEnviar(reply.error()));
    }
    ApiResponse r;
    r.statusCode = status.toInt();
    r.headers = reply.rawHeaderPairs();
    r.body = std::move(llegado);
    r.body += reply.readAll();
    return r;
}

// The body is taken as it arrives, a part in each turn of the event loop: read whole when the
// answer ended, a long one (tens of megabytes) was one copy that held the window's thread for
// hundreds of milliseconds. Qt holds at most `kParteLeida` unread, so no turn copies more, and the
// room for the whole body is taken once when its length is announced (a body growing by doubling
// is copied whole each time it grows).
constexpr qint64 kParteLeida = 512 * 1024;
constexpr qint64 kMayorReserva = 256 * 1024 * 1024;  // a length beyond it is not believed ahead

// The slots are bound to `ambito`, an object of the frame that holds `llegado`: they end with it.
void tomarAlLlegar(QNetworkReply *reply, QByteArray &llegado, QObject *ambito)
{
    reply->setReadBufferSize(kParteLeida);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, ambito, [reply, &llegado] {
        bool ok = false;
        const qint64 largo = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && largo > llegado.capacity() && largo <= kMayorReserva)
            llegado.reserve(largo);
    });
    QObject::connect(reply, &QIODevice::readyRead, ambito, [reply, &llegado] {
        const qint64 n = reply->bytesAvailable();
        if (n <= 0)
            return;
        const qsizetype antes = llegado.size();
        llegado.resize(antes + n);
        llegado.resize(antes + qMax<qint64>(0, reply->read(llegado.data() + antes, n)));
    });
}

// Waits for a reply to finish. It also resumes when the reply is destroyed unfinished (its
// manager went away with the application): a request never stays suspended for ever, and so never
// keeps its own frame and those of the services and screens that await it.
class EsperaRespuesta {
public:
    explicit EsperaRespuesta(QNetworkReply *reply)
        : _reply(reply)
    {
    }
    bool await_ready() const noexcept { return _reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        _fin = QObject::connect(
            _reply, &QNetworkReply::finished, _reply,
            [this, h] {
                soltar();
                h.resume();
            },
            Qt::QueuedConnection);
        _destruida = QObject::connect(_reply, &QObject::destroyed, [this, h] {
            _perdida = true;
            soltar();
            h.resume();
        });
    }
    // False when the reply was destroyed before it finished.
    bool await_resume() const noexcept { return !_perdida; }

private:
    void soltar()
    {
        QObject::disconnect(_fin);
        QObject::disconnect(_destruida);
    }

    QNetworkReply *_reply;
    QMetaObject::Connection _fin;
    QMetaObject::Connection _destruida;
    bool _perdida = false;
};

// The client asks for Colombian Spanish whatever the machine's locale (Qt would send its own).
// One request under way, for as long as it is. Once none has been for a second, the heap's
// free pages go back to the system: taking in answers (their bytes, their documents, the rows
// and screens made of them) frees far more than it keeps, and glibc holds on to what is freed
// in the middle of its heap. Once signed in, that is a few megabytes of the program's memory;
// the pages of the fonts, read by then for every text on screen, are a few more.
class EnCurso {
public:
    EnCurso() { ++cuenta(); }
    ~EnCurso()
    {
        if (--cuenta() == 0)
            reloj()->start();
    }
    EnCurso(const EnCurso &) = delete;
    EnCurso &operator=(const EnCurso &) = delete;

private:
    static int &cuenta()
    {
        static int n = 0;
        return n;
    }
    static QTimer *reloj()
    {
        static QTimer *const t = [] {
            auto *quieto = new QTimer;
            quieto->setSingleShot(true);
            quieto->setInterval(1s);
            QObject::connect(quieto, &QTimer::timeout, [] {
                if (cuenta() == 0)
                    memoria::alQuedarQuieto();
            });
            return quieto;
        }();
        return t;
    }
};

void pedirEspanol(QNetworkRequest &request)
{
    request.setRawHeader("Accept-Language", "es-CO");
}

// Sends one request and waits for its answer, at most `espera` when one is given.
QCoro::Task<ApiResponse> enviar(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray verb,
                                std::optional<QByteArray> body, std::optional<std::chrono::milliseconds> espera)
{
    const EnCurso enCurso;
    pedirEspanol(request);
    ReplyPtr reply;
    if (verb == "GET")
        reply.reset(nam->get(request));
    else if (verb == "DELETE")
        reply.reset(nam->deleteResource(request));
    else if (verb == "PUT")
        reply.reset(nam->put(request, body.value_or(QByteArray())));
    else if (verb == "POST" && body)
        reply.reset(nam->post(request, *body));
    else
        reply.reset(nam->sendCustomRequest(request, verb, body.value_or(QByteArray())));

    bool timedOut = false;
    bool enviada = false;
    // The slots below write into this frame, and the reply outlives it (it is deleted later, and
    // a signal of it queued before may still come): they are bound to an object of the frame.
    QObject ambito;
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &ambito, [&enviada] { enviada = true; });
    QByteArray llegado;
    tomarAlLlegar(reply.get(), llegado, &ambito);
    QTimer timer;
    if (espera) {
        timer.setSingleShot(true);
        QNetworkReply *raw = reply.get();
        QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, raw] {
            timedOut = true;
            raw->abort();
        });
        timer.start(scaled(*espera));
    }
    const bool viva = co_await EsperaRespuesta(reply.get());
    if (!viva) {
        (void)reply.release();  // already gone with its manager
        co_return ApiResponse::failure(textoFalloTransporte(QNetworkReply::OperationCanceledError));
    }
    timer.stop();
    co_return leerRespuesta(*reply, std::move(llegado), timedOut, espera.value_or(0ms), enviada);
}

// Sends one upload: at most `espera` until the answer's status and headers arrive, then its whole
// body without a limit.
QCoro::Task<ApiResponse> enviarSubida(QNetworkAccessManager *nam, QNetworkRequest request, QByteArray body,
                                      std::chrono::milliseconds espera)
{
    const EnCurso enCurso;
    pedirEspanol(request);
    ReplyPtr reply(nam->post(request, body));
    bool timedOut = false;
    bool enviada = false;
    // The slots below write into this frame, and the reply outlives it (it is deleted later, and
    // a signal of it queued before may still come): they are bound to an object of the frame.
    QObject ambito;
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &ambito, [&enviada] { enviada = true; });
    QByteArray llegado;
    tomarAlLlegar(reply.get(), llegado, &ambito);
    QTimer timer;
    timer.setSingleShot(true);
    QNetworkReply *raw = reply.get();
    QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, &timer, &QTimer::stop);
    timer.start(scaled(espera));
    const bool viva = co_await EsperaRespuesta(reply.get());
    if (!viva) {
        (void)reply.release();  // already gone with its manager
        co_return ApiResponse::failure(textoFalloTransporte(QNetworkReply::OperationCanceledError));
    }
    timer.stop();
    co_return leerRespuesta(*reply, std::move(llegado), timedOut, espera, enviada);
}

// Headers of one attempt, rebuilt every time from the token cache.
QCoro::Task<std::optional<QNetworkRequest>> construirPeticion(QString path)
{
    QNetworkRequest request(QUrl(ApiConfig::url(path)));
    request.setRawHeader("Content-Type", "application/json");
    const std::optional<QString> token = co_await TokenService::getToken();
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    co_return request;
}

void llamar(const ApiClient::Callback &callback)
{
    // A copy: the callback may install another one while it runs.
    if (const ApiClient::Callback copy = callback)
        copy();
}

void detectarPasswordPendiente(const ApiResponse &response)
{
    if (!response.ok() || response.statusCode != 403)
        return;
    const auto body = response.json();
    if (body && json::isTrue(*body, "debe_cambiar_password"))
        llamar(state().onPasswordPendiente);
}

} // namespace

QByteArray ApiResponse::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

QString ApiResponse::text() const
{
    const QByteArray contentType = header("Content-Type").toLower();
    const qsizetype at = contentType.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = contentType.mid(at + 8);
        if (const qsizetype end = charset.indexOf(';'); end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.size() > 1 && charset.startsWith('"') && charset.endsWith('"'))
            charset = charset.mid(1, charset.size() - 2);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    }
    return QString::fromUtf8(body);
}

QByteArray ApiResponse::cuerpoUtf8() const
{
    const QByteArray contentType = header("Content-Type").toLower();
    if (!contentType.contains("charset=") || contentType.contains("charset=utf-8"))
        return body;
    return text().toUtf8();
}

std::optional<Json> ApiResponse::json() const
{
    return json::parseRespuesta(cuerpoUtf8());
}

ApiResponse ApiResponse::failure(QString errorText, bool timedOut, bool noEnviada)
{
    ApiResponse r;
    r.transportError = true;
    r.timedOut = timedOut;
    r.noEnviada = noEnviada;
    r.errorText = std::move(errorText);
    return r;
}

QCoro::Task<ApiResponse> ApiClient::get(QString path)
{
    co_return co_await conRefresh("GET", std::move(path), std::nullopt, kTiempoEspera, {});
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, Json body, std::optional<std::chrono::milliseconds> espera,
                                         QString idempotencyKey)
{
    std::optional<QByteArray> encoded = json::serializeCuerpo(body);
    co_return co_await conRefresh("POST", std::move(path), std::move(encoded), espera.value_or(kTiempoEspera),
                                  std::move(idempotencyKey));
}

QCoro::Task<ApiResponse> ApiClient::postDocumento(QString path, Json body,
                                                  std::optional<std::chrono::milliseconds> espera)
{
    std::optional<QByteArray> encoded = json::serializeCuerpo(body);
    const QByteArray huella = ClavesIdempotencia::huella("POST", path, *encoded);
    const QString clave = ClavesIdempotencia::claveDe(huella);
    ApiResponse response =
        co_await conRefresh("POST", path, std::move(encoded), espera.value_or(kTiempoEspera), clave);
    // Only an answer of the service settles the document; until one comes its key is kept, also
    // over a later attempt that never left.
    const bool respondida = ClavesIdempotencia::respondida(response);
    ClavesIdempotencia::marcarDesenlace(response);
    ClavesIdempotencia::anotar(huella, path, clave, respondida);
    co_return response;
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, Json body)
{
    std::optional<QByteArray> encoded = json::serializeCuerpo(body);
    co_return co_await conRefresh("PUT", std::move(path), std::move(encoded), kTiempoEspera, {});
}

QCoro::Task<ApiResponse> ApiClient::del(QString path)
{
    co_return co_await conRefresh("DELETE", std::move(path), std::nullopt, kTiempoEspera, {});
}

QCoro::Task<ApiResponse> ApiClient::conRefresh(QByteArray verb, QString path, std::optional<QByteArray> body,
                                               std::chrono::milliseconds espera, QString idempotencyKey)
{
    ApiResponse response;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<QNetworkRequest> request;
        try {
            request = co_await construirPeticion(path);
        } catch (const std::exception &) {
            // The keychain could not be read: nothing was sent.
            response = ApiResponse::failure(u"no se pudo leer el llavero del sistema"_s, false, true);
            break;
        }
        if (!idempotencyKey.isEmpty())
            request->setRawHeader("Idempotency-Key", idempotencyKey.toUtf8());
        response = co_await enviar(manager(), *request, verb, body, espera);
        // Only the first answer may be refreshed; a 401 on the repetition is final.
        if (attempt > 0 || !response.ok() || response.statusCode != 401)
            break;
        const bool renovado = co_await tryRefresh();
        if (!renovado)
            break;
    }
    detectarPasswordPendiente(response);
    co_return response;
}

QString ApiClient::nuevaClaveIdempotencia()
{
    constexpr quint32 kLimite = 1u << 30; // draws lie in 0 .. 2^30 − 1
    const quint32 a = rnd().bounded(kLimite);
    const quint32 b = rnd().bounded(kLimite);
    return u"fe-"_s + QString::number(Clock::nowMicros()) + u'-' + QString::number(a, 16) + QString::number(b, 16);
}

QCoro::Task<bool> ApiClient::tryRefresh()
{
    std::shared_ptr<RefreshFlight> flight = state().refresh;
    if (!flight) {
        flight = std::make_shared<RefreshFlight>();
        state().refresh = flight;
        QCoro::connect(doRefresh(), flight.get(), [flight](bool ok) {
            if (state().refresh == flight)
                state().refresh.reset();
            flight->finish(ok);
        });
    }
    if (!flight->done)
        co_await qCoro(flight.get(), &RefreshFlight::finished);
    co_return bool(flight->result);
}

QCoro::Task<bool> ApiClient::doRefresh()
{
    try {
        const std::optional<QString> refresh = co_await TokenService::getRefreshToken();
        if (!refresh || refresh->isEmpty()) {
            notificarSesionExpirada();
            co_return false;
        }
        const bool eraSuper = TokenService::hasSuperToken();

        QNetworkRequest request(QUrl(ApiConfig::url(u"/auth/refresh"_s)));
        request.setRawHeader("Authorization", "Bearer " + refresh->toUtf8());
        // No body and no content type: a custom POST with nothing to upload.
        const ApiResponse response = co_await enviar(manager(), request, "POST", std::nullopt, kTiempoEspera);
        if (!response.ok())
            co_return false;
        if (response.statusCode == 401 || response.statusCode == 422) {
            notificarSesionExpirada();
            co_return false;
        }
        if (response.statusCode != 200)
            co_return false;

        const auto body = response.json();
        const Json *access = body ? json::find(*body, "access_token") : nullptr;
        if (!access || !access->is_string())
            co_return false;
        const QString accessToken = json::text(*access);
        const Json *nuevoRefresh = json::find(*body, "refresh_token");
        if (nuevoRefresh && nuevoRefresh->is_string() && !eraSuper)
            co_await TokenService::saveRefreshToken(json::text(*nuevoRefresh));
        if (eraSuper)
            co_await TokenService::saveSuperToken(accessToken);
        else
            co_await TokenService::saveToken(accessToken);
        co_return true;
    } catch (const std::exception &) {
        // An unreadable or unwritable keychain: the refresh did not happen.
    }
    co_return false;
}

void ApiClient::setOnSesionExpirada(Callback callback)
{
    state().onSesionExpirada = std::move(callback);
}

void ApiClient::setOnPasswordPendiente(Callback callback)
{
    state().onPasswordPendiente = std::move(callback);
}

void ApiClient::notificarSesionExpirada()
{
    llamar(state().onSesionExpirada);
}

void ApiClient::notificarPasswordPendiente()
{
    llamar(state().onPasswordPendiente);
}

void ApiClient::setTimeScaleForTesting(double factor)
{
    state().timeScale = factor > 0 ? factor : 1.0;
}

void ApiClient::resetForTesting()
{
    auto &s = state();
    s.refresh.reset();
    s.onSesionExpirada = {};
    s.onPasswordPendiente = {};
    s.timeScale = 1.0;
    ClavesIdempotencia::olvidarTodas();
}

QCoro::Task<ApiResponse> SolicitudDirecta::post(QString path, Json body, QList<QPair<QByteArray, QByteArray>> headers)
{
    // A connection of its own, closed with the request: no shared pool.
    const ManagerPropio nam;
    QNetworkRequest request(QUrl(ApiConfig::url(path)));
    request.setRawHeader("Content-Type", "application/json");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    std::optional<QByteArray> encoded = json::serializeCuerpo(body);
    co_return co_await enviar(nam.get(), request, "POST", std::move(encoded), ApiClient::kTiempoEspera);
}

QByteArray SolicitudDirecta::cuerpoMultipart(const QByteArray &limite, const Archivo &archivo)
{
    QByteArray nombre = archivo.nombre.toUtf8();
    nombre.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    QByteArray cuerpo;
    cuerpo.reserve(archivo.bytes.size() + 512);
    cuerpo += "--" + limite + "\r\n";
    cuerpo += "Content-Disposition: form-data; name=\"" + archivo.campo + "\"; filename=\"" + nombre + "\"\r\n";
    cuerpo += "Content-Type: " + archivo.tipo + "\r\n\r\n";
    cuerpo += archivo.bytes;
    cuerpo += "\r\n--" + limite + "--\r\n";
    return cuerpo;
}

QCoro::Task<ApiResponse> SolicitudDirecta::subirArchivo(QString path, Archivo archivo,
                                                        QList<QPair<QByteArray, QByteArray>> headers,
                                                        std::chrono::milliseconds espera)
{
    // A connection of its own, closed with the request: a long upload never holds the pool the
    // other requests share.
    const ManagerPropio nam;
    QNetworkRequest request(QUrl(ApiConfig::url(path)));
    // Random enough that no file holds it.
    const QByteArray limite = "----OrvaneVek" + QByteArray::number(rnd().generate64(), 16)
        + QByteArray::number(rnd().generate64(), 16);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + limite);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QByteArray cuerpo = cuerpoMultipart(limite, archivo);
    archivo.bytes.clear();
    co_return co_await enviarSubida(nam.get(), request, std::move(cuerpo), espera);
}

QCoro::Task<ApiResponse> SolicitudDirecta::get(QString path)
{
    const ManagerPropio nam;
    QNetworkRequest request(QUrl(ApiConfig::url(path)));
    co_return co_await enviar(nam.get(), request, "GET", std::nullopt, ApiClient::kTiempoEspera);
}

#include "api_client.moc"
