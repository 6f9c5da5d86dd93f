// The zones and tables administration and the account history on real widgets against the
// stand-in: what the zone and table dialogs send (the single site, the emptied capacity, the zone
// drop-down only when editing among several zones), the empty name, a deactivation refused by an
// open account, a failed load shown as an error with "Reintentar", the permissions; and the
// history's queries (zones once, pages, the state filter), its rows and figures.
#include "commerce/sede_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_filter_dropdown.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_toast.h"
#include "kit/tabla_lista.h"
#include "restaurant/administrar_salon_screen.h"
#include "restaurant/historial_cuentas_mesa_screen.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "prueba_restaurante.h"

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both paths carry business 2, the one sesionConModulo puts in the session, so the counts and
// targets compared below also show that the page asks for the session's business.
const QString kZonas = u"/api/salon/2/zonas"_s;
const QString kCuentasPagina = u"/api/salon/2/cuentas"_s;

// Left at its default, `acciones` is a null Json and the session is an administrator's; an array
// such as ["ver", "editar"] gives a Mesero with just those actions on SALON.
Json sesionSalon(const Json &acciones = Json())
{
    return sesionConModulo("SALON", "Mesero", {"INICIO", "SALON", "CUENTAS_MESA"}, acciones);
}

Json zonas(bool conInactivas)
{
    // The two zones differ on purpose: 11 is complete, while 12 lacks its order and site and its
    // table 111 lacks a capacity, so the inactive card also exercises missing fields.
    Json z = Json::array({Json{{"id_zona", 11}, {"nombre", "Salón"}, {"orden", 1}, {"id_sede", 2}, {"activa", true},
                               {"mesas", Json::array({Json{{"id_mesa", 101}, {"id_zona", 11}, {"nombre", "5"},
                                                           {"capacidad", 4}, {"activa", true}}})}}});
    if (conInactivas)
        z.push_back(Json{{"id_zona", 12}, {"nombre", "Terraza"}, {"activa", false},
                         {"mesas", Json::array({Json{{"id_mesa", 111}, {"id_zona", 12}, {"nombre", "T1"}, {"activa", false}}})}});
    return Json{{"zonas", z}};
}

Json cuentasPagina()
{
    // One row per case: 901 has a listed table, 902 a table of the inactive zone and an unreadable
    // opening date, 903 an unlisted table and an unknown state, and 904 and 905 no table at all.
    // The total of 45 at 20 per page gives the 3 pages and differs from the five rows, so the two
    // cannot be confused.
    return Json{{"items", Json::array({Json{{"id_cuenta_mesa", 901}, {"id_mesa", 101}, {"estado", "abierta"},
                                            {"comensales", 5}, {"abierta_en", "2026-12-16T18:00:00Z"}},
                                       Json{{"id_cuenta_mesa", 902}, {"id_mesa", 111}, {"estado", "cerrada"},
                                            {"abierta_en", "no"}, {"cerrada_en", "2026-12-16T19:00:00Z"}},
                                       Json{{"id_cuenta_mesa", 903}, {"id_mesa", 999}, {"estado", "rara"}},
                                       Json{{"id_cuenta_mesa", 904}, {"tipo_pedido", "domicilio"},
                                            {"nombre_receptor", "Marisol"}, {"estado", "anulada"}},
                                       Json{{"id_cuenta_mesa", 905}, {"tipo_pedido", "llevar"}, {"estado", "unida"}}})},
                {"total", 45}, {"page", 1}, {"total_pages", 3}};
}

} // namespace

// QtTest runs the private slots in the order declared, with init() before and cleanup() after
// each, so routes, session and window do not carry over. QObject has to stay the first base, as
// moc requires it.
class TestAdministrarSalon : public QObject, protected PruebaRestaurante {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listaEInactivas();
    void nuevaZonaConUnaSede();
    void mesas();
    void nombreVacio();
    void bajaBloqueada();
    void cargaFallida();
    void permisos();
    void historialConsultas();
    void historialFilas();
    void historialFallido();

private:
    AdministrarSalonScreen *abrir(const Json &acciones = Json());

};

