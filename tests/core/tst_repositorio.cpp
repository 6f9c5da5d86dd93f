// What a clone of the repository holds at its root and what its scripts point people to: no
// screenshot left behind by a look at the program, and no hint naming a tool the clone lacks.
#include "support/demo_business.h"
#include "support/test_registry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtTest/QtTest>

namespace {

QString raizRepositorio()
{
    return QDir::cleanPath(DemoBusiness::dataDir() + QStringLiteral("/../../.."));
}

} // namespace

class TestRepositorio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sinCapturasEnLaRaiz()
    {
        const QString git = QStandardPaths::findExecutable(QStringLiteral("git"));
        if (git.isEmpty() || !QFile::exists(raizRepositorio() + QStringLiteral("/.git")))
            QSKIP("not a git clone");
        QProcess p;
        p.start(git, {QStringLiteral("-C"), raizRepositorio(), QStringLiteral("ls-files"), QStringLiteral("--"),
                      QStringLiteral(":(glob)*.png")});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString());
    }

    // The scripts run in a bare clone: a path outside it names nothing there.
    void scriptsSinHerramientasDeFuera()
    {
        const QDir scripts(raizRepositorio() + QStringLiteral("/scripts"));
        const QStringList nombres = scripts.entryList({QStringLiteral("*.sh")}, QDir::Files);
        QVERIFY(!nombres.isEmpty());
        const QRegularExpression fuera(QStringLiteral("\\.\\./shared/|/work/"));
        for (const QString &nombre : nombres) {
            QFile f(scripts.filePath(nombre));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString texto = QString::fromUtf8(f.readAll());
            QVERIFY2(!fuera.match(texto).hasMatch(), qPrintable(nombre));
        }
    }
};

ORVANE_TEST(TestRepositorio)
#include "tst_repositorio.moc"
