// Qt's own print and file dialogs, as the runner opens them under the program's theme: no
// English text among their widgets' texts, Colombia's words where Qt's catalogue writes Spain's,
// no text of the print dialog squeezed under its width nor a button's text against its frame,
// and a file picker that opens in the download folder (else Documents). ORVANE_CAPTURAS=<folder>
// saves each dialog at 1280 in the light and the dark theme to look at.
#include "native_services.h"
#include "qt_translations.h"
#include "support/test_registry.h"

#include "host/channel_registry.h"
#include "host/print_job.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QMimeDatabase>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Texts Qt 6.4's Spanish catalogue leaves in English or writes as Spain does, in these dialogs.
const QStringList kSinTraducir{u"Pages"_s,        u"Page Set:"_s,          u"Double Sided Printing"_s,
                               u"Off"_s,          u"Long side binding"_s,  u"Short side binding"_s,
                               u"Advanced"_s,     u"Folder"_s,             u"Drive"_s,
                               u"Files of type:"_s, u"File name:"_s,       u"All Files (*)"_s,
                               u"Directory:"_s,   u"Set de páginas:"_s,    u"Recopilar"_s};
const QStringList kPalabrasDeEspana{u"fichero"_s, u"directorio"_s};

// Every text a person reads in `raiz`: labels, buttons, group titles, tabs, list entries, tool
// tips, column headers and the file list's cells; mnemonics taken out.
QStringList textos(QWidget *raiz)
{
    QStringList out;
    QList<QWidget *> todos = raiz->findChildren<QWidget *>();
    todos.prepend(raiz);
    for (QWidget *w : todos) {
        out << w->windowTitle() << w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w))
            out << l->text();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            out << b->text();
        if (auto *g = qobject_cast<QGroupBox *>(w))
            out << g->title();
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i);
        if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        if (auto *v = qobject_cast<QAbstractItemView *>(w); v && v->model()) {
            const QAbstractItemModel *m = v->model();
            const QModelIndex raizVista = v->rootIndex();
            for (int c = 0; c < m->columnCount(raizVista); ++c)
                out << m->headerData(c, Qt::Horizontal).toString();
            for (int f = 0; f < std::min(m->rowCount(raizVista), 20); ++f)
                for (int c = 0; c < m->columnCount(raizVista); ++c)
                    out << m->index(f, c, raizVista).data().toString();
        }
    }
    for (QString &t : out)
        t.remove(u'&');
    out.removeAll(QString());
    return out;
}

// The texts of `textos` that are English or Spain's.
QStringList ajenos(const QStringList &vistos)
{
    QStringList malos;
    for (const QString &t : vistos) {
        for (const QString &ingles : kSinTraducir)
            if (t == QString(ingles).remove(u'&') && !malos.contains(t))
                malos << t;
        for (const QString &palabra : kPalabrasDeEspana)
            if (t.contains(palabra, Qt::CaseInsensitive) && !malos.contains(t))
                malos << t;
    }
    return malos;
}

// The texts of `raiz` laid out narrower than they need: a label, button, list, number box, group
// or tab set under its smallest width shows its text cut.
QStringList textosApretados(QWidget *raiz)
{
    QStringList out;
    for (QWidget *w : raiz->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        const bool conTexto = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                              || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                              || qobject_cast<QGroupBox *>(w) || qobject_cast<QTabWidget *>(w);
        if (auto *l = qobject_cast<QLabel *>(w); l && (l->wordWrap() || l->text().isEmpty()))
            continue;
        if (conTexto && w->width() < w->minimumSizeHint().width()) {
            QString texto;
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                texto = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                texto = l->text();
            out << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u" \""_s + texto
                       + u"\" "_s + QString::number(w->width()) + u" < "_s
                       + QString::number(w->minimumSizeHint().width());
        }
    }
    return out;
}

// The push buttons of `raiz` whose text has less than `holgura` pixels on either side (their
// icon counted with the text): "Propiedades" sat against its frame.
QStringList botonesSinHolgura(QWidget *raiz, int holgura)
{
    QStringList out;
    for (QPushButton *b : raiz->findChildren<QPushButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        int contenido = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'));
        if (!b->icon().isNull())
            contenido += b->iconSize().width() + 4;
        if (b->width() - contenido < 2 * holgura)
            out << b->text() + u' ' + QString::number(b->width()) + u" / "_s + QString::number(contenido);
    }
    return out;
}

// Lets pending layouts and resizes settle.
void asentarDialogo()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void capturar(QWidget *w, const QString &nombre)
{
    const QString carpeta = qEnvironmentVariable("ORVANE_CAPTURAS");
    if (carpeta.isEmpty())
        return;
    QDir().mkpath(carpeta);
    w->grab().save(QDir(carpeta).filePath(nombre + u".png"_s));
}

} // namespace

