// The delete confirmation against the stand-in: the server's answer picks the dialog, the
// removal goes out only after confirmation, and the outcome reaches a toast and the caller.
#include "core/api_client.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/eliminar_dialog.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {
// The services below and the scripted answers use these same two constants, so a request and its
// script cannot drift apart. The counts are kept by method and path together.
const QString kCheck = u"/api/productos/7/eliminable"_s;
const QString kDelete = u"/api/productos/7"_s;

// A service as the directories write them: the check succeeds on 200 unless the answer says
// otherwise, the removal succeeds by status and passes the server's message on.
QCoro::Task<Resultado<Json>> checkEliminable()
{
    const ApiResponse r = co_await ApiClient::get(kCheck);
    // With successDelCuerpo the body can overrule the status: a 200 carrying "success": false is a
    // failure.
    co_return resultado::escritura(r, {.exitos = {200}, .clavesMensaje = {"message"}, .successDelCuerpo = true});
}

QCoro::Task<Resultado<Json>> deleteProducto()
{
    const ApiResponse r = co_await ApiClient::del(kDelete);
    // Here the status alone decides, so an empty 200 is a success and a 409 a failure, whatever
    // the body holds.
    co_return resultado::escritura(r, {.exitos = {200}, .clavesMensaje = {"message"}});
}

// The texts a user would read in an open dialog, copied out so that they can be compared with the
// expected ones after the dialog has been found.
struct Dialogo {
    QString titulo, subtitulo, mensaje;
    QStringList botones;
};

// Looks only at the topmost modal and gives nullptr while there is none, which lets esperarDialogo
// poll it.
AppModal *modalOf(QWidget *window)
{
    const auto modals = Layers::of(window)->modals();
    return modals.isEmpty() ? nullptr : modals.last()->findChild<AppModal *>();
}

// Expects a delete confirmation: the title and message are looked up by object name and used
// without a null check. Only the subtitle may be missing, and then it stays empty, as for a record
// with no name.
Dialogo leer(AppModal *m)
{
    Dialogo d;
    d.titulo = m->findChild<QLabel *>(u"appModalTitle"_s)->text();
    if (auto *s = m->findChild<QLabel *>(u"appModalSubtitle"_s))
        d.subtitulo = s->text();
    d.mensaje = m->findChild<QWidget *>(u"mensajeEliminacion"_s)->findChild<TextoParrafo *>()->texto();
    // The labels are compared as an ordered list, so the order of the child buttons counts as well
    // as their texts.
    for (AppButton *b : m->findChildren<AppButton *>())
        d.botones << b->label();
    return d;
}

} // namespace

// One answer of the check and the dialog it must lead to.
struct Caso {
    Json answer;
    Dialogo dialogo;
    QString confirma;  // button that confirms; empty: the dialog only informs
};
// Lets QtTest carry these types through its data columns for QFETCH. The macro has to stand at
// global scope.
Q_DECLARE_METATYPE(Caso)
Q_DECLARE_METATYPE(ScriptedReply)

class TestEliminarDialog : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dialogos_data();
    void dialogos();
    void cancelarNoEnviaNada();
    void verificacionFallida_data();
    void verificacionFallida();
    void resultadoDeLaEliminacion_data();
    void resultadoDeLaEliminacion();
    void vistaCerradaDetieneElFlujo();

private:
    // A QCoro task starts running when it is called, so the check is already under way when this
    // returns. The caller keeps the task and awaits it after answering the dialog.
    QCoro::Task<bool> iniciar() { return confirmarEliminacion(window.get(), checkEliminable, deleteProducto, u"producto"_s); }
    AppModal *esperarDialogo();

};

void TestEliminarDialog::init()
{
    prepararEntorno({.ventana = {900, 700}, .mostrar = true});
}

void TestEliminarDialog::cleanup()
{
    soltarEntorno();
    // The toasts are read through a static call, not through the window, so one left over would
    // spoil the next test's count of exactly one. Waiting here lets them go first.
    QTRY_VERIFY(OrvaneToast::items().isEmpty());
}

AppModal *TestEliminarDialog::esperarDialogo()
{
    AppModal *m = nullptr;
    // QTRY_VERIFY leaves with a bare return when it times out, which does not compile in a
    // function that returns a pointer; the lambda takes that return. On a timeout m stays null,
    // and the callers' QVERIFY(m) stops the test.
    [&] { QTRY_VERIFY((m = modalOf(window.get()))); }();
    return m;
}

