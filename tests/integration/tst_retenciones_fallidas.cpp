// Every place that chooses a withholding concept, over real HTTP against the stand-in, when the
// withholding catalogue could not be read: the point of sale, a quote, a service order, a
// contract generation's approval and a service's default concept. The place says the failure,
// worded by its kind, with a "Reintentar" where the concepts go, never a list that offers "Sin
// retención" alone; the concept it holds (a service's suggestion, a saved document's, the
// preview's) still goes out with the document, and shows chosen once "Reintentar" reads the
// concepts. The point of sale reads them again when its picker is next needed.
#include "catalog/servicio_modal.h"
#include "commerce/carrito_linea_tile.h"
#include "commerce/linea_documento_modal.h"
#include "commerce/selector_retencion.h"
#include "contracts/pendientes_tab.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/form_fields.h"
#include "kit/tabla_lista.h"
#include "orders/orden_servicio_form_screen.h"
#include "quotes/cotizaciones_screen.h"
#include "sales/ventas_catalogo.h"
#include "sales/ventas_screen.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/fallo_prueba.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QScrollArea>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kRetenciones = u"/api/config/retenciones"_s;

const Json kCatalogoRetenciones = Json::parse(R"({"uvt": 49799, "iva_rate": 0.19, "conceptos": [
    {"codigo": "servicios_generales", "nombre": "Servicios generales"},
    {"codigo": "honorarios", "nombre": "Honorarios y comisiones"}]})");

// A service whose own concept the cart suggests, the only item of the catalogue.
const Json kAsesoria{{"tipo_item", "servicio"},      {"id_servicio", 7},       {"nombre", "Asesoría técnica"},
                     {"codigo_comercial", "SRV-7"},    {"precio_venta", 100000}, {"iva_rate", 0.19},
                     {"concepto_retencion_default", "servicios_generales"}};

const Json kLineaGuardada{{"tipo_item", "servicio"}, {"id_servicio", 7}, {"nombre", "Asesoría técnica"},
                          {"cantidad", 1}, {"precio_unitario", 100000}, {"subtotal", 100000}, {"iva_rate", 0.19}};

// Opens a place that chooses a concept over `ventana`, up to where its concept shows.
using AbrirLugar = std::function<void(QWidget *ventana, AppState &state, StandInService &server)>;
// Runs the place's main action, which sends its document.
using EnviarDocumento = std::function<void(QWidget *ventana)>;

// A place: how it opens and sends, the drop-down of its concepts once they are read, the concept
// it holds without the user choosing (its name in the drop-down), and the request that takes it.
struct LugarDeConcepto {
    const char *etiqueta;
    AbrirLugar abrir;
    EnviarDocumento enviar;
    QString desplegable;
    QString concepto;
    QString nombreConcepto;
    QByteArray metodo;
    QString ruta;
    const char *clave;
};

// The failure's line said where the concepts go; null when none shows.
LineaFallo *falloDeConceptos(QWidget *ventana)
{
    return lineaFalloVisible(ventana, u"No se pudieron cargar los conceptos de retención"_s);
}

void abrirPuntoDeVenta(QWidget *v, AppState &s, StandInService &server)
{
    server.on("GET", u"/api/caja/5/actual"_s, ScriptedReply::json(200, Json{{"caja", Json{{"id_caja_sesion", 3}}}}));
    server.on("GET", u"/api/caja/5/mes-pendiente"_s, ScriptedReply::json(200, Json{{"pendiente", nullptr}}));
    server.on("POST", u"/api/ventas/previsualizar"_s,
              ScriptedReply::json(200, Json{{"total_final", 96000}, {"valor_retencion", 4000}}));
    auto *pantalla = new VentasScreen(s, v);
    pantalla->setGeometry(v->rect());
    pantalla->show();
    waitUntil([pantalla] { return !pantalla->cargando() && pantalla->lista()->isVisible(); }, "the catalogue");
    // The service's line, through the line editor, suggests its concept.
    QTest::mouseClick(pantalla->lista(), Qt::LeftButton, {}, pantalla->lista()->rectFila(0).center());
    LineaDocumentoModal *editor = esperarEnDialogo<LineaDocumentoModal>(v, {}, "the line editor");
    pulsar(editor->botonConfirmar());
    waitUntil([pantalla] { return pantalla->carrito().size() == 1; }, "the line");
}

