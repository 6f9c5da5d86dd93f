// The floor of the start-up benchmark: the least a Qt program with a window does before it
// asks something of the service. An empty 1024 × 720 main window; once it is shown, one GET
// of <base URL>/auth/verify, then it waits to be ended.
//   orvane-piso <base URL>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QUrl url(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/auth/verify"));
    QMainWindow window;
    window.resize(1024, 720);
    window.show();
    QNetworkAccessManager red;
    // After the first frame, as the program's own first request goes.
    QTimer::singleShot(0, &red, [&red, url] { red.get(QNetworkRequest(url)); });
    return app.exec();
}
