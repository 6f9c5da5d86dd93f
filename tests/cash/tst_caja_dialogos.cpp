// The cash-register dialogs and the monthly close: what they derive from their inputs
// (subtitles, the suggested base, the initial site, the count's difference, the monthly close's
// notes), shown date-times, the business id they act for, and, over real HTTP against the
// stand-in, the requests the dialogs send (each with its own Idempotency-Key) and the register
// state they leave.
#include "commerce/sede_provider.h"
#include "cash/prueba_caja.h"
#include "commerce/caja_acciones.h"
#include "cash/caja_panel.h"
#include "commerce/caja_provider.h"
#include "core/api_client.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/resultado.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "support/montos.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;
using namespace caja_acciones;
using namespace prueba_caja;

// Test table columns travel through Qt's meta-type system, which is how addColumn and QFETCH can
// carry std::optional values, including the empty one.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<caja_acciones::Diferencia>)

namespace {

// The id_sede key is left out altogether when no site is given, so a session without a site
// differs from one holding a null or a zero.
Json sesion(bool admin, std::optional<int> sede = std::nullopt)
{
    return sesionPrueba({.rol = admin ? "Administrador" : "Cajero",
                         .admin = admin,
                         .extra = sede ? Json{{"id_sede", *sede}} : Json::object()});
}

// Order matters here: Centro comes first, so it is the site an administrator without one starts
// at. Site 2 is the one the cashier's session names.
const Json kSedes{{"multisede", true},
                  {"sedes", Json::array({Json{{"id_sede", 1}, {"nombre", "Centro"}, {"activo", true}},
                                         Json{{"id_sede", 2}, {"nombre", "Bodega Norte"}, {"activo", true}}})}};

// Sets the flag only after the wrapped task has run to its end, so a test can check both that a
// dialog's coroutine finished and that it is still waiting. The task is taken by value so the
// coroutine frame owns it. The flag is a raw pointer and must outlive the task.
QCoro::Task<> marcando(QCoro::Task<> task, bool *fin)
{
    co_await std::move(task);
    *fin = true;
}

} // namespace

// QtTest runs each private slot as a test, in declaration order, except initTestCase, init,
// cleanup and the ones ending in _data, which fill the table for the slot of the same name. The
// window, state and server the tests use are inherited from EntornoPrueba.
class TestCajaDialogos : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // QtTest calls init and cleanup around every test and also around every row of a table, so
    // replies a test scripts have to be set up in that test. The window is shown because the tests
    // click and type into real widgets.
    void init() { prepararEntorno({.ventana = {1000, 800}, .mostrar = true}); }
    void cleanup() { soltarEntorno(); }

    void fechaHora_data();
    void fechaHora();
    void negocioDeLaSesion();
    void apertura();
    void diferencia_data();
    void diferencia();
    void textosDeCierreMensual();

    void abrirEnNegocioDeUnaSede();
    void abrirSinPoderElegirSede();
    void abrirEligiendoSede();
    void aperturaRechazadaPorMesPendiente();
    void aperturaCerradaMientrasEnvia();
    void cerrarConArqueo();
    void cierreFallido();
    void cierreMensual();

private:
    // Has to run before a dialog opens, since it leaves the session and the site list that the
    // dialogs read.
    void preparar(const Json &s, const Json &sedes);
    QWidget *dialogo(const QString &nombre);

};

void TestCajaDialogos::initTestCase()
{
    // The expected times in fechaHora are Bogotá's, so the zone is fixed instead of taken from the
    // machine. tzset makes the C library read the new TZ value, and it runs before any test
    // converts a time.
    qputenv("TZ", "America/Bogota");
    tzset();
}

void TestCajaDialogos::preparar(const Json &s, const Json &sedes)
{
    // The session goes in first and the reply is scripted before the load asks for it. Blocking on
    // cargar means the site list is already in the state when the caller opens a dialog.
    state->read<AuthNotifier>().setState(s);
    server->on("GET", u"/api/sedes/5"_s, ScriptedReply::json(200, sedes));
    QCoro::waitFor(state->read<SedeNotifier>().cargar(5));
}

// Gives null while no such dialog exists, so the tests use it to wait both for a dialog to appear
// and for it to go.
QWidget *TestCajaDialogos::dialogo(const QString &nombre)
{
    // The namespace has to be spelled out: inside the class, this member's name hides the free
    // function.
    return prueba_caja::dialogo(window.get(), nombre);
}

