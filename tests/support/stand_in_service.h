#pragma once
// The loopback stand-in for the REST service. Tests script routes (status, headers, body,
// delay) and assert exactly what the client sent: every request is recorded with its method,
// path, raw query, headers and body.
#include "core/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QString path;        // decoded path, without the query
    QByteArray rawQuery; // exactly as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // What the stand-in answered (also when the answer was held or dropped).
    int answerStatus = 0;
    QByteArray answerBody;

    // Header value by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body as JSON (discarded value when it is not JSON).
    Json json() const;
    // "path?rawQuery", or the path alone.
    QString target() const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool closeWithoutAnswer = false;  // drops the connection: a transport failure for the client
    bool held = false;                // kept back until releaseHeld(): the test says when it goes

    static ScriptedReply json(int status, const Json &body, int delayMs = 0);
    static ScriptedReply text(int status, const QByteArray &body, int delayMs = 0);
    static ScriptedReply empty(int status, int delayMs = 0);
    static ScriptedReply dropped();
};

using RouteHandler = std::function<ScriptedReply(const RecordedRequest &)>;

class StandInService : public QObject {
    Q_OBJECT
public:
    explicit StandInService(QObject *parent = nullptr);
    ~StandInService() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool start(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;

    // Routes match the method and the path. A path segment "*" matches any one segment and a
    // final "**" any rest. Later routes win over earlier ones for the same request.
    void on(const QByteArray &method, const QString &pattern, ScriptedReply reply);
    void on(const QByteArray &method, const QString &pattern, RouteHandler handler);
    // One-shot answers, used in order before the persistent route of the same pattern.
    void enqueue(const QByteArray &method, const QString &pattern, ScriptedReply reply);
    void clearRoutes();

    const QList<RecordedRequest> &requests() const { return _requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    // Answers written so far (a delayed answer counts once it has gone out).
    int answersSent() const { return _answersSent; }
    void clearRequests() { _requests.clear(); }
    // The requests no route answered (each got 404 "Ruta no encontrada en el servicio de pruebas").
    const QList<RecordedRequest> &unrouted() const { return _unrouted; }
    // Sends the held answers (in the order their requests came); how many there were.
    int releaseHeld();
    // The next request of that method and path pattern is carried out by whatever route answers
    // it, and its answer held (an answer that comes too late).
    void holdNext(const QByteArray &method, const QString &pattern);

    static bool matches(const QString &pattern, const QString &path);

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    struct Route {
        QByteArray method;
        QString pattern;
        RouteHandler handler;
    };
    struct Queued {
        QByteArray method;
        QString pattern;
        ScriptedReply reply;
    };
    void onNewConnection();
    void processBuffer(QTcpSocket *socket);
    ScriptedReply answer(const RecordedRequest &request);
    void send(QTcpSocket *socket, const ScriptedReply &reply);

    QTcpServer *_server;
    QList<Route> _routes;
    QList<Queued> _queued;
    QList<QPair<QByteArray, QString>> _holdNext;
    QList<RecordedRequest> _requests;
    QList<RecordedRequest> _unrouted;
    int _answersSent = 0;
    QList<std::function<void()>> _held;
};