void abrirCotizacion(QWidget *v, AppState &s, StandInService &server)
{
    server.on("PUT", u"/api/cotizaciones/44"_s, ScriptedReply::json(200, Json{{"id_cotizacion", 44}}));
    const Json guardada{{"id_cotizacion", 44},
                        {"estado", "borrador"},
                        {"id_cliente", 4},
                        {"nombre_cliente", "Clínica Los Andes"},
                        {"concepto_retencion", "honorarios"},
                        {"dias_para_vencer", 10},
                        {"detalles", Json::array({kLineaGuardada})}};
    auto *pantalla = new CotizacionesScreen(s, guardada, nullptr, v);
    pantalla->setGeometry(v->rect());
    pantalla->show();
    waitUntil([pantalla] { return !pantalla->editor()->cargando() && pantalla->editor()->carrito().size() == 1; },
              "the saved quote");
}

void abrirOrden(QWidget *v, AppState &s, StandInService &server)
{
    server.on("PUT", u"/api/ordenes-servicio/31"_s, ScriptedReply::json(200, Json{{"id_orden", 31}}));
    const Json guardada{{"id_orden", 31},
                        {"estado", "programada"},
                        {"id_cliente", 4},
                        {"nombre_cliente", "Clínica Los Andes"},
                        {"concepto_retencion", "servicios_generales"},
                        {"detalles", Json::array({kLineaGuardada})}};
    auto *pantalla = new OrdenServicioFormScreen(s, guardada, [](bool) {}, v);
    pantalla->setGeometry(v->rect());
    pantalla->show();
    waitUntil([pantalla] { return !pantalla->editor()->cargando() && pantalla->editor()->carrito().size() == 1; },
              "the saved order");
}

void abrirAprobacion(QWidget *v, AppState &s, StandInService &server)
{
    server.on("GET", u"/api/contratos/generaciones"_s,
              ScriptedReply::json(200, Json{{"items", Json::array({Json{{"id_generacion", 71},
                                                                        {"id_contrato", 8},
                                                                        {"codigo_contrato", "CTR-0008"},
                                                                        {"nombre_cliente", "Clínica Los Andes"},
                                                                        {"estado", "pendiente"},
                                                                        {"periodo_inicio", "2026-11-01"},
                                                                        {"periodo_fin", "2026-11-30"},
                                                                        {"total_estimado", 1190000}}})}}));
    // The preview proposes the contract's own concept.
    server.on("POST", u"/api/contratos/generaciones/71/previsualizar"_s,
              ScriptedReply::json(200, Json{{"total_final", 1080000},
                                            {"valor_retencion", 110000},
                                            {"retenciones", Json::array({Json{{"tipo", "fuente"}, {"concepto", "honorarios"}}})}}));
    server.on("POST", u"/api/contratos/generaciones/71/aprobar"_s,
              ScriptedReply::json(201, Json{{"success", true}, {"venta", Json::object()}}));
    auto *tab = new PendientesTab(s, v);
    tab->setGeometry(v->rect());
    tab->show();
    tabla::TablaLista *t = nullptr;
    waitUntil([&] {
        t = v->findChild<tabla::TablaLista *>(u"tablaGeneraciones"_s);
        return t && t->isVisible() && t->filas() == 1 && t->areaFilas()->rect().contains(t->rectCelda(0, 1));
    }, "the generation");
    QTest::mouseClick(t->areaFilas(), Qt::LeftButton, {}, t->rectCelda(0, 1).center());
    waitUntil([v] { return enDialogoAbierto(v, u"detalleGeneracion"_s) != nullptr; }, "the detail");
    pulsar(boton(v, u"Aprobar y facturar"_s));
    waitUntil([v] { return enDialogoAbierto(v, u"aprobarGeneracion"_s) != nullptr; }, "the approval");
}

void abrirServicio(QWidget *v, AppState &s, StandInService &server)
{
    server.on("GET", u"/api/productos/5"_s, ScriptedReply::json(200, Json::array()));
    server.on("GET", u"/api/servicios/77/insumos"_s, ScriptedReply::json(200, Json::array()));
    server.on("PUT", u"/api/servicios/77"_s, ScriptedReply::json(200, Json{{"success", true}}));
    server.on("PUT", u"/api/servicios/77/insumos"_s, ScriptedReply::json(200, Json{{"success", true}}));
    const Json servicio{{"id_servicio", 77},
                        {"codigo_comercial", "SRV-77"},
                        {"nombre", "Revisoría fiscal"},
                        {"precio_venta", 900000},
                        {"iva_rate", 0.19},
                        {"modalidad_cobro", "fijo"},
                        {"concepto_retencion_default", "honorarios"}};
    QCoro::connect(ServicioModal::show(v, s, Json::array(), [](const Json &) {}, servicio), v, [] {});
    waitUntil([v] { return hijoVisible(v, u"servicioModal"_s) != nullptr; }, "the service dialog");
}

