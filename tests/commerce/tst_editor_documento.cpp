// The document editor frame as a user meets it, over real HTTP against the stand-in: the whole
// catalogue paged on the client, the 300 ms wait of the search, Enter looking the code up, the
// withholding picker, the rebuilt lines of a saved document and the question before leaving.
#include "commerce/config_service.h"
#include "commerce/catalogo_provider.h"
#include "commerce/catalogo_pos_provider.h"
#include "commerce/editor_documento.h"
#include "commerce/fuente_catalogo.h"
#include "commerce/linea_documento_modal.h"
#include "commerce/selector_retencion.h"
#include "core/api_client.h"
#include "core/api_config.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/token_service.h"
#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/paginador_compacto.h"
#include "kit/search_dropdown.h"
#include "orders/orden_servicio_form_screen.h"
#include "quotes/cotizaciones_screen.h"
#include "support/buscar.h"
#include "support/await.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

Json sesionEditor()
{
    return sesionPrueba({.rol = "Administrador",
                         .nombreNegocio = "Ferretería El Tornillo",
                         .modo = "comercio_servicios",
                         .admin = true,
                         .secciones = {"INICIO", "ORDENES_SERVICIO"}});
}

Json producto(int id, const QString &nombre)
{
    return Json{{"tipo_item", "producto"}, {"id_producto", id}, {"nombre", json::toStd(nombre)},
                {"referencia", json::toStd(u"REF-"_s + QString::number(id))}, {"precio_venta", 1190},
                {"iva_rate", 0.19}, {"unidad_medida", "Unidad"}};
}

Json catalogoDe(int n)
{
    Json items = Json::array();
    for (int i = 1; i <= n; ++i)
        items.push_back(producto(i, u"Artículo %1"_s.arg(i, 3, 10, QChar(u'0'))));
    return items;
}

const Json kRetenciones = Json::parse(R"({"uvt": 49799, "iva_rate": 0.19, "conceptos": [
    {"codigo": "servicios_generales", "nombre": "Servicios generales"},
    {"codigo": "honorarios", "nombre": "Honorarios y comisiones"}]})");

const QString kCodigo = u"7701234567890"_s;

// The search of a catalogue request ("" without one).
QString busquedaDe(const RecordedRequest &r)
{
    return QUrlQuery(QString::fromUtf8(r.rawQuery)).queryItemValue(u"search"_s, QUrl::FullyDecoded);
}

int filasVisibles(QWidget *root)
{
    int n = 0;
    for (QWidget *w : root->findChildren<QWidget *>(u"filaCatalogo"_s))
        n += w->isVisibleTo(root) ? 1 : 0;
    return n;
}

} // namespace

struct PaginaClienteCase {
    int items;
    bool paginador;
    QString total;
    QString pagina;
    int filas;
};
Q_DECLARE_METATYPE(PaginaClienteCase)

class TestEditorDocumento : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void documentoNuevo();
    void paginaEnElCliente_data();
    void paginaEnElCliente();
    void buscaTrasLaEsperaDelUltimoCaracter();
    void enterBuscaElCodigoDeBarras();
    void retencionSugeridaYElegida();
    void edicionReconstruyeLasLineas();
    void descartarSoloTrasUnCambio();
    void descartarCotizacionDiceQuePierde();
    void cotizacionBuscaUnaVezTrasLaEspera();
    void cotizacionEscaneoPorEnter();
    void cotizacionConsultaLentaTrasCoincidencia();
    void cotizacionErrorVacioYProductoNuevo();

private:
    EditorDocumento *abrir(OpcionesEditorDocumento o, std::optional<Json> documento = std::nullopt);
    EditorDocumento *abrirCotizacion(int retrasoBusquedaMs = 0);
    QList<RecordedRequest> busquedas() const { return server->requests("GET", u"/api/catalogo/5"_s); }

    int salidas = 0;
};

void TestEditorDocumento::init()
{
    prepararEntorno({.ventana = {1280, 860}});
    server->on("GET", u"/api/config/retenciones"_s, ScriptedReply::json(200, kRetenciones));
    server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, catalogoDe(3)));
    state->read<AuthNotifier>().setState(sesionEditor());
    salidas = 0;
}

void TestEditorDocumento::cleanup()
{
    soltarEntorno();
}

