// The customer search field as the selling screens use it, over real HTTP against the stand-in:
// one request 300 ms after the last keystroke, the floating panel with its rows and further
// pages, a failed search said by its kind and asked again, a failed further page said at the foot
// and asked again, the choice, the "register" footer that selects the customer it created, and
// the lookup of one customer by its identification.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/orvane_label.h"
#include "kit/search_dropdown.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/fallo_prueba.h"
#include "support/prueba_servicio.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kLista = u"/api/clientes/3"_s;

Json clientesDesde(int desde, int cuantos)
{
    Json l = Json::array();
    for (int i = 0; i < cuantos; ++i)
        l.push_back(Json{{"id_cliente", desde + i},
                         {"nombre", json::toStd(u"CLIENTE %1"_s.arg(desde + i))},
                         {"identificacion", json::toStd(QString::number(9000 + desde + i))}});
    return l;
}

// The page asked for, `paginas` in all, 20 customers each.
ScriptedReply paginaPedida(const RecordedRequest &r, const Json &paginas)
{
    const QUrlQuery q(QString::fromUtf8(r.rawQuery));
    const int page = q.queryItemValue(u"page"_s).toInt();
    return ScriptedReply::json(200, Json{{"clientes", clientesDesde(page * 100, 20)}, {"total_pages", paginas}});
}

} // namespace

class TestCampoBusquedaCliente : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void unaPeticionTrasLaPausa();
    void soloEspaciosNoBusca();
    void paginasAlDesplazar();
    void paginasEnTextoCuentanComoUna();
    void paginaFallidaAlPie_data();
    void paginaFallidaAlPie();
    void anchoDelPanel();
    void sinResultadosDentroDelPanel();
    void busquedaFallida_data();
    void busquedaFallida();
    void elegirLimpiaYCierra();
    void registrarNuevoLoSelecciona();
    void buscarClienteUnico();

private:
    ClienteSearchField *abrir();
    QList<RecordedRequest> busquedas() const { return server->requests("GET", kLista); }
    void escribir(const QString &texto);
    void desplazarAlFinal(ClienteSearchField *campo);

    ClienteSearchField *campo = nullptr;
    QList<Json> elegidos;
};

void TestCampoBusquedaCliente::init()
{
    prepararEntorno({.token = u"tok-demo"_s, .ventana = {1024, 720}});
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = 3, .usuario = 1}));
    elegidos.clear();
}

void TestCampoBusquedaCliente::cleanup()
{
    soltarEntorno();
}

ClienteSearchField *TestCampoBusquedaCliente::abrir()
{
    // A page under the window, as in the shell: the panel floats on it.
    auto *pagina = new QWidget(window.get());
    pagina->setGeometry(window->rect());
    campo = new ClienteSearchField(*state, [this](const Json &c) { elegidos << c; },
                                   u"Buscar por nombre o identificación..."_s, pagina);
    campo->setGeometry(540, 40, 360, 60);
    window->show();
    return campo;
}

void TestCampoBusquedaCliente::escribir(const QString &texto)
{
    QTest::keyClicks(campo->campo()->lineEdit(), texto);
}

void TestCampoBusquedaCliente::desplazarAlFinal(ClienteSearchField *c)
{
    QScrollBar *barra = c->panel()->scrollArea()->verticalScrollBar();
    waitUntil([&] { return barra->maximum() > 0; }, "the results do not scroll");
    barra->setValue(barra->maximum());
}

void TestCampoBusquedaCliente::unaPeticionTrasLaPausa()
{
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"clientes", clientesDesde(1, 2)}, {"total_pages", 1}}));
    abrir();
    QElapsedTimer reloj;
    escribir(u" an"_s);
    reloj.start();
    QTest::qWait(150);  // the typist's pause, shorter than the wait before a search
    escribir(u"a"_s);
    reloj.restart();
    waitUntil([&] { return busquedas().size() == 1; }, "no search was sent");
    QVERIFY(reloj.elapsed() >= 290);
    // The text as typed, the leading blank included.
    QCOMPARE(busquedas().first().rawQuery, "page=1&limit=20&search=+ana&estado=ACTIVOS");
    waitUntil([&] { return campo->panel() != nullptr; }, "the panel does not show");
    QCOMPARE(campo->panel()->itemCount(), 2);
    QTest::qWait(400);  // longer than the wait: no second search may follow
    QCOMPARE(busquedas().size(), 1);
    QVERIFY(!campo->hayMasPaginas());
}

