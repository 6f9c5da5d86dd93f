// Every creating or paying request of the program, worked through its own screen against the demo:
// a refusal, then an answer that comes after the time-out, then the same press again. The refusal
// leaves the form as it was and the next attempt goes with a fresh key (the new adjustment keeps
// the one key of its dialog for every attempt); the lost answer tells that the document may have
// been registered; the press after it sends the same body under the same key, so the demo (which
// carries out each key once) holds the document once.
#include "commerce/campo_busqueda_cliente.h"
#include "commerce/editor_documento.h"
#include "commerce/modal_cobro.h"
#include "contracts/contrato_form_screen.h"
#include "contracts/contratos_screen.h"
#include "inventory/ajuste_controller.h"
#include "inventory/ajuste_inventario_modal.h"
#include "inventory/plantilla_importacion.h"
#include "payroll/liquidacion_nomina_wizard.h"
#include "core/api_client.h"
#include "core/resultado.h"
#include "kit/app_date_field.h"
#include "kit/app_search_bar.h"
#include "kit/app_text_field.h"
#include "kit/search_dropdown.h"
#include "kit/tabla_lista.h"
#include "orders/orden_servicio_form_screen.h"
#include "purchases/cuentas_por_pagar_screen.h"
#include "commerce/abono_modales.h"
#include "customers/cuentas_por_cobrar_screen.h"
#include "commerce/lista_cuentas.h"
#include "restaurant/cuenta_mesa_screen.h"
#include "sales/confirmar_venta_modal.h"
#include "sales/ventas_screen.h"
#include "kit/form_fields.h"
#include "support_docs/documentos_soporte_screen.h"
#include "support/demo_tiempo.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtWidgets/QLineEdit>

#include <functional>

using namespace Qt::StringLiterals;

class TestEnviosSinRespuesta;

// One creating or paying request: how its screen is reached and filled in, and the press that
// sends it.
struct EnvioDocumento {
    // The same pattern picks the request to refuse, the one to hold and the ones counted at the
    // end, with `*` standing for the part of the path that varies, such as an id. Another POST
    // that matched it would take the scripted reply meant for the press.
    QString ruta;  // the request's path pattern
    // Stops just short of the press. It must not send a request that counts as the row's own,
    // because the test expects exactly three in the whole run; a row whose preparation has to use
    // the same path sets `consulta` to leave that request out.
    std::function<void(TestEnviosSinRespuesta &)> preparar;
    // Called three times on the same screen, after a success of `preparar`, after a refusal and
    // after a lost answer. It therefore looks its button up at each call, and where the button
    // sits in a dialog that does not stay open, it opens that dialog too.
    std::function<void(TestEnviosSinRespuesta &)> pulsar;
    // Looked for as a part of the toasts, so a fixed beginning is enough where a number follows:
    // "Orden OS-" matches whatever code the order gets.
    QString exito;  // what the screen says once it went through; none: its dialog closes
    // How the screen shows that it went through, when neither a text nor a closing dialog does.
    std::function<bool(TestEnviosSinRespuesta &)> hecho = {};
    // Compared with whether the first two keys are equal: false demands that the attempt after the
    // refusal has a different key, true demands that it has the same one. The second and third
    // attempts share a key in either case.
    bool unaClavePorDialogo = false;  // every attempt of one opening carries the same key
    // What the screen says of the refusal below when it does not read the service's "error".
    QString rechazo = u"Error interno del servidor"_s;
    // While the request runs, neither "Cancelar", the close button, Escape nor the barrier
    // closes its dialog: the outcome must reach the user.
    bool sinSalidaMientrasEnvia = false;
    // Only the requests with this query are the row's, where its path also takes a check that
    // creates nothing (the import's validation); empty: every request to the path.
    QByteArray consulta = {};
    // The time-out read at this scale: 20 s as 1 s (an import waits 300 s, read as 0.9 s).
    double escalaTiempo = 0.05;
};
// Lets the struct travel through the table of test data, put in by `addColumn` and read back by
// `QFETCH`. The macro has to stand in the global namespace, after the struct is complete.
Q_DECLARE_METATYPE(EnvioDocumento)

namespace {

// Sets the flag on a copy of the row and returns it. The rows are filled by position, and the flag
// comes after `hecho`, `unaClavePorDialogo` and `rechazo`, so without this a row would have to
// spell those three out just to reach it.
EnvioDocumento sinSalidaMientrasEnvia(EnvioDocumento d)
{
    d.sinSalidaMientrasEnvia = true;
    return d;
}

} // namespace

// The rows' callbacks receive the running test as `t`. They are lambdas written inside a member
// function of this class, which is what lets them reach the helpers of the protected base through
// it.
class TestEnviosSinRespuesta : public QObject, protected RecorridoDemo {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each row, not once for the table. The exact counts of requests in
    // the tests depend on a row not seeing those of the row before it.
    void init() { prepararRecorrido(); }
    void cleanup()
    {
        // The scale belongs to the whole program, not to one client object. A check that fails
        // while it is lowered leaves the test function at once, past its own reset; QtTest still
        // calls `cleanup`, so the next row starts with normal time-outs.
        ApiClient::setTimeScaleForTesting(1);
        soltarRecorrido();
    }
    void unaRespuestaPerdida_data();
    void unaRespuestaPerdida();
    void carritoCambiadoEsOtraVenta();
    void conexionCaidaTrasEnviar();

public:
    // Hides the base's method of the same name to add a check: opening the register must send one
    // request. The list of requests only grows, so the length before is kept and compared: with
    // none sent earlier, 0 must become 1.
    void abrirCaja()
    {
        const qsizetype antes = pedidos("POST", u"/api/caja/abrir"_s).size();
        // The class name is needed here: a plain `abrirCaja()` would call this same method again
        // without end.
        RecorridoDemo::abrirCaja();
        QCOMPARE(pedidos("POST", u"/api/caja/abrir"_s).size(), antes + 1);
    }

    // Where a row writes the files its screen picks.
    QTemporaryDir carpetaLibros;

    // Looks once, without waiting; callers that expect a text to arrive wrap it in `waitUntil`.
    // The toasts are joined with `|`, so a match has to lie within one message unless the text
    // sought has that sign itself.
    bool mensajesToastContienen(const QString &texto) const { return mensajesToast().join(u'|').contains(texto); }

    // Whether the screen tells `texto`: in a toast, or in the dialog on top (a form's own line).
    bool dice(const QString &texto)
    {
        // The dialog on top is asked for at each turn of the wait instead of once before it, since
        // the press may open or close one while the answer is on its way. With no dialog, only the
        // toasts are read.
        return waitUntil([&] {
            AppModal *m = dialogoArriba();
            return mensajesToastContienen(texto) || (m && textosDe(m).join(u'|').contains(texto));
        }, qPrintable(texto));
    }