// The quote editor's catalogue: the server pages it, and a search for the demo code names the
// drill as its barcode match.
EditorDocumento *TestEditorDocumento::abrirCotizacion(int retrasoBusquedaMs)
{
    const Json taladro = producto(12, u"Taladro percutor"_s);
    server->on("GET", u"/api/catalogo/5"_s, [taladro, retrasoBusquedaMs](const RecordedRequest &r) {
        const bool codigo = busquedaDe(r) == kCodigo;
        const bool nada = busquedaDe(r) == u"zzz"_s;
        Json pagina{{"items", codigo ? Json::array({taladro}) : nada ? Json::array() : catalogoDe(3)},
                    {"total", codigo ? 1 : nada ? 0 : 3},
                    {"page", 1},
                    {"per_page", 30},
                    {"total_pages", 1},
                    {"coincidencia_barras", codigo ? taladro : Json()}};
        return ScriptedReply::json(200, pagina, codigo ? retrasoBusquedaMs : 0);
    });
    auto *editor = new EditorDocumento(*state, new CatalogoPaginadoServidor(*state), opcionesEditorCotizacion(false, false), std::nullopt,
                                       window.get());
    editor->resize(window->size());
    window->show();
    awaitTask(editor->cargarDatos());
    server->clearRequests();
    return editor;
}

EditorDocumento *TestEditorDocumento::abrir(OpcionesEditorDocumento o, std::optional<Json> documento)
{
    auto *editor = new EditorDocumento(*state, new CatalogoPaginadoCliente(*state), std::move(o), std::move(documento),
                                       window.get());
    editor->setOnSalir([this] { ++salidas; });
    editor->resize(window->size());
    window->show();
    awaitTask(editor->cargarDatos());
    return editor;
}

// A new document: both panes, the empty-cart hint, "Sin retención" and the save buttons off until
// a line is added. With ORVANE_CAPTURAS_DIR set, the frame is also written there as a picture.
void TestEditorDocumento::documentoNuevo()
{
    server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, catalogoDe(61)));
    EditorDocumento *editor = abrir(opcionesEditorOrden(false));
    int guardados = 0;
    editor->setAccionesGuardar({AccionGuardar{u"Guardar orden"_s, true, [&guardados]() -> QCoro::Task<> {
                                                  ++guardados;
                                                  co_return;
                                              }}});
    AppButton *guardar = editor->botonesGuardar().first();
    QVERIFY(editor->findChild<QWidget *>(u"panelCatalogo"_s)->isVisibleTo(editor));
    QVERIFY(editor->findChild<QWidget *>(u"panelDocumento"_s)->isVisibleTo(editor));
    QCOMPARE(editor->findChild<QWidget *>(u"panelDocumento"_s)->width(), 440);
    QVERIFY(editor->pistaCarritoVacio()->isVisibleTo(editor));
    QCOMPARE(editor->pistaCarritoVacio()->findChild<OrvaneLabel *>()->text(),
             u"Agrega productos o servicios del catálogo para armar la orden."_s);
    QCOMPARE(editor->selectorRetencion()->desplegable()->shownText(), u"Sin retención"_s);
    QCOMPARE(editor->textoTotal()->text(), u"$ 0"_s);
    QVERIFY(guardar->isDisabled());
    QTest::mouseClick(guardar, Qt::LeftButton);
    QCOMPARE(guardados, 0);
    QVERIFY(!editor->avisoCerrada()->isVisibleTo(editor));

    if (const QByteArray dir = qgetenv("ORVANE_CAPTURAS_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();  // the pending layouts first: the grab shows what is shown
        QVERIFY(editor->grab().save(QString::fromLocal8Bit(dir) + u"/editor_documento_vacio.png"_s));
    }

    editor->setCarrito({Json{{"id_producto", 1}, {"nombre", "Artículo 001"}, {"precio_unitario", 1190},
                             {"cantidad", 2}, {"total_linea", 2380}, {"iva_rate", 0.19}}});
    QVERIFY(!guardar->isDisabled());
    QTest::mouseClick(guardar, Qt::LeftButton);
    QCOMPARE(guardados, 1);
    QVERIFY(!editor->pistaCarritoVacio()->isVisibleTo(editor));
    QCOMPARE(editor->textoSubtotal()->text(), u"$ 2.000"_s);
    QCOMPARE(editor->textoIva()->text(), u"$ 380"_s);
    QCOMPARE(editor->textoTotal()->text(), u"$ 2.380"_s);
}

