// The contracts tab over real HTTP against the stand-in: the two requests of a load one after the
// other, the figures and their dashes, the search over what was loaded, the overdue mark, the
// renewal notice, only the newest load shown, the contract detail, the detail's buttons by state
// and permission, and a change of state and an edit of an active contract from the detail.
#include "commerce/editor_documento.h"
#include "contracts/contrato_detalle_view.h"
#include "contracts/contrato_form_screen.h"
#include "contracts/contratos_screen.h"
#include "contracts/contratos_lista_screen.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/lector_registro.h"
#include "kit/app_kpi_card.h"
#include "kit/app_modal.h"
#include "kit/app_search_bar.h"
#include "kit/app_segmented.h"
#include "kit/orvane_label.h"
#include "kit/tabla_lista.h"
#include "kit/texto_parrafo.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

// Drives the contracts screen in a real window against a scripted HTTP server and checks both what
// is shown and which requests were recorded. A test scripts its replies first, then opens the
// screen, which stores the session before building any widget, and waits for the load to end
// before it reads figures or cells; the detail is reached from there by a mouse click on a row.
// Wording and button rules are checked by calling the contract functions directly, without a
// request. The tests share the environment rebuilt around them, so replies and sessions are set up
// again in the test that needs them.
struct AccionesCase {
    QString estado;
    bool editar;
    bool eliminar;
    QStringList botones;
};
// The data table stores the struct through Qt's metatype system. The macro specialises a template,
// so it has to stay at global scope, outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(AccionesCase)

namespace {

// Paths without their query, because a recorded request keeps path and query apart; the same
// constants script the replies and pick out the requests of a load.
const QString kRutaLista = u"/api/contratos"_s;
const QString kRutaRenovar = u"/api/contratos/por_renovar"_s;

// Administrator unless told otherwise. A test about permissions passes both arguments: the actions
// by section and false for admin.
Json sesionContratos(Json permisos = Json::object(), bool admin = true)
{
    return sesionPrueba({.rol = admin ? "Administrador" : "Vendedor",
                         .nombreNegocio = "Servicios Técnicos Andes",
                         .admin = admin,
                         .secciones = {"CONTRATOS"},
                         .acciones = std::move(permisos)});
}

// Three records chosen for what they lack. The first has no commercial code and no next
// generation, the second is suspended with a generation due yesterday, the third has no state.
// Rows and figures in the tests depend on this order and on these gaps.
Json contratosDemo()
{
    // Taken from the same clock wrapper on every run, so the date stays one day in the past and
    // the overdue mark does not depend on when the test runs.
    const QString ayer = Clock::today().addDays(-1).toString(u"yyyy-MM-dd"_s);
    return Json::array(
        {Json{{"id_contrato", 12}, {"estado", "activo"}, {"nombre_cliente", "Clínica Santa Fe"},
              {"identificacion_cliente", 900555111}, {"periodicidad", "mensual"}, {"total", 350000}},
         Json{{"id_contrato", 13}, {"codigo_comercial", "CTR-0013"}, {"estado", "suspendido"},
              {"nombre_cliente", "Panadería Doña Rosa"}, {"periodicidad", "trimestral"},
              {"proxima_generacion", json::toStd(ayer)}, {"total", 90000}},
         Json{{"id_contrato", 14}, {"codigo_comercial", "CTR-0014"}, {"nombre_cliente", "Hotel Los Andes"},
              {"periodicidad", "anual"}, {"total", 1200000}}});
}

// Numbers its records from 1, so renovaciones(3) ends with CTR-3 and Cliente 3; zero gives an
// empty array.
Json renovaciones(int n)
{
    Json r = Json::array();
    for (int i = 1; i <= n; ++i)
        r.push_back(Json{{"codigo_comercial", json::toStd(u"CTR-%1"_s.arg(i))},
                         {"nombre_cliente", json::toStd(u"Cliente %1"_s.arg(i))}});
    return r;
}

// Contract records as the service reads them.
QList<Contrato> contratosDe(const Json &lista)
{
    // The result is dereferenced at once, so a list passed here must be one that Contrato::leer
    // accepts. Records may still lack keys, as the empty object in avisoDeRenovacion shows.
    return *leerRegistros<Contrato>(lista, &Contrato::leer);
}

Contrato contratoDe(const Json &registro)
{
    return *Contrato::leer(registro);
}

// Finds the card by object name under the given widget, and the name must exist there. The value
// is the displayed text, which is why a dash can be compared like a number.
QString kpi(QWidget *raiz, const QString &nombre)
{
    return raiz->findChild<AppKpiCard *>(nombre)->value();
}

} // namespace