    // What the program sent to the row's path, in order.
    QList<RecordedRequest> enviadas(const QString &ruta) const { return pedidos("POST", ruta); }

    // "Guardar borrador" of the quote editor, through its dialog.
    void guardarBorrador()
    {
        // Each call goes through the save dialog from the start. The waiting for `casillaImprimir`
        // in between shows that the dialog is up before "Guardar borrador" is pressed in it.
        pulsarGuardarBorrador();
        esperar(u"casillaImprimir"_s, "the save dialog");
        pulsarEnDialogo(u"Guardar borrador"_s);
    }

    // The service order form with a customer, one service, a date and a technician.
    OrdenServicioFormScreen *ordenLista()
    {
        irA(u"ORDENES_SERVICIO"_s);
        pulsar(esperar(u"nuevaOrden"_s, "Nueva orden"));
        auto *orden = esperar<OrdenServicioFormScreen>({}, "the order form");
        // The form can be found before its data has arrived. Customer, service and technician are
        // chosen from what it loads, so nothing is filled in until the editor has stopped loading.
        waitUntil([&] { return !orden->editor()->cargando(); }, "the form loads");
        elegirCliente(orden->editor(), u"clinica"_s, u"CLÍNICA DENTAL SONRISAS S.A.S."_s);
        agregarDelCatalogo(orden->editor(), u"preventivo"_s, u"Mantenimiento preventivo aire acondicionado"_s);
        // Reckoned from `demo_tiempo::hoy()` instead of written out, so the visit stays one day
        // after the day the demo works with.
        teclearFecha(orden->campoFecha(), demo_tiempo::hoy().addDays(1));
        escribir(orden->campoDireccion(), u"Cra 29 # 41-20, consultorio 302"_s);
        // Chosen by position, the first technician offered, so the form does not depend on a name.
        elegir(orden->selectorTecnico(), 0);
        return orden;
    }
};