void TestEliminarDialog::dialogos_data()
{
    QTest::addColumn<Caso>("c");
    // The closing words shared by both deactivation messages; only what comes before them depends
    // on the reason.
    const QString fija = u"no se puede eliminar. Se desactivará para conservar el historial y podrás reactivarlo más "
                         u"adelante."_s;
    QTest::newRow("eliminar") << Caso{
        Json::parse(R"({"nombre": "Café molido", "puede_eliminar": true, "bloqueado": false})"),
        {u"Eliminar producto"_s, u"Café molido"_s,
         u"Vas a eliminar permanentemente a \"Café molido\". Esta acción no se puede deshacer."_s,
         {u"Cancelar"_s, u"Eliminar"_s}},
        u"Eliminar"_s};
    // The reason is woven into a sentence, so its capitals go: "Tiene Ventas registradas" is
    // expected as "tiene ventas registradas". The blocked dialog shows its reason alone and
    // unchanged.
    QTest::newRow("desactivar_con_motivo") << Caso{
        Json::parse(R"({"nombre": "Café molido", "puede_eliminar": false, "motivo": "Tiene Ventas registradas"})"),
        {u"Desactivar producto"_s, u"Café molido"_s,
         u"\"Café molido\" tiene ventas registradas, por lo que "_s + fija, {u"Cancelar"_s, u"Desactivar"_s}},
        u"Desactivar"_s};
    // Neither flag: only deactivation; a missing success is a valid answer; no name: empty quotes.
    QTest::newRow("desactivar_sin_motivo_ni_nombre") << Caso{
        Json::object(), {u"Desactivar producto"_s, QString(), u"\"\" "_s + fija, {u"Cancelar"_s, u"Desactivar"_s}},
        u"Desactivar"_s};
    // Blocked wins over deletable.
    QTest::newRow("bloqueado") << Caso{
        Json::parse(R"({"success": true, "nombre": "Café molido", "bloqueado": true, "puede_eliminar": true,
                        "motivo": "Está en una orden abierta"})"),
        {u"Acción no disponible"_s, u"Café molido"_s, u"Está en una orden abierta"_s, {u"Entendido"_s}},
        QString()};
    // With no reason given, a blocked record gets a general text instead of an empty message.
    QTest::newRow("bloqueado_sin_motivo") << Caso{
        Json::parse(R"({"nombre": "Café molido", "bloqueado": true})"),
        {u"Acción no disponible"_s, u"Café molido"_s, u"Este registro no se puede eliminar ni desactivar."_s,
         {u"Entendido"_s}},
        QString()};
}

// Runs the whole flow for each answer: check, dialog, click, then removal or nothing.
void TestEliminarDialog::dialogos()
{
    QFETCH(Caso, c);
    server->on("GET", kCheck, ScriptedReply::json(200, c.answer));
    server->on("DELETE", kDelete, ScriptedReply::json(200, Json::parse(R"({"message": "Producto eliminado"})")));

    auto task = iniciar();
    AppModal *m = esperarDialogo();
    QVERIFY(m);
    const Dialogo d = leer(m);
    QCOMPARE(d.titulo, c.dialogo.titulo);
    QCOMPARE(d.subtitulo, c.dialogo.subtitulo);
    QCOMPARE(d.mensaje, c.dialogo.mensaje);
    QCOMPARE(d.botones, c.dialogo.botones);
    // The dialog is open and unanswered at this point, so a removal sent too early would be caught
    // here.
    QCOMPARE(server->count("DELETE", kDelete), 0);

    // A blocked record offers nothing to confirm. Its one button ends the flow with false, and the
    // checks on the removal below do not apply.
    if (c.confirma.isEmpty()) {
        QTest::mouseClick(botonAunOculto(m, u"Entendido"_s), Qt::LeftButton);
        QCOMPARE(awaitTask(std::move(task)), false);
        QCOMPARE(server->count("DELETE", kDelete), 0);
        return;
    }
    // The removal goes out once, after the confirmation, whichever dialog asked.
    QTest::mouseClick(botonAunOculto(m, c.confirma), Qt::LeftButton);
    // Awaiting the task first matters: the request count and the toast are final only once the
    // flow has ended.
    QCOMPARE(awaitTask(std::move(task)), true);
    QCOMPARE(server->count("DELETE", kDelete), 1);
    // deleteProducto passes no header itself, so this shows that the session's token is added on
    // the way out.
    QCOMPARE(server->requests("DELETE", kDelete).first().header("Authorization"), QByteArray("Bearer tok"));
    const auto toasts = OrvaneToast::items();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().variant, OrvaneToastVariant::success);
    QCOMPARE(toasts.first().message, u"Producto eliminado"_s);
}

