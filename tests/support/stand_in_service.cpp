/*
 * Runs a small HTTP/1.1 server from Qt's event loop. Bytes gather per connection until a request
 * is whole; it is then recorded, announced, matched to a one-shot answer or a route, and answered
 * at once, after a delay or on release. The parsing state lives in each socket's "buffer" and
 * "busy" properties, while routes, records and held answers are shared by all connections. The
 * answer is chosen when the request is complete, so a route must be scripted by then, even for an
 * answer that goes out later.
 */
#include "stand_in_service.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <utility>

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // When a header is repeated, the first one sent wins.
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Json RecordedRequest::json() const
{
    return json::parse(body).value_or(Json(Json::value_t::discarded));
}

QString RecordedRequest::target() const
{
    return rawQuery.isEmpty() ? path : path + QLatin1Char('?') + QString::fromLatin1(rawQuery);
}

ScriptedReply ScriptedReply::json(int status, const Json &body, int delayMs)
{
    ScriptedReply r;
    r.status = status;
    r.body = json::serialize(body);
    r.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.delayMs = delayMs;
    return r;
}

ScriptedReply ScriptedReply::text(int status, const QByteArray &body, int delayMs)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    r.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    r.delayMs = delayMs;
    return r;
}

ScriptedReply ScriptedReply::empty(int status, int delayMs)
{
    ScriptedReply r;
    r.status = status;
    r.delayMs = delayMs;
    return r;
}

ScriptedReply ScriptedReply::dropped()
{
    ScriptedReply r;
    r.closeWithoutAnswer = true;
    return r;
}

StandInService::StandInService(QObject *parent)
    : QObject(parent)
    , _server(new QTcpServer(this))
{
    connect(_server, &QTcpServer::newConnection, this, &StandInService::onNewConnection);
}

StandInService::~StandInService() = default;

bool StandInService::start(quint16 port)
{
    return _server->listen(QHostAddress::LocalHost, port);
}

quint16 StandInService::port() const
{
    return _server->serverPort();
}

QString StandInService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void StandInService::on(const QByteArray &method, const QString &pattern, ScriptedReply reply)
{
    // A fixed reply becomes a handler returning a copy each time, so both overloads share one list
    // and one order of precedence.
    on(method, pattern, [reply](const RecordedRequest &) { return reply; });
}

void StandInService::on(const QByteArray &method, const QString &pattern, RouteHandler handler)
{
    // Upper-cased here as processBuffer does with the request's method, so matching can compare
    // bytes directly.
    _routes.append({method.toUpper(), pattern, std::move(handler)});
}

void StandInService::enqueue(const QByteArray &method, const QString &pattern, ScriptedReply reply)
{
    _queued.append({method.toUpper(), pattern, std::move(reply)});
}

void StandInService::clearRoutes()
{
    // Holds asked for with holdNext() and answers already held are not touched.
    _routes.clear();
    _queued.clear();
}

QList<RecordedRequest> StandInService::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : _requests)
        if (r.method == method.toUpper() && matches(path, r.path))
            out.append(r);
    return out;
}

int StandInService::count(const QByteArray &method, const QString &path) const
{
    return int(requests(method, path).size());
}

bool StandInService::matches(const QString &pattern, const QString &path)
{
    const QStringList p = pattern.split(QLatin1Char('/'));
    const QStringList s = path.split(QLatin1Char('/'));
    for (int i = 0; i < p.size(); ++i) {
        if (p[i] == QLatin1String("**"))
            return true;
        if (i >= s.size())
            return false;
        if (p[i] != QLatin1String("*") && p[i] != s[i])
            return false;
    }
    return p.size() == s.size();
}