void TestCajaDialogos::abrirEnNegocioDeUnaSede()
{
    // The session names a site, but a single-site business never sends one.
    preparar(sesion(true, 2), Json{{"multisede", false}, {"sedes", Json::array()}});
    server->on("GET", u"/api/caja/5/base-sugerida"_s,
               ScriptedReply::json(200, Json{{"base_sugerida", 150000}, {"origen", "caja_anterior"}}));
    // Kept in a variable because the same object is later compared with the register state,
    // showing that the state takes the session from the answer to the POST.
    const Json sesionCaja{{"id_caja_sesion", 41}, {"base_inicial", 150000.0}};
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", sesionCaja}}));

    bool fin = false;
    // The dialog's coroutine suspends while it waits for the network and the user, so control
    // returns here and the test can go on to click. The callback is empty because fin already
    // reports the end.
    QCoro::connect(marcando(abrirCajaModal(window.get(), *state), &fin), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"abrirCaja"_s));
    QWidget *body = dialogo(u"abrirCaja"_s);
    AppModal *modal = AppModal::of(body);
    QCOMPARE(modal->options().subtitle,
             u"La caja anterior se cerró sola con efectivo sin retirar: se sugiere como base"_s);
    // A click outside the dialog must not dismiss it.
    QVERIFY(!modal->options().barrierDismissible);
    QVERIFY(!body->findChild<QWidget *>(u"sedeDelTurno"_s));
    auto *base = body->findChild<AppTextField *>(u"baseInicial"_s);
    // The shown text is parsed back to an amount, so the check holds whatever digit grouping the
    // field applies.
    QCOMPARE(moneda::parseDineroOCero(base->text()), Dinero(150000));

    QTest::mouseClick(botonAsentado(window.get(), u"Abrir"_s), Qt::LeftButton);
    QTRY_VERIFY(fin);
    const auto sent = server->requests("POST", u"/api/caja/abrir"_s);
    QCOMPARE(sent.size(), 1);
    // Comparing the raw bytes pins the key order and also what is absent: no notas when nothing
    // was typed, and no id_sede although the session names site 2.
    QCOMPARE(sent[0].body, QByteArray(R"({"id_negocio":5,"base_inicial":150000})"));
    // Only the prefix is checked, as the rest of the key is not fixed by the test.
    QVERIFY(sent[0].header("Idempotency-Key").startsWith("fe-"));
    QCOMPARE(state->read<CajaNotifier>().state().caja, std::optional<Json>(sesionCaja));
    QCOMPARE(ultimoToast(), u"Caja abierta"_s);
    QVERIFY(!ultimoToastEsError());
    QTRY_VERIFY(!dialogo(u"abrirCaja"_s));
    QCOMPARE(server->count("GET", u"/api/caja/5/actual"_s), 0);  // the answer's session, no reload
}

void TestCajaDialogos::abrirSinPoderElegirSede()
{
    // A cashier of a multi-site business sees the shift's site and sends it; notes go as typed.
    preparar(sesion(false, 2), kSedes);
    // A failed suggestion must not block the opening: the dialog still appears, with the default
    // subtitle and an empty base.
    server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(500, Json::object()));
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 3}}}}));

    bool fin = false;
    QCoro::connect(marcando(abrirCajaModal(window.get(), *state), &fin), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"abrirCaja"_s));
    QWidget *body = dialogo(u"abrirCaja"_s);
    QCOMPARE(AppModal::of(body)->options().subtitle, u"Registra el efectivo con el que inicia el turno"_s);
    // For the cashier the site is a plain label, not a dropdown, so it cannot be changed. Its name
    // is found by matching the session's id 2 against the site list.
    auto *sede = body->findChild<OrvaneLabel *>(u"sedeDelTurno"_s);
    QVERIFY(sede);
    QCOMPARE(sede->text(), u"Sede del turno: Bodega Norte"_s);
    QVERIFY(body->findChild<AppTextField *>(u"baseInicial"_s)->text().isEmpty());
    QTest::keyClicks(body->findChild<AppTextField *>(u"baseInicial"_s)->lineEdit(), u"80000"_s);
    QTest::keyClicks(body->findChild<AppTextField *>(u"notas"_s)->lineEdit(), u"  turno tarde "_s);

    QTest::mouseClick(botonAsentado(window.get(), u"Abrir"_s), Qt::LeftButton);
    QTRY_VERIFY(fin);
    const auto sent = server->requests("POST", u"/api/caja/abrir"_s);
    QCOMPARE(sent.size(), 1);
    // The typed base goes out as a JSON number, and the spaces around the notes survive untrimmed.
    QCOMPARE(sent[0].body,
             QByteArray(R"({"id_negocio":5,"base_inicial":80000,"notas":"  turno tarde ","id_sede":2})"));
}

