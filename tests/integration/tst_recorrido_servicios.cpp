// The services business's main job as its administrator works it in the program against the
// demo: a quote for a customer registered on the spot, converted into a sale (opening the
// register at the gate); a service order with a date, moved through its states and invoiced; and
// a monthly contract.
#include "commerce/editor_documento.h"
#include "commerce/modal_cobro.h"
#include "contracts/contrato_form_screen.h"
#include "commerce/campo_busqueda_cliente.h"
#include "kit/app_date_field.h"
#include "kit/app_search_bar.h"
#include "kit/search_dropdown.h"
#include "kit/tabla_lista.h"
#include "orders/orden_servicio_form_screen.h"
#include "quotes/cotizaciones_screen.h"
#include "support/demo_tiempo.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

// Walks through quote, order and contract in one slot, because the stages share state: the
// register opened to convert the quote is still open when the order is invoiced. Each stage fills
// its form through the widgets, waits for the POST that the demo recorded, and checks the JSON
// sent. Toasts and the first row of a list then tell that the answer reached the screen. The forms
// load on their own time, so each editor must stop loading before it is typed into.
class TestRecorridoServicios : public QObject, protected RecorridoDemo {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void cotizacionOrdenYContrato();

private:
    // What row 0 of the section's list shows, cell by cell.
    QStringList celdasDeLaPrimeraFila()
    {
        // With no table or no rows the result is empty, so a caller that waits for some text polls
        // again instead of failing. The table is looked up on each call, which lets the helper
        // serve whichever section is open.
        QStringList celdas;
        auto *tabla = esperar<tabla::TablaLista>({}, "the list");
        for (int c = 0; tabla && tabla->filas() > 0 && c < tabla->columnas().size(); ++c)
            celdas << tabla->celda(0, c).texto;
        return celdas;
    }
};