// QtTest calls this before `init` has set up the row, so there is no screen yet to work on. What
// touches the window or the server therefore sits in the callbacks, which run later, inside the
// test body. The fields are filled in the order the struct declares them.
void TestEnviosSinRespuesta::unaRespuestaPerdida_data()
{
    using T = TestEnviosSinRespuesta;
    // `QFETCH` finds the column by the name of its variable, so this name and the `c` of the test
    // body have to stay the same.
    QTest::addColumn<EnvioDocumento>("c");

    // Preparation ends with the confirmation dialog open and the press only confirms. That dialog
    // is thus the one the test expects to find unchanged after the refusal and after the lost
    // answer.
    QTest::newRow("venta") << EnvioDocumento{
        u"/api/ventas/registrar"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.abrirCaja();
            VentasScreen *pos = t.puntoDeVenta();
            t.escanear(pos, u"7702011000161"_s);
            pulsar(pos->botonProcesar());
            t.esperar<ConfirmarVentaModal>({}, "Confirmar venta");
        },
        [](T &t) { pulsar(t.esperar<ConfirmarVentaModal>({}, "Confirmar venta")->botonConfirmar()); },
        u"Venta guardada correctamente"_s};

    QTest::newRow("abono") << EnvioDocumento{
        u"/api/ventas/cobrar"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"CUENTAS_POR_COBRAR"_s);
            auto *s = t.esperar<CuentasPorCobrarScreen>({}, "the receivables");
            // Row 0 is clicked next, so the list must have finished loading and hold at least one
            // row; its rectangle would otherwise mean nothing.
            QVERIFY(waitUntil([&] { return !s->cargando() && s->lista()->filas() > 0; }, "the receivables load"));
            ListaCuentas *l = s->lista();
            // The list's actions are reached by a rectangle, not as button widgets. The click goes
            // to the viewport, at the middle of the area that the list gives for the payment
            // action of row 0.
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rectAccion(0, ListaCuentas::Accion::abonar).center());
            auto *f = t.esperar<FormularioAbono>({}, "the payment dialog");
            // Typed without separators and told back as "$ 20.000", so the row's success text also
            // checks that the amount registered is the one entered.
            escribir(f->campoMonto(), u"20000"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Confirmar abono"_s); },
        u"Abono de $ 20.000 registrado con éxito"_s};

    // Uses the same list and payment form as the receivables. What tells the two apart here is the
    // screen, the path, the label of the confirming button and the amount, 350000, told back as "$
    // 350.000".
    QTest::newRow("pago_a_proveedor") << EnvioDocumento{
        u"/api/compras/pagar"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"CUENTAS_POR_PAGAR"_s);
            auto *s = t.esperar<CuentasPorPagarScreen>({}, "the payables");
            QVERIFY(waitUntil([&] { return !s->cargando() && s->lista()->filas() > 0; }, "the payables load"));
            ListaCuentas *l = s->lista();
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->rectAccion(0, ListaCuentas::Accion::abonar).center());
            auto *f = t.esperar<FormularioAbono>({}, "the payment dialog");
            escribir(f->campoMonto(), u"350000"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Confirmar pago"_s); },
        u"Pago de $ 350.000 registrado con éxito"_s};

    QTest::newRow("cobro_de_mesa") << sinSalidaMientrasEnvia(EnvioDocumento{
        u"/api/salon/cuentas/*/cobrar"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.abrirCaja();
            t.irA(u"SALON"_s);
            pulsar(t.esperar(u"mesa104"_s, "table 4, occupied"));
            QVERIFY(t.cuentaAbierta());
            pulsar(t.esperar(u"botonCobrar"_s, "botonCobrar"));
            // Dishes that never reached the kitchen are asked about first.
            QVERIFY(waitUntil([&] {
                // Both courses end at the charge dialog. If the question is on top it is answered;
                // if it is not, nothing is pressed and the charge dialog is looked for directly.
                AppModal *m = t.dialogoArriba();
                if (m && botonAunOculto(m, u"Cobrar igual"_s))
                    pulsar(botonAunOculto(m, u"Cobrar igual"_s));
                // The 100 keeps this inner wait short. While the question is still up the charge
                // dialog cannot come, and the outer wait has to turn round soon to press its
                // button.
                return t.esperar<ModalCobro>({}, "the charge dialog", 100) != nullptr;
            }, "the charge dialog"));
        },
        [](T &t) { pulsar(t.esperar<ModalCobro>({}, "the charge dialog")->botonConfirmar()); },
        u"Mesa cobrada"_s});

    // Walks to the opening dialog by hand instead of calling `abrirCaja()`. That helper sends a
    // POST to this very path, which would make four requests where the test expects three.
    QTest::newRow("abrir_caja") << EnvioDocumento{
        u"/api/caja/abrir"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            pulsar(t.atajoDeCaja(u"Abrir caja"_s));
            t.esperar(u"abrirCaja"_s, "the opening dialog");
        },
        [](T &t) { t.pulsarEnDialogo(u"Abrir"_s); },
        u"Caja abierta"_s};

    QTest::newRow("movimiento_de_caja") << EnvioDocumento{
        u"/api/caja/*/movimiento"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.abrirCaja();
            t.irA(u"MOVIMIENTOS_CAJA"_s);
            AppButton *nuevo = nullptr;
            // The button is looked up by its label until the page shows it; the pointer is kept
            // from the turn that found it.
            QVERIFY(waitUntil([&] { return (nuevo = boton(t.window.get(), u"Nuevo movimiento"_s)) != nullptr; },
                              "Nuevo movimiento"));
            pulsar(nuevo);
            QWidget *d = t.esperar(u"movimientoCaja"_s, "the movement dialog");
            escribir(hijoVisible<AppTextField>(d, u"monto"_s), u"15000"_s);
            escribir(hijoVisible<AppTextField>(d, u"concepto"_s), u"Pago del domicilio"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Registrar"_s); },
        u"Movimiento registrado"_s};

    QTest::newRow("cerrar_caja") << EnvioDocumento{
        u"/api/caja/*/cerrar"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.abrirCaja();
            // The shortcut and the dialog's own button carry the same label. This one opens the
            // dialog; the row's press is confined to the dialog, so it cannot land on the shortcut
            // again.
            pulsar(t.atajoDeCaja(u"Cerrar caja"_s));
            QWidget *d = t.esperar(u"cerrarCaja"_s, "the close dialog");
            escribir(hijoVisible<AppTextField>(d, u"efectivoContado"_s), u"200000"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Cerrar caja"_s); },
        u"Caja cerrada"_s};

    QTest::newRow("cierre_mensual") << EnvioDocumento{
        u"/api/caja/*/cierre-mensual"_s,
        [](T &t) {
            // A month left to close, the demo's own route for everything else.
            t.server->on("GET", u"/api/caja/1/mes-pendiente"_s,
                         ScriptedReply::json(200, Json{{"pendiente", {{"anio", 2026}, {"mes", 11}, {"nombre_mes", "Noviembre"}}}}));
            // Signing in comes after the scripted reply on purpose: the program's first question
            // about a pending month must already be answered with one, or the banner pressed next
            // would not be there.
            t.ingresar(u"demo"_s, u"demo1234"_s);
            pulsar(t.esperar(u"cerrarMes"_s, "the month's banner"));
            t.esperar(u"cierreMensual"_s, "the monthly close");
        },
        [](T &t) { t.pulsarEnDialogo(u"Confirmar cierre"_s); },
        u"Mes cerrado correctamente"_s};

    // With no success text and no `hecho`, the row counts as done when no dialog is left on
    // screen.
    QTest::newRow("cliente") << EnvioDocumento{
        u"/api/clientes/"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"CLIENTES"_s);
            pulsar(t.esperar(u"nuevoCliente"_s, "Nuevo cliente"));
            QWidget *d = t.esperar(u"clienteModal"_s, "the customer dialog");
            // Only the first entry names `std::pair`. It fixes the element type of the list, and
            // the bare braces after it are converted to that type; without it the compiler could
            // not deduce one.
            for (const auto &[nombre, texto] : {std::pair{"identificacion", u"1098111222"_s},
                                                {"nombre", u"Ferney Rojas Plata"_s}, {"telefono", u"3001112233"_s},
                                                {"email", u"ferney@correo.co"_s}})
                escribir(hijoVisible<AppTextField>(d, QString::fromLatin1(nombre)), texto);
        },
        [](T &t) { pulsar(t.esperar<AppButton>(u"guardarCliente"_s, "Guardar")); },
        {}};

    QTest::newRow("empleado") << EnvioDocumento{
        u"/api/empleados/"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"EMPLEADOS"_s);
            pulsar(t.esperar(u"nuevoEmpleado"_s, "Nuevo empleado"));
            QWidget *d = t.esperar(u"empleadoModal"_s, "the employee dialog");
            for (const auto &[nombre, texto] : {std::pair{"nombres", u"Ferney"_s}, {"apellidos", u"Rojas Plata"_s},
                                                {"numeroDocumento", u"1098111222"_s}, {"salarioBase", u"1600000"_s}})
                escribir(hijoVisible<AppTextField>(d, QString::fromLatin1(nombre)), texto);
        },
        [](T &t) { pulsar(t.esperar<AppButton>(u"guardarEmpleado"_s, "Registrar")); },
        {}};

    QTest::newRow("producto") << EnvioDocumento{
        u"/api/productos/"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"PRODUCTOS"_s);
            pulsar(t.esperar(u"nuevoProducto"_s, "Nuevo producto"));
            QWidget *d = t.esperar(u"productoModal"_s, "the product dialog");
            escribir(hijoVisible<AppTextField>(d, u"referencia"_s), u"TOR-316"_s);
            escribir(hijoVisible<AppTextField>(d, u"nombre"_s), u"Tornillo inoxidable 3/16"_s);
            escribir(hijoVisible<AppTextField>(d, u"precio"_s), u"850"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Registrar"_s); },
        {}};

    QTest::newRow("servicio") << EnvioDocumento{
        u"/api/servicios/"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.irA(u"SERVICIOS"_s);
            pulsar(t.esperar(u"nuevoServicio"_s, "Nuevo servicio"));
            escribir(t.esperar<AppTextField>(u"nombreServicio"_s, "the service dialog"), u"Visita técnica"_s);
            escribir(t.esperar<AppTextField>(u"precioVenta"_s, "the price"), u"45000"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Registrar"_s); },
        {}};

    // Two dialogs are open when the press comes, the category's over the service's. An empty
    // screen can therefore not be the sign of success: the row is done when the dialog on top is
    // the one that holds `servicioModal`, which is not so while the category's is still over it.
    QTest::newRow("categoria_de_servicio") << EnvioDocumento{
        u"/api/servicios/categorias"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.irA(u"SERVICIOS"_s);
            pulsar(t.esperar(u"nuevoServicio"_s, "Nuevo servicio"));
            pulsar(t.esperar(u"nuevaCategoria"_s, "Nueva categoría"));
            escribir(t.esperar<AppTextField>(u"nombreCategoria"_s, "the category dialog"), u"Impermeabilización"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Crear"_s); },
        {},
        // The service's dialog stays under it.
        [](T &t) { return hijoVisible(t.dialogoArriba(), u"servicioModal"_s) != nullptr; }};

    // Stacked like the category: the group's dialog opens over the dish's, and success brings
    // `servicioModal` back to the top.
    QTest::newRow("grupo_de_modificadores") << EnvioDocumento{
        u"/api/servicios/*/modificadores"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.editarPlato(u"Carne oreada"_s);
            pulsar(t.esperar(u"nuevoGrupo"_s, "Nuevo grupo"));
            escribir(t.esperar<AppTextField>(u"nombreGrupo"_s, "the group dialog"), u"Acompañante"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Crear"_s); },
        {},
        [](T &t) { return hijoVisible(t.dialogoArriba(), u"servicioModal"_s) != nullptr; }};

    QTest::newRow("opcion_de_modificador") << EnvioDocumento{
        u"/api/servicios/modificadores/grupos/*/opciones"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.editarPlato(u"Carne oreada"_s);
            pulsar(t.esperar(u"nuevaOpcion"_s, "Nueva opción"));
            escribir(t.esperar<AppTextField>(u"nombreOpcion"_s, "the option dialog"), u"Sin cebolla"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Crear"_s); },
        {},
        [](T &t) { return hijoVisible(t.dialogoArriba(), u"servicioModal"_s) != nullptr; }};

    // No save dialog is open when the row starts; each press opens one. The check that the top
    // dialog is the same before and after a failed attempt thus means here that the save dialog
    // has gone and the editor is reachable again.
    QTest::newRow("cotizacion") << EnvioDocumento{
        u"/api/cotizaciones/registrar"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.cotizacionLista();
        },
        [](T &t) { t.guardarBorrador(); },
        u"Cotización "_s};

    QTest::newRow("orden_de_servicio") << EnvioDocumento{
        u"/api/ordenes-servicio/registrar"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.ordenLista();
        },
        [](T &t) { pulsar(t.esperar<OrdenServicioFormScreen>({}, "the order form")->editor()->botonesGuardar().first()); },
        u"Orden OS-"_s};

    QTest::newRow("contrato") << EnvioDocumento{
        u"/api/contratos"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.irA(u"CONTRATOS"_s);
            pulsar(t.esperar(u"nuevoContrato"_s, "Nuevo contrato"));
            auto *contrato = t.esperar<ContratoFormScreen>({}, "the contract form");
            QVERIFY(waitUntil([&] { return !contrato->editor()->cargando(); }, "the form loads"));
            t.elegirCliente(contrato->editor(), u"hotel"_s, u"HOTEL CHICAMOCHA REAL"_s);
            t.agregarDelCatalogo(contrato->editor(), u"hora de"_s, u"Hora de técnico especializado"_s);
            T::teclearFecha(contrato->campoInicio(), demo_tiempo::hoy());
            // The "5" is text and picks the option with that label. A plain number, as used for
            // the technician, picks by position instead, which would be another day.
            elegir(contrato->campoDiaCorte(), u"5"_s);
        },
        [](T &t) { pulsar(t.esperar<ContratoFormScreen>({}, "the contract form")->editor()->botonesGuardar().first()); },
        u"Contrato "_s};

    QTest::newRow("conversion_de_cotizacion") << EnvioDocumento{
        u"/api/cotizaciones/*/convertir"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.abrirCaja();
            t.cotizacionLista();
            t.guardarBorrador();
            // The toast is awaited before going to the history, which is read afresh there: the
            // quote has to be registered by then. This earlier message cannot pass for the row's
            // own success, since "Cotización convertida" is sought whole.
            QVERIFY(waitUntil([&] { return t.mensajesToastContienen(u"Cotización "_s); }, "the quote saved"));
            t.irA(u"HISTORIAL_COTIZACIONES"_s);
            t.abrirPrimeraFila();
            pulsar(t.botonDelDialogo(u"Convertir en venta"_s));
            t.esperar<ModalCobro>({}, "the charge dialog");
        },
        [](T &t) { t.pulsarEnDialogo(u"Confirmar y convertir"_s); },
        u"Cotización convertida"_s};

    QTest::newRow("facturacion_de_orden") << EnvioDocumento{
        u"/api/ordenes-servicio/*/facturar"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.abrirCaja();
            t.ordenLista();
            pulsar(t.esperar<OrdenServicioFormScreen>({}, "the order form")->editor()->botonesGuardar().first());
            const QString codigo = T::ordenGuardada();
            // An empty code means that no saved order was seen. Going on would search the list
            // with an empty text and act on whichever order came first.
            QVERIFY(!codigo.isEmpty());
            auto *busqueda = t.esperar<AppSearchBar>({}, "the list's search");
            QTest::keyClicks(busqueda->lineEdit(), codigo);
            // Both conditions are needed. One row alone could be a state from before the search
            // was answered, and no requests alone could be the moment before it was sent. Together
            // they make the first row the order just saved.
            QVERIFY(waitUntil([&] {
                auto *tabla = t.esperar<tabla::TablaLista>({}, "the list");
                return clienteSinPeticiones() && tabla->filas() == 1;
            }, "only the new order"));
            // The order has to be taken through both states, in this order, before "Facturar" is
            // pressed. Its row is opened again for each step, and the toast is awaited so that the
            // next step finds the new state.
            for (const QString &paso : {u"Marcar en proceso"_s, u"Marcar ejecutada"_s}) {
                t.abrirPrimeraFila();
                pulsar(t.botonDelDialogo(paso));
                // "Marcar " is 7 characters long, so "Marcar en proceso" leaves "en proceso" and
                // the toast sought is "Orden marcada como en proceso"; the second step gives
                // "Orden marcada como ejecutada".
                QVERIFY(esperarToast(u"Orden marcada como "_s + paso.mid(7)));
            }
            t.abrirPrimeraFila();
            pulsar(t.botonDelDialogo(u"Facturar"_s));
            t.esperar<ModalCobro>({}, "the charge dialog");
        },
        [](T &t) { t.pulsarEnDialogo(u"Confirmar y cobrar"_s); },
        u"Orden facturada"_s};

    QTest::newRow("aprobacion_de_generacion") << EnvioDocumento{
        u"/api/contratos/generaciones/*/aprobar"_s,
        [](T &t) {
            t.ingresar(u"servicios"_s, u"servicios123"_s);
            t.abrirCaja();
            t.irA(u"CONTRATOS"_s);
            // Segments count from 0, so this is the second one. Its first row has to be a
            // generation that can be approved, as the button pressed next belongs to it.
            t.esperar<ContratosScreen>({}, "the contracts")->setSegmento(1);
            t.abrirPrimeraFila();
            pulsar(t.botonDelDialogo(u"Aprobar y facturar"_s));
            // The button that opens the approval and the one that confirms it have the same label.
            // Waiting for the approval here makes sure that the row's press reaches the confirming
            // one.
            t.esperar(u"aprobarGeneracion"_s, "the approval");
        },
        [](T &t) { t.pulsarEnDialogo(u"Aprobar y facturar"_s); },
        u"Generación aprobada"_s};

    // Success leads to another page, so the sign is the account's screen on top of the navigator.
    // A dialog that merely closed would not show that the account was opened.
    QTest::newRow("cuenta_de_mesa") << EnvioDocumento{
        u"/api/salon/cuentas"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.irA(u"SALON"_s);
            pulsar(t.esperar(u"mesa105"_s, "table 5, free"));
            escribir(t.esperar<AppTextField>(u"comensales"_s, "the diners"), u"3"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Abrir cuenta"_s); },
        {},
        [](T &t) { return qobject_cast<CuentaMesaScreen *>(t.app->navigator()->top()) != nullptr; }};

    // Goes to the same path as the table's account, without a table. The kind of order is left as
    // the dialog opens with it, and success only closes the dialog.
    QTest::newRow("pedido_para_llevar") << EnvioDocumento{
        u"/api/salon/cuentas"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.irA(u"SALON"_s);
            pulsar(t.esperar(u"nuevoPedido"_s, "Nuevo pedido"));
            escribir(t.esperar<AppTextField>(u"receptor"_s, "the order dialog"), u"Leidy Carvajal"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Abrir pedido"_s); },
        {}};

    QTest::newRow("platos_a_la_cuenta") << EnvioDocumento{
        u"/api/salon/cuentas/*/lineas"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.irA(u"SALON"_s);
            pulsar(t.esperar(u"mesa104"_s, "table 4, occupied"));
            QVERIFY(t.cuentaAbierta());
            pulsar(t.esperar(u"botonAgregar"_s, "botonAgregar"));
            t.pulsarPlato(u"Limonada de panela"_s);
            // A dish with options asks for them first.
            QVERIFY(waitUntil([&] {
                if (AppButton *b = hijoVisible<AppButton>(t.window.get(), u"agregarModificadores"_s))
                    pulsar(b);
                // The dish is ready once it shows as a draft line. Nothing has been sent for it
                // yet: the row's press sends the batch, and it needs at least this one line.
                return hijoVisible(t.window.get(), u"lineaBorrador"_s) != nullptr;
            }, "the dish pending in the batch"));
        },
        [](T &t) { t.pulsarEnDialogo(u"Agregar tanda"_s); },
        {}};

    // The lines picked in its dialog go to the kitchen as one batch.
    QTest::newRow("envio_a_cocina") << EnvioDocumento{
        u"/api/salon/cuentas/*/enviar-cocina"_s,
        [](T &t) {
            t.ingresar(u"restaurante"_s, u"resto1234"_s);
            t.irA(u"SALON"_s);
            pulsar(t.esperar(u"mesa104"_s, "table 4, occupied"));
            QVERIFY(t.cuentaAbierta());
        },
        [](T &t) {
            // The choice of lines is opened anew for each attempt, because no dialog is open when
            // the row starts and the test expects none after a failed one.
            pulsar(t.esperar(u"botonEnviarCocina"_s, "botonEnviarCocina"));
            t.pulsarEnDialogo(u"Enviar a cocina"_s);
        },
        u"Enviado a cocina"_s};

    QTest::newRow("sede") << EnvioDocumento{
        u"/api/sedes/"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"CONFIGURACION"_s);
            QWidget *fila = nullptr;
            QVERIFY(waitUntil([&] {
                asentar();
                // The `&&` keeps `fila` unset until no request is running. The row pressed next is
                // thus taken from a page that no pending answer can still rebuild.
                return clienteSinPeticiones() && (fila = hijoVisible(t.window.get(), u"opcion_Sedes y sucursales"_s));
            }, "the sites' row"));
            pulsar(fila);
            pulsar(t.botonDelDialogo(u"Nueva sede"_s));
            escribir(t.esperar<AppTextField>(u"nombreSede"_s, "the site form"), u"Punto Girón"_s);
            escribir(t.esperar<AppTextField>(u"direccionSede"_s, "the address"), u"Cra 25 # 30-12, Girón"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Guardar"_s); },
        u"Sede creada"_s};

    QTest::newRow("operador_de_consola") << EnvioDocumento{
        u"/api/superadmin/superusuarios"_s,
        [](T &t) {
            t.entrarALaConsola();
            AppButton *nuevo = nullptr;
            QVERIFY(waitUntil([&] { return (nuevo = boton(t.window.get(), u"Nuevo superusuario"_s)) != nullptr; },
                              "Nuevo superusuario"));
            pulsar(nuevo);
            t.esperar(u"SuperusuarioDialog"_s, "the operator dialog");
            // Taken after the wait above, so the dialog on top is the operator's. Its fields are
            // then sought by label within it, not across the whole window.
            AppModal *m = t.dialogoArriba();
            escribir(campoConEtiqueta(m, u"Nombre (opcional)"_s), u"Marta Lucía Rueda"_s);
            escribir(campoConEtiqueta(m, u"Usuario"_s), u"mrueda"_s);
            escribir(campoConEtiqueta(m, u"Contraseña"_s), u"Faro 2026!"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Crear"_s); },
        {}};

    // The one row whose key belongs to the dialog: the three attempts carry the same one. The
    // refusal comes from the scripted reply, so the demo has not yet carried out that key when the
    // second attempt brings it again.
    QTest::newRow("ajuste_de_inventario") << EnvioDocumento{
        u"/api/productos/ajuste/lote"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"AJUSTE_INVENTARIO"_s);
            pulsar(t.esperar(u"nuevoAjuste"_s, "Nuevo ajuste"));
            auto *dialogo = t.esperar<AjusteInventarioModal>({}, "the adjustment dialog");
            QVERIFY(dialogo);
            AjusteController &c = dialogo->controller();
            c.cambiarModo(AjusteModo::movimiento);
            // The form is filled through its controller, and the press alone goes through the
            // widget. The mode is set first, and the search must both have ended and have found
            // something before its first result is taken.
            c.buscar(u"martillo"_s);
            QVERIFY(waitUntil([&] { return !c.buscando() && !c.resultados().isEmpty(); }, "the products found"));
            QVERIFY(waitUntilClientIdle());
            // A copy, so the product stays at hand for setting its quantity even if the results
            // change once it has been added.
            const ProductoInventario producto = c.resultados().first();
            c.agregarProducto(producto);
            // Adding the product may send requests of its own. They are let finish before the
            // quantity is set, so that no late answer touches the line afterwards.
            QVERIFY(waitUntilClientIdle());
            c.setCantidad(producto.id.value_or(0), u"2"_s);
            c.setMotivo(u"Devolución de un cliente"_s);
        },
        [](T &t) { pulsar(t.esperar<AjusteInventarioModal>({}, "the adjustment dialog")->botonAplicar()); },
        u" registrado · 1 producto"_s, {}, true};

    QTest::newRow("liquidacion_de_nomina") << EnvioDocumento{
        u"/api/nomina/*/liquidar"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"NOMINA"_s);
            pulsar(t.esperar(u"liquidarNomina"_s, "Liquidar nómina"));
            QVERIFY(waitUntil([&] {
                auto *w = t.window->findChild<LiquidacionNominaWizard *>();
                return w && w->puedeLiquidar();
            }, "the wizard"));
        },
        [](T &t) {
            auto *w = t.window->findChild<LiquidacionNominaWizard *>();
            // A failed attempt leaves the same wizard on screen, and it may need a moment before
            // it can run again. Waiting here, and not just in the preparation, makes the second
            // and third presses count.
            QVERIFY(waitUntil([&] { return w->puedeLiquidar(); }, "the wizard ready"));
            pulsar(w->botonLiquidar());
        },
        u"Nómina liquidada"_s};

    // The workbook checked first (a check, with no key), then imported.
    QTest::newRow("confirmacion_de_importacion") << EnvioDocumento{
        u"/api/importacion/*/excel"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"CONFIGURACION"_s);
            pulsar(t.esperar(u"filaMigracion"_s, "Migración de datos"));
            const QString ruta = QDir(t.carpetaLibros.path()).filePath(u"migracion.xlsx"_s);
            QFile libro(ruta);
            QVERIFY(libro.open(QIODevice::WriteOnly));
            libro.write(PlantillaImportacion::escribir({u"Clientes"_s, u"Productos"_s}));
            // Closing writes out what is still in the buffer. The program opens the file by its
            // path right after this, and would otherwise read a workbook cut short.
            libro.close();
            // Stands in for the system's file dialog, which a test cannot work: the picker returns
            // this path. It has to be set before the button that opens the picker is pressed.
            t.platform->filePicker.nextFile = ruta;
            pulsar(t.esperar(u"seleccionarArchivo"_s, "Seleccionar archivo Excel"));
            // The check is a POST to the row's own path, so its answer must be in before
            // preparation ends; the refusal scripted next would otherwise fall on the check. It is
            // left out of the final count because its query is not `confirmar=1`.
            QVERIFY(t.esperar(u"importarAhora"_s, "the report of the check"));
        },
        [](T &t) { pulsar(t.esperar(u"importarAhora"_s, "Importar ahora")); },
        {},
        [](T &t) { return hijoVisible(t.window.get(), u"importacionCompletada"_s) != nullptr; },
        false,
        u"Error interno del servidor"_s,
        false,
        "confirmar=1",
        0.003};

    QTest::newRow("cuenta_de_acceso") << EnvioDocumento{
        u"/api/usuarios/"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"USUARIOS"_s);
            pulsar(t.esperar(u"nuevaCuenta"_s, "Nueva cuenta"));
            t.esperar(u"usuarioModal"_s, "the account dialog");
            AppModal *m = t.dialogoArriba();
            escribir(campoConEtiqueta(m, u"NOMBRE COMPLETO"_s), u"Yesenia Ardila"_s);
            escribir(campoConEtiqueta(m, u"NOMBRE DE USUARIO"_s), u"yardila"_s);
            escribir(campoConEtiqueta(m, u"CONTRASEÑA"_s), u"Bodega 2026"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Crear cuenta"_s); },
        {}};

    QTest::newRow("documento_soporte") << EnvioDocumento{
        u"/api/documentos-soporte/registro"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            QVERIFY(t.documentosSoporte());
            pulsar(t.esperar(u"generarDocumentoSoporte"_s, "Generar"));
            auto *proveedor = t.esperar<AppDropdownField>(u"proveedorSoporte"_s, "the support-document form");
            // The second entry is the one chosen, so the list must hold at least two; a single
            // entry does not yet count as the suppliers having arrived.
            QVERIFY(waitUntil([&] { return proveedor->items().size() > 1; }, "the suppliers"));
            elegir(proveedor, proveedor->items()[1].second);
            escribir(t.esperar<AppTextField>(u"descripcionSoporte0"_s, "the line"), u"Descargue de cemento"_s);
            escribir(t.esperar<AppTextField>(u"cantidadSoporte0"_s, "the quantity"), u"1"_s);
            escribir(t.esperar<AppTextField>(u"valorSoporte0"_s, "the value"), u"120000"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Generar documento soporte"_s); },
        {}};

    QTest::newRow("anulacion_de_soporte") << EnvioDocumento{
        u"/api/documentos-soporte/*/anular/*"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            ListaDocumentosSoporte *lista = t.documentosSoporte();
            QVERIFY(lista);
            // Empty until a document with the code wanted turns up, so a list without it fails at
            // the check below instead of being dereferenced.
            std::optional<DocumentoSoporte> emitido;
            for (const DocumentoSoporte &d : lista->registros())
                if (d.codigoComercial == u"DS-0104"_s)
                    emitido = d;
            QVERIFY(emitido);
            // `anular` is a coroutine that goes on only when the user has answered its dialog. It
            // is started without being awaited, so the test can carry on and be that user; the
            // empty callback is there because nothing is done at its end.
            QCoro::connect(lista->anular(*emitido), lista, [] {});
            escribir(t.esperar<AppTextField>(u"motivoAnulacionSoporte"_s, "the motive"), u"Valor equivocado"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Anular documento"_s); },
        u"Documento soporte anulado"_s};

    QTest::newRow("nota_credito") << sinSalidaMientrasEnvia(EnvioDocumento{
        u"/api/notas-credito/crear"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"HISTORIAL_VENTAS"_s);
            t.abrirPrimeraFila();
            pulsar(t.esperar(u"anularVenta"_s, "Anular venta"));
            // The dialog is up before its figures are. A filled `totalDevolver` shows that the
            // sale's lines have been read and the note has something to send.
            QVERIFY(waitUntil([&] {
                AppModal *m = t.dialogoArriba();
                return m && hijoVisible(m, u"totalDevolver"_s) && !textoDe(m, u"totalDevolver"_s).isEmpty();
            }, "the credit note"));
        },
        [](T &t) { t.pulsarEnDialogo(u"Anular venta"_s); },
        u"Nota crédito registrada"_s});

    QTest::newRow("nota_debito") << sinSalidaMientrasEnvia(EnvioDocumento{
        u"/api/notas-debito/crear"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"HISTORIAL_VENTAS"_s);
            t.abrirPrimeraFila();
            pulsar(t.esperar(u"emitirNotaDebito"_s, "Emitir nota débito"));
            escribir(t.esperar<AppTextField>(u"concepto_0"_s, "the debit note"), u"Flete"_s);
            escribir(t.esperar<AppTextField>(u"valor_0"_s, "the value"), u"30000"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Emitir nota débito"_s); },
        u"Nota débito registrada"_s});

    // This screen words the refusal itself, so the text expected is its own and not the "error"
    // that the scripted reply carries.
    QTest::newRow("resolucion_dian") << EnvioDocumento{
        u"/api/facturacion-electronica/*/resoluciones"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"CONFIGURACION"_s);
            QWidget *fila = nullptr;
            QVERIFY(waitUntil([&] {
                asentar();
                return clienteSinPeticiones()
                    && (fila = hijoVisible(t.window.get(), u"opcion_Facturación electrónica"_s));
            }, "the e-invoicing row"));
            pulsar(fila);
            pulsar(t.botonDelDialogo(u"¿No aparece tu resolución? Regístrala"_s));
            escribir(t.esperar<AppTextField>(u"prefijoResolucion"_s, "the resolution dialog"), u"OVK2"_s);
            escribir(t.esperar<AppTextField>(u"numeroResolucion"_s, "the resolution number"), u"18760000001"_s);
        },
        [](T &t) { t.pulsarEnDialogo(u"Registrar"_s); },
        {},
        // The e-invoicing settings stay under it.
        [](T &t) { return hijoVisible(t.window.get(), u"resolucionDian"_s) == nullptr; },
        false,
        u"No se pudo registrar la resolución"_s};

    // The purchase's detail lies under the return, so the sign of success is that the return is
    // gone, not that no dialog is left.
    QTest::newRow("devolucion_de_compra") << sinSalidaMientrasEnvia(EnvioDocumento{
        u"/api/devoluciones-compra/crear"_s,
        [](T &t) {
            t.ingresar(u"demo"_s, u"demo1234"_s);
            t.irA(u"HISTORIAL_COMPRAS"_s);
            t.abrirPrimeraFila();
            pulsar(t.botonDelDialogo(u"Registrar devolución"_s));
            QVERIFY(waitUntil([&] {
                QWidget *d = hijoVisible(t.window.get(), u"devolucionCompra"_s);
                // The text is sought in the whole dialog that holds the form, since the total may
                // lie outside the form itself.
                return d && !textoDe(AppModal::of(d), u"totalDevolver"_s).isEmpty();
            }, "the return"));
        },
        [](T &t) { t.pulsarEnDialogo(u"Registrar devolución"_s); },
        {},
        [](T &t) { return hijoVisible(t.window.get(), u"devolucionCompra"_s) == nullptr; }});
}