// Scripts the two reads the pages make on opening. A test may script the same route again, and the
// later reply is the one served, as cargaFallida() relies on.
void TestAdministrarSalon::init()
{
    prepararNavegador({1280, 800});
    // The reply depends on the exact query, so zone 12 reaches the page when it asks for inactive
    // zones and not otherwise.
    server->on("GET", kZonas, [](const RecordedRequest &r) {
        return ScriptedReply::json(200, zonas(r.rawQuery == "incluir_inactivas=1"));
    });
    server->on("GET", kCuentasPagina, ScriptedReply::json(200, cuentasPagina()));
}

void TestAdministrarSalon::cleanup()
{
    soltarEntorno();
}

// The session is set before the page is built, so its first load and its permissions already
// follow it. A blank page lies underneath, which gives this one a way back.
AdministrarSalonScreen *TestAdministrarSalon::abrir(const Json &acciones)
{
    state->read<AuthNotifier>().setState(sesionSalon(acciones));
    return mostrarPagina(new AdministrarSalonScreen(*state, navigator), true);
}

void TestAdministrarSalon::listaEInactivas()
{
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    // The bare path, without a query, shows that inactive zones are left out until the box is
    // ticked.
    QCOMPARE(server->requests("GET", kZonas).first().target(), kZonas);
    auto *mesa = s->findChild<QWidget *>(u"mesa101"_s);
    QVERIFY(mesa);
    QCOMPARE(mesa->findChild<QLabel *>()->text(), u"5 · 4 pax"_s);
    QVERIFY(!s->findChild<QWidget *>(u"zona12"_s));
    // Ticking the box triggers a second read; the card of zone 12 can only come from its reply, so
    // waiting for it also waits for the reload.
    pulsar(s->casillaInactivas());
    QTRY_VERIFY(s->findChild<QWidget *>(u"zona12"_s));
    QCOMPARE(server->requests("GET", kZonas).last().target(), kZonas + u"?incluir_inactivas=1"_s);
    // Inactive zones and tables carry the badge and keep their actions; a missing capacity reads "-".
    QStringList textos;
    for (QLabel *l : s->findChild<QWidget *>(u"mesa111"_s)->findChildren<QLabel *>())
        textos << l->text();
    QCOMPARE(textos.first(), u"T1 · - pax"_s);
    QVERIFY(s->findChild<QWidget *>(u"editarMesa111"_s));
    QVERIFY(s->findChild<QWidget *>(u"eliminarZona12"_s));

    // Editing a table among two zones offers the zone drop-down, inactive zones included.
    pulsar(s->findChild<QWidget *>(u"editarMesa101"_s));
    QTRY_VERIFY(botonDialogo(u"Guardar"_s));
    auto *zona = dialogo()->findChild<AppDropdownField *>(u"zonaMesa"_s);
    QVERIFY(zona);
    // The two entries are zones 11 and 12; the drop-down exists because the list now holds more
    // than one.
    QCOMPARE(zona->items().size(), 2);
    zona->setValue(12);
    server->on("PUT", u"/api/salon/mesas/101"_s, ScriptedReply::json(200, Json::object()));
    pulsar(botonDialogo(u"Guardar"_s));
    QTRY_COMPARE(server->count("PUT", u"/api/salon/mesas/101"_s), 1);
    // The body is compared byte by byte, so key order counts too. Only the zone was changed: name
    // "5" and capacity 4 come back from the table as it was loaded.
    QCOMPARE(server->requests("PUT", u"/api/salon/mesas/101"_s).first().body,
             QByteArray(R"({"id_zona":12,"nombre":"5","capacidad":4})"));
    QTRY_COMPARE(ultimoToast(), u"Mesa actualizada"_s);
}