// QObject comes first among the bases because moc requires it. The state, the window and the
// server used in the tests come with the environment base.
class TestContratosTab : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init and cleanup around each test function, and around each data row as well, so
    // nothing scripted in one case reaches the next. The window size set here is the one abrir
    // gives to the screen.
    void init() { prepararEntorno({.ventana = {1280, 900}}); }
    void cleanup() { soltarEntorno(); }

    void avisoDeRenovacion();
    void accionesPorEstadoYPermiso_data();
    void accionesPorEstadoYPermiso();

    void detalleDelContrato();
    void cargaFigurasYBusqueda();
    void soloLaCargaMasNueva();
    void suspenderDesdeElDetalle();
    void editarUnContratoActivo();

private:
    // Returns null when the screen shows something other than the contracts tab, so a caller can
    // verify the pointer before using it.
    ListaContratos *abrir(Json permisos = Json::object(), bool admin = true);
    void abrirDetalle(ListaContratos *lista, int fila);
    // Renders the load requests in the order recorded, as path, question mark and raw query. One
    // comparison then covers order and parameters together, and requests to other paths are left
    // out.
    QList<QByteArray> cargas() const
    {
        QList<QByteArray> r;
        for (const RecordedRequest &q : server->requests())
            if (q.path == kRutaLista || q.path == kRutaRenovar)
                r << (q.path + u"?"_s).toUtf8() + q.rawQuery;
        return r;
    }
};

ListaContratos *TestContratosTab::abrir(Json permisos, bool admin)
{
    // The session has to be in place before the screen is built, since the tab and its permissions
    // are derived from it.
    state->read<AuthNotifier>().setState(sesionContratos(std::move(permisos), admin));
    auto *screen = new ContratosScreen(*state, window.get());
    screen->resize(window->size());
    window->show();
    auto *tab = qobject_cast<ContratosTab *>(screen->tab());
    return tab ? tab->lista() : nullptr;
}

void TestContratosTab::abrirDetalle(ListaContratos *lista, int fila)
{
    tabla::TablaLista *t = lista->tabla();
    // A click needs the cell's final place: the table must be visible and the cell of column 1
    // inside the row area. Clicking earlier could land outside the row.
    waitUntil([&] { return t->isVisible() && t->areaFilas()->rect().contains(t->rectCelda(fila, 1)); },
              "the row is not laid out");
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectCelda(fila, 1).center());
    waitUntil([&] { return hijoVisible(window.get(), u"contratoDetalle"_s) != nullptr; }, "the detail did not open");
}

// ---- The words ----------------------------------------------------------------------------------

void TestContratosTab::avisoDeRenovacion()
{
    // An empty list yields no notice at all, rather than one that counts zero.
    QVERIFY(!contratos::avisoRenovacion(contratosDe(Json::array())));
    QCOMPARE(contratos::avisoRenovacion(contratosDe(renovaciones(1))),
             (contratos::AvisoRenovacion{u"1 contrato vence en los próximos 30 días"_s, u"CTR-1 · Cliente 1"_s}));
    QCOMPARE(contratos::avisoRenovacion(contratosDe(renovaciones(3))),
             (contratos::AvisoRenovacion{u"3 contratos vencen en los próximos 30 días"_s,
                                         u"CTR-1 · Cliente 1  —  CTR-2 · Cliente 2  —  CTR-3 · Cliente 3"_s}));
    // Three contracts are named and the rest are counted: 5 - 3 gives "y 2 más". With exactly
    // three, as above, there is no tail.
    QCOMPARE(contratos::avisoRenovacion(contratosDe(renovaciones(5)))->detalle,
             u"CTR-1 · Cliente 1  —  CTR-2 · Cliente 2  —  CTR-3 · Cliente 3  y 2 más"_s);
    // A record without its values names them empty.
    QCOMPARE(contratos::avisoRenovacion(contratosDe(Json::array({Json::object()})))->detalle, u" · "_s);
}

