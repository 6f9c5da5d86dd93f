// On demand (ORVANE_BENCH=1), under a Secret Service (scripts/with_keyring.sh): the program's
// start with a stored session against the floor, a Qt program that shows an empty 1024 × 720
// window and asks the service once (orvane-piso), both built in this tree and launched in
// alternating pairs in the same run:
//   - from the process's start to the first request the stand-in receives: at most 1.5 times
//     the floor's;
//   - the resident memory once signed in (the home panel read, nothing more asked for a while):
//     at most twice the floor's.
// The program is the runner and libApp.so as they ship, built for the benchmark in bin/medido/
// (orvane-medido): the library reads the stand-in's address from ORVANE_MEDIDO_URL.
#include "native_services.h"

#include "core/api_client.h"
#include "core/api_config.h"
#include "core/token_service.h"
#include "platform/platform_channels.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/medicion.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtTest/QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The resident memory of a running process, in bytes.
qint64 residenteDe(qint64 pid)
{
    QFile f(u"/proc/%1/status"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linea : f.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

double mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

struct Corrida {
    double primeraPeticionMs = -1;
    qint64 residente = -1;
};

} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!correrBenchmark())
            QSKIP("medición bajo pedido: ORVANE_BENCH=1");
        auto bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()
            || !bus.interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value())
            QSKIP("sin Secret Service: correr bajo scripts/with_keyring.sh");
        QString error;
        QVERIFY2(DemoBusiness::install(server, DemoBusiness::dataDir(), &error), qPrintable(error));
        QVERIFY(server.start());
        ApiConfig::setBaseUrlForTesting(server.baseUrl());
        NativeServices::registerKeychain(&registry, u"Orvane Vek"_s);
        PlatformChannels::setRegistry(&registry);
        TokenService::resetForTesting();
        // The session the program finds stored: the demo hardware store's administrator.
        const ApiResponse r = awaitTask(ApiClient::post(u"/auth/login"_s, Json{{"username", "demo"}, {"password", "demo1234"}}));
        const auto cuerpo = r.json();
        QVERIFY2(r.statusCode == 200 && cuerpo, qPrintable(r.errorText + QString::fromUtf8(r.cuerpoUtf8())));
        awaitTask(TokenService::saveToken(json::str(*cuerpo, "access_token")));
        awaitTask(TokenService::saveRefreshToken(json::str(*cuerpo, "refresh_token")));
    }

    void cleanupTestCase()
    {
        if (!correrBenchmark())
            return;
        TokenService::resetForTesting();
    }

    void inicioYMemoria()
    {
        const QString carpeta = QCoreApplication::applicationDirPath();
        const QString piso = carpeta + u"/orvane-piso"_s;
        const QString programa = carpeta + u"/medido/orvane"_s;
        QVERIFY2(QFile::exists(piso) && QFile::exists(programa), "orvane-piso y medido/orvane junto a la prueba");
        // One of each first, not counted: the files they load are then in the page cache for both.
        correr(piso);
        correr(programa);
        constexpr int kPares = 21;
        QList<double> razones, tiemposPiso, tiemposPrograma;
        QList<double> memoriaPiso, memoriaPrograma;
        for (int i = 0; i < kPares; ++i) {
            // Alternating which goes first, so neither always follows the other.
            Corrida a, b;
            if (i % 2 == 0) {
                a = correr(piso);
                b = correr(programa);
            } else {
                b = correr(programa);
                a = correr(piso);
            }
            QVERIFY(a.primeraPeticionMs > 0 && b.primeraPeticionMs > 0);
            tiemposPiso << a.primeraPeticionMs;
            tiemposPrograma << b.primeraPeticionMs;
            razones << b.primeraPeticionMs / a.primeraPeticionMs;
            memoriaPiso << double(a.residente);
            memoriaPrograma << double(b.residente);
        }
        const double razon = mediana(razones);
        const double razonMemoria = mediana(memoriaPrograma) / mediana(memoriaPiso);
        qInfo("inicio → primera petición: programa %.0f ms, piso %.0f ms (mediana de %d pares: %.2f × el piso; meta ≤ 1,5)",
              mediana(tiemposPrograma), mediana(tiemposPiso), kPares, razon);
        qInfo("memoria residente con la sesión abierta: programa %.1f MB, piso %.1f MB (%.2f × el piso; meta ≤ 2)",
              mediana(memoriaPrograma) / 1e6, mediana(memoriaPiso) / 1e6, razonMemoria);
        if (juzgarCifras()) {
            QVERIFY2(razon <= 1.5, qPrintable(QString::number(razon)));
            QVERIFY2(razonMemoria <= 2, qPrintable(QString::number(razonMemoria)));
        }
    }

private:
    // Starts `ruta` against the stand-in; the time to its first request, and its resident memory
    // once it has asked nothing more for a while (the program: signed in, its home panel read).
    Corrida correr(const QString &ruta)
    {
        Corrida c;
        server.clearRequests();
        QElapsedTimer reloj;
        QElapsedTimer quieto;
        const auto conexion = connect(&server, &StandInService::requestReceived, this, [&] {
            if (c.primeraPeticionMs < 0)
                c.primeraPeticionMs = double(reloj.nsecsElapsed()) / 1e6;
            quieto.start();
        });
        QProcess proceso;
        proceso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"ORVANE_MEDIDO_URL"_s, server.baseUrl());
        proceso.setProcessEnvironment(entorno);
        reloj.start();
        proceso.start(ruta, {server.baseUrl()});
        if (!proceso.waitForStarted(10000))
            return c;
        // The loop sleeps in the system's wait for events, so the stand-in reads the first request as
        // it arrives (QTest::qWaitFor sleeps 10 ms between rounds: a request waited 5 ms on average).
        QElapsedTimer limite;
        limite.start();
        QEventLoop espera;
        QTimer revisar;
        connect(&revisar, &QTimer::timeout, &espera, [&] {
            if ((c.primeraPeticionMs > 0 && quieto.isValid() && quieto.elapsed() > 1500) || limite.hasExpired(30000))
                espera.quit();
        });
        revisar.start(50);
        espera.exec();
        c.residente = residenteDe(proceso.processId());
        disconnect(conexion);
        proceso.terminate();
        if (!proceso.waitForFinished(5000)) {
            proceso.kill();
            proceso.waitForFinished(5000);
        }
        return c;
    }

    StandInService server;
    host::ChannelRegistry registry;
};

ORVANE_TEST(TestArranque)
#include "tst_arranque.moc"