void TestCampoBusquedaCliente::soloEspaciosNoBusca()
{
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"clientes", clientesDesde(1, 1)}}));
    abrir();
    escribir(u"ab"_s);
    waitUntil([&] { return campo->panel() != nullptr; }, "the panel does not show");
    campo->campo()->lineEdit()->selectAll();
    QTest::keyClick(campo->campo()->lineEdit(), Qt::Key_Backspace);
    escribir(u"   "_s);
    waitUntil([&] { return campo->panel() == nullptr; }, "the panel stays open");
    QTest::qWait(100);  // a while in which blanks may send nothing: nothing to wait for
    QCOMPARE(busquedas().size(), 1);

    // An unreachable server is not "no results": the search says it failed.
    ServicioEnPrueba::sinServidor();
    escribir(u"x"_s);
    waitUntil([&] { return campo->panel() != nullptr; }, "the panel does not show");
    QVERIFY(!campo->panel()->showsEmptyText());
    QVERIFY(campo->panel()->showsFallo());
}

void TestCampoBusquedaCliente::paginasAlDesplazar()
{
    server->on("GET", kLista, [](const RecordedRequest &r) { return paginaPedida(r, 3); });
    abrir();
    escribir(u"cli"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 20; }, "page 1 is not shown");
    QVERIFY(campo->hayMasPaginas());
    desplazarAlFinal(campo);
    waitUntil([&] { return campo->clientes().size() == 40 && !campo->cargandoMas(); }, "page 2 is not appended");
    // The list keeps its height with the rows the page brought (it fell to a few pixels).
    QCOMPARE(campo->panel()->scrollArea()->height(), 240);
    desplazarAlFinal(campo);
    waitUntil([&] { return campo->clientes().size() == 60 && !campo->cargandoMas(); }, "page 3 is not appended");
    QVERIFY(!campo->hayMasPaginas());
    desplazarAlFinal(campo);
    QTest::qWait(100);  // past the last page the end asks nothing: nothing to wait for
    QCOMPARE(busquedas().size(), 3);
    QVERIFY(busquedas()[1].rawQuery.startsWith("page=2&limit=20&search=cli&"));
    QVERIFY(busquedas()[2].rawQuery.startsWith("page=3&"));
    QCOMPARE(json::integer(campo->clientes().at(20), "id_cliente"), 200);
}

void TestCampoBusquedaCliente::paginasEnTextoCuentanComoUna()
{
    server->on("GET", kLista, [](const RecordedRequest &r) { return paginaPedida(r, "3"); });
    abrir();
    escribir(u"cli"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 20; }, "page 1 is not shown");
    QVERIFY(!campo->hayMasPaginas());
    desplazarAlFinal(campo);
    QTest::qWait(100);  // a single page: the end asks nothing, nothing to wait for
    QCOMPARE(busquedas().size(), 1);
}

void TestCampoBusquedaCliente::paginaFallidaAlPie_data()
{
    // How the page fails.
    QTest::addColumn<FalloPrueba>("fallo");
    QTest::newRow("500") << FalloPrueba::delServidor();
    QTest::newRow("sin_lista") << FalloPrueba::ilegible(R"({"clientes":null,"total_pages":3})");
    QTest::newRow("sin_respuesta") << FalloPrueba::sinRespuesta();
}

