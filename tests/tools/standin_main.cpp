// The stand-in service in demo mode: serves the demo business on a fixed loopback port so the
// program can be run and looked at by hand.
//   orvane-standin [--port 8787] [--data tests/support/demo]
#include "support/demo_business.h"
#include "support/stand_in_service.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Loopback port."), QStringLiteral("port"), QStringLiteral("8787")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Demo data folder."), QStringLiteral("dir"),
                      DemoBusiness::dataDir()});
    parser.process(app);

    StandInService service;
    QString error;
    if (!DemoBusiness::install(service, parser.value(QStringLiteral("data")), &error)) {
        QTextStream(stderr) << "demo data: " << error << '\n';
        return 1;
    }
    if (!service.start(quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        QTextStream(stderr) << "cannot listen on port " << parser.value(QStringLiteral("port")) << '\n';
        return 1;
    }
    QTextStream(stdout) << "stand-in listening on " << service.baseUrl() << Qt::endl;
    return app.exec();
}