void StandInService::onNewConnection()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        socket->setParent(this);
        // The stand-in answers from the client's own thread: a small send buffer keeps each write
        // of a long answer short, so the stand-in's copying is not charged as one long frame.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 256 * 1024);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { processBuffer(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void StandInService::processBuffer(QTcpSocket *socket)
{
    // One request at a time per connection: the next is parsed once this one was answered.
    if (socket->property("busy").toBool())
        return;
    // Appended in place: a body of megabytes arrives in many pieces.
    QByteArray buffer = socket->property("buffer").toByteArray();
    // Emptying the property drops its share of the bytes, so the append below does not have to
    // copy them first.
    socket->setProperty("buffer", QByteArray());
    buffer.append(socket->readAll());
    const int headerEnd = int(buffer.indexOf("\r\n\r\n"));
    // The headers are not whole yet: the bytes go back, and the next readyRead parses from the
    // start again.
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0).toUpper();
    const QByteArray target = requestLine.value(1);
    const int q = int(target.indexOf('?'));
    // The query is split off before decoding, so an escaped question mark stays in the path:
    // "/a%3Fb?x=1" gives path "/a?b" and query "x=1".
    const QByteArray rawPath = q < 0 ? target : target.left(q);
    request.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    request.path = QUrl::fromPercentEncoding(rawPath);
    qsizetype contentLength = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = int(line.indexOf(':'));
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": headers ending at 50 with a Content-Length of 10 need
    // 64 bytes. Without that header the body is taken as empty.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total) {
        socket->setProperty("buffer", buffer);
        return;
    }
    request.body = buffer.mid(headerEnd + 4, contentLength);
    // Bytes past this request are the start of the next one and wait here until this one is
    // answered.
    socket->setProperty("buffer", buffer.mid(total));
    // Recorded and announced before an answer is chosen, so a handler finds its own request in
    // requests(), and a slot called directly by the signal can still script the route or the hold
    // for it.
    _requests.append(request);
    Q_EMIT requestReceived(request);

    // The route runs even when the answer will be held: a one-shot is used up and a handler's
    // effects take place now; only the delivery waits. Each hold serves one request and is then
    // removed.
    ScriptedReply reply = answer(request);
    for (qsizetype i = 0; i < _holdNext.size(); ++i) {
        if (_holdNext[i].first == request.method && matches(_holdNext[i].second, request.path)) {
            _holdNext.removeAt(i);
            reply.held = true;
            break;
        }
    }
    // A handler or a slot may have called clearRequests() meanwhile, leaving no record to
    // complete.
    if (!_requests.isEmpty()) {
        _requests.last().answerStatus = reply.status;
        _requests.last().answerBody = reply.body;
    }
    socket->setProperty("busy", true);
    // The client may disconnect during a delay or a hold, and the socket then deletes itself; the
    // guard turns null and the delivery does nothing.
    QPointer<QTcpSocket> guard(socket);
    auto deliver = [this, guard, reply] {
        if (!guard)
            return;
        // Cleared before the buffer is looked at below, or processBuffer would return at its first
        // check.
        guard->setProperty("busy", false);
        if (reply.closeWithoutAnswer) {
            guard->abort();
            return;
        }
        send(guard, reply);
        // A request already in the buffer brings no readyRead of its own, so its parsing is
        // started from here.
        if (!guard->property("buffer").toByteArray().isEmpty())
            processBuffer(guard);
    };
    // A hold wins over a delay: once released, the answer goes out without waiting `delayMs`.
    if (reply.held)
        _held.append(deliver);
    else if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, deliver);
    else
        deliver();
}

ScriptedReply StandInService::answer(const RecordedRequest &request)
{
    // One-shots are searched oldest first and before the routes, so a queued answer with a broad
    // pattern wins over a route with an exact one. Routes are then walked from the newest back.
    for (int i = 0; i < _queued.size(); ++i) {
        if (_queued[i].method == request.method && matches(_queued[i].pattern, request.path))
            return _queued.takeAt(i).reply;
    }
    for (auto it = _routes.crbegin(); it != _routes.crend(); ++it) {
        if (it->method == request.method && matches(it->pattern, request.path))
            return it->handler(request);
    }
    _unrouted.append(request);
    return ScriptedReply::json(404, Json{{"message", "Ruta no encontrada en el servicio de pruebas"}});
}

void StandInService::holdNext(const QByteArray &method, const QString &pattern)
{
    _holdNext.append({method.toUpper(), pattern});
}

int StandInService::releaseHeld()
{
    // The list is taken out before delivering, since a delivery can parse the connection's next
    // request and hold its answer too; that one lands in the new list and waits for another
    // release.
    const QList<std::function<void()>> held = std::exchange(_held, {});
    for (const auto &deliver : held)
        deliver();
    return int(held.size());
}

void StandInService::send(QTcpSocket *socket, const ScriptedReply &reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto &[k, v] : reply.headers)
        out += k + ": " + v + "\r\n";
    // The length comes from the body itself: on a connection kept open it is how the client knows
    // where the answer ends.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    socket->write(out);
    // The body is written apart: the socket shares it instead of copying it behind the headers,
    // which on a long answer was work of the stand-in charged to the client's window thread.
    socket->write(reply.body);
    socket->flush();
    ++_answersSent;
}
