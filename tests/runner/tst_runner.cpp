// The runner's window, its deferred move to the screen's available area, the channel registry
// and the folder bookmarks.
#include "main_window.h"
#include "native_services.h"
#include "qt_translations.h"
#include "support/lector_pdf.h"
#include "support/test_registry.h"

#include "host/app_loader.h"
#include "host/channel_registry.h"
#include "host/host_view.h"
#include "host/print_job.h"

#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QtTest>
#include <QtGui/QPainter>
#include <QtGui/QPagedPaintDevice>
#include <QtPrintSupport/QPrintDialog>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

// Exercises the desktop host piece by piece: printing, window placement, library loading, channel
// registration, bookmarks and link opening. The class has no fields, so each test builds its own
// registry, window or temporary folder and lets it go on return. Requests travel through
// ChannelRegistry::invoke(), whose answer comes back later from the event loop; the tests
// therefore write the result into a local by reference and wait for it with the QTRY macros before
// checking. The printing test runs once for each row of its data function.
class TestRunner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Printing goes through the system print dialog; pressing "Print" there without opening its
    // properties must not swap the document's paper for the printer's default (Letter or A4).
    void printsOnTheDocumentsOwnPage_data()
    {
        // The layout goes into the job; points is the page size expected in the finished PDF, in
        // 1/72 inch. For the roll, 80 mm / 25.4 * 72 gives 226.77 and 200 mm gives 566.93.
        QTest::addColumn<QPageLayout>("layout");
        QTest::addColumn<QSizeF>("points");
        // ExactMatch keeps the 80 x 200 mm size as given, instead of letting it snap to a standard
        // paper of nearly the same size.
        const QPageSize roll(QSizeF(80, 200), QPageSize::Millimeter, u"Rollo 80mm"_s, QPageSize::ExactMatch);
        QTest::newRow("rollo_80mm") << QPageLayout(roll, QPageLayout::Portrait, QMarginsF(3, 3, 3, 3),
                                                   QPageLayout::Millimeter)
                                    << QSizeF(226.77, 566.93);
        QTest::newRow("a4_margenes") << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                    QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter)
                                     << QSizeF(595.28, 841.89);
        // Letter is 612 x 792 pt upright, so the expected size has its sides swapped; a job that
        // lost its orientation would fail here and not in the other rows.
        QTest::newRow("carta_horizontal") << QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)
                                          << QSizeF(792, 612);
    }

    void printsOnTheDocumentsOwnPage()
    {
        QFETCH(QPageLayout, layout);
        QFETCH(QSizeF, points);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"impreso.pdf"_s);
        QWidget parent;
        host::ChannelRegistry registry;
        NativeServices::registerPrinting(&registry, &parent);

        auto job = std::make_shared<host::PrintJob>();
        job->name = u"Recibo"_s;
        job->layout = layout;
        // No real margin is negative: if render never runs, -1 stays more than 0.5 mm away from
        // every wanted margin and the last check fails.
        QMarginsF marginsPainted(-1, -1, -1, -1);
        // Reads the margins from the device itself, after the dialog has had its say, because that
        // is where a printer default would show. It captures locals by reference, so it may only
        // run while this test is waiting.
        job->render = [&](QPagedPaintDevice *device) {
            marginsPainted = device->pageLayout().margins(QPageLayout::Millimeter);
            QPainter painter(device);
            painter.drawText(QPointF(10, 40), u"Recibo de prueba"_s);
            return true;
        };
        // The person at the dialog types a file name and presses "Print", nothing else.
        bool dialogSeen = false;
        // The dialog is modal and may hold the control flow in its own event loop, so the press
        // has to come from a timer that is already running when the print request is made.
        QTimer press;
        press.setInterval(20);
        connect(&press, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            // Until the print dialog is the active modal widget a tick does nothing; the first
            // tick that finds it stops the timer, so the dialog is accepted only once.
            if (!dialog)
                return;
            press.stop();
            dialogSeen = true;
            // The file name field is found by its object name inside Qt's own dialog, which is not
            // public API: a Qt update that renames it breaks this test, not the printing.
            auto *file = dialog->findChild<QLineEdit *>(u"filename"_s);
            QVERIFY(file);
            file->setText(pdf);
            dialog->accept();
        });
        press.start();
        QVariant answer;
        // An error is stored as its code, which is also a valid QVariant: the wait below then ends
        // at once and the comparison with true shows the code.
        registry.invoke(host::channels::kPrinting, u"print"_s,
                        {{u"job"_s, QVariant::fromValue(host::PrintJobPtr(job))}},
                        [&](host::ChannelResult r) { answer = r.ok() ? r.value() : QVariant(r.error().code); });
        QTRY_VERIFY_WITH_TIMEOUT(answer.isValid(), 10000);
        QVERIFY(dialogSeen);
        QCOMPARE(answer, QVariant(true));

        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto pages = lector_pdf::paginas(file.readAll());
        QCOMPARE(pages.size(), 1);
        // One point of slack absorbs rounding in the PDF and still tells the papers apart, since
        // Letter and A4 differ by about 17 pt in width.
        QVERIFY2(qAbs(pages.first().width() - points.width()) < 1 && qAbs(pages.first().height() - points.height()) < 1,
                 qPrintable(u"%1 x %2 pt"_s.arg(pages.first().width()).arg(pages.first().height())));
        const QMarginsF wanted = layout.margins(QPageLayout::Millimeter);
        // Half a millimetre allows for margins being converted between units on the way, yet
        // separates the 15 and 20 mm sides of the A4 row.
        QVERIFY2(qAbs(marginsPainted.left() - wanted.left()) < 0.5 && qAbs(marginsPainted.top() - wanted.top()) < 0.5
                     && qAbs(marginsPainted.right() - wanted.right()) < 0.5
                     && qAbs(marginsPainted.bottom() - wanted.bottom()) < 0.5,
                 qPrintable(u"%1 %2 %3 %4 mm"_s.arg(marginsPainted.left()).arg(marginsPainted.top())
                                .arg(marginsPainted.right()).arg(marginsPainted.bottom())));
    }

    // Qt's own texts (print dialog, text-field menus, standard buttons) read in Spanish.
    void qtTextsInSpanish()
    {
        QVERIFY(QtTranslations::install(QCoreApplication::instance()));
        // translate() returns the source text when it finds no translation, so a missing catalogue
        // or a changed context shows up as the English word. The installation above has to come
        // first.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), u"Imprimir"_s);
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Copy"), u"&Copiar"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancelar"_s);
    }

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
        // The frame's extra width is taken off the area: with borders adding 4 px, a 1920 px area
        // leaves a 1916 px window, while an 800 px area falls back to the minimum width.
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
        // On the heap so that it can be destroyed while the move is still pending. There is
        // nothing to compare afterwards: the test fails by crashing if the deferred step touches
        // the deleted window.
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
        // The message must reach the user as well as the caller: the view's content has to be a
        // label with the very text load() returned. The cast gives null for any other widget.
        auto *label = qobject_cast<QLabel *>(view.content());
        QVERIFY(label);
        QCOMPARE(label->text(), error);
    }

    // The program loads libApp.so from its own folder and resolves one name; the library keeps
    // every other symbol to itself (each exported one costs the dynamic linker at start-up).
    void appLibraryExportsItsEntryPointOnly()
    {
        // The library is expected beside the test program, so it has to be built into the same
        // folder before this test runs.
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(host::AppLoader::libraryFileName());
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QProcess nm;
        // The posix format puts the symbol name first on each line, followed by a space, so "name
        // T 1130 1a" is cut to "name" below. The empty piece after the last line break is skipped.
        nm.start(u"nm"_s, {u"--dynamic"_s, u"--defined-only"_s, u"--format=posix"_s, path});
        QVERIFY2(nm.waitForFinished(60000) && nm.exitCode() == 0, nm.readAllStandardError().constData());
        QStringList exported;
        for (const QByteArray &line : nm.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                exported.append(QString::fromLatin1(line.left(line.indexOf(' '))));
        }
        // Comparing whole lists catches both an extra exported symbol and a missing entry point.
        QCOMPARE(exported, QStringList{QString::fromLatin1(host::kAppEntryPoint)});

        QLibrary library(path);
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        QVERIFY(library.resolve(host::kAppEntryPoint));
    }

    void servicesRegisteredInOrder()
    {
        host::ChannelRegistry registry;
        QWidget parent;
        NativeServices::registerAll(&registry, &parent);
        // Lists compare element by element, so a channel that is added, dropped or moved in
        // registerAll() has to be changed here too, at the same position.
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
        // No channel has this name. The caller must still get a failed result through its
        // callback, or it would wait for ever.
        registry.invoke(u"nadie"_s, u"m"_s, {}, [&](host::ChannelResult r) { failed = !r.ok(); });
        QTRY_VERIFY(failed);
    }

    void bookmarksResolveAndReportGoneFolders()
    {
        QTemporaryDir dir;
        // The spaces check that a path survives the round trip through the token unchanged.
        const QString folder = dir.filePath(u"descargas con espacio"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString token = NativeServices::createBookmark(folder);
        QVERIFY(!token.isEmpty());
        auto resolved = NativeServices::resolveBookmark(token);
        QVERIFY(resolved.valid);
        QCOMPARE(resolved.path, folder);

        // The token was made while the folder existed, so what fails next is the lookup of a
        // vanished folder, not the reading of the token.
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
        // Both the failure and its code are checked, so an attempt to open the file that failed
        // for another reason would not pass.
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
        // With HOME on an empty temporary folder, the documents folder cannot be there beforehand,
        // and the real user's home is left alone.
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

// The .moc include that follows is needed because a Q_OBJECT class is declared in a source file;
// without it the class's meta-object code would be missing at link time.
ORVANE_TEST(TestRunner)
#include "tst_runner.moc"