QList<LugarDeConcepto> lugaresDeConcepto()
{
    return {
        {"punto_de_venta", abrirPuntoDeVenta,
         [](QWidget *v) { pulsar(v->findChild<VentasScreen *>()->botonProcesar()); }, u"retencion"_s,
         u"servicios_generales"_s, u"Servicios generales"_s, "POST", u"/api/ventas/previsualizar"_s, "concepto_retencion"},
        {"cotizacion", abrirCotizacion,
         [](QWidget *v) {
             awaitTask(v->findChild<CotizacionesScreen *>()->guardar(EleccionGuardado{.imprimir = false}, false));
         },
         u"selectorRetencion"_s, u"honorarios"_s, u"Honorarios y comisiones"_s, "PUT", u"/api/cotizaciones/44"_s,
         "concepto_retencion"},
        {"orden_de_servicio", abrirOrden, [](QWidget *v) { awaitTask(v->findChild<OrdenServicioFormScreen *>()->guardar()); },
         u"selectorRetencion"_s, u"servicios_generales"_s, u"Servicios generales"_s, "PUT",
         u"/api/ordenes-servicio/31"_s, "concepto_retencion"},
        {"aprobacion_de_contrato", abrirAprobacion,
         [](QWidget *v) { pulsar(boton(v, u"Aprobar y facturar"_s)); },
         u"conceptoRetencion"_s, u"honorarios"_s, u"Honorarios y comisiones"_s, "POST",
         u"/api/contratos/generaciones/71/aprobar"_s, "concepto_retencion"},
        {"servicio", abrirServicio, [](QWidget *v) { pulsar(hijoVisible<AppButton>(v, u"guardarServicio"_s)); },
         u"conceptoServicio"_s, u"honorarios"_s, u"Honorarios y comisiones"_s, "PUT", u"/api/servicios/77"_s,
         "concepto_retencion_default"},
    };
}

} // namespace

Q_DECLARE_METATYPE(LugarDeConcepto)

class TestRetencionesFallidas : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 800}, .mostrar = true});
        state->read<AuthNotifier>().setState(
            sesionPrueba({.negocio = 5, .usuario = 9, .rol = "Administrador", .modo = "comercio_servicios", .admin = true}));
        server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, Json::array({kAsesoria})));
    }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void falloEnSuLugarYElConceptoSale_data();
    void falloEnSuLugarYElConceptoSale();
    void reintentarTraeLosConceptos_data();
    void reintentarTraeLosConceptos();
    void puntoDeVentaLeeDeNuevoAlVolverASerNecesario();

private:
    // Opens the row's place with the catalogue failing as the row says, up to the failure in the
    // concepts' place, which `linea` takes: its hint, its "Reintentar" and no drop-down.
    void abrirConFallo(LineaFallo *&linea)
    {
        QFETCH(LugarDeConcepto, lugar);
        QFETCH(FalloPrueba, fallo);
        server->on("GET", kRetenciones, fallo.respuesta());
        lugar.abrir(window.get(), *state, *server);
        QVERIFY(waitUntil([&] { return (linea = falloDeConceptos(window.get())) != nullptr; }, "the failure in its place"));
        QCOMPARE(textoDe(linea, u"ayudaError"_s), fallo.ayuda);
        QVERIFY(hijoVisible<AppButton>(linea, u"reintentarRetenciones"_s));
        QVERIFY(!hijoVisible(window.get(), lugar.desplegable));
    }
};

namespace {

// The places, each with a failure of the catalogue; the rows take the kinds by turns.
void filasDeLugares()
{
    QTest::addColumn<LugarDeConcepto>("lugar");
    QTest::addColumn<FalloPrueba>("fallo");
    int i = 0;
    for (const LugarDeConcepto &l : lugaresDeConcepto())
        QTest::newRow(l.etiqueta) << l << FalloPrueba::porTurno(i++, R"({"uvt":49799,"conceptos":[{"codigo":7}]})");
}

// To look at a place: ORVANE_CAPTURAS_DIR=/tmp/x build/bin/tst_integration tst_retenciones_fallidas
// reintentarTraeLosConceptos. A screen is sized as the program sizes a section, and a pane that
// scrolls shows where the concepts go.
void capturarLugar(QWidget *ventana, const QString &nombre)
{
    capturar(ventana, nombre, [ventana](QSize t) {
        for (QWidget *pantalla : ventana->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<VentasScreen *>(pantalla) || qobject_cast<CotizacionesScreen *>(pantalla)
                || qobject_cast<OrdenServicioFormScreen *>(pantalla) || qobject_cast<PendientesTab *>(pantalla))
                pantalla->resize(t);
        asentar();
        for (SelectorRetencion *lugar : ventana->findChildren<SelectorRetencion *>())
            for (QWidget *w = lugar->parentWidget(); w; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w))
                    area->ensureWidgetVisible(lugar, 0, 0);
    });
}

} // namespace