// Makes the row's press three times: refused by a scripted reply, answered too late, then answered
// normally. They end up as `e[0]`, `e[1]` and `e[2]`, and the checks on bodies and keys at the end
// rely on that order.
void TestEnviosSinRespuesta::unaRespuestaPerdida()
{
    QFETCH(EnvioDocumento, c);
    c.preparar(*this);
    // A failed `QVERIFY` inside a callback leaves only the callback. Without this the test would
    // go on with a screen that never got ready, and report failures that hide the first one.
    if (QTest::currentTestFailed())
        return;

    // Refused: told, and the form stays as it was, in its dialog.
    const QPointer<AppModal> dialogo = dialogoArriba();
    // Queued after the preparation, so the next POST to the path is the one refused. The reply is
    // used once; the later attempts reach the demo.
    server->enqueue("POST", c.ruta, ScriptedReply::json(500, Json{{"error", "Error interno del servidor"}}));
    c.pulsar(*this);
    QVERIFY(dice(c.rechazo));
    QVERIFY(waitUntilClientIdle());
    // The guarded pointer turns null if the dialog is destroyed, so closing it, or opening another
    // over it, fails here. For a row without a dialog both sides are null, which says that none
    // was left open.
    QCOMPARE(dialogoArriba(), dialogo.data());
    // Clears the messages of the refused attempt, so that what is read from here on was said by
    // the later ones.
    soltarToasts();

    // An answer that comes after the time-out (20 s, read here as 1 s; longer in a slow build,
    // where the request must still reach the server before it times out).
    server->holdNext("POST", c.ruta);
    // Lowered just for this attempt: 20 s × 0.05 is 1 s, and a slow build that needed four times
    // as long would get 4 s. The refused attempt before it and the repeat after it run with normal
    // time-outs.
    ApiClient::setTimeScaleForTesting(c.escalaTiempo * tiempoDeEspera(1));
    c.pulsar(*this);
    if (c.sinSalidaMientrasEnvia) {
        QVERIFY(dialogo);
        // All four ways out are tried while the request is still held, so they have to come before
        // the wait for the uncertain outcome. The button is sought even if hidden, since the
        // dialog may hide it while it sends.
        pulsar(botonAunOculto(dialogo, u"Cancelar"_s));
        pulsar(dialogo->closeButton());
        QTest::keyClick(dialogo, Qt::Key_Escape);
        // The point lies by the corner of the barrier, away from the dialog in the middle, so the
        // click falls on the barrier itself.
        QTest::mouseClick(dialogo->barrier(), Qt::LeftButton, {}, QPoint(4, 4));
        asentar();
        // A dialog that is on its way out still exists for a moment, so being alive is not enough:
        // it must not have begun to close either.
        QVERIFY(dialogo && !dialogo->isClosing());
    }
    QVERIFY(dice(resultado::textoDesenlaceIncierto()));
    ApiClient::setTimeScaleForTesting(1);
    // One released answer proves that the request had reached the server before the program gave
    // up. With none, the hold would still be waiting and would catch the third press instead.
    QCOMPARE(server->releaseHeld(), 1);
    QVERIFY(waitUntilClientIdle());
    // The late answer has arrived by now and must change nothing: the form is still there to be
    // sent again.
    QCOMPARE(dialogoArriba(), dialogo.data());

    // The same press again.
    c.pulsar(*this);
    // The most particular sign wins: a row's own `hecho` first, then its text, and the closing of
    // the dialog only when it has neither. On failure the toasts are printed, which usually tell
    // why.
    if (c.hecho)
        QVERIFY2(waitUntil([&] { return c.hecho(*this); }, "done"), qPrintable(mensajesToast().join(u'|')));
    else if (c.exito.isEmpty())
        QVERIFY2(waitUntil([&] { return !dialogoArriba(); }, "the dialog closes"), qPrintable(mensajesToast().join(u'|')));
    else
        QVERIFY2(waitUntil([&] { return mensajesToastContienen(c.exito); }, qPrintable(c.exito)),
                 qPrintable(mensajesToast().join(u'|')));
    QList<RecordedRequest> e = enviadas(c.ruta);
    if (!c.consulta.isEmpty())
        e.removeIf([&c](const RecordedRequest &r) { return r.rawQuery != c.consulta; });
    // Three presses, three requests: one more would be a resend that nobody pressed for, one fewer
    // a press that did not send.
    QCOMPARE(e.size(), 3);
    // A file goes as a multipart body, each send under a boundary of its own: what is compared is
    // what it carries.
    const auto contenido = [](const RecordedRequest &r) {
        QByteArray cuerpo = r.body;
        // The first line of such a body is "--" and the boundary, and the same text comes back
        // before each part and at the end. Replacing it throughout turns "--abc … --abc--" into
        // "--limite … --limite--", so two sends of one file compare equal. A JSON body does not
        // start with "--" and stays as it is.
        if (cuerpo.startsWith("--"))
            cuerpo.replace(cuerpo.left(cuerpo.indexOf("\r\n")), "--limite");
        return cuerpo;
    };
    // The refused attempt is the measure for all: neither the refusal nor the lost answer may have
    // altered what the form sends.
    for (const RecordedRequest &r : e)
        QCOMPARE(contenido(r), contenido(e[0]));
    QVERIFY(e[0].header("Idempotency-Key").startsWith("fe-"));
    // Compares two truths, not two keys: with the flag false, equal keys fail; with it true,
    // different keys do.
    QCOMPARE(e[1].header("Idempotency-Key") == e[0].header("Idempotency-Key"), c.unaClavePorDialogo);
    QCOMPARE(e[2].header("Idempotency-Key"), e[1].header("Idempotency-Key"));
    // The demo answered the repeat with the document it had made for the lost answer: one document.
    QVERIFY(e[1].answerStatus == 200 || e[1].answerStatus == 201);
    // The whole answers are compared, so an id or number given to a second document would show as
    // a difference.
    QCOMPARE(e[2].answerBody, e[1].answerBody);
    sinRutasDesconocidas();
}