void TestAdministrarSalon::nuevaZonaConUnaSede()
{
    // Not multi-site, one active site: no drop-down, and the new zone carries that site.
    state->read<SedeProviderState>();
    server->on("POST", u"/api/salon/zonas"_s, ScriptedReply::json(201, Json{{"mensaje", "Zona creada"}}));
    server->on("GET", u"/api/sedes/**"_s, ScriptedReply::json(200, Json{{"sedes", Json::array({Json{{"id_sede", 7}, {"nombre", "Centro"}, {"activo", true}}})}, {"multisede", false}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    // Waits for the sites to arrive while the event loop keeps running, so the single active site
    // is in the state before the dialog is opened.
    QCoro::waitFor(state->read<SedeProviderState>().cargar(2));
    QCOMPARE(state->read<SedeProviderState>().state().activas().size(), 1);
    pulsar(s->findChild<QWidget *>(u"nuevaZona"_s));
    QTRY_VERIFY(botonDialogo(u"Crear zona"_s));
    QVERIFY(!dialogo()->findChild<AppDropdownField *>(u"sedeZona"_s));
    QCOMPARE(dialogo()->findChild<AppTextField *>(u"ordenZona"_s)->text(), u"0"_s);
    // The spaces around the name and the "x" after the 3 must be gone by the time the body is
    // sent: "Patio" and the number 3. The test does not care whether the field or the page drops
    // them.
    escribir(u"nombreZona"_s, u"  Patio "_s);
    escribir(u"ordenZona"_s, u"3x"_s);
    pulsar(botonDialogo(u"Crear zona"_s));
    QTRY_COMPARE(server->count("POST", u"/api/salon/zonas"_s), 1);
    QCOMPARE(server->requests("POST", u"/api/salon/zonas"_s).first().body,
             QByteArray(R"({"id_negocio":2,"nombre":"Patio","orden":3,"id_sede":7})"));
    QTRY_COMPARE(ultimoToast(), u"Zona creada"_s);
    // The first read is the page's opening, the second the reload after the zone was created.
    QTRY_COMPARE(server->count("GET", kZonas), 2);
}

void TestAdministrarSalon::mesas()
{
    // The refusal has an empty body, so any text shown for it has to come from the page itself.
    server->on("POST", u"/api/salon/mesas"_s, ScriptedReply::json(400, Json::object()));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    // A new table: no zone drop-down, the card's zone, capacity 4 when emptied.
    pulsar(s->findChild<QWidget *>(u"nuevaMesa11"_s));
    QTRY_VERIFY(botonDialogo(u"Crear mesa"_s));
    QVERIFY(!dialogo()->findChild<AppDropdownField *>(u"zonaMesa"_s));
    escribir(u"nombreMesa"_s, u"Mesa 9"_s);
    // Emptying the field must not send a zero or a null: the body below carries capacity 4.
    escribir(u"capacidadMesa"_s, QString());
    pulsar(botonDialogo(u"Crear mesa"_s));
    QTRY_COMPARE(server->count("POST", u"/api/salon/mesas"_s), 1);
    QCOMPARE(server->requests("POST", u"/api/salon/mesas"_s).first().body,
             QByteArray(R"({"id_negocio":2,"id_zona":11,"nombre":"Mesa 9","capacidad":4})"));
    // Refused without a message: the page's own text, and no reload.
    QTRY_COMPARE(ultimoToast(), u"No se pudo guardar la mesa"_s);
    QCOMPARE(server->count("GET", kZonas), 1);

    // Editing with a single zone listed: no drop-down, the table's own zone.
    server->on("PUT", u"/api/salon/mesas/101"_s, ScriptedReply::json(200, Json::object()));
    pulsar(s->findChild<QWidget *>(u"editarMesa101"_s));
    // The edit dialog's button reads "Guardar" and the creation dialog's "Crear mesa", so this
    // wait cannot be satisfied by the earlier dialog.
    QTRY_VERIFY(botonDialogo(u"Guardar"_s));
    QVERIFY(!dialogo()->findChild<AppDropdownField *>(u"zonaMesa"_s));
    pulsar(botonDialogo(u"Guardar"_s));
    QTRY_COMPARE(server->count("PUT", u"/api/salon/mesas/101"_s), 1);
    // With no drop-down to read from, id_zona must still be sent, here as the 11 the table came
    // with.
    QCOMPARE(server->requests("PUT", u"/api/salon/mesas/101"_s).first().body,
             QByteArray(R"({"id_zona":11,"nombre":"5","capacidad":4})"));
}

// A name of spaces alone counts as empty. The dialog closes all the same, and the refusal is told
// by the toast.
void TestAdministrarSalon::nombreVacio()
{
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    pulsar(s->findChild<QWidget *>(u"editarZona11"_s));
    QTRY_VERIFY(botonDialogo(u"Guardar"_s));
    escribir(u"nombreZona"_s, u"   "_s);
    pulsar(botonDialogo(u"Guardar"_s));
    QTRY_COMPARE(ultimoToast(), u"El nombre de la zona es obligatorio"_s);
    QTRY_VERIFY(!dialogo());
    // Checked after the toast and the closing, when a request for this save would already have
    // been due.
    QCOMPARE(server->count("PUT", u"/api/salon/zonas/11"_s), 0);
}

void TestAdministrarSalon::bajaBloqueada()
{
    // The 409 names the account that blocks the removal; that id is what "Ver esa cuenta" opens
    // further down.
    server->on("DELETE", u"/api/salon/mesas/101"_s, ScriptedReply::json(409, Json{{"id_cuenta_mesa", 901}}));
    auto *s = abrir();
    QTRY_VERIFY(!s->cargando());
    pulsar(s->findChild<QWidget *>(u"eliminarMesa101"_s));
    QTRY_VERIFY(botonDialogo(u"Eliminar"_s));
    QCOMPARE(dialogo()->findChild<QLabel *>(u"textoEliminar"_s)->text(),
             u"Vas a eliminar esto: la mesa \"5\" quedará inactiva. El registro histórico se conserva."_s);
    pulsar(botonDialogo(u"Eliminar"_s));
    QTRY_VERIFY(botonDialogo(u"Ver esa cuenta"_s));
    QCOMPARE(dialogo()->findChild<QLabel *>(u"textoNoSePuede"_s)->text(), u"Esta mesa tiene una cuenta abierta."_s);
    // The depth is taken before leaving, so the test checks that one page is pushed without
    // depending on how many lie below.
    const int depth = navigator->depth();
    pulsar(botonDialogo(u"Ver esa cuenta"_s));
    QTRY_COMPARE(navigator->depth(), depth + 1);
    // Account 901 was known to the page only through the refusal, so this request shows the id was
    // carried over.
    QTRY_COMPARE(server->count("GET", u"/api/salon/cuentas/901"_s), 1);
    QCOMPARE(server->count("GET", kZonas), 1);

    // Any other refusal: a toast.
    navigator->pop();
    server->on("DELETE", u"/api/salon/zonas/11"_s, ScriptedReply::json(500, Json::object()));
    // Waits until the account page is off the stack before pressing a button of the page beneath
    // it.
    QTRY_COMPARE(navigator->depth(), depth);
    pulsar(s->findChild<QWidget *>(u"eliminarZona11"_s));
    QTRY_VERIFY(botonDialogo(u"Eliminar"_s));
    pulsar(botonDialogo(u"Eliminar"_s));
    QTRY_COMPARE(ultimoToast(), u"No se pudo eliminar"_s);
}

void TestAdministrarSalon::cargaFallida()
{
    // Replaces the reply from init() before the page opens, so the very first load fails.
    server->on("GET", kZonas, ScriptedReply::json(500, Json{{"error", "caído"}}));
    auto *s = abrir();
    QTRY_VERIFY(s->cargaFallida());
    // Never an empty dining room that invites creating its zones again.
    QVERIFY(s->findChild<QWidget *>(u"errorZonas"_s)->isVisible());
    // Both notices exist as widgets whatever the outcome, so the test looks at their visibility
    // and not at their presence.
    QVERIFY(!s->findChild<QWidget *>(u"sinZonas"_s)->isVisible());
    server->on("GET", kZonas, ScriptedReply::json(200, zonas(false)));
    pulsar(s->findChild<QWidget *>(u"reintentarZonas"_s));
    // Waits on both flags, so that a retry still under way is not taken for a finished one.
    QTRY_VERIFY(!s->cargaFallida() && !s->cargando());
    QVERIFY(s->findChild<QWidget *>(u"zona11"_s));
}

void TestAdministrarSalon::permisos()
{
    auto *s = abrir(Json::array({"ver", "editar"}));
    QTRY_VERIFY(!s->cargando());
    // The header button is built and then hidden, while the buttons on the cards are not created
    // at all; hence visibility here and a null lookup for the others.
    QVERIFY(!s->findChild<QWidget *>(u"nuevaZona"_s)->isVisible());
    QVERIFY(!s->findChild<QWidget *>(u"nuevaMesa11"_s));
    QVERIFY(!s->findChild<QWidget *>(u"eliminarZona11"_s));
    QVERIFY(!s->findChild<QWidget *>(u"eliminarMesa101"_s));
    QVERIFY(s->findChild<QWidget *>(u"editarZona11"_s));
    QVERIFY(s->findChild<QWidget *>(u"editarMesa101"_s));
}

void TestAdministrarSalon::historialConsultas()
{
    state->read<AuthNotifier>().setState(sesionSalon());
    auto *h = mostrarPagina(new HistorialCuentasMesaScreen(*state, navigator), false);
    QTRY_VERIFY(!h->cargando());
    // The history asks for inactive zones from the start, so accounts of deactivated tables can
    // still show their names.
    QCOMPARE(server->requests("GET", kZonas).first().target(), kZonas + u"?incluir_inactivas=1"_s);
    QCOMPARE(server->requests("GET", kCuentasPagina).first().target(), kCuentasPagina + u"?page=1&per_page=20"_s);
    h->irAPagina(2);
    QTRY_COMPARE(server->count("GET", kCuentasPagina), 2);
    // The count rises when the request arrives, before the page has its reply, so the end of the
    // load is awaited separately before the next step.
    QTRY_VERIFY(!h->cargando());
    QCOMPARE(server->requests("GET", kCuentasPagina).last().target(), kCuentasPagina + u"?page=2&per_page=20"_s);
    h->setFiltro(u"estado"_s, u"cerrada"_s);
    QTRY_COMPARE(server->count("GET", kCuentasPagina), 3);
    QTRY_VERIFY(!h->cargando());
    // Filtering from page 2 goes back to page 1, since the filtered list may have fewer pages.
    QCOMPARE(server->requests("GET", kCuentasPagina).last().target(),
             kCuentasPagina + u"?page=1&per_page=20&estado=cerrada"_s);
    h->setFiltro(u"estado"_s, std::nullopt);
    QTRY_COMPARE(server->count("GET", kCuentasPagina), 4);
    QCOMPARE(server->requests("GET", kCuentasPagina).last().target(), kCuentasPagina + u"?page=1&per_page=20"_s);
    // The zones were read once.
    QCOMPARE(server->count("GET", kZonas), 1);
    // With the filter cleared the pill still shows some text.
    QCOMPARE(h->pildora(u"estado"_s)->shownText().isEmpty(), false);
}

void TestAdministrarSalon::historialFilas()
{
    state->read<AuthNotifier>().setState(sesionSalon());
    auto *h = mostrarPagina(new HistorialCuentasMesaScreen(*state, navigator), false);
    QTRY_VERIFY(!h->cargando());
    tabla::TablaLista *t = h->tabla();
    QCOMPARE(t->filas(), 5);
    // Columns are account, place, state, diners, opening and closing. The expected dates go
    // through fechaCorta() itself, so they match whatever the machine's time zone.
    const QList<QStringList> esperadas = {
        {u"#901"_s, u"Salón · 5"_s, u"Abierta"_s, u"5"_s, HistorialCuentasMesaScreen::fechaCorta(Json("2026-12-16T18:00:00Z")), u"-"_s},
        // A deactivated table keeps its name; a date that does not read shows "-".
        {u"#902"_s, u"Terraza · T1"_s, u"Cerrada"_s, u"-"_s, u"-"_s, HistorialCuentasMesaScreen::fechaCorta(Json("2026-12-16T19:00:00Z"))},
        {u"#903"_s, u"#999"_s, u"rara"_s, u"-"_s, u"-"_s, u"-"_s},
        {u"#904"_s, u"Domicilio · Marisol"_s, u"Anulada"_s, u"-"_s, u"-"_s, u"-"_s},
        {u"#905"_s, u"Para llevar"_s, u"Unida"_s, u"-"_s, u"-"_s, u"-"_s},
    };
    for (int f = 0; f < esperadas.size(); ++f)
        for (int c = 0; c < 6; ++c)
            QCOMPARE(t->celda(f, c).texto, esperadas[f][c]);
    // The unknown state "rara" is shown as plain text, a known one as a badge.
    QCOMPARE(t->celda(2, 2).tipo, tabla::Celda::Tipo::texto);
    QCOMPARE(t->celda(0, 2).tipo, tabla::Celda::Tipo::insignia);
    // Checks the month and year alone: 18:00 UTC on the 16th falls on the 16th or 17th of December
    // depending on the time zone.
    QVERIFY(HistorialCuentasMesaScreen::fechaCorta(Json("2026-12-16T18:00:00Z")).contains(u"/12/2026"_s));
    // One of the five rows is open, so this figure counts the page, while the next takes the
    // server's total of 45.
    QCOMPARE(h->findChild<AppKpiCard *>(u"kpiAbiertasPagina"_s)->value(), u"1"_s);
    QCOMPARE(h->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"45"_s);

    // A row opens the account; back from it, the same page is read again.
    const int lecturas = server->count("GET", kCuentasPagina);
    // The click lands on the place cell of row 0, which is account 901.
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectCelda(0, 1).center());
    QTRY_COMPARE(server->count("GET", u"/api/salon/cuentas/901"_s), 1);
    navigator->pop();
    QTRY_COMPARE(server->count("GET", kCuentasPagina), lecturas + 1);
}

void TestAdministrarSalon::historialFallido()
{
    server->on("GET", kZonas, ScriptedReply::json(500, Json::object()));
    server->on("GET", kCuentasPagina, ScriptedReply::json(500, Json::object()));
    state->read<AuthNotifier>().setState(sesionSalon());
    auto *h = mostrarPagina(new HistorialCuentasMesaScreen(*state, navigator), false);
    QTRY_VERIFY(h->conError());
    // A failed load shows a dash, not a 0 that would read as a business without accounts.
    QCOMPARE(h->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"—"_s);
    // The zones are asked again with the next load; without them a table shows its id.
    server->on("GET", kCuentasPagina, ScriptedReply::json(200, cuentasPagina()));
    h->recargar();
    // conError() is still true from the failed load, so this wait cannot pass before the new one
    // succeeds.
    QTRY_VERIFY(!h->cargando() && !h->conError());
    // A failed zones read is not kept, unlike the successful one in historialConsultas(), which is
    // not repeated. It fails again here, yet the accounts are shown without an error.
    QCOMPARE(server->count("GET", kZonas), 2);
    QCOMPARE(h->tabla()->celda(0, 1).texto, u"#101"_s);
    // An account that is not a record makes the page unreadable, never a row of blanks.
    server->on("GET", kCuentasPagina, ScriptedReply::json(200, Json{{"items", Json::array({Json("901")})}}));
    h->recargar();
    // The previous load left conError() false, so it can turn true only through this reply, whose
    // single item is a string.
    QTRY_VERIFY(!h->cargando() && h->conError());
    // The 45 of the earlier good load must not linger beside the error.
    QCOMPARE(h->findChild<AppKpiCard *>(u"kpiTotalCuentas"_s)->value(), u"—"_s);
}

// The class with Q_OBJECT is declared in this .cpp, so the .moc file has to be included after it
// for its meta-object code to be compiled.
ORVANE_TEST(TestAdministrarSalon)
#include "tst_administrar_salon.moc"