// A further page that failed is said at the foot of the rows, and paging does not stop there:
// its "Reintentar" asks that same page again, and the pages after it follow.
void TestCampoBusquedaCliente::paginaFallidaAlPie()
{
    QFETCH(FalloPrueba, fallo);
    auto fallaLaSegunda = std::make_shared<bool>(true);
    server->on("GET", kLista, [=](const RecordedRequest &r) {
        if (*fallaLaSegunda && r.rawQuery.startsWith("page=2&"))
            return fallo.respuesta();
        return paginaPedida(r, 3);
    });
    abrir();
    escribir(u"cli"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 20; }, "page 1 is not shown");
    desplazarAlFinal(campo);
    waitUntil([&] { return campo->panel()->showsFalloPagina() && !textoDe(campo->panel(), u"tituloError"_s).isEmpty(); },
              "the failed page at the foot");
    QVERIFY(campo->falloPagina().has_value());
    QCOMPARE(campo->panel()->itemCount(), 20);
    QCOMPARE(textoDe(campo->panel(), u"tituloError"_s), u"No se pudieron cargar más resultados"_s);
    QCOMPARE(textoDe(campo->panel(), u"ayudaError"_s), fallo.ayuda);
    QVERIFY(campo->hayMasPaginas());
    QCOMPARE(campo->pagina(), 1);
    // (A dropped connection is asked twice by the network layer itself.)
    const int pedidas = busquedas().size();

    // Scrolling asks nothing more: the page is asked again only when the user says so.
    QScrollBar *barra = campo->panel()->scrollArea()->verticalScrollBar();
    barra->setValue(0);
    desplazarAlFinal(campo);
    QTest::qWait(100);  // a while in which nothing may be asked: nothing to wait for
    QCOMPARE(busquedas().size(), pedidas);

    *fallaLaSegunda = false;
    pulsar(hijoVisible<AppButton>(campo->panel(), u"reintentarPaginaBusquedaCliente"_s));
    waitUntil([&] { return campo->clientes().size() == 40 && !campo->cargandoMas(); }, "page 2 is not appended");
    QVERIFY(busquedas().last().rawQuery.startsWith("page=2&limit=20&search=cli&"));
    QVERIFY(!campo->panel()->showsFalloPagina());
    QCOMPARE(json::integer(campo->clientes().at(20), "id_cliente"), 200);
    waitUntil([&] { return barra->maximum() > barra->value(); }, "page 2's rows do not lengthen the list");
    desplazarAlFinal(campo);
    waitUntil([&] { return campo->clientes().size() == 60 && !campo->cargandoMas(); }, "page 3 is not appended");
    QVERIFY(!campo->hayMasPaginas());
    if (qEnvironmentVariableIsSet("ORVANE_CAPTURAS_DIR") && fallo.estado == 500) {
        // To look at the foot's failure: ORVANE_CAPTURAS_DIR=/tmp/x build/bin/tst_customers tst_campo_busqueda_cliente
        *fallaLaSegunda = true;
        escribir(u"x"_s);
        waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 20 && campo->pagina() == 1; }, "a new search");
        desplazarAlFinal(campo);
        waitUntil([&] { return campo->panel()->showsFalloPagina(); }, "page 2 fails again");
        desplazarAlFinal(campo);
        capturar(window.get(), u"busqueda_cliente_pagina_fallida"_s);
    }
}

void TestCampoBusquedaCliente::anchoDelPanel()
{
    QCOMPARE(ClienteSearchField::anchoPanel(300), 276);
    QCOMPARE(ClienteSearchField::anchoPanel(1280), 420);
    QCOMPARE(ClienteSearchField::anchoPanel(10), 0);

    // The panel hangs from the input's right edge, 8 px below it, and never reaches past the
    // input's left edge (it overhung a dialog holding a 360 px field by 60 px).
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"clientes", clientesDesde(1, 1)}}));
    abrir();
    escribir(u"a"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->isVisible(); }, "the panel does not show");
    QWidget *caja = reinterpret_cast<QWidget *>(campo->campo()->box());
    const QPoint esquina = caja->mapTo(window.get(), QPoint(caja->width(), caja->height()));
    const QRect panel(campo->panel()->mapTo(window.get(), QPoint(0, 0)), campo->panel()->size());
    QCOMPARE(panel.width(), caja->width());
    QCOMPARE(panel.right() + 1, esquina.x());
    QCOMPARE(panel.left(), caja->mapTo(window.get(), QPoint(0, 0)).x());
    QCOMPARE(panel.top(), esquina.y() + 8);
}