// Makes two sales after a lost answer each, and so four requests: `e[0]` and `e[2]` are the lost
// ones, `e[1]` and `e[3]` those that follow. Repeating a key is right only while it is the same
// sale, and both cases here end that.
void TestEnviosSinRespuesta::carritoCambiadoEsOtraVenta()
{
    ingresar(u"demo"_s, u"demo1234"_s);
    abrirCaja();
    VentasScreen *pos = puntoDeVenta();
    const QString ruta = u"/api/ventas/registrar"_s;
    // Charges the cart and loses the answer; the cashier leaves the dialog.
    const auto respuestaPerdida = [&] {
        pulsar(pos->botonProcesar());
        // The hold is set before the confirming press, and the time scale lowered with it, so that
        // this one request is caught and times out.
        server->holdNext("POST", ruta);
        // 20 s become 1 s (more in a slow build: a request that has not reached the server when
        // it times out leaves the hold for the next sale).
        ApiClient::setTimeScaleForTesting(0.05 * tiempoDeEspera(1));
        pulsar(esperar<ConfirmarVentaModal>({}, "Confirmar venta")->botonConfirmar());
        QVERIFY(esperarToast(resultado::textoDesenlaceIncierto()));
        ApiClient::setTimeScaleForTesting(1);
        // Lets the held request finish before anything else is sold; a hold still pending would
        // reach into the next sale.
        server->releaseHeld();
        // Leaves the dialog but not the cart: its lines are still there, which is what the two
        // cases start from.
        pulsar(botonDelDialogo(u"Cancelar"_s));
        QVERIFY(waitUntil([&] { return !dialogoArriba(); }, "the dialog closes"));
    };
    const auto vender = [&] {
        pulsar(pos->botonProcesar());
        pulsar(esperar<ConfirmarVentaModal>({}, "Confirmar venta")->botonConfirmar());
        // The emptied cart is the sign of a finished sale, and it also gives the next case a clean
        // start.
        QVERIFY(waitUntil([&] { return pos->carrito().isEmpty(); }, "sold"));
    };

    // Another product in the cart: another sale, under its own key.
    escanear(pos, u"7702011000161"_s);
    respuestaPerdida();
    // The first product is still in the cart, so this sale carries both while the lost one carried
    // the first alone.
    escanear(pos, u"7702011000284"_s);
    vender();
    QList<RecordedRequest> e = enviadas(ruta);
    QCOMPARE(e.size(), 2);
    QVERIFY(e[1].body != e[0].body);
    QVERIFY(e[1].header("Idempotency-Key") != e[0].header("Idempotency-Key"));

    // A cart emptied by hand and filled again alike is a new sale too.
    escanear(pos, u"7702011000161"_s);
    respuestaPerdida();
    pulsar(esperar(u"quitarLinea"_s, "the line's remove button"));
    QVERIFY(waitUntil([&] { return pos->carrito().isEmpty(); }, "the cart emptied"));
    escanear(pos, u"7702011000161"_s);
    vender();
    e = enviadas(ruta);
    QCOMPARE(e.size(), 4);
    // The bodies are equal and the keys still differ, so the key cannot be drawn from the contents
    // of the cart: emptying it is what ends the old sale.
    QCOMPARE(e[3].body, e[2].body);
    QVERIFY(e[3].header("Idempotency-Key") != e[2].header("Idempotency-Key"));
}