void TestCajaDialogos::abrirEligiendoSede()
{
    // An administrator without a site of their own starts at the first active site and may pick
    // another; an empty base opens with 0.
    preparar(sesion(true), kSedes);
    server->on("GET", u"/api/caja/5/base-sugerida"_s,
               ScriptedReply::json(200, Json{{"base_sugerida", 50000}, {"origen", "configuracion"}}));
    server->on("POST", u"/api/caja/abrir"_s, ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 3}}}}));
    bool fin = false;
    QCoro::connect(marcando(abrirCajaModal(window.get(), *state), &fin), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"abrirCaja"_s));
    QWidget *body = dialogo(u"abrirCaja"_s);
    QCOMPARE(AppModal::of(body)->options().subtitle,
             u"Se sugiere la base de Configuración › Caja: revísala antes de abrir"_s);
    // The same object name as the cashier's label, but a different type. findChild filters by
    // type, so this gives null if the dialog built the label instead.
    auto *sede = body->findChild<AppDropdownField *>(u"sedeDelTurno"_s);
    QVERIFY(sede);
    QCOMPARE(sede->shownText(), u"Centro"_s);
    QCOMPARE(sede->items().size(), 2);
    // Clears the suggested 50000. Without this the body would carry that amount, and the empty
    // case would go untested.
    body->findChild<AppTextField *>(u"baseInicial"_s)->setText({});

    QTest::mouseClick(botonAsentado(window.get(), u"Abrir"_s), Qt::LeftButton);
    QTRY_VERIFY(fin);
    // value(0) gives a default element when no request was sent, so the comparison fails instead
    // of reading past the end of the list.
    QCOMPARE(server->requests("POST", u"/api/caja/abrir"_s).value(0).body,
             QByteArray(R"({"id_negocio":5,"base_inicial":0,"id_sede":1})"));
}

void TestCajaDialogos::aperturaRechazadaPorMesPendiente()
{
    preparar(sesion(true), Json{{"multisede", false}, {"sedes", Json::array()}});
    // An empty object stands for a business with no suggestion, so the base starts without one.
    server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json::object()));
    const Json mes{{"anio", 2026}, {"mes", 2}, {"nombre_mes", "Febrero"}};
    // The 409 carries both a text for the user and the pending month as data, and the checks below
    // follow each to its place: the toast and the register state.
    server->on("POST", u"/api/caja/abrir"_s,
               ScriptedReply::json(409, Json{{"error", "Hay un cierre mensual pendiente"}, {"mes_pendiente", mes}}));
    bool fin = false;
    QCoro::connect(marcando(abrirCajaModal(window.get(), *state), &fin), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"abrirCaja"_s));
    QTest::mouseClick(botonAsentado(window.get(), u"Abrir"_s), Qt::LeftButton);
    // The server's text; the state learns the month; the dialog stays with what was typed.
    QTRY_COMPARE(ultimoToast(), u"Hay un cierre mensual pendiente"_s);
    QVERIFY(ultimoToastEsError());
    QVERIFY(!state->read<CajaNotifier>().state().caja);
    QCOMPARE(state->read<CajaNotifier>().state().mesPendiente, std::optional<Json>(mes));
    QVERIFY(dialogo(u"abrirCaja"_s));
    // A refusal does not end the dialog's task. It finishes only after Cancelar below, which also
    // keeps the task from outliving the local flag it writes to.
    QVERIFY(!fin);
    QTest::mouseClick(botonAsentado(window.get(), u"Cancelar"_s), Qt::LeftButton);
    QTRY_VERIFY(fin);
}

