// The dialogs of a services business worked from the keyboard against the demo (see
// teclado_dialogos.h): its quotes and what opens from the editor (a new customer, a catalogue line,
// the save) and from the history (the conversion, the charge's split), the service orders (their
// annulment and invoicing), the contracts (their suspension and end) and their pending
// generations, the agenda, and the catalogue of services, new, edited or reactivated, with its
// categories.
#include "commerce/editor_documento.h"
#include "contracts/contratos_screen.h"
#include "kit/app_segmented.h"
#include "orders/agenda_servicios_screen.h"
#include "orders/orden_servicio_form_screen.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// A customer the editor's search does not find, registered from its results.
void clienteNuevoEnElEditor(T &t)
{
    EditorDocumento *editor = t.cotizador();
    QVERIFY(editor);
    t.registrarClienteNuevo(editor, u"Ferney"_s);
}

// A quote with a customer and one line, its "Guardar borrador" pressed.
void guardarCotizacion(T &t)
{
    t.cotizacionLista();
    t.pulsarGuardarBorrador();
}

// The page's back arrow.
void volver(T &t)
{
    QWidget *atras = nullptr;
    QVERIFY(waitUntil([&] {
        for (QWidget *w : t.window->findChildren<QWidget *>())
            if (w->isVisible() && w->accessibleName() == u"Volver"_s)
                atras = w;
        return atras != nullptr;
    }, "Volver"));
    pulsar(atras);
}

// A new service order with one line, left by its back arrow.
void salirDeUnaOrdenNueva(T &t)
{
    t.irA(u"ORDENES_SERVICIO"_s);
    t.pulsarBoton(u"nuevaOrden"_s);
    auto *orden = t.esperar<OrdenServicioFormScreen>({}, "the order form");
    QVERIFY(orden);
    QVERIFY(waitUntil([&] { return !orden->editor()->cargando(); }, "the form loads"));
    t.agregarDelCatalogo(orden->editor(), u"preventivo"_s, u"Mantenimiento preventivo aire acondicionado"_s);
    volver(t);
}

// The contracts' pending generations.
void generacionesPendientes(T &t)
{
    t.irA(u"CONTRATOS"_s);
    auto *contratos = t.esperar<ContratosScreen>({}, "the contracts");
    QVERIFY(contratos);
    AppSegmented *segmentos = contratos->segmentos();
    QTest::mouseClick(segmentos, Qt::LeftButton, {}, segmentos->segmentRect(1).center().toPoint());
    QVERIFY(t.esperar(u"pendientesTab"_s, "the pending generations"));
}

} // namespace

class TestTecladoServicios : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