// Each row holds a state, the edit and delete permissions, and the buttons expected. The lists are
// compared as they stand, so the order of the buttons is part of the rule.
void TestContratosTab::accionesPorEstadoYPermiso_data()
{
    QTest::addColumn<AccionesCase>("c");
    const QStringList nada;
    // Among these rows a draft is the one state that offers Eliminar, and it needs the delete
    // permission for that.
    QTest::newRow("borrador") << AccionesCase{u"borrador"_s, true, true, {u"Editar"_s, u"Eliminar"_s, u"Activar"_s}};
    QTest::newRow("activo") << AccionesCase{u"activo"_s, true, true, {u"Editar"_s, u"Suspender"_s, u"Terminar"_s}};
    QTest::newRow("suspendido") << AccionesCase{u"suspendido"_s, true, true, {u"Editar"_s, u"Activar"_s, u"Terminar"_s}};
    // A terminated contract offers nothing, even with both permissions.
    QTest::newRow("terminado") << AccionesCase{u"terminado"_s, true, true, nada};
    // A state outside the known ones can still be edited, but has no change of state to offer.
    QTest::newRow("desconocido") << AccionesCase{u"en_revision"_s, true, true, {u"Editar"_s}};
    QTest::newRow("borrador_solo_eliminar") << AccionesCase{u"borrador"_s, false, true, {u"Eliminar"_s}};
    QTest::newRow("borrador_sin_eliminar") << AccionesCase{u"borrador"_s, true, false, {u"Editar"_s, u"Activar"_s}};
    // The delete permission adds nothing to an active contract, and without edit permission the
    // changes of state disappear too.
    QTest::newRow("activo_sin_editar") << AccionesCase{u"activo"_s, false, true, nada};
    QTest::newRow("suspendido_sin_permisos") << AccionesCase{u"suspendido"_s, false, false, nada};
}

void TestContratosTab::accionesPorEstadoYPermiso()
{
    QFETCH(AccionesCase, c);
    QCOMPARE(contratos::accionesDetalle(c.estado, c.editar, c.eliminar), c.botones);
}

void TestContratosTab::detalleDelContrato()
{
    // The days belong to credit sales and read 0 when missing. A record without tipo_venta reads
    // as Contado and shows its payment method, or a dash when it has none.
    const struct {
        Json c;
        QString cobro;
    } cobros[] = {
        {Json{{"tipo_venta", "Crédito"}, {"dias_credito", 30}}, u"COBRO PACTADO: Crédito · 30 días · sin factura electrónica"_s},
        {Json{{"tipo_venta", "Crédito"}}, u"COBRO PACTADO: Crédito · 0 días · sin factura electrónica"_s},
        {Json{{"metodo_pago", "Datáfono"}, {"facturar_electronicamente", true}},
         u"COBRO PACTADO: Contado · Datáfono · con factura electrónica"_s},
        {Json::object(), u"COBRO PACTADO: Contado · - · sin factura electrónica"_s},
    };
    for (const auto &k : cobros)
        QCOMPARE(contratos::cobroPactado(contratoDe(k.c)), k.cobro);

    state->read<AuthNotifier>().setState(sesionContratos());
    // A record with most keys left out, to bring up the fallbacks: no item name gives "Ítem", no
    // end date "indefinido", no periodicity and no cut day "- · corte día -". The line amount is
    // 2.5 x 1000 = 2500, shown as "$ 2.500".
    const Json c{{"estado", "en_revision"}, {"id_sede", 99}, {"fecha_inicio", "2026-02-01"}, {"notas", "   "},
                 {"detalles", Json::array({Json{{"tipo_item", "servicio"}, {"cantidad", 2.5}, {"precio_unitario", 1000}}})}};
    ContratoDetalleView vista(*state, contratoDe(c));
    QStringList textos = textosDe(&vista);
    // Paragraphs are a separate widget class, so their texts are added to the list before the
    // expected ones are looked up.
    for (TextoParrafo *p : vista.findChildren<TextoParrafo *>())
        textos << p->texto();
    for (const QString &t : {u"en_revision"_s, u"Sede: Sede Principal"_s, u"- · corte día -"_s,
                             u"Vigencia: 01/02/2026 → indefinido"_s, u"Sin próxima generación programada"_s, u"Ítem"_s,
                             u"x2,5"_s, u"$ 2.500"_s, u"Unitario: $ 1.000"_s, u"$ 0"_s})
        QVERIFY2(textos.contains(t), qPrintable(t));
    // Notes made of blanks count as none, so their heading is left out. The record names no
    // customer either, and the customer block is absent.
    QVERIFY(!textos.contains(u"NOTAS"_s));
    QVERIFY(!vista.findChild<QWidget *>(u"clienteContrato"_s));
}