// The dialog closed while its opening request runs: the caller learns the end once the answer
// came, with the register state that answer left (before, its wait never ended).
void TestCajaDialogos::aperturaCerradaMientrasEnvia()
{
    preparar(sesion(true), Json{{"multisede", false}, {"sedes", Json::array()}});
    server->on("GET", u"/api/caja/5/base-sugerida"_s, ScriptedReply::json(200, Json::object()));
    ScriptedReply abierta = ScriptedReply::json(201, Json{{"caja", Json{{"id_caja_sesion", 3}}}});
    abierta.held = true;
    server->on("POST", u"/api/caja/abrir"_s, abierta);
    bool fin = false;
    QCoro::connect(marcando(abrirCajaModal(window.get(), *state), &fin), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"abrirCaja"_s));
    QWidget *body = dialogo(u"abrirCaja"_s);
    QTest::mouseClick(botonAsentado(window.get(), u"Abrir"_s), Qt::LeftButton);
    // Waits until the request has reached the server before closing. Closing sooner could cancel
    // an opening that was not yet sent, which is another case.
    QTRY_COMPARE(server->count("POST", u"/api/caja/abrir"_s), 1);
    AppModal::of(body)->close();
    QTRY_VERIFY(!dialogo(u"abrirCaja"_s));
    // The dialog is gone but its task is still waiting for the answer. From here on body must not
    // be used.
    QVERIFY(!fin);
    server->releaseHeld();
    QTRY_VERIFY(fin);
    // The opening succeeded on the server, so the state must hold the session even though no
    // dialog was left to show it.
    QVERIFY(state->read<CajaNotifier>().state().caja);
}

void TestCajaDialogos::cerrarConArqueo()
{
    preparar(sesion(true), Json{{"multisede", false}, {"sedes", Json::array()}});
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json{{"id_caja_sesion", 41}}}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    // Loads an open register first. Otherwise the state would have no session from the start, and
    // the later wait for it to be cleared would pass without proving anything.
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    server->on("POST", u"/api/caja/41/cerrar"_s, ScriptedReply::json(200, Json{{"diferencia", -5000}}));

    // The last argument is the expected cash the count is compared with. It is shown as the
    // expected balance and gives the difference on screen before anything is sent.
    cerrarCajaModal(window.get(), *state, Json{{"id_caja_sesion", 41}, {"base_inicial", 100000}}, 100000);
    QTRY_VERIFY(dialogo(u"cerrarCaja"_s));
    QWidget *body = dialogo(u"cerrarCaja"_s);
    QCOMPARE(body->findChild<ResumenLineaCaja *>(u"saldoEsperado"_s)->montoTexto(), u"$ 100.000"_s);
    // Until something is counted, the name diferencia belongs to a text label. Once there is a
    // count it belongs to a summary line, which is why the two lookups ask for different types.
    QCOMPARE(body->findChild<OrvaneLabel *>(u"diferencia"_s)->text(),
             u"Escribe el efectivo que contaste para ver si cuadra."_s);

    // Nothing counted: refused, the dialog stays.
    QTest::mouseClick(botonAsentado(window.get(), u"Cerrar caja"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Escribe el efectivo que contaste antes de cerrar la caja"_s);
    QVERIFY(dialogo(u"cerrarCaja"_s));
    // The refusal happens in the dialog itself, before any request goes out.
    QCOMPARE(server->count("POST", u"/api/caja/41/cerrar"_s), 0);

    QTest::keyClicks(body->findChild<AppTextField *>(u"efectivoContado"_s)->lineEdit(), u"95000"_s);
    // Rebuilt on every keystroke; the lines of earlier keystrokes go away.
    const auto diferencia = [body] {
        // Replaced lines may still be children for a moment. Unless exactly one is left this
        // returns an empty string, so the QTRY_COMPARE below keeps polling until the old ones are
        // gone.
        const auto lineas = body->findChildren<ResumenLineaCaja *>(u"diferencia"_s);
        return lineas.size() == 1 ? lineas[0]->label() + u' ' + lineas[0]->montoTexto() : QString();
    };
    // 95000 counted against 100000 expected gives -5000, a shortfall.
    QTRY_COMPARE(diferencia(), u"Faltante -$ 5.000"_s);
    QTest::keyClicks(body->findChild<AppTextField *>(u"notas"_s)->lineEdit(), u" sin novedad"_s);

    QTest::mouseClick(botonAsentado(window.get(), u"Cerrar caja"_s), Qt::LeftButton);
    // A successful close clears the session from the state, and the wait on that also ensures the
    // request below has been recorded.
    QTRY_VERIFY(!state->read<CajaNotifier>().state().caja);
    const auto sent = server->requests("POST", u"/api/caja/41/cerrar"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].body, QByteArray(R"({"saldo_contado":95000,"notas":" sin novedad"})"));
    QVERIFY(sent[0].header("Idempotency-Key").startsWith("fe-"));
    QTRY_COMPARE(ultimoToast(), u"Caja cerrada"_s);
    QTRY_VERIFY(!dialogo(u"cerrarCaja"_s));
}