void TestEditorDocumento::paginaEnElCliente_data()
{
    QTest::addColumn<PaginaClienteCase>("c");
    QTest::newRow("61_en_3_paginas") << PaginaClienteCase{61, true, u"61 resultados"_s, u"1 / 3"_s, 30};
    QTest::newRow("30_sin_paginador") << PaginaClienteCase{30, false, u"30 resultados"_s, u"1 / 1"_s, 30};
    QTest::newRow("1_resultado") << PaginaClienteCase{1, false, u"1 resultado"_s, u"1 / 1"_s, 1};
}

void TestEditorDocumento::paginaEnElCliente()
{
    QFETCH(PaginaClienteCase, c);
    server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, catalogoDe(c.items)));
    EditorDocumento *editor = abrir(opcionesEditorOrden(false));
    QVERIFY(!editor->cargando());
    PaginadorCompacto *p = editor->paginador();
    QCOMPARE(p->isVisibleTo(editor), c.paginador);
    QCOMPARE(p->resultados()->text(), c.total);
    QCOMPARE(p->paginas()->text(), c.pagina);
    QCOMPARE(filasVisibles(editor), c.filas);
    if (!c.paginador)
        return;

    // The previous arrow leads nowhere on the first page; the next one turns to page 2, then 3,
    // which holds the one item left over.
    QTest::mouseClick(p->anterior(), Qt::LeftButton);
    QCOMPARE(p->paginas()->text(), u"1 / 3"_s);
    QTest::mouseClick(p->siguiente(), Qt::LeftButton);
    QCOMPARE(p->paginas()->text(), u"2 / 3"_s);
    QTest::mouseClick(p->siguiente(), Qt::LeftButton);
    QCOMPARE(p->paginas()->text(), u"3 / 3"_s);
    waitUntil([&] { return filasVisibles(editor) == 1; }, "page 3 holds one row");
    QTest::mouseClick(p->siguiente(), Qt::LeftButton);
    QCOMPARE(p->paginas()->text(), u"3 / 3"_s);

    // A search goes back to page 1 of what it finds.
    QTest::keyClicks(editor->buscador()->lineEdit(), u"culo 04"_s);
    waitUntil([&] { return !editor->esperaBusquedaPendiente(); }, "the search waits");
    QCOMPARE(p->resultados()->text(), u"10 resultados"_s);
    QVERIFY(!p->isVisibleTo(editor));
    waitUntil([&] { return filasVisibles(editor) == 10; }, "ten rows found");
}

void TestEditorDocumento::buscaTrasLaEsperaDelUltimoCaracter()
{
    EditorDocumento *editor = abrir(opcionesEditorOrden(false));
    auto &filtro = state->read<FiltroBusquedaCatalogoNotifier>();
    QStringList buscados;
    connect(&filtro, &Provider::changed, this, [&] { buscados << filtro.state(); });

    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimo = 0;
    for (const QChar ch : u"tal"_s) {
        QTest::qWait(100);  // the typist's pace, each pause shorter than the wait before a search
        QTest::keyClick(editor->buscador()->lineEdit(), ch.toLatin1());
        ultimo = reloj.elapsed();
    }
    QVERIFY(buscados.isEmpty());
    waitUntil([&] { return !buscados.isEmpty(); }, "no search after the wait");
    // One search, for the whole text, no sooner than 300 ms after the last key.
    QVERIFY2(reloj.elapsed() - ultimo >= 300, qPrintable(QString::number(reloj.elapsed() - ultimo)));
    QTest::qWait(400);  // longer than the wait: no second search may follow
    QCOMPARE(buscados, QStringList{u"tal"_s});
}