void TestEliminarDialog::cancelarNoEnviaNada()
{
    server->on("GET", kCheck, ScriptedReply::json(200, Json::parse(R"({"nombre": "X", "puede_eliminar": true})")));
    // Cancelar, the close button and a click outside all answer false without a request.
    for (int way = 0; way < 3; ++way) {
        auto task = iniciar();
        AppModal *m = esperarDialogo();
        QVERIFY(m);
        if (way == 0)
            QTest::mouseClick(botonAunOculto(m, u"Cancelar"_s), Qt::LeftButton);
        else if (way == 1)
            QTest::mouseClick(m->closeButton(), Qt::LeftButton);
        else
            QTest::mouseClick(m->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(awaitTask(std::move(task)), false);
        // The task may finish before its layer is gone. Since modalOf takes the last modal, the
        // next round could otherwise pick up the dialog that is still closing.
        QTRY_VERIFY(Layers::of(window.get())->modals().isEmpty());
    }
    // Counted once after the three rounds, so a removal sent by any of them fails the test.
    QCOMPARE(server->count("DELETE", kDelete), 0);
    QVERIFY(OrvaneToast::items().isEmpty());
}

// Three ways for the check to fail: by its body despite a 200, by its status with no message to
// show, and with no answer at all.
void TestEliminarDialog::verificacionFallida_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("toast");
    QTest::newRow("cuerpo_dice_fallo") << ScriptedReply::json(200, Json::parse(R"({"success": false, "message": "Sin permiso"})"))
                                       << u"Sin permiso"_s;
    QTest::newRow("estado_sin_mensaje") << ScriptedReply::json(404, Json::object()) << u"No se pudo verificar el registro"_s;
    // Only the start of the text is given, because what follows the colon depends on the
    // connection error; the test compares with startsWith.
    QTest::newRow("sin_conexion") << ScriptedReply::dropped() << u"Error de conexión: "_s;
}

void TestEliminarDialog::verificacionFallida()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, toast);
    server->on("GET", kCheck, reply);
    // Nothing is clicked here: the flow has to end by itself, without opening a dialog that would
    // wait for an answer.
    QCOMPARE(awaitTask(iniciar()), false);
    QVERIFY(Layers::of(window.get())->modals().isEmpty());
    const auto toasts = OrvaneToast::items();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().variant, OrvaneToastVariant::error);
    QVERIFY2(toasts.first().message.startsWith(toast), qPrintable(toasts.first().message));
    QCOMPARE(server->count("DELETE", kDelete), 0);
}

void TestEliminarDialog::resultadoDeLaEliminacion_data()
{
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<bool>("resultado");
    QTest::addColumn<QString>("toast");
    // A success without a message reads as a success, never as a failure text.
    QTest::newRow("exito_sin_mensaje") << ScriptedReply::empty(200) << true << u"Operación realizada"_s;
    QTest::newRow("fallo_con_mensaje") << ScriptedReply::json(409, Json::parse(R"({"message": "Tiene movimientos"})"))
                                       << false << u"Tiene movimientos"_s;
    // This fallback differs from the one for a failed check, so the toast tells which of the two
    // steps went wrong.
    QTest::newRow("fallo_sin_mensaje") << ScriptedReply::json(500, Json::object()) << false << u"No se pudo completar"_s;
}

void TestEliminarDialog::resultadoDeLaEliminacion()
{
    QFETCH(ScriptedReply, reply);
    QFETCH(bool, resultado);
    QFETCH(QString, toast);
    server->on("GET", kCheck, ScriptedReply::json(200, Json::parse(R"({"nombre": "X", "puede_eliminar": true})")));
    server->on("DELETE", kDelete, reply);
    auto task = iniciar();
    AppModal *m = esperarDialogo();
    QVERIFY(m);
    QTest::mouseClick(botonAunOculto(m, u"Eliminar"_s), Qt::LeftButton);
    // A failed removal answers false, just as a cancelled one does; the error toast is what sets
    // them apart.
    QCOMPARE(awaitTask(std::move(task)), resultado);
    const auto toasts = OrvaneToast::items();
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().variant, resultado ? OrvaneToastVariant::success : OrvaneToastVariant::error);
    QCOMPARE(toasts.first().message, toast);
}

void TestEliminarDialog::vistaCerradaDetieneElFlujo()
{
    // The view goes away while the check is on its way: no dialog, no toast, no removal.
    server->on("GET", kCheck, ScriptedReply::json(200, Json::parse(R"({"puede_eliminar": true})"), 150));
    // A child widget plays the view, so it can be destroyed while the window, where dialogs would
    // appear, lives on to be inspected.
    auto *view = new QWidget(window.get());
    auto task = confirmarEliminacion(view, checkEliminable, deleteProducto, u"producto"_s);
    delete view;
    // The flow must still finish and answer false after losing its view; a task left hanging would
    // fail here.
    QCOMPARE(awaitTask(std::move(task)), false);
    QVERIFY(Layers::of(window.get())->modals().isEmpty());
    QVERIFY(OrvaneToast::items().isEmpty());
    QCOMPARE(server->count("DELETE", kDelete), 0);
}

ORVANE_TEST(TestEliminarDialog)
#include "tst_eliminar_dialog.moc"