void TestCajaDialogos::cierreFallido()
{
    // A refusal, then an answer that comes too late, then the answer: the count stays on screen
    // through both failures, and the retry after the lost answer is the same close.
    ApiClient::setTimeScaleForTesting(0.01);
    preparar(sesion(true), Json{{"multisede", false}, {"sedes", Json::array()}});
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json{{"id_caja_sesion", 41}}}}));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    QCoro::waitFor(state->read<CajaNotifier>().cargar(5));
    const QString ruta = u"/api/caja/41/cerrar"_s;
    // Queued replies are used up in order before the standing one set with on: the first attempt
    // gets the 500, the second the held reply, and the third the plain 200.
    server->enqueue("POST", ruta, ScriptedReply::json(500, Json{{"error", "Error interno al cerrar"}}));
    ScriptedReply tarde = ScriptedReply::json(200, Json::object());
    tarde.held = true;
    server->enqueue("POST", ruta, tarde);
    server->on("POST", ruta, ScriptedReply::json(200, Json::object()));

    cerrarCajaModal(window.get(), *state, Json{{"id_caja_sesion", 41}}, 0);
    QTRY_VERIFY(dialogo(u"cerrarCaja"_s));
    QWidget *body = dialogo(u"cerrarCaja"_s);
    AppTextField *contado = body->findChild<AppTextField *>(u"efectivoContado"_s);
    QTest::keyClicks(contado->lineEdit(), u"95000"_s);
    // Taken from the field after typing, so the later checks compare against the text as the field
    // shows it, with any formatting it applies.
    const QString escrito = contado->text();

    QTest::mouseClick(botonAsentado(window.get(), u"Cerrar caja"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Error interno al cerrar"_s);
    QVERIFY(ultimoToastEsError());
    // Comparing the pointer shows it is the very same dialog, not one closed and opened again.
    QCOMPARE(dialogo(u"cerrarCaja"_s), body);
    QCOMPARE(contado->text(), escrito);

    QTest::mouseClick(botonAsentado(window.get(), u"Cerrar caja"_s), Qt::LeftButton);
    // The held reply outlasts the shortened timeout, so the client cannot know whether the close
    // took place and says so instead of reporting a plain failure.
    QTRY_COMPARE(ultimoToast(), resultado::textoDesenlaceIncierto());
    server->releaseHeld();
    QCOMPARE(dialogo(u"cerrarCaja"_s), body);
    QCOMPARE(contado->text(), escrito);
    // The late answer released above is a 200, yet it must not clear the register: that attempt
    // was already given up.
    QVERIFY(state->read<CajaNotifier>().state().caja);

    QTest::mouseClick(botonAsentado(window.get(), u"Cerrar caja"_s), Qt::LeftButton);
    QTRY_COMPARE(ultimoToast(), u"Caja cerrada"_s);
    QTRY_VERIFY(!dialogo(u"cerrarCaja"_s));
    const auto sent = server->requests("POST", ruta);
    QCOMPARE(sent.size(), 3);
    // The 500 was a definite answer, so the next attempt is a new operation with a new key. After
    // the timeout the outcome is unknown, so the third attempt repeats the second key, which lets
    // a server recognise the same close instead of doing it twice.
    QVERIFY(sent[1].header("Idempotency-Key") != sent[0].header("Idempotency-Key"));
    QCOMPARE(sent[2].header("Idempotency-Key"), sent[1].header("Idempotency-Key"));
    QCOMPARE(sent[2].body, sent[0].body);
}

void TestCajaDialogos::cierreMensual()
{
    preparar(sesion(true), Json{{"multisede", false}, {"sedes", Json::array()}});
    // The totals leave out salidas, esperado and contado on purpose, while diferencia is an
    // explicit 0. The list checked below shows the rule: a missing amount reads Pendiente, a zero
    // reads $ 0.
    const Json reporte{{"titulo", "Cierre"},
                       {"totales", Json{{"base", 100}, {"entradas", 200}, {"diferencia", 0}}},
                       {"meta", Json{{"puede_cerrar", false}, {"cajas_sin_cerrar", 2}, {"cantidad_sesiones", 3}}}};
    server->on("GET", u"/api/caja/5/cierre-mensual/preview"_s, ScriptedReply::json(200, reporte));
    QCoro::connect(cierreMensualDialog(window.get(), *state, 2026, 2, u"Febrero"_s), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"cierreMensual"_s));
    QWidget *body = dialogo(u"cierreMensual"_s);
    QCOMPARE(server->requests("GET", u"/api/caja/5/cierre-mensual/preview"_s).value(0).rawQuery,
             QByteArray("anio=2026&mes=2"));
    AppModal *modal = AppModal::of(body);
    QCOMPARE(modal->options().subtitle, u"3 sesiones de caja"_s);
    QStringList montos;
    for (ResumenLineaCaja *l : body->findChildren<ResumenLineaCaja *>())
        montos << l->label() + u'=' + l->montoTexto();
    QCOMPARE(montos, (QStringList{u"Base inicial total=$ 100"_s, u"Entradas totales=$ 200"_s,
                                  u"Salidas totales=Pendiente"_s, u"Esperado total=Pendiente"_s,
                                  u"Contado total=Pendiente"_s, u"Diferencia total=$ 0"_s}));
    QVERIFY(botonAsentado(window.get(), u"Confirmar cierre"_s)->isDisabled());
    // Closed and waited for, so that the lookups further down cannot find this first dialog and
    // mistake it for a new one.
    modal->close();
    QTRY_VERIFY(!dialogo(u"cierreMensual"_s));

    // A refused preview: its message, and no dialog.
    server->on("GET", u"/api/caja/5/cierre-mensual/preview"_s, ScriptedReply::json(422, Json{{"error", "Mes inválido"}}));
    QCoro::connect(cierreMensualDialog(window.get(), *state, 2026, 2, u"Febrero"_s), window.get(), [] {});
    QTRY_COMPARE(ultimoToast(), u"Mes inválido"_s);
    // Checked after the toast, by which time the refused preview has been handled.
    QVERIFY(!dialogo(u"cierreMensual"_s));

    // May close: the close goes out with its key, then the register state is reloaded.
    Json abierto = reporte;
    // Only the flag changes. cajas_sin_cerrar stays at 2, so the confirm button follows
    // puede_cerrar and not the count of open registers.
    abierto["meta"]["puede_cerrar"] = true;
    server->on("GET", u"/api/caja/5/cierre-mensual/preview"_s, ScriptedReply::json(200, abierto));
    server->on("POST", u"/api/caja/5/cierre-mensual"_s, ScriptedReply::json(201, Json{{"mensaje", "ok"}}));
    server->on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json::object()));
    server->on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json::object()));
    QCoro::connect(cierreMensualDialog(window.get(), *state, 2026, 2, u"Febrero"_s), window.get(), [] {});
    QTRY_VERIFY(dialogo(u"cierreMensual"_s));
    QTest::mouseClick(botonAsentado(window.get(), u"Confirmar cierre"_s), Qt::LeftButton);
    // Nothing else in this test asks for the pending month, so the first such request marks the
    // reload that follows the close, and the POST has been recorded by then.
    QTRY_COMPARE(server->count("GET", u"/api/caja/5/mes-pendiente"_s), 1);
    const auto sent = server->requests("POST", u"/api/caja/5/cierre-mensual"_s);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].body, QByteArray(R"({"anio":2026,"mes":2})"));
    QVERIFY(sent[0].header("Idempotency-Key").startsWith("fe-"));
    QCOMPARE(ultimoToast(), u"Mes cerrado correctamente"_s);
}