void TestEditorDocumento::enterBuscaElCodigoDeBarras()
{
    const Json taladro = producto(12, u"Taladro percutor"_s);
    server->on("GET", u"/api/productos/barcode/5"_s, ScriptedReply::json(404, Json{{"message", "No encontrado"}}));
    EditorDocumento *editor = abrir(opcionesEditorOrden(false));
    auto &filtro = state->read<FiltroBusquedaCatalogoNotifier>();

    // A name is no code: nothing shows, and its search still goes out.
    QTest::keyClicks(editor->buscador()->lineEdit(), u"taladro"_s);
    QTest::keyClick(editor->buscador()->lineEdit(), Qt::Key_Return);
    QVERIFY(!editor->esperaBusquedaPendiente());
    waitUntil([&] { return filtro.state() == u"taladro"_s; }, "the search of the name");
    auto consultas = server->requests("GET", u"/api/productos/barcode/5"_s);
    QCOMPARE(consultas.size(), 1);
    QCOMPARE(consultas.first().rawQuery, QByteArray("codigo=taladro"));
    QCOMPARE(editor->buscador()->text(), u"taladro"_s);

    // A code: Enter within the wait cancels the search; the product found empties the field
    // and the filter.
    server->clearRequests();
    server->on("GET", u"/api/productos/barcode/5"_s, ScriptedReply::json(200, taladro, 150));
    editor->buscador()->setText(QString());
    QTest::keyClicks(editor->buscador()->lineEdit(), u"7701234567890"_s);
    QTest::keyClick(editor->buscador()->lineEdit(), Qt::Key_Return);
    QVERIFY(!editor->esperaBusquedaPendiente());
    waitUntil([&] { return editor->buscador()->text().isEmpty(); }, "the code stays in the field");
    QCOMPARE(filtro.state(), QString());
    // ... and opens the line editor on the product.
    LineaDocumentoModal *dialogo = nullptr;
    waitUntil([&] { return (dialogo = window->findChild<LineaDocumentoModal *>()) != nullptr; }, "no line editor");
    QCOMPARE(AppModal::of(dialogo)->options().subtitle, u"Taladro percutor"_s);
    consultas = server->requests("GET", u"/api/productos/barcode/5"_s);
    QCOMPARE(consultas.size(), 1);
    QCOMPARE(consultas.first().rawQuery, QByteArray("codigo=7701234567890"));
    QTest::qWait(400);  // longer than the wait: the scanned code starts no search
    QCOMPARE(filtro.state(), QString());

    // Blank: nothing is asked.
    server->clearRequests();
    QTest::keyClicks(editor->buscador()->lineEdit(), u"   "_s);
    QTest::keyClick(editor->buscador()->lineEdit(), Qt::Key_Return);
    QTest::qWait(50);  // a while in which blanks may ask nothing: nothing to wait for
    QVERIFY(server->requests("GET", u"/api/productos/barcode/5"_s).isEmpty());
}

void TestEditorDocumento::retencionSugeridaYElegida()
{
    Json catalogo = catalogoDe(2);
    catalogo.push_back(Json{{"tipo_item", "servicio"}, {"id_servicio", 7}, {"nombre", "Mantenimiento preventivo"},
                            {"codigo_comercial", "SRV-7"}, {"precio_venta", 90000}, {"iva_rate", 0.19},
                            {"concepto_retencion_default", "servicios_generales"}});
    server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, catalogo));
    EditorDocumento *editor = abrir(opcionesEditorOrden(false));
    AppDropdownField *campo = editor->selectorRetencion()->desplegable();
    QVERIFY(campo);
    QCOMPARE(campo->items().size(), 3);
    QCOMPARE(campo->shownText(), u"Sin retención"_s);

    // A tap on the service's row opens the line editor with the order's texts; the line it
    // returns goes into the cart, and the service's concept is suggested.
    waitUntil([&] { return filasVisibles(editor) == 3; }, "three rows");
    QWidget *filaServicio = editor->findChildren<QWidget *>(u"filaCatalogo"_s).last();
    QCOMPARE(filaServicio->findChild<OrvaneLabel *>(u"detalleItem"_s)->text(), u"COD: SRV-7  ·  Servicio"_s);
    QTest::mouseClick(filaServicio, Qt::LeftButton);
    LineaDocumentoModal *dialogo = nullptr;
    waitUntil([&] { return (dialogo = window->findChild<LineaDocumentoModal *>()) != nullptr; }, "no line editor");
    QCOMPARE(dialogo->titulo(), u"Agregar a la orden"_s);
    QTest::mouseClick(dialogo->botonConfirmar(), Qt::LeftButton);
    waitUntil([&] { return editor->carrito().size() == 1; }, "the line is not added");
    QCOMPARE(editor->concepto(), std::optional<QString>(u"servicios_generales"_s));
    QCOMPARE(campo->shownText(), u"Servicios generales"_s);
    QVERIFY(editor->hayCambios());

    // Removing the line that suggested it clears it again.
    QWidget *quitar = nullptr;
    waitUntil([&] { return (quitar = editor->findChild<QWidget *>(u"quitarLinea"_s)) && quitar->isVisibleTo(editor); },
              "no tile");
    QTest::mouseClick(quitar, Qt::LeftButton);
    QVERIFY(editor->carrito().isEmpty());
    QCOMPARE(editor->concepto(), std::nullopt);
    QCOMPARE(campo->shownText(), u"Sin retención"_s);

    // The user picks a concept by hand: from then on the cart suggests nothing.
    campo->openMenu();
    AppPopupMenu *menu = AppPopupMenu::current(window.get());
    QVERIFY(menu);
    menu->choose(2);
    QCOMPARE(editor->concepto(), std::optional<QString>(u"honorarios"_s));
    QCOMPARE(campo->shownText(), u"Honorarios y comisiones"_s);
    QTest::mouseClick(filaServicio, Qt::LeftButton);
    waitUntil([&] { return (dialogo = window->findChild<LineaDocumentoModal *>()) != nullptr
                           && !AppModal::of(dialogo)->isClosing(); },
              "no line editor");
    QTest::mouseClick(dialogo->botonConfirmar(), Qt::LeftButton);
    waitUntil([&] { return editor->carrito().size() == 1; }, "the line is not added");
    QCOMPARE(editor->concepto(), std::optional<QString>(u"honorarios"_s));
}