// No customer found: the text sits inside the panel, whole.
void TestCampoBusquedaCliente::sinResultadosDentroDelPanel()
{
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"clientes", Json::array()}}));
    // The window carries a style sheet, as the program's does.
    window->setStyleSheet(u"QAbstractScrollArea { border: none; }"_s);
    abrir();
    escribir(u"zzz"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->isVisible(); }, "the panel does not show");
    QVERIFY(campo->panel()->showsEmptyText());
    OrvaneLabel *vacio = nullptr;
    for (auto *l : campo->panel()->findChildren<OrvaneLabel *>())
        if (l->text() == u"No se encontraron resultados"_s)
            vacio = l;
    QVERIFY(vacio);
    QTRY_VERIFY(vacio->isVisible());
    const QRect enPanel(vacio->mapTo(campo->panel(), QPoint(0, 0)), vacio->size());
    QVERIFY2(campo->panel()->rect().contains(enPanel),
             qPrintable(u"%1,%2 %3x%4 in %5x%6"_s.arg(enPanel.x()).arg(enPanel.y()).arg(enPanel.width())
                            .arg(enPanel.height()).arg(campo->panel()->width()).arg(campo->panel()->height())));
    QVERIFY(vacio->height() >= vacio->heightForWidth(vacio->width()));
    // With its room around it, not on the panel's edge.
    QVERIFY2(enPanel.top() >= 16 && enPanel.left() >= 16,
             qPrintable(u"%1,%2"_s.arg(enPanel.left()).arg(enPanel.top())));
}

void TestCampoBusquedaCliente::busquedaFallida_data()
{
    QTest::addColumn<FalloPrueba>("fallo");
    QTest::newRow("500") << FalloPrueba::delServidor();
    QTest::newRow("404") << FalloPrueba::delServidor(404, R"({"error":"No encontrado"})");
    QTest::newRow("texto") << FalloPrueba::ilegible("<html>mantenimiento</html>");
    QTest::newRow("sin_lista") << FalloPrueba::ilegible(R"({"clientes":"ninguno"})");
    QTest::newRow("sin_respuesta") << FalloPrueba::sinRespuesta();
}

// A failed search is never "No se encontraron resultados" (a customer that exists would be
// registered again), and nothing of it is kept: the same text typed again asks again, and so
// does "Reintentar".
void TestCampoBusquedaCliente::busquedaFallida()
{
    QFETCH(FalloPrueba, fallo);
    server->on("GET", kLista, fallo.respuesta());
    abrir();
    escribir(u"ana"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->isVisible(); }, "the panel does not show");
    QVERIFY(campo->panel()->showsFallo());
    QVERIFY(!campo->panel()->showsEmptyText());
    QCOMPARE(textoDe(campo->panel(), u"tituloError"_s), u"No se pudo buscar"_s);
    QCOMPARE(textoDe(campo->panel(), u"ayudaError"_s), fallo.ayuda);
    // (A dropped connection is asked twice by the network layer itself.)
    const int pedidas = busquedas().size();

    // The same text typed again asks again.
    campo->campo()->lineEdit()->selectAll();
    escribir(u"ana"_s);
    waitUntil([&] { return busquedas().size() > pedidas && campo->panel() && campo->panel()->showsFallo(); },
              "the same text was not asked again");
    QCOMPARE(busquedas().last().rawQuery, "page=1&limit=20&search=ana&estado=ACTIVOS");
    waitUntilClientIdle();
    QVERIFY(campo->panel()->showsFallo());

    // "Reintentar", once the service is back, gives the customers.
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"clientes", clientesDesde(1, 2)}, {"total_pages", 1}}));
    const int antes = busquedas().size();
    pulsar(hijoVisible<AppButton>(campo->panel(), u"reintentarBusquedaCliente"_s));
    waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 2; }, "the customers do not show");
    QCOMPARE(busquedas().size(), antes + 1);
    QCOMPARE(busquedas().last().rawQuery, "page=1&limit=20&search=ana&estado=ACTIVOS");
    QVERIFY(!campo->panel()->showsFallo());
}