void TestCajaDialogos::fechaHora_data()
{
    QTest::addColumn<Json>("valor");
    QTest::addColumn<QString>("texto");
    // A time without a zone is taken as local already, and the seconds are dropped.
    QTest::newRow("local") << Json("2025-03-04T09:05:00") << u"04/03/2025 09:05"_s;
    // Seconds are cut, not rounded: 09:05:59.999 stays 09:05 and does not become 09:06.
    QTest::newRow("con_fraccion") << Json("2025-03-04T09:05:59.999") << u"04/03/2025 09:05"_s;
    // A zoned moment reads on the local clock (Bogotá, UTC−5).
    QTest::newRow("utc") << Json("2025-03-04T14:05:00Z") << u"04/03/2025 09:05"_s;
    // 03:00 UTC less five hours is 22:00 on the day before, so the date has to move along with the
    // hour.
    QTest::newRow("utc_dia_anterior") << Json("2025-03-04T03:00:00+00:00") << u"03/03/2025 22:00"_s;
    QTest::newRow("solo_fecha") << Json("2025-03-04") << u"04/03/2025 00:00"_s;
    // Text that does not parse as a date is shown unchanged, while a null value becomes a dash.
    QTest::newRow("no_es_fecha") << Json("ayer por la tarde") << u"ayer por la tarde"_s;
    QTest::newRow("sin_valor") << Json() << u"-"_s;
}