void TestEditorDocumento::edicionReconstruyeLasLineas()
{
    const Json guardada{{"id_orden", 31},
                        {"estado", "facturada"},
                        {"detalles", Json::array({Json{{"id_producto", 2}, {"cantidad", 3}, {"precio_unitario", 1190},
                                                       {"subtotal", 3570}},
                                                  Json{{"id_producto", 999}, {"nombre", "Descontinuado"},
                                                       {"cantidad", 1}, {"precio_unitario", 500}}})}};
    EditorDocumento *editor = abrir(opcionesEditorOrden(false), guardada);
    QCOMPARE(editor->carrito().size(), 2);
    QCOMPARE(json::str(editor->carrito().at(0), "nombre"), u"Artículo 002"_s);
    QCOMPARE(json::str(editor->carrito().at(1), "nombre"), u"Descontinuado"_s);
    QCOMPARE(json::num(editor->carrito().at(1), "total_linea"), 500.0);
    QCOMPARE(editor->textoTotal()->text(), u"$ 4.070"_s);
    QVERIFY(!editor->pistaCarritoVacio()->isVisibleTo(editor));
    QVERIFY(!editor->hayCambios());

    // "Quitar producto" removes its line, a change.
    const auto botonesQuitar = [&] {
        QList<QWidget *> out;
        for (QWidget *w : editor->findChildren<QWidget *>(u"quitarLinea"_s))
            if (w->isVisibleTo(editor))
                out << w;
        return out;
    };
    waitUntil([&] { return botonesQuitar().size() == 2; }, "two tiles");
    QTest::mouseClick(botonesQuitar().at(1), Qt::LeftButton);
    QCOMPARE(editor->carrito().size(), 1);
    QVERIFY(editor->hayCambios());
    QCOMPARE(editor->textoTotal()->text(), u"$ 3.570"_s);

    // Closed: the banner, no saving, and the tile's buttons do nothing.
    editor->setAccionesGuardar({AccionGuardar{u"Guardar orden"_s, true, []() -> QCoro::Task<> { co_return; }}});
    AppButton *guardar = editor->botonesGuardar().first();
    QVERIFY(!guardar->isDisabled());
    editor->setAvisoCerrada(u"Esta orden ya se facturó: quedó de solo lectura."_s);
    editor->setGuardable(false);
    QVERIFY(editor->avisoCerrada()->isVisibleTo(editor));
    QVERIFY(guardar->isDisabled());
    waitUntil([&] { return botonesQuitar().size() == 1; }, "one tile");
    QTest::mouseClick(botonesQuitar().first(), Qt::LeftButton);
    QCOMPARE(editor->carrito().size(), 1);

    // Saved lines that cannot be read are not shown in part, and the document is not saved over
    // them.
    Json ilegible = guardada;
    ilegible["estado"] = "borrador";
    ilegible["detalles"][0]["subtotal"] = "3570";
    EditorDocumento *otro = abrir(opcionesEditorOrden(false), ilegible);
    otro->setAccionesGuardar({AccionGuardar{u"Guardar orden"_s, true, []() -> QCoro::Task<> { co_return; }}});
    QVERIFY(otro->carrito().isEmpty());
    QVERIFY(!otro->cargando());
    QCOMPARE(ultimoToast(), u"No se pudieron leer las líneas guardadas"_s);
    otro->setCarrito({otro->fuente()->catalogoParaEditor().at(0)});
    QVERIFY(otro->botonesGuardar().first()->isDisabled());
}