// ---- The tab ------------------------------------------------------------------------------------

void TestContratosTab::cargaFigurasYBusqueda()
{
    // This reply wraps the list in "items" while other tests send a bare array; the tab must read
    // both shapes.
    server->on("GET", kRutaLista, ScriptedReply::json(200, Json{{"items", contratosDemo()}}));
    server->on("GET", kRutaRenovar, ScriptedReply::json(500, Json{{"error", "x"}}));
    ListaContratos *lista = abrir();
    QVERIFY(lista);
    QTRY_VERIFY(!lista->cargando());
    // The contracts first, then the renewals; the state is always asked for.
    QCOMPARE(cargas(), (QList<QByteArray>{"/api/contratos?estado=", "/api/contratos/por_renovar?dias=30"}));
    // Of the three contracts one is active and one suspended. The one without a state counts in
    // the total and in neither of the other two.
    QCOMPARE(kpi(lista, u"kpiTotalContratos"_s), u"3"_s);
    QCOMPARE(kpi(lista, u"kpiActivos"_s), u"1"_s);
    QCOMPARE(kpi(lista, u"kpiSuspendidos"_s), u"1"_s);
    // A failed renewal read shows a dash and no notice.
    QCOMPARE(kpi(lista, u"kpiPorRenovar"_s), u"—"_s);
    QVERIFY(!hijoVisible(lista, u"avisoRenovacion"_s));

    tabla::TablaLista *t = lista->tabla();
    QCOMPARE(t->filas(), 3);
    // Without a commercial code the id is shown. A missing next generation reads "Calculando…" for
    // the active contract and a dash for the one without a state, which is labelled a draft.
    QCOMPARE(t->celda(0, 0).texto, u"#12"_s);
    QCOMPARE(t->celda(0, 3).texto, u"Calculando…"_s);
    QCOMPARE(t->celda(2, 3).texto, u"-"_s);
    QCOMPARE(t->celda(2, 4).texto, u"Borrador"_s);
    // A suspended contract due yesterday is marked.
    QVERIFY(!t->celda(1, 3).icono.isNull());
    QCOMPARE(t->celda(1, 3).tono, &OrvaneColors::danger);
    QVERIFY(t->celda(0, 3).icono.isNull());

    // The search filters what was loaded: name in any case, a numeric identification by its digits.
    const int antes = cargas().size();
    QLineEdit *campo = lista->busqueda()->lineEdit();
    const auto buscar = [campo](const QString &texto) {
        // Inserting over the selection replaces the old text, so the terms do not pile up.
        campo->selectAll();
        campo->insert(texto);
    };
    // Blanks around the term and its upper case must not matter.
    buscar(u"  SANTA "_s);
    QTRY_COMPARE(t->filas(), 1);
    buscar(u"555111"_s);
    QTRY_COMPARE(t->celda(0, 0).texto, u"#12"_s);
    buscar(u"ctr-0014"_s);
    // Waits on the cell and not on the row count, because the previous search already left one
    // row.
    QTRY_COMPARE(t->celda(0, 0).texto, u"CTR-0014"_s);
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTRY_COMPARE(t->filas(), 3);
    QCOMPARE(cargas().size(), antes);
    // The figures count what was loaded, not what the search shows.
    QCOMPARE(kpi(lista, u"kpiTotalContratos"_s), u"3"_s);

    // A filter asks again; the renewals come with every load.
    server->on("GET", kRutaLista, ScriptedReply::json(200, Json::array({contratosDemo().at(1)})));
    server->on("GET", kRutaRenovar, ScriptedReply::json(200, Json{{"items", renovaciones(2)}}));
    lista->setFiltro(u"estado"_s, u"suspendido"_s);
    // Both conditions are needed: before the new load starts, cargando may still be false from the
    // last one, and the request count shows that the two new reads really went out.
    QTRY_VERIFY(!lista->cargando() && cargas().size() == antes + 2);
    QCOMPARE(cargas().mid(antes), (QList<QByteArray>{"/api/contratos?estado=suspendido", "/api/contratos/por_renovar?dias=30"}));
    // The answer now holds contract 13 alone, so the figures fall to 0 active, 1 suspended and 1
    // in total: they describe the filtered load.
    QCOMPARE(kpi(lista, u"kpiActivos"_s), u"0"_s);
    QCOMPARE(kpi(lista, u"kpiSuspendidos"_s), u"1"_s);
    QCOMPARE(kpi(lista, u"kpiTotalContratos"_s), u"1"_s);
    QCOMPARE(kpi(lista, u"kpiPorRenovar"_s), u"2"_s);
    QTRY_COMPARE(textoDe(lista, u"tituloRenovacion"_s), u"2 contratos vencen en los próximos 30 días"_s);

    // A refused contract read: the server's words, dashes on the contract figures only.
    server->on("GET", kRutaLista, ScriptedReply::json(500, Json{{"error", "x"}}));
    lista->recargar();
    // The two reads fail separately. The renewals still answer with two records, so their figure
    // stays 2 while the contract figures turn to dashes.
    QTRY_VERIFY(!lista->cargando() && lista->conError());
    QCOMPARE(textoDe(lista, u"tituloError"_s), u"El servidor no pudo procesar la solicitud"_s);
    QCOMPARE(kpi(lista, u"kpiTotalContratos"_s), u"—"_s);
    QCOMPARE(kpi(lista, u"kpiPorRenovar"_s), u"2"_s);
}