void TestCajaDialogos::fechaHora()
{
    QFETCH(Json, valor);
    QFETCH(QString, texto);
    QCOMPARE(formatearFechaHora(valor), texto);
}

void TestCajaDialogos::negocioDeLaSesion()
{
    // A fresh state of its own, so the first check sees the case before any session is set.
    AppState app;
    auto &auth = app.read<AuthNotifier>();
    QCOMPARE(auth.idNegocio(), std::optional<qint64>());
    auth.setState(Json{{"id_negocio", 12}});
    QCOMPARE(auth.idNegocio(), std::optional<qint64>(12));
    // Only a JSON integer may go into the register's request paths.
    auth.setState(Json{{"id_negocio", "34"}});
    // Even a string made only of digits is refused, not converted, and gives no business id, just
    // like a missing key.
    QCOMPARE(auth.idNegocio(), std::optional<qint64>());
    auth.setState(Json{{"id_negocio", "3a"}});
    QCOMPARE(auth.idNegocio(), std::optional<qint64>());
    auth.setState(Json{{"id_usuario", 1}});
    QCOMPARE(auth.idNegocio(), std::optional<qint64>());
}

void TestCajaDialogos::apertura()
{
    using O = std::optional<QString>;
    const QString porDefecto = u"Registra el efectivo con el que inicia el turno"_s;
    QCOMPARE(subtituloApertura(150000, u"caja_anterior"_s),
             u"La caja anterior se cerró sola con efectivo sin retirar: se sugiere como base"_s);
    QCOMPARE(subtituloApertura(80000, u"configuracion"_s),
             u"Se sugiere la base de Configuración › Caja: revísala antes de abrir"_s);
    // A suggestion of 0 counts as none, so the origin is ignored. A missing or unknown origin
    // falls back to the same default text even with an amount.
    QCOMPARE(subtituloApertura(0, u"caja_anterior"_s), porDefecto);
    QCOMPARE(subtituloApertura(50000, O()), porDefecto);
    QCOMPARE(subtituloApertura(50000, u"otro"_s), porDefecto);

    QCOMPARE(textoBaseSugerida(150000), u"150000"_s);
    // The half peso rounds up, so the field gets whole pesos: 99999.5 becomes 100000.
    QCOMPARE(textoBaseSugerida(dineroDe(99999.5)), u"100000"_s);
    // Zero gives empty text, leaving the field blank instead of filled with a 0.
    QCOMPARE(textoBaseSugerida(0), QString());

    const QList<Json> activas{Json{{"id_sede", 4}, {"nombre", "Norte"}}, Json{{"id_sede", 7}, {"nombre", "Sur"}}};
    // The session's own site wins even though 9 is not among the active sites 4 and 7. The list is
    // consulted only when the session has none.
    QCOMPARE(sedeInicial(9, activas), std::optional<qint64>(9));
    QCOMPARE(sedeInicial(std::nullopt, activas), std::optional<qint64>(4));
    QCOMPARE(sedeInicial(std::nullopt, {}), std::optional<qint64>());

    QCOMPARE(textoSnack(u"Caja abierta"_s, true), u"Caja abierta"_s);
    // The success flag matters only when there is no message of its own to show.
    QCOMPARE(textoSnack(std::nullopt, true), u"Listo"_s);
    QCOMPARE(textoSnack(std::nullopt, false), u"Error"_s);
}