void TestEditorDocumento::descartarSoloTrasUnCambio()
{
    EditorDocumento *editor = abrir(opcionesEditorOrden(false));
    // No change: leaves at once.
    awaitTask(editor->confirmarSalir());
    QCOMPARE(salidas, 1);
    QVERIFY(!modalAbierto(window.get()));

    // A customer chosen in the search field is a change: the question, and "Seguir editando"
    // stays with it.
    server->on("GET", u"/api/clientes/5"_s,
               ScriptedReply::json(200, Json{{"clientes", Json::array({Json{{"id_cliente", 4},
                                                                            {"nombre", "Distribuciones Andinas SAS"},
                                                                            {"identificacion", "900555111"}}})}}));
    auto *campo = editor->findChild<ClienteSearchField *>(u"buscadorCliente"_s);
    QVERIFY(campo);
    QTest::keyClicks(campo->campo()->lineEdit(), u"andinas"_s);
    waitUntil([&] { return campo->panel() && campo->panel()->itemCount() == 1; }, "the customer is not listed");
    QTest::mouseClick(reinterpret_cast<QWidget *>(qobject_cast<AppSearchResultTile *>(campo->panel()->item(0))->pressable()),
                      Qt::LeftButton);
    waitUntil([&] { return editor->cliente().has_value(); }, "the customer is not chosen");
    QCOMPARE(json::str(*editor->cliente(), "nombre"), u"Distribuciones Andinas SAS"_s);
    waitUntil([&] { return editor->findChild<QWidget *>(u"tarjetaCliente"_s) != nullptr; }, "no customer card");
    QVERIFY(editor->hayCambios());
    bool respondida = false;
    QCoro::connect(editor->confirmarSalir(), editor, [&respondida] { respondida = true; });
    waitUntil([&] { return modalAbierto(window.get()); }, "no question");
    auto *dialogo = modalAbierto(window.get());
    QCOMPARE(dialogo->findChild<OrvaneLabel *>(u"cuerpoDescartar"_s)->text(),
             u"Si sales ahora, se pierde lo que modificaste desde que abriste esta orden."_s);
    QTest::mouseClick(dialogo->findChild<AppButton *>(u"seguirEditando"_s), Qt::LeftButton);
    waitUntil([&] { return !modalAbierto(window.get()); }, "the question stays");
    waitUntil([&] { return respondida; }, "the question is not answered");
    QCOMPARE(salidas, 1);
    QVERIFY(editor->cliente());

    // "Cambiar cliente" is a change too; "Descartar cambios" leaves.
    QTest::mouseClick(editor->findChild<QWidget *>(u"cambiarCliente"_s), Qt::LeftButton);
    QVERIFY(!editor->cliente());
    QCoro::connect(editor->confirmarSalir(), editor, [] {});
    waitUntil([&] { return modalAbierto(window.get()); }, "no question");
    QTest::mouseClick(modalAbierto(window.get())->findChild<AppButton *>(u"descartarCambios"_s), Qt::LeftButton);
    waitUntil([&] { return salidas == 2; }, "does not leave");
}