void TestTecladoServicios::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");

    // A quote in its editor.
    QTest::newRow("cliente desde la cotizacion") << DialogoConTeclado{
        .abrir = [](T &t) { clienteNuevoEnElEditor(t); },
        .titulo = u"Nuevo cliente"_s,
        .primerCampo = u"IDENTIFICACIÓN (CC / NIT) *"_s};
    QTest::newRow("linea de la cotizacion") << DialogoConTeclado{
        .abrir = [](T &t) { t.lineaDelCatalogo(t.cotizador(), u"diagn"_s, u"Diagnóstico técnico"_s); },
        .titulo = u"…"_s,
        .primerCampo = u"#campoCantidad"_s};
    QTest::newRow("guardar cotizacion") << DialogoConTeclado{.abrir = [](T &t) { guardarCotizacion(t); },
                                                             .titulo = u"Guardar borrador"_s,
                                                             .reabrir = [](T &t) { t.pulsarGuardarBorrador(); },
                                                             .pregunta = true};

    // The quotes' history.
    QTest::newRow("detalle de cotizacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                                    t.irA(u"HISTORIAL_COTIZACIONES"_s);
                                                                    t.abrirPrimeraFila();
                                                                },
                                                                .titulo = u"…"_s};
    QTest::newRow("convertir en venta") << DialogoConTeclado{.abrir = [](T &t) {
                                                                 t.irA(u"HISTORIAL_COTIZACIONES"_s);
                                                                 t.abrirFilaConBoton(u"Convertir en venta"_s);
                                                             },
                                                             .titulo = u"Convertir en venta"_s,
                                                             .primerCampo = u"MÉTODO DE PAGO"_s};

    QTest::newRow("partes iguales") << DialogoConTeclado{.abrir = [](T &t) {
                                                             t.irA(u"HISTORIAL_COTIZACIONES"_s);
                                                             t.abrirFilaConBoton(u"Convertir en venta"_s);
                                                             t.pulsarEnDialogo(u"Partes iguales"_s);
                                                         },
                                                         .titulo = u"Partes iguales"_s,
                                                         .primerCampo = u"NÚMERO DE PARTES"_s,
                                                         .reabrir = [](T &t) { t.pulsarEnDialogo(u"Partes iguales"_s); }};

    QTest::newRow("pdf de la cotizacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                                   t.irA(u"HISTORIAL_COTIZACIONES"_s);
                                                                   t.abrirFilaConBoton(u"PDF"_s);
                                                               },
                                                               .titulo = u"PDF de la cotización"_s,
                                                               .pregunta = true};

    // The service orders, and the agenda.
    QTest::newRow("descartar cambios") << DialogoConTeclado{.abrir = [](T &t) { salirDeUnaOrdenNueva(t); },
                                                            .titulo = u"¿Descartar cambios?"_s,
                                                            .reabrir = [](T &t) { volver(t); },
                                                            .pregunta = true};
    QTest::newRow("detalle de orden") << DialogoConTeclado{.abrir = [](T &t) {
                                                               t.irA(u"ORDENES_SERVICIO"_s);
                                                               t.abrirPrimeraFila();
                                                           },
                                                           .titulo = u"…"_s};
    QTest::newRow("anular orden de servicio") << DialogoConTeclado{.abrir = [](T &t) {
                                                                       t.irA(u"ORDENES_SERVICIO"_s);
                                                                       t.abrirFilaConBoton(u"Anular"_s);
                                                                   },
                                                                   .titulo = u"Anular orden de servicio"_s,
                                                                   .pregunta = true};
    QTest::newRow("facturar orden de servicio") << DialogoConTeclado{.abrir = [](T &t) {
                                                                         t.irA(u"ORDENES_SERVICIO"_s);
                                                                         t.abrirFilaConBoton(u"Facturar"_s);
                                                                     },
                                                                     .titulo = u"Facturar orden de servicio"_s,
                                                                     .primerCampo = u"MÉTODO DE PAGO"_s};

    QTest::newRow("orden en la agenda") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.irA(u"AGENDA_SERVICIOS"_s);
            auto *agenda = t.esperar<AgendaServiciosScreen>({}, "the agenda");
            QVERIFY(agenda);
            t.pulsarBoton(u"modoSemana"_s);
            QVERIFY(waitUntil([&] { return clienteSinPeticiones() && !agenda->items().empty(); }, "the week's orders"));
            agenda->verDetalle(agenda->items()[0]);
        },
        .titulo = u"…"_s,
        .pregunta = true};

    // The contracts and their pending generations.
    QTest::newRow("detalle de contrato") << DialogoConTeclado{.abrir = [](T &t) {
                                                                  t.irA(u"CONTRATOS"_s);
                                                                  t.abrirPrimeraFila();
                                                              },
                                                              .titulo = u"…"_s};
    QTest::newRow("suspender contrato") << DialogoConTeclado{.abrir = [](T &t) {
                                                                 t.irA(u"CONTRATOS"_s);
                                                                 t.abrirFilaConBoton(u"Suspender"_s);
                                                             },
                                                             .titulo = u"…"_s,
                                                             .pregunta = true};
    QTest::newRow("terminar contrato") << DialogoConTeclado{.abrir = [](T &t) {
                                                                t.irA(u"CONTRATOS"_s);
                                                                t.abrirFilaConBoton(u"Terminar"_s);
                                                            },
                                                            .titulo = u"Terminar contrato"_s,
                                                            .pregunta = true};
    QTest::newRow("detalle de generacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                                    generacionesPendientes(t);
                                                                    t.abrirPrimeraFila();
                                                                },
                                                                .titulo = u"…"_s};
    QTest::newRow("aprobar generacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                                 generacionesPendientes(t);
                                                                 t.abrirFilaConBoton(u"Aprobar y facturar"_s);
                                                             },
                                                             .titulo = u"Aprobar generación"_s,
                                                             .primerCampo = u"RETENCIÓN EN LA FUENTE"_s};
    QTest::newRow("descartar generacion") << DialogoConTeclado{.abrir = [](T &t) {
                                                                   generacionesPendientes(t);
                                                                   t.abrirFilaConBoton(u"Descartar"_s);
                                                               },
                                                               .titulo = u"Descartar generación"_s,
                                                               .primerCampo = u"MOTIVO"_s,
                                                               .principalActiva = false};

    // The catalogue of services.
    QTest::newRow("servicio") << DialogoConTeclado{.abrir = conBoton(u"SERVICIOS"_s, u"nuevoServicio"_s),
                                                   .titulo = u"…"_s,
                                                   .primerCampo = u"NOMBRE DEL SERVICIO"_s};
    QTest::newRow("editar servicio") << DialogoConTeclado{.abrir = conAccionDeFila(u"SERVICIOS"_s, u"editar"_s),
                                                          .titulo = u"Editar servicio"_s,
                                                          .primerCampo = u"NOMBRE DEL SERVICIO"_s};
    QTest::newRow("reactivar servicio") << DialogoConTeclado{.abrir = conAccionDeFila(u"SERVICIOS"_s, u"reactivar"_s),
                                                             .titulo = u"Reactivar servicio"_s,
                                                             .pregunta = true};
    QTest::newRow("categoria de servicio") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.irA(u"SERVICIOS"_s);
            t.pulsarBoton(u"nuevoServicio"_s);
            t.pulsarNombreEnDialogo(u"nuevaCategoria"_s);
        },
        .titulo = u"Nueva categoría de servicio"_s,
        .primerCampo = u"NOMBRE"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"nuevaCategoria"_s); }};
}

void TestTecladoServicios::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"servicios"_s, u"servicios123"_s);
}

ORVANE_TEST(TestTecladoServicios)
#include "tst_teclado_servicios.moc"
