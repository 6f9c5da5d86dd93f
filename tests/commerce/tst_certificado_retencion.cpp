// The withholding certificate as a user meets it: which documents offer it, the dialog's rows as
// they stand on screen (in the server's order, with the labels of each kind of withholding), the
// toasts when there is no certificate, and a dialog that went away before the answer.
#include "commerce/certificado_retencion_modal.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The wildcard stands for the kind of document and its id, so a reply set here matches whichever
// document is asked for. A test that cares about the exact path has to check the recorded request
// itself.
const QString kRutaCertificadoDocumento = u"/api/reportes/retenciones/certificado/**"_s;
const QString kRutaCertificadoProveedor = u"/api/reportes/retenciones-practicadas/certificado"_s;

// The texts of a widget's labels and paragraphs, joined by " | ".
QString textosDeFilaCertificado(QWidget *fila)
{
    // Labels and paragraphs at any depth are taken in the order findChildren gives them, and other
    // widgets are skipped. A row with a caption and a value thus reads "NIT | 900123456-7".
    QStringList t;
    for (QWidget *w : fila->findChildren<QWidget *>()) {
        if (auto *p = qobject_cast<TextoParrafo *>(w))
            t << p->texto();
        else if (auto *l = qobject_cast<OrvaneLabel *>(w))
            t << l->text();
    }
    return t.join(u" | "_s);
}

// The rows of the certificate's body from top to bottom, as laid out on screen.
QStringList filasCertificadoEnPantalla(QWidget *cuerpo)
{
    QList<QWidget *> filas;
    // Rows are recognised by object name, so a row widget with a name outside this list would be
    // missing from the result.
    for (QWidget *w : cuerpo->findChildren<QWidget *>())
        if (QStringList{u"seccionCertificado"_s, u"filaCertificado"_s, u"filaDesgloseRetencion"_s, u"filaTotalTipo"_s,
                        u"totalRetenido"_s}
                .contains(w->objectName()))
            filas << w;
    // findChildren follows the widget tree, not the screen. Each position is mapped to the body
    // first, because y() alone is relative to a row's own parent. The layout must have been
    // applied by then, or the positions mean nothing.
    std::sort(filas.begin(), filas.end(),
              [cuerpo](QWidget *a, QWidget *b) { return a->mapTo(cuerpo, QPoint()).y() < b->mapTo(cuerpo, QPoint()).y(); });
    QStringList textos;
    // A row that is itself a label, such as a section title or the grand total, gives its own
    // text; a composite row gives the joined texts of its children.
    for (QWidget *f : filas)
        textos << (qobject_cast<OrvaneLabel *>(f) ? static_cast<OrvaneLabel *>(f)->text() : textosDeFilaCertificado(f));
    return textos;
}

// Each breakdown entry covers a different case: a complete one, one without `tipo`, one without
// `concepto`, and a kind with no label of its own and no amounts. The totals agree with them: 9660
// + 25000 + 28500 + 0 = 63160. Alphabetical order would put "fuente" before "ica", so sorting the
// totals would show up in the rows.
Json certificadoCompleto()
{
    // The totals come in an order of the server's own, which the dialog keeps.
    return Json::parse(R"({"codigo": "CR-2025-0007",
        "retenedor": {"nombre": "Ferretería El Tornillo S.A.S.", "nit": "900123456", "dv": 7},
        "retenido": {"nombre": "Constructora Los Pinos", "identificacion": "800555111"},
        "desglose": [
            {"tipo": "ica", "concepto": "Actividad 4663", "base": 1000000, "tarifa_pct": 0.966, "valor": 9660},
            {"concepto": "Compras generales", "base": 1000000, "tarifa_pct": 2.5, "valor": 25000},
            {"tipo": "iva", "base": 190000, "tarifa_pct": 15, "valor": 28500},
            {"tipo": "timbre", "concepto": "Otro"}],
        "totales_por_tipo": {"ica": 9660, "fuente": 25000, "iva": 28500, "timbre": 0},
        "total_retenido": 63160})");
}