// The quote's question has its body line, as the order's and the contract's have theirs.
void TestEditorDocumento::descartarCotizacionDiceQuePierde()
{
    const Json guardada{{"id_cotizacion", 8},
                        {"detalles", Json::array({Json{{"id_producto", 2}, {"cantidad", 1}, {"precio_unitario", 1190}},
                                                  Json{{"id_producto", 3}, {"cantidad", 2}, {"precio_unitario", 1190}}})}};
    EditorDocumento *editor = abrir(opcionesEditorCotizacion(true, true), guardada);
    QWidget *quitar = nullptr;
    waitUntil([&] {
        for (QWidget *w : editor->findChildren<QWidget *>(u"quitarLinea"_s))
            if (w->isVisibleTo(editor))
                quitar = w;
        return quitar != nullptr;
    }, "no line tile");
    QTest::mouseClick(quitar, Qt::LeftButton);
    QVERIFY(editor->hayCambios());
    QCoro::connect(editor->confirmarSalir(), editor, [] {});
    waitUntil([&] { return modalAbierto(window.get()); }, "no question");
    auto *dialogo = modalAbierto(window.get());
    QCOMPARE(dialogo->findChild<OrvaneLabel *>(u"cuerpoDescartar"_s)->text(),
             u"Si sales ahora, se pierde lo que modificaste desde que abriste esta cotización."_s);
    QTest::mouseClick(dialogo->findChild<AppButton *>(u"seguirEditando"_s), Qt::LeftButton);
    waitUntil([&] { return !modalAbierto(window.get()); }, "the question stays");
}

void TestEditorDocumento::cotizacionBuscaUnaVezTrasLaEspera()
{
    EditorDocumento *editor = abrirCotizacion();
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimo = 0;
    for (const char ch : {'t', 'a', 'l'}) {
        QTest::qWait(120);  // the typist's pace, each pause shorter than the wait before a search
        QTest::keyClick(editor->buscador()->lineEdit(), ch);
        ultimo = reloj.elapsed();
    }
    QVERIFY(busquedas().isEmpty());
    waitUntil([&] { return !busquedas().isEmpty(); }, "no request after the wait");
    QVERIFY2(reloj.elapsed() - ultimo >= 300, qPrintable(QString::number(reloj.elapsed() - ultimo)));
    QTest::qWait(400);  // longer than the wait: no second request may follow
    // One request, for the whole text, from page 1.
    QCOMPARE(busquedas().size(), 1);
    QCOMPARE(busquedaDe(busquedas().first()), u"tal"_s);
    QVERIFY(busquedas().first().rawQuery.contains("page=1"));
}

void TestEditorDocumento::cotizacionEscaneoPorEnter()
{
    const Json taladro = producto(12, u"Taladro percutor"_s);
    server->on("GET", u"/api/productos/barcode/5"_s, ScriptedReply::json(200, taladro));
    EditorDocumento *editor = abrirCotizacion();

    for (int vez = 1; vez <= 2; ++vez) {
        // A scanner types the code and Enter at once: the lookup, never the code's search.
        QTest::keyClicks(editor->buscador()->lineEdit(), kCodigo);
        QTest::keyClick(editor->buscador()->lineEdit(), Qt::Key_Return);
        waitUntil([&] { return json::num(editor->carrito().value(0), "cantidad") == vez; }, "the unit is not added");
        QCOMPARE(editor->carrito().size(), 1);
        QCOMPARE(editor->buscador()->text(), QString());
        QCOMPARE(ultimoToast(), u"Taladro percutor · %1 en la cotización"_s.arg(vez));
    }
    QTest::qWait(400);  // longer than the search wait: no scan may add a unit more
    QCOMPARE(editor->carrito().size(), 1);
    QCOMPARE(json::num(editor->carrito().at(0), "cantidad"), 2.0);
    QCOMPARE(json::num(editor->carrito().at(0), "total_linea"), 2380.0);
    QVERIFY(editor->hayCambios());
    QCOMPARE(server->requests("GET", u"/api/productos/barcode/5"_s).size(), 2);
    for (const RecordedRequest &r : busquedas())
        QCOMPARE(busquedaDe(r), QString());
}