void TestContratosTab::soloLaCargaMasNueva()
{
    // The read of all states is slow; the filter chosen meanwhile answers first and stays.
    server->on("GET", kRutaLista, [](const RecordedRequest &r) {
        // An empty value in the query stands for all states, which is what the first load sends.
        if (r.rawQuery == "estado=")
            return ScriptedReply::json(200, contratosDemo(), 400);
        return ScriptedReply::json(200, Json::array({contratosDemo().at(1)}));
    });
    server->on("GET", kRutaRenovar, ScriptedReply::json(200, Json::array()));
    ListaContratos *lista = abrir();
    // The first read must have reached the server before the filter changes; otherwise there would
    // be no older answer left to arrive late.
    waitUntil([&] { return server->count("GET", kRutaLista) == 1; }, "the first load did not go out");
    lista->setFiltro(u"estado"_s, u"suspendido"_s);
    QTRY_VERIFY(!lista->cargando());
    // Checked here and again once the client is idle. If the late answer were taken, the table
    // would go from 1 row to the 3 of the full list.
    QCOMPARE(lista->tabla()->filas(), 1);
    QVERIFY(waitUntilClientIdle());  // the slow first read has answered and been dropped
    QCOMPARE(lista->tabla()->filas(), 1);
    QCOMPARE(lista->contratosCargados().size(), 1);
    QCOMPARE(kpi(lista, u"kpiTotalContratos"_s), u"1"_s);
}

void TestContratosTab::suspenderDesdeElDetalle()
{
    server->on("GET", kRutaLista, ScriptedReply::json(200, contratosDemo()));
    server->on("GET", kRutaRenovar, ScriptedReply::json(200, Json::array()));
    // The reply gives back the id without a state, so the state named in the toast cannot come
    // from it.
    server->on("POST", u"/api/contratos/12/estado"_s,
               ScriptedReply::json(200, Json{{"success", true}, {"contrato", Json{{"id_contrato", 12}}}}));
    // Edit without delete: an active contract offers edit, suspend and terminate.
    ListaContratos *lista = abrir(Json{{"CONTRATOS", Json::array({"ver", "editar"})}}, false);
    QTRY_VERIFY(!lista->cargando());
    abrirDetalle(lista, 0);
    QVERIFY(boton(window.get(), u"Suspender"_s));
    QVERIFY(boton(window.get(), u"Terminar"_s));
    QVERIFY(!boton(window.get(), u"Eliminar"_s));
    QVERIFY(textosDe(window.get()).contains(u"Contrato #12"_s));

    // "Cancelar" sends nothing.
    pulsar(boton(window.get(), u"Terminar"_s));
    // The confirmation has to settle before a press counts. Terminating is confirmed with "Sí,
    // terminar", suspending with "Confirmar".
    QTRY_VERIFY(botonAsentado(window.get(), u"Sí, terminar"_s));
    pulsar(boton(window.get(), u"Cancelar"_s));
    QTRY_VERIFY(!boton(window.get(), u"Sí, terminar"_s));
    QCOMPARE(server->count("POST", u"/api/contratos/12/estado"_s), 0);

    abrirDetalle(lista, 0);
    pulsar(boton(window.get(), u"Suspender"_s));
    QTRY_VERIFY(botonAsentado(window.get(), u"Confirmar"_s));
    // Counted just before the press, so that exactly one more list read proves the reload after
    // the change.
    const int antes = server->count("GET", kRutaLista);
    pulsar(boton(window.get(), u"Confirmar"_s));
    QVERIFY(esperarToast(u"Contrato marcado como suspendido"_s));
    QCOMPARE(server->requests("POST", u"/api/contratos/12/estado"_s).first().body, QByteArray("{\"estado\":\"suspendido\"}"));
    QTRY_COMPARE(server->count("GET", kRutaLista), antes + 1);

    // A refusal shows the server's words and keeps the list.
    server->on("POST", u"/api/contratos/13/estado"_s,
               ScriptedReply::json(409, Json{{"mensaje", "El período en curso ya se generó"}}));
    // Waits for that reload to finish, because the next step clicks a row of the table being
    // refilled.
    QTRY_VERIFY(!lista->cargando());
    // Row 1 is contract 13, suspended, so it offers Activar. The refusal comes straight after this
    // press, with no confirmation in between.
    abrirDetalle(lista, 1);
    pulsar(boton(window.get(), u"Activar"_s));
    QVERIFY(esperarToast(u"El período en curso ya se generó"_s));
    QVERIFY(ultimoToastEsError());
    QCOMPARE(server->count("GET", kRutaLista), antes + 1);
}