struct FilasCertificadoCase {
    // Chooses both the route that is scripted and the call that opens the dialog, which must go
    // together.
    bool proveedor = false;
    Json certificado;
    QString subtitulo;
    // Expected texts from top to bottom, in the form filasCertificadoEnPantalla returns them.
    QStringList filas;
};

} // namespace

// The macro specialises a Qt template, so it has to stand outside the anonymous namespace even
// though the first type lives in it.
Q_DECLARE_METATYPE(FilasCertificadoCase)
Q_DECLARE_METATYPE(ScriptedReply)

class TestCertificadoRetencion : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // The window is really shown, because the rows are compared by their position on screen and
    // hidden widgets may not have been laid out.
    void init() { prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}, .mostrar = true}); }
    void cleanup() { soltarEntorno(); }

    void documentosQueLoOfrecen_data();
    void documentosQueLoOfrecen();
    void filasDelCertificado_data();
    void filasDelCertificado();
    void sinCertificado_data();
    void sinCertificado();
    void contextoQueSeFue();
    void botonIgnoraPulsacionesMientrasCarga();
};

void TestCertificadoRetencion::documentosQueLoOfrecen_data()
{
    QTest::addColumn<Json>("documento");
    QTest::addColumn<bool>("ofrece");
    QTest::newRow("sin_retenciones") << Json{{"valor_retencion", 0}, {"valor_reteiva", 0}} << false;
    // One positive amount among the three is enough, even beside zeros.
    QTest::newRow("solo_reteica") << Json{{"valor_retencion", 0}, {"valor_reteiva", 0}, {"valor_reteica", 1500}} << true;
    // Half a peso counts, so the amount must not be cut to an integer before it is compared with
    // zero.
    QTest::newRow("retencion_real") << Json{{"valor_retencion", 0.5}} << true;
    QTest::newRow("solo_reteiva") << Json{{"valor_reteiva", 28500}} << true;
    QTest::newRow("negativa") << Json{{"valor_retencion", -100}} << false;
    // An amount sent as text is not read as a number, so this document does not offer the
    // certificate.
    QTest::newRow("texto") << Json{{"valor_retencion", "1500"}} << false;
    QTest::newRow("nada") << Json::object() << false;
}

void TestCertificadoRetencion::documentosQueLoOfrecen()
{
    QFETCH(Json, documento);
    QFETCH(bool, ofrece);
    QCOMPARE(tieneRetencionesPracticadas(documento), ofrece);
}

void TestCertificadoRetencion::filasDelCertificado_data()
{
    QTest::addColumn<FilasCertificadoCase>("c");
    // The NIT and its check digit are joined by a dash. The entry without `tipo` takes the label
    // of "fuente", the one without `concepto` shows "-", and the unknown kind "timbre" appears
    // under its own name with zeros for its missing figures. Tax rates use a decimal comma: 0.966
    // reads "0,966%".
    QTest::newRow("documento") << FilasCertificadoCase{
        false, certificadoCompleto(), u"CR-2025-0007"_s,
        {u"RETENEDOR (este negocio)"_s, u"Nombre | Ferretería El Tornillo S.A.S."_s, u"NIT | 900123456-7"_s,
         u"RETENIDO (el cliente)"_s, u"Nombre | Constructora Los Pinos"_s, u"Identificación | 800555111"_s,
         u"DESGLOSE POR RETENCIÓN"_s,
         u"ReteICA · Actividad 4663 | Base $ 1.000.000 · tarifa 0,966% | $ 9.660"_s,
         u"Retención en la fuente · Compras generales | Base $ 1.000.000 · tarifa 2,5% | $ 25.000"_s,
         u"ReteIVA · - | Base $ 190.000 · tarifa 15% | $ 28.500"_s, u"timbre · Otro | Base $ 0 · tarifa 0% | $ 0"_s,
         u"ReteICA | $ 9.660"_s, u"Retención en la fuente | $ 25.000"_s, u"ReteIVA | $ 28.500"_s, u"timbre | $ 0"_s,
         u"$ 63.160"_s}};
    // Nothing but the total: every text reads "-", the breakdown's caption stands with no rows.
    QTest::newRow("proveedor_minimo") << FilasCertificadoCase{
        true, Json{{"total_retenido", 0}, {"retenedor", {{"dv", "7"}}}}, QString(),
        {u"RETENEDOR (este negocio)"_s, u"Nombre | -"_s, u"NIT | -"_s, u"RETENIDO (el proveedor)"_s, u"Nombre | -"_s,
         u"Identificación | -"_s, u"DESGLOSE POR RETENCIÓN"_s, u"$ 0"_s}};
    // Without a check digit the NIT stands alone, with no trailing dash. The numeric code 12 reads
    // as the text "12", and a total by kind gets its row although there is no breakdown.
    QTest::newRow("nit_sin_dv") << FilasCertificadoCase{
        true, Json{{"codigo", 12}, {"retenedor", {{"nombre", "Sabor Santandereano"}, {"nit", 901555444}}},
                   {"retenido", {{"nombre", "Distribuidora Andina"}, {"identificacion", "830111222-1"}}},
                   {"totales_por_tipo", {{"fuente", 45000}}}, {"total_retenido", 45000}},
        u"12"_s,
        {u"RETENEDOR (este negocio)"_s, u"Nombre | Sabor Santandereano"_s, u"NIT | 901555444"_s,
         u"RETENIDO (el proveedor)"_s, u"Nombre | Distribuidora Andina"_s, u"Identificación | 830111222-1"_s,
         u"DESGLOSE POR RETENCIÓN"_s, u"Retención en la fuente | $ 45.000"_s, u"$ 45.000"_s}};
}

