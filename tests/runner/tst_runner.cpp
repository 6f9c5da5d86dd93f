// The runner's window, its deferred move to the screen's available area, the channel registry
// and the folder bookmarks.
#include "main_window.h"
#include "native_services.h"
#include "support/test_registry.h"

#include "host/app_loader.h"
#include "host/channel_registry.h"
#include "host/host_view.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

class TestRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowFillsAvailableAreaAfterDelay()
    {
        host::ChannelRegistry registry;
        MainWindow window(&registry);
        QCOMPARE(window.minimumSize(), QSize(1024, 720));
        window.show();
        const QRect before = window.geometry();
        window.scheduleFillScreen();
        QTest::qWait(100);  // inside the 0.3 s delay, in which the window must not move
        QCOMPARE(window.geometry(), before);  // not yet
        // The offscreen screen may be smaller than the minimum size, which still wins.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The whole frame, decorations included, takes the area.
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().height(), area.height(), 2000);
        QCOMPARE(window.frameGeometry().topLeft(), area.topLeft());
        QCOMPARE(window.width(), qMax(area.width() - (window.frameGeometry().width() - window.width()),
                                      MainWindow::kMinimumSize.width()));
    }

    void cannotShrinkBelowMinimum()
    {
        host::ChannelRegistry registry;
        MainWindow window(&registry);
        window.show();
        window.resize(600, 400);
        QCOMPARE(window.size(), QSize(1024, 720));
    }

    void closedWindowIsLeftAlone()
    {
        host::ChannelRegistry registry;
        auto *window = new MainWindow(&registry);
        window->show();
        window->scheduleFillScreen();
        delete window;          // closed within the delay
        QTest::qWait(400);      // past the delay: the deferred step finds no window and does nothing
    }

    void missingLibraryIsReportedInTheView()
    {
        host::ChannelRegistry registry;
        host::HostView view(&registry);
        const QString error = host::AppLoader::load(&view, u"/nonexistent-folder"_s);
        QVERIFY(error.contains(u"libApp.so"_s));
        auto *label = qobject_cast<QLabel *>(view.content());
        QVERIFY(label);
        QCOMPARE(label->text(), error);
    }

    void servicesRegisteredInOrder()
    {
        host::ChannelRegistry registry;
        QWidget parent;
        NativeServices::registerAll(&registry, &parent);
        const QStringList expected{host::channels::kFilePicker, host::channels::kKeychain,
                                   host::channels::kBookmarks,  host::channels::kPrinting,
                                   host::channels::kPreferences, host::channels::kUrlLauncher};
        QCOMPARE(registry.channelNames(), expected);
    }

    void registryAnswersLaterAndOnce()
    {
        host::ChannelRegistry registry;
        registry.registerChannel(u"echo"_s, [](const QString &, const QVariantMap &args, host::ChannelReply reply) {
            reply(host::ChannelResult::success(args.value(u"v"_s)));
            reply(host::ChannelResult::success(u"second"_s));  // ignored
        });
        QList<QVariant> answers;
        registry.invoke(u"echo"_s, u"m"_s, {{u"v"_s, 7}}, [&](host::ChannelResult r) { answers.append(r.value()); });
        QVERIFY(answers.isEmpty());  // never inside the call
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first().toInt(), 7);
        bool failed = false;
        registry.invoke(u"nadie"_s, u"m"_s, {}, [&](host::ChannelResult r) { failed = !r.ok(); });
        QTRY_VERIFY(failed);
    }

    void bookmarksResolveAndReportGoneFolders()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"descargas con espacio"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString token = NativeServices::createBookmark(folder);
        QVERIFY(!token.isEmpty());
        auto resolved = NativeServices::resolveBookmark(token);
        QVERIFY(resolved.valid);
        QCOMPARE(resolved.path, folder);

        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!NativeServices::resolveBookmark(token).valid);

        QVERIFY(!NativeServices::resolveBookmark(u"garbage"_s).valid);
        QVERIFY(NativeServices::createBookmark(dir.filePath(u"no-existe"_s)).isEmpty());
    }

    void urlLauncherOpensOnlyWebAddresses()
    {
        host::ChannelRegistry registry;
        NativeServices::registerUrlLauncher(&registry);
        bool denied = false;
        registry.invoke(host::channels::kUrlLauncher, u"launch"_s, {{u"url"_s, u"file:///etc/passwd"_s}},
                        [&](host::ChannelResult r) { denied = !r.ok() && r.error().code == u"denied"_s; });
        QTRY_VERIFY(denied);

        // Opening a saved file: only one that exists.
        bool noFile = false;
        registry.invoke(host::channels::kUrlLauncher, u"openFile"_s, {{u"path"_s, u"/no/such/recibo.pdf"_s}},
                        [&](host::ChannelResult r) { noFile = !r.ok() && r.error().code == u"not_found"_s; });
        QTRY_VERIFY(noFile);
    }

    void documentsFolderExists()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        host::ChannelRegistry registry;
        NativeServices::registerFilePicker(&registry, nullptr);
        QString folder;
        registry.invoke(host::channels::kFilePicker, u"documentsFolder"_s, {},
                        [&](host::ChannelResult r) { folder = r.value().toString(); });
        QTRY_VERIFY(!folder.isEmpty());
        qputenv("HOME", oldHome);
        // Created when missing, so the first document saved has somewhere to go.
        QVERIFY(QFileInfo(folder).isDir());
    }
};

ORVANE_TEST(TestRunner)
#include "tst_runner.moc"