class TestDialogosQt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The preferences the picker reads live in a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, _ajustes.path());
        QVERIFY(QtTranslations::install(qApp));
        ThemeController::app().applyToApplication();
    }
    void cleanupTestCase() { ThemeController::app().setDark(false, false); }

    void dialogoDeImpresion_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::newRow("claro") << false;
        QTest::newRow("oscuro") << true;
    }

    // The print dialog as the program opens it (the printing channel), with its options open, and
    // its printer's properties: every text whole, none squeezed under its width.
    void dialogoDeImpresion()
    {
        QFETCH(bool, oscuro);
        ThemeController::app().setDark(oscuro, false);
        const QString tema = oscuro ? u"oscuro"_s : u"claro"_s;
        QWidget padre;
        host::ChannelRegistry registro;
        NativeServices::registerPrinting(&registro, &padre);
        auto trabajo = std::make_shared<host::PrintJob>();
        trabajo->name = u"Recibo"_s;
        trabajo->layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
        trabajo->render = [](QPagedPaintDevice *) { return true; };

        QStringList vistos, propiedades, apretados, apretadosSinOpciones, sinHolgura;
        // Room around a button's text, near the program's own small buttons (14).
        constexpr int kHolgura = 10;
        QTimer::singleShot(0, this, [&] {
            QPrintDialog *dialogo = nullptr;
            QTRY_VERIFY((dialogo = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())));
            const auto cerrar = qScopeGuard([dialogo] { dialogo->reject(); });
            QVERIFY(QTest::qWaitForWindowExposed(dialogo));
            apretadosSinOpciones = textosApretados(dialogo);
            sinHolgura = botonesSinHolgura(dialogo, kHolgura);
            // Its options open below it, their tabs shown.
            QAbstractButton *opciones = nullptr;
            for (auto *b : dialogo->findChildren<QAbstractButton *>())
                if (b->text().remove(u'&').startsWith(u"Opciones"_s))
                    opciones = b;
            QVERIFY(opciones);
            opciones->click();
            QTRY_VERIFY(dialogo->findChild<QTabWidget *>() && dialogo->findChild<QTabWidget *>()->isVisible());
            asentarDialogo();
            vistos = textos(dialogo);
            apretados = textosApretados(dialogo);
            capturar(dialogo, u"impresion_"_s + tema);

            // The printer's properties open over it, modal, with their tabs.
            if (auto *boton = dialogo->findChild<QAbstractButton *>(u"properties"_s); boton && boton->isEnabled()) {
                QTimer::singleShot(0, this, [&] {
                    QWidget *p = nullptr;
                    QTRY_VERIFY((p = QApplication::activeModalWidget()) && p != dialogo);
                    asentarDialogo();
                    propiedades = textos(p);
                    apretados << textosApretados(p);
                    sinHolgura << botonesSinHolgura(p, kHolgura);
                    capturar(p, u"impresion_propiedades_"_s + tema);
                    p->close();
                });
                boton->click();
            }
        });
        QVariant respuesta;
        registro.invoke(QLatin1String(host::channels::kPrinting), u"print"_s,
                        {{u"job"_s, QVariant::fromValue(host::PrintJobPtr(trabajo))}},
                        [&](const host::ChannelResult &r) { respuesta = r.ok() ? r.value() : QVariant(r.error().code); });
        QTRY_VERIFY(respuesta.isValid());
        QCOMPARE(respuesta, QVariant(false));  // cancelled
        vistos << propiedades;

        QVERIFY2(vistos.contains(u"Imprimir"_s), qPrintable(vistos.join(u" | "_s)));
        QVERIFY2(ajenos(vistos).isEmpty(), qPrintable(ajenos(vistos).join(u" | "_s)));
        QVERIFY(vistos.contains(u"Archivo de salida:"_s));
        QVERIFY(vistos.contains(u"Páginas desde"_s));
        if (!propiedades.isEmpty())
            QVERIFY2(propiedades.contains(u"Avanzado"_s), qPrintable(propiedades.join(u" | "_s)));
        QVERIFY2(apretadosSinOpciones.isEmpty(), qPrintable(apretadosSinOpciones.join(u" | "_s)));
        QVERIFY2(apretados.isEmpty(), qPrintable(apretados.join(u" | "_s)));
        QVERIFY2(sinHolgura.isEmpty(), qPrintable(sinHolgura.join(u" | "_s)));
    }

    void dialogoDeArchivos_data()
    {
        QTest::addColumn<bool>("oscuro");
        QTest::addColumn<QString>("metodo");
        QTest::newRow("archivo_claro") << false << u"openFile"_s;
        QTest::newRow("archivo_oscuro") << true << u"openFile"_s;
        QTest::newRow("carpeta_claro") << false << u"chooseFolder"_s;
    }

    // The picker opens in the download folder the settings chose, in Spanish, its columns wide
    // enough for their texts.
    void dialogoDeArchivos()
    {
        QFETCH(bool, oscuro);
        QFETCH(QString, metodo);
        ThemeController::app().setDark(oscuro, false);
        QTemporaryDir descargas;
        QDir(descargas.path()).mkpath(u"facturas"_s);
        QFile libro(descargas.filePath(u"clientes.xlsx"_s));
        QVERIFY(libro.open(QIODevice::WriteOnly));
        libro.close();
        QSettings().setValue(u"pref_carpeta_descargas"_s, descargas.path());

        QWidget padre;
        host::ChannelRegistry registro;
        NativeServices::registerFilePicker(&registro, &padre);
        QStringList vistos;
        QString carpeta, tipoDelLibro, fechaDelLibro;
        QTimer::singleShot(0, this, [&] {
            QFileDialog *d = nullptr;
            QTRY_VERIFY((d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
            carpeta = d->directory().absolutePath();
            auto *vista = d->findChild<QTreeView *>(u"treeView"_s);
            QTRY_VERIFY(vista && vista->model()->rowCount(vista->rootIndex()) >= 1);
            QCoreApplication::processEvents();
            vistos = textos(d);
            capturar(d, u"archivos_"_s + metodo + (oscuro ? u"_oscuro"_s : u"_claro"_s));
            // The file's type and date read in Colombia's Spanish.
            for (int f = 0; f < vista->model()->rowCount(vista->rootIndex()); ++f)
                if (vista->model()->index(f, 0, vista->rootIndex()).data().toString() == u"clientes.xlsx"_s) {
                    tipoDelLibro = vista->model()->index(f, 2, vista->rootIndex()).data().toString();
                    fechaDelLibro = vista->model()->index(f, 3, vista->rootIndex()).data().toString();
                }
            // The date column shows its dates whole.
            const int fecha = 3;
            if (vista->model()->columnCount(vista->rootIndex()) > fecha && !vista->isColumnHidden(fecha)) {
                const QString texto = vista->model()->index(0, fecha, vista->rootIndex()).data().toString();
                QVERIFY2(vista->columnWidth(fecha) >= vista->fontMetrics().horizontalAdvance(texto), qPrintable(texto));
            }
            d->reject();
        });
        bool respondido = false;
        registro.invoke(QLatin1String(host::channels::kFilePicker), metodo,
                        {{u"title"_s, u"Elegir archivo Excel"_s}, {u"filter"_s, u"Excel (*.xlsx)"_s}},
                        [&](const host::ChannelResult &) { respondido = true; });
        QTRY_VERIFY(respondido);
        QSettings().remove(u"pref_carpeta_descargas"_s);

        QCOMPARE(carpeta, QDir(descargas.path()).absolutePath());
        QVERIFY2(vistos.contains(u"Carpeta"_s), qPrintable(vistos.join(u" | "_s)));
        QVERIFY2(ajenos(vistos).isEmpty(), qPrintable(ajenos(vistos).join(u" | "_s)));
        if (metodo == u"openFile"_s) {
            // Where the MIME database names the type in Spanish, the list does (not "Excel 2007
            // spreadsheet"); its date is written day first, as in Colombia, not in the C locale.
            const QMimeType tipo = QMimeDatabase().mimeTypeForFile(libro.fileName());
            const QLocale colombia(QLocale::Spanish, QLocale::Colombia);
            const QLocale antes;
            QLocale::setDefault(colombia);
            const QString espanol = tipo.comment();
            QLocale::setDefault(QLocale::c());
            const QString ingles = tipo.comment();
            QLocale::setDefault(antes);
            QVERIFY(!tipoDelLibro.isEmpty());
            if (espanol != ingles)
                QCOMPARE(tipoDelLibro, espanol);
            const QDateTime cambiado = QFileInfo(libro.fileName()).lastModified();
            QCOMPARE(fechaDelLibro, colombia.toString(cambiado, QLocale::ShortFormat));
            QVERIFY(fechaDelLibro != QLocale::c().toString(cambiado, QLocale::ShortFormat));
        }
    }

    // Without a download folder chosen, the picker opens in Documents.
    void sinCarpetaDeDescargasAbreDocumentos()
    {
        QSettings().remove(u"pref_carpeta_descargas"_s);
        QWidget padre;
        host::ChannelRegistry registro;
        NativeServices::registerFilePicker(&registro, &padre);
        QString carpeta;
        QTimer::singleShot(0, this, [&] {
            QFileDialog *d = nullptr;
            QTRY_VERIFY((d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())));
            carpeta = d->directory().absolutePath();
            d->reject();
        });
        bool respondido = false;
        registro.invoke(QLatin1String(host::channels::kFilePicker), u"openFile"_s, {{u"title"_s, u"Elegir logo"_s}},
                        [&](const host::ChannelResult &) { respondido = true; });
        QTRY_VERIFY(respondido);
        QCOMPARE(carpeta, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
    }

private:
    QTemporaryDir _ajustes;
};

ORVANE_TEST(TestDialogosQt)
#include "tst_dialogos_qt.moc"