void TestCajaDialogos::diferencia_data()
{
    QTest::addColumn<std::optional<Dinero>>("contado");
    QTest::addColumn<std::optional<Diferencia>>("esperada");
    using D = std::optional<Diferencia>;
    // Expected cash 100000 in every row.
    QTest::newRow("cuadre") << std::optional<Dinero>(100000) << D(Diferencia{u"Cuadre exacto"_s, 0, Tono::Success});
    QTest::newRow("faltante") << std::optional<Dinero>(95000) << D(Diferencia{u"Faltante"_s, -5000, Tono::Danger});
    // A count of zero is still a count: the whole 100000 is missing. Only an empty optional, as in
    // the last row, means nobody has counted and gives no difference.
    QTest::newRow("cero_contado") << std::optional<Dinero>(0) << D(Diferencia{u"Faltante"_s, -100000, Tono::Danger});
    QTest::newRow("sobrante") << std::optional<Dinero>(120000) << D(Diferencia{u"Sobrante"_s, 20000, Tono::Info});
    QTest::newRow("sin_conteo") << std::optional<Dinero>() << D();
}

void TestCajaDialogos::diferencia()
{
    QFETCH(std::optional<Dinero>, contado);
    QFETCH(std::optional<Diferencia>, esperada);
    QCOMPARE(diferenciaArqueo(contado, 100000), esperada);
}

void TestCajaDialogos::textosDeCierreMensual()
{
    using namespace caja_panel;
    QCOMPARE(tituloBanner(Json{{"anio", 2026}, {"mes", 11}, {"nombre_mes", "Noviembre"}}),
             u"Cierre mensual pendiente: Noviembre de 2026"_s);
    // A missing month name leaves an empty gap, hence the two spaces, and the title is still
    // built.
    QCOMPARE(tituloBanner(Json{{"anio", 2026}}), u"Cierre mensual pendiente:  de 2026"_s);
    QCOMPARE(lineaBanner(true), u"Cierra el mes para que los usuarios puedan abrir caja en el mes actual."_s);
    QCOMPARE(lineaBanner(false), u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s);

    QCOMPARE(tituloCierre(u"Diciembre"_s, 2025), u"Cierre mensual — Diciembre 2025"_s);
    QCOMPARE(subtituloCierre(3), u"3 sesiones de caja"_s);
    QCOMPARE(subtituloCierre(1), u"1 sesión de caja"_s);
    // Only 1 takes the singular, so zero reads as a plural.
    QCOMPARE(subtituloCierre(0), u"0 sesiones de caja"_s);

    QVERIFY(notaSinArquear(1).startsWith(u"1 sesión de caja se cerró automáticamente a medianoche sin que nadie "
                                         u"contara el efectivo (el cajero no cerró su turno a tiempo)."_s));
    QVERIFY(notaSinArquear(2).startsWith(u"2 sesiones de caja se cerraron automáticamente"_s));
    QVERIFY(notaSinArquear(2).endsWith(u"El contado y la diferencia del mes quedan pendientes hasta resolverlas."_s));

    QCOMPARE(notaCajasAbiertas(Json{{"cajas_sin_cerrar", 2}}),
             u"Hay 2 cajas diarias todavía abiertas este mes. Deben cerrarse antes de continuar con el cierre mensual."_s);
    QVERIFY(notaCajasAbiertas(Json{{"cajas_sin_cerrar", 1}}).startsWith(u"Hay 1 caja diaria todavía abierta este mes."_s));
    // A missing count is treated as 0, and the note keeps its plural form.
    QVERIFY(notaCajasAbiertas(Json::object()).startsWith(u"Hay 0 cajas diarias todavía abiertas"_s));

    QVERIFY(diferenciaCuadra(0));
    QVERIFY(!diferenciaCuadra(-25000));
    // An unknown difference does not count as balanced. Only an actual zero does.
    QVERIFY(!diferenciaCuadra(std::nullopt));
}

ORVANE_TEST(TestCajaDialogos)
#include "tst_caja_dialogos.moc"