void TestRecorridoServicios::cotizacionOrdenYContrato()
{
    ingresar(u"servicios"_s, u"servicios123"_s);

    // A quote for a customer registered from the editor's customer search.
    irA(u"COTIZACIONES"_s);
    auto *cotizador = esperar<CotizacionesScreen>({}, "the quote editor");
    QVERIFY(cotizador);
    EditorDocumento *editor = cotizador->editor();
    QVERIFY(waitUntil([&] { return !editor->cargando(); }, "the editor loads"));
    auto *campo = hijoVisible<ClienteSearchField>(editor, {});
    QTest::keyClicks(campo->campo()->lineEdit(), u"Ferney"_s);
    // The empty text shows that the search has ended with no match; the panel's footer button then
    // leads to registering the customer.
    QVERIFY(waitUntil([&] { return campo->panel() && campo->panel()->showsEmptyText(); }, "no such customer yet"));
    pulsar(reinterpret_cast<QWidget *>(campo->panel()->findChild<AppSearchFooterButton *>()->button()));
    QWidget *alta = esperar(u"clienteModal"_s, "the customer dialog");
    QVERIFY(alta);
    // Only the first pair spells out its type, and the braced ones after it convert to that type.
    // The first half is the field's object name, the second the text typed into it.
    for (const auto &[nombre, texto] : {std::pair{"identificacion", u"1098111222"_s}, {"nombre", u"Ferney Rojas Plata"_s},
                                        {"telefono", u"3001112233"_s}, {"email", u"ferney@correo.co"_s}})
        escribir(hijoVisible<AppTextField>(alta, QString::fromLatin1(nombre)), texto);
    pulsar(esperar<AppButton>(u"guardarCliente"_s, "Guardar"));
    // Saving the dialog also puts the customer in the editor, with no second search. The quote
    // needs this before it is saved, since its id_cliente is checked below.
    QVERIFY(waitUntil([&] { return editor->cliente().has_value(); }, "the new customer chosen"));
    agregarDelCatalogo(editor, u"diagn"_s, u"Diagnóstico técnico"_s);
    AppButton *borrador = nullptr;
    // The editor offers several ways to save, so the button is picked by its label and not by its
    // position.
    for (AppButton *b : editor->botonesGuardar())
        if (b->label() == u"Guardar borrador"_s)
            borrador = b;
    pulsar(borrador);
    pulsar(esperar(u"casillaImprimir"_s, "the print choice"));  // no print this time
    pulsar(botonDelDialogo(u"Guardar borrador"_s));
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/cotizaciones/registrar"_s).size() == 1; }, "the quote"));
    const Json cotizacion = pedidos("POST", u"/api/cotizaciones/registrar"_s)[0].json();
    // The customer was created during this run, so only the type of the id is checked and not its
    // value.
    QVERIFY(cotizacion["id_cliente"].is_number_integer());
    QCOMPARE(json::integer(cotizacion["productos"][0], "id_servicio"), 3003);

    // Its history shows it with its customer; converted into a sale once the register opens.
    irA(u"HISTORIAL_COTIZACIONES"_s);
    // The name was typed in mixed case, but the list shows it in capitals.
    QVERIFY(waitUntil([&] { return celdasDeLaPrimeraFila().contains(u"FERNEY ROJAS PLATA"_s); }, "the new quote on top"));
    abrirPrimeraFila();
    pulsar(botonDelDialogo(u"Convertir en venta"_s));
    QVERIFY(esperar<ModalCobro>({}, "the charge dialog"));
    pulsar(botonDelDialogo(u"Confirmar y convertir"_s));
    pulsar(botonDelDialogo(u"Abrir caja"_s));  // "Caja cerrada"
    esperar(u"abrirCaja"_s, "the opening dialog");
    pulsar(botonDelDialogo(u"Abrir"_s));
    // Two requests are expected: the one that met the closed register, and the one sent again once
    // it was open.
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/cotizaciones/*/convertir"_s).size() == 2; }, "converted"));
    // The sale's number is not known beforehand, so only the text up to its prefix is compared.
    QVERIFY(waitUntil([&] {
        return mensajesToast().join(u'|').contains(u"Cotización convertida · Venta SV-"_s);
    }, "the conversion told"));

    // A preventive maintenance scheduled for tomorrow at the customer's premises.
    irA(u"ORDENES_SERVICIO"_s);
    pulsar(esperar(u"nuevaOrden"_s, "Nueva orden"));
    auto *orden = esperar<OrdenServicioFormScreen>({}, "the order form");
    QVERIFY(orden);
    QVERIFY(waitUntil([&] { return !orden->editor()->cargando(); }, "the form loads"));
    elegirCliente(orden->editor(), u"clinica"_s, u"CLÍNICA DENTAL SONRISAS S.A.S."_s);
    agregarDelCatalogo(orden->editor(), u"preventivo"_s, u"Mantenimiento preventivo aire acondicionado"_s);
    const QDate manana = demo_tiempo::hoy().addDays(1);
    teclearFecha(orden->campoFecha(), manana);
    escribir(orden->campoDireccion(), u"Cra 29 # 41-20, consultorio 302"_s);
    // Takes the first technician offered. Which one that is does not matter here: the check below
    // only asks that the order has somebody responsible.
    elegir(orden->selectorTecnico(), 0);
    pulsar(orden->editor()->botonesGuardar().first());
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/ordenes-servicio/registrar"_s).size() == 1; }, "the order"));
    const Json nueva = pedidos("POST", u"/api/ordenes-servicio/registrar"_s)[0].json();
    // Only a date was typed, so the 08:00 comes from the form. If today were 31 March 2025, the
    // text expected would be "2025-04-01T08:00:00.000".
    QCOMPARE(json::str(nueva, "fecha_programada"), manana.toString(u"yyyy-MM-dd"_s) + u"T08:00:00.000"_s);
    QCOMPARE(json::integer(nueva, "id_cliente"), 701);
    QVERIFY(!nueva["id_empleado_responsable"].is_null());

    // Found by its code in the list: programmed → in progress → done, then invoiced.
    const QString codigo = ordenGuardada();
    QVERIFY(!codigo.isEmpty());
    auto *busqueda = esperar<AppSearchBar>({}, "the list's search");
    QVERIFY(busqueda);
    QTest::keyClicks(busqueda->lineEdit(), codigo);
    // The new order could already be in the first row of the unfiltered list, so its code alone
    // proves little. A single row and no pending request show that the filter has been applied.
    QVERIFY(waitUntil([&] {
        return clienteSinPeticiones() && esperar<tabla::TablaLista>({}, "the list")->filas() == 1
            && celdasDeLaPrimeraFila().contains(codigo);
    }, "only the new order"));
    for (const QString &paso : {u"Marcar en proceso"_s, u"Marcar ejecutada"_s}) {
        abrirPrimeraFila();
        pulsar(botonDelDialogo(paso));
        // mid(7) drops "Marcar " with its space: "Marcar en proceso" gives the toast "Orden
        // marcada como en proceso".
        QVERIFY(esperarToast(u"Orden marcada como "_s + paso.mid(7)));
    }
    // One request for each step of the loop; the * stands for the order's id in the path.
    QCOMPARE(pedidos("POST", u"/api/ordenes-servicio/*/estado"_s).size(), 2);
    abrirPrimeraFila();
    pulsar(botonDelDialogo(u"Facturar"_s));
    pulsar(botonDelDialogo(u"Confirmar y cobrar"_s));
    QVERIFY(waitUntil([&] { return mensajesToast().join(u'|').contains(u"Orden facturada · Venta SV-"_s); }, "invoiced"));
    // One request is enough here, against two for the quote, because the register is already open
    // and the charge is not stopped at the gate.
    QCOMPARE(pedidos("POST", u"/api/ordenes-servicio/*/facturar"_s).size(), 1);

    // A monthly contract for the hotel, cut on the 5th.
    irA(u"CONTRATOS"_s);
    pulsar(esperar(u"nuevoContrato"_s, "Nuevo contrato"));
    auto *contrato = esperar<ContratoFormScreen>({}, "the contract form");
    QVERIFY(contrato);
    QVERIFY(waitUntil([&] { return !contrato->editor()->cargando(); }, "the form loads"));
    elegirCliente(contrato->editor(), u"hotel"_s, u"HOTEL CHICAMOCHA REAL"_s);
    agregarDelCatalogo(contrato->editor(), u"hora de"_s, u"Hora de técnico especializado"_s);
    teclearFecha(contrato->campoInicio(), demo_tiempo::hoy());
    // The day is picked by its text, "5", but the request checked below carries it as the number
    // 5.
    elegir(contrato->campoDiaCorte(), u"5"_s);
    pulsar(contrato->editor()->botonesGuardar().first());
    QVERIFY(waitUntil([&] { return pedidos("POST", u"/api/contratos"_s).size() == 1; }, "the contract"));
    const Json registrado = pedidos("POST", u"/api/contratos"_s)[0].json();
    QCOMPARE(json::integer(registrado, "id_cliente"), 702);
    // The walk never picks a period, so "mensual" is what the form sends by default.
    QCOMPARE(json::str(registrado, "periodicidad"), u"mensual"_s);
    QCOMPARE(json::integer(registrado, "dia_corte"), 5);
    // The request is recorded before the screen has dealt with its answer; waiting for the toast
    // lets the save finish before the walk ends.
    QVERIFY(waitUntil([&] { return mensajesToast().join(u'|').contains(u"guardado"_s); }, "the contract saved"));
    sinRutasDesconocidas();
}

ORVANE_TEST(TestRecorridoServicios)
#include "tst_recorrido_servicios.moc"