void TestRetencionesFallidas::falloEnSuLugarYElConceptoSale_data()
{
    filasDeLugares();
}

// The failure stands where the concepts go, and the document goes out with the concept the place
// held, not as if "Sin retención" had been chosen.
void TestRetencionesFallidas::falloEnSuLugarYElConceptoSale()
{
    QFETCH(LugarDeConcepto, lugar);
    LineaFallo *linea = nullptr;
    abrirConFallo(linea);
    if (QTest::currentTestFailed())
        return;

    lugar.enviar(window.get());
    QVERIFY(waitUntil([&] { return server->count(lugar.metodo, lugar.ruta) == 1; }, "the document"));
    const Json enviado = server->requests(lugar.metodo, lugar.ruta).first().json();
    QCOMPARE(json::str(enviado, lugar.clave), lugar.concepto);
}

void TestRetencionesFallidas::reintentarTraeLosConceptos_data()
{
    filasDeLugares();
}

// "Reintentar" reads the catalogue again and brings the drop-down, with the concept held meanwhile
// chosen in it.
void TestRetencionesFallidas::reintentarTraeLosConceptos()
{
    QFETCH(LugarDeConcepto, lugar);
    LineaFallo *linea = nullptr;
    abrirConFallo(linea);
    if (QTest::currentTestFailed())
        return;
    capturarLugar(window.get(), u"retenciones_fallidas_"_s + QString::fromLatin1(lugar.etiqueta));
    // (The network layer itself may send a request again on a connection the stand-in closed.)
    waitUntilClientIdle();
    const int pedidas = server->count("GET", kRetenciones);

    server->on("GET", kRetenciones, ScriptedReply::json(200, kCatalogoRetenciones));
    pulsarListo(hijoVisible<AppButton>(linea, u"reintentarRetenciones"_s));
    AppDropdownField *desplegable = nullptr;
    QVERIFY(waitUntil([&] { return (desplegable = hijoVisible<AppDropdownField>(window.get(), lugar.desplegable)) != nullptr; },
                      "the concepts"));
    QCOMPARE(server->count("GET", kRetenciones), pedidas + 1);
    QVERIFY(!falloDeConceptos(window.get()));
    QCOMPARE(desplegable->shownText(), lugar.nombreConcepto);
    QVERIFY(desplegable->items().size() >= 3);
    capturarLugar(window.get(), u"retenciones_leidas_"_s + QString::fromLatin1(lugar.etiqueta));
}

// The point of sale shows its picker only while a concept is chosen or suggested: a catalogue that
// failed is read again when the picker is next needed, and the picker then comes with it.
void TestRetencionesFallidas::puntoDeVentaLeeDeNuevoAlVolverASerNecesario()
{
    server->on("GET", kRetenciones, ScriptedReply::json(503, Json::object()));
    abrirPuntoDeVenta(window.get(), *state, *server);
    QVERIFY(waitUntil([&] { return falloDeConceptos(window.get()) != nullptr; }, "the failure in its place"));
    // Read when the screen opened, and again as the service's line made the picker needed.
    waitUntilClientIdle();
    QCOMPARE(server->count("GET", kRetenciones), 2);
    QVERIFY(!falloDeConceptos(window.get())->boton()->isBusy());

    auto *pantalla = window->findChild<VentasScreen *>();
    server->on("GET", kRetenciones, ScriptedReply::json(200, kCatalogoRetenciones));
    pulsar(window->findChild<CarritoLineaTile *>()->botonQuitar());
    QVERIFY(pantalla->carrito().isEmpty());
    QVERIFY(!falloDeConceptos(window.get()));
    waitUntilClientIdle();
    QCOMPARE(server->count("GET", kRetenciones), 2);

    QTest::mouseClick(pantalla->lista(), Qt::LeftButton, {}, pantalla->lista()->rectFila(0).center());
    pulsar(esperarEnDialogo<LineaDocumentoModal>(window.get(), {}, "the line editor")->botonConfirmar());
    AppDropdownField *desplegable = nullptr;
    QVERIFY(waitUntil([&] { return (desplegable = hijoVisible<AppDropdownField>(window.get(), u"retencion"_s)) != nullptr; },
                      "the concepts"));
    QCOMPARE(server->count("GET", kRetenciones), 3);
    QCOMPARE(desplegable->shownText(), u"Servicios generales"_s);
}

ORVANE_TEST(TestRetencionesFallidas)
#include "tst_retenciones_fallidas.moc"