// The code's search answers with its barcode match while the Enter lookup of the same code is
// still on its way: the match adds the unit, and the lookup's later hit adds nothing more.
void TestEditorDocumento::cotizacionConsultaLentaTrasCoincidencia()
{
    const Json taladro = producto(12, u"Taladro percutor"_s);
    server->on("GET", u"/api/productos/barcode/5"_s, ScriptedReply::json(200, taladro, 700));
    EditorDocumento *editor = abrirCotizacion(250);

    QTest::keyClicks(editor->buscador()->lineEdit(), kCodigo);
    waitUntil([&] { return !busquedas().isEmpty(); }, "the code's search does not go out");
    QCOMPARE(busquedaDe(busquedas().last()), kCodigo);
    QTest::keyClick(editor->buscador()->lineEdit(), Qt::Key_Return);
    waitUntil([&] { return editor->carrito().size() == 1; }, "the match adds nothing");
    waitUntil([&] { return server->requests("GET", u"/api/productos/barcode/5"_s).size() == 1; }, "no lookup");
    QVERIFY(waitUntilClientIdle());  // the slow lookup has answered and been dealt with
    QCOMPARE(editor->carrito().size(), 1);
    QCOMPARE(json::num(editor->carrito().at(0), "cantidad"), 1.0);

    // The next scan of the same product is a new unit.
    QTest::keyClicks(editor->buscador()->lineEdit(), kCodigo);
    waitUntil([&] { return json::num(editor->carrito().at(0), "cantidad") == 2.0; }, "the second scan adds nothing");
    QTest::qWait(500);  // longer than the search wait: the scan may add no second unit
    QCOMPARE(json::num(editor->carrito().at(0), "cantidad"), 2.0);
}

void TestEditorDocumento::cotizacionErrorVacioYProductoNuevo()
{
    // The start-up page fails: the error view, whose "Reintentar" repeats the query.
    server->enqueue("GET", u"/api/catalogo/5"_s, ScriptedReply::json(500, Json{{"message", "Falla"}}));
    EditorDocumento *editor = abrirCotizacion();
    auto *error = editor->findChild<QWidget *>(u"errorCatalogo"_s);
    QVERIFY(error->isVisibleTo(editor));
    QCOMPARE(error->findChild<OrvaneLabel *>(u"ayudaError"_s)->text(), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    QCOMPARE(filasVisibles(editor), 0);
    pulsar(boton(error, u"Reintentar"_s));
    waitUntil([&] { return filasVisibles(editor) == 3; }, "the retry shows no rows");
    QVERIFY(!error->isVisibleTo(editor));

    // Nothing found: the empty state names the search and offers to register the product.
    QTest::keyClicks(editor->buscador()->lineEdit(), u"zzz"_s);
    waitUntil([&] { return editor->findChild<QWidget *>(u"catalogoVacio"_s)
                           && editor->findChild<QWidget *>(u"catalogoVacio"_s)->isVisibleTo(editor); },
              "no empty state");
    auto *vacio = editor->findChild<QWidget *>(u"catalogoVacio"_s);
    QCOMPARE(vacio->findChild<OrvaneLabel *>(u"titulo"_s)->text(), u"Sin resultados para \"zzz\""_s);
    server->on("POST", u"/api/productos/"_s, ScriptedReply::json(201, Json{{"mensaje", "Producto registrado"}}));
    server->clearRequests();
    AppButton *registrar = vacio->findChild<AppButton *>();
    QTest::mouseClick(registrar, Qt::LeftButton);
    QWidget *body = nullptr;
    waitUntil([&] { return (body = window->findChild<QWidget *>(u"productoModal"_s)) != nullptr; }, "no dialog");
    QTest::keyClicks(body->findChild<AppTextField *>(u"nombre"_s)->lineEdit(), u"Zapapico"_s);
    QTest::keyClicks(body->findChild<AppTextField *>(u"precio"_s)->lineEdit(), u"45000"_s);
    pulsar(botonAunOculto(AppModal::of(body), u"Registrar"_s));

    // The registered product's name is searched; the toast follows its answer; the cart and
    // the change flag stay as they were.
    waitUntil([&] { return ultimoToast() == u"Producto registrado"_s; }, "no toast");
    QCOMPARE(editor->buscador()->text(), u"Zapapico"_s);
    QCOMPARE(busquedaDe(busquedas().last()), u"Zapapico"_s);
    QVERIFY(editor->carrito().isEmpty());
    QVERIFY(!editor->hayCambios());
    QTest::qWait(400);  // longer than the wait: no second search may follow
    QCOMPARE(busquedas().size(), 1);
}

ORVANE_TEST(TestEditorDocumento)
#include "tst_editor_documento.moc"