void TestCertificadoRetencion::filasDelCertificado()
{
    QFETCH(FilasCertificadoCase, c);
    server->on("GET", c.proveedor ? kRutaCertificadoProveedor : kRutaCertificadoDocumento, ScriptedReply::json(200, c.certificado));
    // The callback below writes to this local by reference, so the test has to stay in this
    // function until the task has completed.
    bool cerrado = false;
    // The task is kept and not awaited: it completes when the dialog is closed, and the test has
    // to inspect the dialog and press its button before that.
    auto tarea = c.proveedor ? CertificadoRetencionModal::showProveedor(window.get(), {}, 1, 31)
                             : CertificadoRetencionModal::show(window.get(), 57, DocumentoConRetencion::venta);
    QCoro::connect(std::move(tarea), window.get(), [&] { cerrado = true; });
    waitUntil([&] { return dialogoArriba(window.get()) != nullptr; }, "the certificate did not open");
    AppModal *modal = dialogoArriba(window.get());
    // The wait above does not stop the test by itself when it runs out, so the pointer is checked
    // before it is used.
    QVERIFY(modal);
    QCOMPARE(modal->options().subtitle, c.subtitulo);
    QCOMPARE(modal->options().width, 520.0);
    QCOMPARE(modal->options().maxHeight.value_or(0), 640.0);
    QWidget *cuerpo = modal->body();
    // Exposure and one round of events let the layout settle, because the next step orders the
    // rows by their coordinates.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    QCOMPARE(filasCertificadoEnPantalla(cuerpo), c.filas);

    // "Cerrar" is its only action, and the call completes once the dialog is closed.
    QCOMPARE(modal->options().actions.size(), 1);
    // Checked just before the press, so the completion seen afterwards can be put down to closing
    // the dialog.
    QVERIFY(!cerrado);
    pulsar(boton(window.get(), u"Cerrar"_s));
    QTRY_VERIFY(cerrado);
}