void TestEnviosSinRespuesta::conexionCaidaTrasEnviar()
{
    ingresar(u"demo"_s, u"demo1234"_s);
    abrirCaja();
    VentasScreen *pos = puntoDeVenta();
    escanear(pos, u"7702011000161"_s);
    const QString ruta = u"/api/ventas/registrar"_s;
    // The service reads the sale, then its connection drops and no new one is taken: Qt's own
    // retry is refused. The sale may exist, which is not what a refused connection says.
    QTcpServer *escucha = server->findChild<QTcpServer *>();
    // Kept before the listener closes, since the program goes on calling this same port and the
    // server has to come back on it.
    const quint16 puerto = server->port();
    const QMetaObject::Connection cierre =
        connect(server.get(), &StandInService::requestReceived, escucha, [this, escucha, ruta](const RecordedRequest &r) {
            // Other requests pass untouched; the connection is to fail only once the sale itself
            // has been read.
            if (r.path != ruta)
                return;
            server->enqueue("POST", ruta, ScriptedReply::dropped());
            // Closing stops new connections from being taken. The one that brought the sale is
            // ended by the dropped reply queued just before.
            escucha->close();
        });
    pulsar(pos->botonProcesar());
    pulsar(esperar<ConfirmarVentaModal>({}, "Confirmar venta")->botonConfirmar());
    QVERIFY(esperarToast(resultado::textoDesenlaceIncierto()));
    // "rechazó" belongs to the message for a connection that was refused, which would tell the
    // cashier that nothing was sent. Here the sale did go out, even though the last thing to fail
    // was a refused retry.
    QVERIFY(!mensajesToastContienen(u"rechazó"_s));
    // Has to come before the server starts again, or the repeated sale would be dropped and the
    // listener closed once more.
    disconnect(cierre);
    QVERIFY(server->start(puerto));

    pulsar(esperar<ConfirmarVentaModal>({}, "Confirmar venta")->botonConfirmar());
    QVERIFY(waitUntil([&] { return pos->carrito().isEmpty(); }, "sold"));
    const QList<RecordedRequest> e = enviadas(ruta);
    // The first and the last request are compared and their number is left open, because a retry
    // by Qt could add one that nobody pressed for.
    QCOMPARE(e.last().header("Idempotency-Key"), e.first().header("Idempotency-Key"));
    QCOMPARE(e.last().body, e.first().body);
}

// Hands the class to the test program's registry. The `.moc` include after it is needed because a
// class with `Q_OBJECT` is defined in this source file and not in a header.
ORVANE_TEST(TestEnviosSinRespuesta)
#include "tst_envios_sin_respuesta.moc"
