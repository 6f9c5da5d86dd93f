// The stand-in service itself: it must record requests exactly as sent and honour its script,
// or every API test built on it proves nothing.
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

class TestStandIn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        service = std::make_unique<StandInService>();
        QVERIFY(service->start());
    }

    void recordsRequestExactly()
    {
        service->on("POST", u"/api/productos/*"_s, ScriptedReply::json(201, Json{{"ok", true}}));
        // The escaped é, the escaped space and the parameter order make any decoding or
        // re-encoding on the way visible in the rawQuery check below.
        QNetworkRequest request(QUrl(service->baseUrl() + u"/api/productos/7?search=caf%C3%A9%20x&page=1"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Idempotency-Key", "fe-1-a");
        std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArray(R"({"b":1,"a":2.0})")));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        QCOMPARE(reply->readAll(), QByteArray(R"({"ok":true})"));

        QCOMPARE(service->requests().size(), 1);
        const RecordedRequest &r = service->requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, u"/api/productos/7"_s);
        QCOMPARE(r.rawQuery, QByteArray("search=caf%C3%A9%20x&page=1"));
        // Looked up in lower case although it was sent capitalised: header() must ignore the case
        // of the name.
        QCOMPARE(r.header("idempotency-key"), QByteArray("fe-1-a"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.body, QByteArray(R"({"b":1,"a":2.0})"));
        // Parsing and serialising again must keep "b" before "a" and 2.0 from turning into 2.
        QCOMPARE(json::serialize(r.json()), QByteArray(R"({"b":1,"a":2.0})"));
    }

    void queuedAnswersComeFirstThenTheRoute()
    {
        service->on("GET", u"/x"_s, ScriptedReply::json(200, Json{{"n", "route"}}));
        service->enqueue("GET", u"/x"_s, ScriptedReply::json(401, Json{{"n", "first"}}));
        QList<int> statuses;
        // The first GET uses up the queued 401; the second finds the queue empty and falls back to
        // the route's 200.
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(service->baseUrl() + u"/x"_s))));
            QTRY_VERIFY(reply->isFinished());
            statuses.append(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        }
        QCOMPARE(statuses, (QList<int>{401, 200}));
        std::unique_ptr<QNetworkReply> unknown(nam.get(QNetworkRequest(QUrl(service->baseUrl() + u"/y"_s))));
        QTRY_VERIFY(unknown->isFinished());
        QCOMPARE(unknown->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    }

    void scriptedDelayMakesClientTimeOut()
    {
        service->on("GET", u"/lento"_s, ScriptedReply::json(200, Json::object(), 800));
        QNetworkRequest request(QUrl(service->baseUrl() + u"/lento"_s));
        // 150 ms runs out well before the 800 ms scripted delay, so Qt aborts the transfer and the
        // reply finishes with OperationCanceledError.
        request.setTransferTimeout(150);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("match");
        QTest::newRow("exact") << u"/auth/login"_s << u"/auth/login"_s << true;
        QTest::newRow("segment") << u"/api/productos/*"_s << u"/api/productos/12"_s << true;
        // A single star stands for one segment, so "12" fits but "12/stock" does not; the double
        // star in the next row spans several.
        QTest::newRow("segment_not_deeper") << u"/api/productos/*"_s << u"/api/productos/12/stock"_s << false;
        QTest::newRow("rest") << u"/api/**"_s << u"/api/a/b/c"_s << true;
        QTest::newRow("other") << u"/auth/login"_s << u"/auth/logout"_s << false;
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(bool, match);
        QCOMPARE(StandInService::matches(pattern, path), match);
    }

private:
    std::unique_ptr<StandInService> service;
    QNetworkAccessManager nam;
};

ORVANE_TEST(TestStandIn)
#include "tst_stand_in.moc"