void TestCertificadoRetencion::sinCertificado_data()
{
    QTest::addColumn<bool>("proveedor");
    QTest::addColumn<ScriptedReply>("respuesta");
    QTest::addColumn<QString>("toast");
    // The message depends on who asked, not on what went wrong: a 500 and a dropped connection
    // give the supplier the same text.
    const QString documento = u"No se pudo cargar el certificado de retención"_s;
    const QString proveedor = u"No hay retenciones practicadas a este proveedor en el período"_s;
    QTest::newRow("documento_404") << false << ScriptedReply::json(404, Json::object()) << documento;
    // A 200 is not enough: without `total_retenido` the answer counts as no certificate.
    QTest::newRow("documento_sin_total") << false << ScriptedReply::json(200, Json{{"codigo", "CR-1"}}) << documento;
    QTest::newRow("proveedor_500") << true << ScriptedReply::json(500, Json{{"error", "x"}}) << proveedor;
    QTest::newRow("proveedor_sin_conexion") << true << ScriptedReply::dropped() << proveedor;
}

void TestCertificadoRetencion::sinCertificado()
{
    QFETCH(bool, proveedor);
    QFETCH(ScriptedReply, respuesta);
    QFETCH(QString, toast);
    server->on("GET", proveedor ? kRutaCertificadoProveedor : kRutaCertificadoDocumento, respuesta);
    bool terminado = false;
    auto tarea = proveedor ? CertificadoRetencionModal::showProveedor(window.get(), {QDate(2025, 1, 1), {}}, 1, 31)
                           : CertificadoRetencionModal::show(window.get(), 57, DocumentoConRetencion::cotizacion);
    QCoro::connect(std::move(tarea), window.get(), [&] { terminado = true; });
    QVERIFY(esperarToast(toast));
    QVERIFY(ultimoToastEsError());
    // With no dialog to close, the call has to finish on its own after the toast.
    QTRY_VERIFY(terminado);
    QCOMPARE(dialogoArriba(window.get()), nullptr);
}

void TestCertificadoRetencion::contextoQueSeFue()
{
    // The detail that asked is closed before the answer: neither a dialog nor a toast follows.
    ScriptedReply r = ScriptedReply::json(200, certificadoCompleto());
    // The held answer fixes the order of events: the request arrives, the widget is deleted, and
    // then the reply is released. A timed delay would leave that order to chance.
    r.held = true;
    server->on("GET", kRutaCertificadoDocumento, r);
    auto *detalle = new QWidget(window.get());
    detalle->show();
    bool terminado = false;
    // The widget that asks is `detalle`, but the callback is tied to the window. Tied to
    // `detalle`, it would be dropped with it and `terminado` would never become true.
    QCoro::connect(CertificadoRetencionModal::show(detalle, 57, DocumentoConRetencion::ordenServicio), window.get(),
                   [&] { terminado = true; });
    waitUntil([&] { return server->requests().size() == 1; }, "the certificate was not asked for");
    // Deleted by hand ahead of its parent window; Qt removes it from the window's children, so it
    // is not deleted twice.
    delete detalle;
    server->releaseHeld();
    QTRY_VERIFY(terminado);
    QCOMPARE(dialogoArriba(window.get()), nullptr);
    QVERIFY(mensajesToast().isEmpty());
}

void TestCertificadoRetencion::botonIgnoraPulsacionesMientrasCarga()
{
    ScriptedReply r = ScriptedReply::json(200, certificadoCompleto());
    // Keeps the first request unanswered, so the second press surely falls while the button is
    // loading.
    r.held = true;
    server->on("GET", kRutaCertificadoDocumento, r);
    AppButton *b = BotonCertificadoRetencion::crear(DocumentoConRetencion::venta, 57, window.get());
    b->show();
    QCOMPARE(b->label(), u"Ver certificado de retención"_s);
    pulsar(b);
    pulsar(b);
    waitUntil([&] { return server->requests().size() == 1; }, "the certificate was not asked for");
    server->releaseHeld();
    waitUntil([&] { return dialogoArriba(window.get()) != nullptr; }, "the certificate did not open");
    // Counted again once the dialog is open, since a second request could have left after the wait
    // above was satisfied.
    QCOMPARE(server->requests().size(), 1);
    // The scripted route ends in a wildcard, so this is where the kind and the id in the path are
    // checked.
    QCOMPARE(server->requests().first().target(), u"/api/reportes/retenciones/certificado/venta/57"_s);
}

ORVANE_TEST(TestCertificadoRetencion)
#include "tst_certificado_retencion.moc"