void TestCampoBusquedaCliente::elegirLimpiaYCierra()
{
    server->on("GET", kLista, ScriptedReply::json(200, Json{{"clientes", clientesDesde(1, 3)}}));
    abrir();
    escribir(u"cli"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 3; }, "the rows are not shown");
    auto *fila = qobject_cast<AppSearchResultTile *>(campo->panel()->item(1));
    QVERIFY(fila);
    // To look at the panel: ORVANE_CAPTURAS_DIR=/tmp/x build/bin/tst_customers tst_campo_busqueda_cliente
    if (const QString dir = qEnvironmentVariable("ORVANE_CAPTURAS_DIR"); !dir.isEmpty())
        QVERIFY(window->grab().save(QDir(dir).filePath(u"campo_busqueda_cliente.png"_s)));
    QTest::mouseClick(reinterpret_cast<QWidget *>(fila->pressable()), Qt::LeftButton);
    QCOMPARE(elegidos.size(), 1);
    QCOMPARE(json::integer(elegidos.first(), "id_cliente"), 2);
    QVERIFY(campo->campo()->text().isEmpty());
    QVERIFY(!campo->panel());
    QTest::qWait(400);  // longer than the wait: the choice starts no search
    QCOMPARE(busquedas().size(), 1);

    // Typing again searches anew from page 1.
    escribir(u"x"_s);
    waitUntil([&] { return busquedas().size() == 2; }, "no new search");
    QVERIFY(busquedas().last().rawQuery.startsWith("page=1&limit=20&search=x&"));
}

void TestCampoBusquedaCliente::registrarNuevoLoSelecciona()
{
    server->on("GET", kLista, [](const RecordedRequest &r) {
        if (r.rawQuery.contains("limit=5"))
            return ScriptedReply::json(200, Json{{"clientes", Json::array({Json{{"id_cliente", 77},
                                                                                {"nombre", "NUEVA SAS"},
                                                                                {"identificacion", "900100"}}})}});
        return ScriptedReply::json(200, Json{{"clientes", Json::array()}});
    });
    server->on("POST", u"/api/clientes/"_s, ScriptedReply::json(201, Json{{"message", "Cliente creado"}}));
    abrir();
    escribir(u"nueva"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->showsEmptyText(); }, "the empty panel does not show");
    auto *pie = campo->panel()->findChild<AppSearchFooterButton *>();
    QVERIFY(pie);
    QTest::mouseClick(reinterpret_cast<QWidget *>(pie->button()), Qt::LeftButton);
    QVERIFY(!campo->panel());
    QWidget *dialogo = nullptr;
    waitUntil([&] { return (dialogo = window->findChild<QWidget *>(u"clienteModal"_s)) != nullptr; }, "no dialog");
    const std::pair<const char *, QString> textos[] = {{"identificacion", u"900100"_s}, {"nombre", u"Nueva sas"_s},
                                                       {"telefono", u"3001234567"_s}, {"email", u"a@b.co"_s}};
    for (const auto &[nombre, texto] : textos)
        QTest::keyClicks(dialogo->findChild<AppTextField *>(QString::fromLatin1(nombre))->lineEdit(), texto);
    QTest::mouseClick(dialogo->parentWidget()->window()->findChild<AppButton *>(u"guardarCliente"_s), Qt::LeftButton);
    waitUntil([&] { return elegidos.size() == 1; }, "the new customer is not selected");
    QCOMPARE(json::integer(elegidos.first(), "id_cliente"), 77);
    QCOMPARE(busquedas().last().rawQuery, "page=1&limit=5&search=900100&estado=ACTIVOS");
}

void TestCampoBusquedaCliente::buscarClienteUnico()
{
    server->on("GET", kLista, [](const RecordedRequest &r) {
        if (r.rawQuery.contains("search=nada"))
            return ScriptedReply::json(200, Json{{"clientes", Json::array()}});
        return ScriptedReply::json(200, Json{{"clientes", clientesDesde(5, 2)}});
    });
    const auto primero = awaitTask(ClienteSearchField::buscarClienteUnico(*state, u"9005"_s));
    QVERIFY(primero);
    QCOMPARE(json::integer(*primero, "id_cliente"), 5);
    QCOMPARE(busquedas().last().rawQuery, "page=1&limit=5&search=9005&estado=ACTIVOS");
    QVERIFY(!awaitTask(ClienteSearchField::buscarClienteUnico(*state, u"nada"_s)));
    state->read<AuthNotifier>().setState(std::nullopt);
    const int antes = busquedas().size();
    QVERIFY(!awaitTask(ClienteSearchField::buscarClienteUnico(*state, u"9005"_s)));
    QCOMPARE(busquedas().size(), antes);
}

ORVANE_TEST(TestCampoBusquedaCliente)
#include "tst_campo_busqueda_cliente.moc"