void TestContratosTab::editarUnContratoActivo()
{
    // The periodicity here is quarterly while the list says monthly. The form loads this fuller
    // record, with its customer id and lines, through a request of its own.
    const Json detalle{{"id_contrato", 12}, {"estado", "activo"}, {"id_cliente", 8}, {"nombre_cliente", "Clínica Santa Fe"},
                       {"periodicidad", "trimestral"}, {"fecha_inicio", "2025-01-01"},
                       {"detalles", Json::array({Json{{"tipo_item", "servicio"}, {"id_servicio", 6}, {"nombre", "Soporte"},
                                                      {"cantidad", 1}, {"precio_unitario", 350000}}})}};
    server->on("GET", kRutaLista, ScriptedReply::json(200, contratosDemo()));
    server->on("GET", kRutaRenovar, ScriptedReply::json(200, Json::array()));
    server->on("GET", u"/api/contratos/12"_s, ScriptedReply::json(200, detalle));
    ListaContratos *lista = abrir();
    QTRY_VERIFY(!lista->cargando());
    abrirDetalle(lista, 0);
    pulsar(boton(window.get(), u"Editar"_s));
    QTRY_VERIFY(hijoVisible(window.get(), u"confirmarEditarActivo"_s));
    QVERIFY(textosDe(window.get()).contains(u"Editar contrato activo"_s));
    // The contract is not read until the edit of an active one is confirmed.
    QCOMPARE(server->count("GET", u"/api/contratos/12"_s), 0);
    pulsar(botonAsentado(window.get(), u"Sí, editar"_s));

    // The list's parent is the tab, which shows either the list or the form. The form's pointer is
    // null while no form is open.
    auto *tab = qobject_cast<ContratosTab *>(lista->parentWidget());
    QTRY_VERIFY(tab->formulario() && tab->formulario()->isVisible());
    // An active contract opens the form in its restricted mode.
    QCOMPARE(tab->formulario()->modo(), ContratoFormScreen::Modo::soloVigencia);
    QVERIFY(!lista->isVisible());
    // The editor must have finished loading before it is left, so that leaving meets an unchanged
    // document and not a half-loaded one.
    waitUntil([&] { return !tab->formulario()->editor()->cargando(); }, "the form did not load");

    // Leaving unchanged asks nothing and shows the list again without a request.
    const int antes = server->count("GET", kRutaLista);
    // Runs the event loop until the coroutine ends, so a question to the user would keep the test
    // waiting here.
    QCoro::waitFor(tab->formulario()->editor()->confirmarSalir());
    QTRY_VERIFY(!tab->formulario() && lista->isVisible());
    QTest::qWait(50);  // a while in which no read may go out: nothing to wait for
    QCOMPARE(server->count("GET", kRutaLista), antes);
}

// Adds the class to the test registry. The moc include below is needed because the Q_OBJECT class
// is defined in a source file.
ORVANE_TEST(TestContratosTab)
#include "tst_contratos_tab.moc"
