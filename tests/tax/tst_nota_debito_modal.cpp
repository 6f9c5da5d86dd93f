// The debit-note dialog over real HTTP against the stand-in: the tax key a charge line starts with
// and whether INC is offered, by the sale's lines; the collection method proposed by the sale's
// payment, and forced for a credit sale; the bodies it sends (a decimal quantity, a value typed
// with its thousands separator); lines left out of the body and of the total; adding and removing
// lines; the messages of a refused and of a registered note; and correction concepts that could
// not be read, said in the drop-down's place and read again.
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "tax/nota_debito_modal.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const QString kCrearDebito = u"/api/notas-debito/crear"_s;

Json ventaDeCargo(const char *metodoPago, const char *tipoVenta, Json tributos)
{
    Json detalles = Json::array();
    qint64 id = 1;
    for (const Json &t : tributos)
        detalles.push_back(Json{{"id_producto", id++}, {"nombre", "Item"}, {"cantidad", 1}, {"subtotal", 1000}, {"tributo", t}});
    return Json{{"id_venta", 77}, {"codigo_comercial", "FV-77"}, {"estado_dian", "emitida"}, {"metodo_pago", metodoPago},
                {"tipo_venta", tipoVenta}, {"detalles", std::move(detalles)}};
}

struct CargoCase {
    Json venta;
    QString claveInicial;
    bool ofreceInc = false;
    bool eligeMetodo = false;   // the three options are there
    QString metodoPropuesto;     // the option marked at start
    Json item;                   // what the typed line goes as
    const char *metodoEnviado = nullptr;
};

QStringList clavesOfrecidas(AppDropdownField *tarifa)
{
    QStringList claves;
    for (const auto &[valor, texto] : tarifa->items())
        claves << valor.toString();
    return claves;
}

} // namespace

Q_DECLARE_METATYPE(CargoCase)

class TestNotaDebitoModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        server->on("GET", u"/api/notas-debito/motivos"_s,
                   ScriptedReply::json(200, Json{{"motivos", Json::parse(R"([{"codigo": "1", "nombre": "Intereses"},
                       {"codigo": "4", "nombre": "Otros"}])")}}));
    }
    void cleanup() { soltarEntorno(); }

    void cargos_data();
    void cargos();
    void lineasYMensajes();
    void conceptosFallidos();

private:
    QWidget *abrir(const Json &venta, std::optional<bool> *resultado);
};

QWidget *TestNotaDebitoModal::abrir(const Json &venta, std::optional<bool> *resultado)
{
    QCoro::connect(NotaDebitoModal::show(window.get(), 2, venta), window.get(),
                   [resultado](std::optional<bool> r) { *resultado = r; });
    QWidget *cuerpo = nullptr;
    waitUntil([&] { return (cuerpo = window->findChild<QWidget *>(u"notaDebito"_s)) != nullptr; }, "no dialog");
    waitUntil([&] { return hijoVisible(AppModal::of(cuerpo), u"totalCobrar"_s) != nullptr; }, "the dialog does not load");
    asentar();
    return cuerpo;
}

void TestNotaDebitoModal::cargos_data()
{
    QTest::addColumn<CargoCase>("c");
    const Json inc = Json::array({"INC", "INC"});
    QTest::newRow("restaurante_todo_inc_contado")
        << CargoCase{ventaDeCargo("Contado", "Contado", inc), u"inc_8"_s, true, true, u"efectivo"_s,
                     Json::parse(R"({"concepto":"Domicilio","cantidad":1.5,"valor_total":12500,"tributo":"INC","iva_rate":0.08})"),
                     "efectivo"};
    QTest::newRow("inc_en_parte_transferencia")
        << CargoCase{ventaDeCargo("Transferencia", "Contado", Json::array({"INC", "IVA"})), u"iva_19"_s, true, true,
                     u"no_efectivo"_s,
                     Json::parse(R"({"concepto":"Domicilio","cantidad":1.5,"valor_total":12500,"tributo":"IVA","iva_rate":0.19})"),
                     "no_efectivo"};
    // A credit sale's charge goes to the receivable, whatever its payment said.
    QTest::newRow("credito_sin_inc")
        << CargoCase{ventaDeCargo("Efectivo", "Crédito", Json::array({"IVA"})), u"iva_19"_s, false, false, QString(),
                     Json::parse(R"({"concepto":"Domicilio","cantidad":1.5,"valor_total":12500,"tributo":"IVA","iva_rate":0.19})"),
                     "cxc"};
    QTest::newRow("sin_lineas_mixto")
        << CargoCase{ventaDeCargo("Mixto", "contado", Json::array()), u"iva_19"_s, false, true, u"no_efectivo"_s,
                     Json::parse(R"({"concepto":"Domicilio","cantidad":1.5,"valor_total":12500,"tributo":"IVA","iva_rate":0.19})"),
                     "no_efectivo"};
}

void TestNotaDebitoModal::cargos()
{
    QFETCH(CargoCase, c);
    server->on("POST", kCrearDebito, ScriptedReply::json(201, Json{{"success", true}, {"mensaje", "Nota ND-5 registrada"}}));
    std::optional<bool> resultado;
    QWidget *cuerpo = abrir(c.venta, &resultado);
    AppModal *modal = AppModal::of(cuerpo);
    QCOMPARE(modal->options().subtitle, u"Cargo adicional sobre la venta FV-77"_s);
    QVERIFY(!hijoVisible(cuerpo, u"avisoDian"_s));

    auto *tarifa = hijoVisible<AppDropdownField>(cuerpo, u"tarifa_0"_s);
    QCOMPARE(tarifa->value().toString(), c.claveInicial);
    QCOMPARE(clavesOfrecidas(tarifa).contains(u"inc_8"_s), c.ofreceInc);
    QCOMPARE(hijoVisible(cuerpo, u"cobro_efectivo"_s) != nullptr, c.eligeMetodo);
    QCOMPARE(hijoVisible(cuerpo, u"avisoCredito"_s) != nullptr, !c.eligeMetodo);
    if (c.eligeMetodo)
        QCOMPARE(hijoVisible(cuerpo, u"cobro_"_s + c.metodoPropuesto)->accessibleName().endsWith(u", seleccionado"_s),
                 true);

    escribir(hijoVisible<AppTextField>(cuerpo, u"concepto_0"_s), u"  Domicilio "_s);
    escribir(hijoVisible<AppTextField>(cuerpo, u"cantidadCargo_0"_s), u"1,5"_s);
    auto *valor = hijoVisible<AppTextField>(cuerpo, u"valor_0"_s);
    escribir(valor, u"12a5.00"_s);
    // Only digits go in, shown with the thousands separator.
    QCOMPARE(valor->text(), u"12.500"_s);
    QCOMPARE(textoDe(modal, u"totalCobrar"_s), u"$ 12.500"_s);

    pulsar(boton(modal, u"Emitir nota débito"_s));
    waitUntil([&] { return resultado.has_value(); }, "the dialog does not close");
    QCOMPARE(resultado, std::optional<bool>(true));
    QVERIFY(esperarToast(u"Nota ND-5 registrada"_s));
    const Json body = server->requests("POST", kCrearDebito).first().json();
    Json esperado{{"id_negocio", 2}, {"id_venta", 77}, {"motivo_codigo", "4"}, {"motivo_descripcion", ""},
                  {"metodo_cobro", c.metodoEnviado}, {"items", Json::array({c.item})}};
    QCOMPARE(body, esperado);
}

void TestNotaDebitoModal::lineasYMensajes()
{
    server->enqueue("POST", kCrearDebito, ScriptedReply::json(200, Json{{"success", false}, {"mensaje", "La venta está anulada"}}));
    server->on("POST", kCrearDebito, ScriptedReply::json(201, Json{{"success", true},
                                                             {"facturacion_electronica", {{"estado_dian", "rechazada"},
                                                                                          {"mensaje", "Regla CDU02"}}}}));
    Json v = ventaDeCargo("Efectivo", "Contado", Json::array({"IVA"}));
    v["estado_dian"] = "pendiente";
    std::optional<bool> resultado;
    QWidget *cuerpo = abrir(v, &resultado);
    AppModal *modal = AppModal::of(cuerpo);
    QVERIFY(hijoVisible(cuerpo, u"avisoDian"_s));

    // One line: it cannot be removed, and with nothing typed nothing goes.
    pulsarListo(hijoVisible(cuerpo, u"quitar_0"_s));
    QVERIFY(hijoVisible(cuerpo, u"concepto_0"_s));
    pulsar(boton(modal, u"Emitir nota débito"_s));
    QVERIFY(esperarToast(u"Completa al menos un concepto con cantidad y valor"_s));

    // Two lines more: the first complete, the second without a concept, the third of quantity 0;
    // only the first is collected and sent.
    pulsarListo(hijoVisible(cuerpo, u"agregarConcepto"_s));
    pulsarListo(hijoVisible(cuerpo, u"agregarConcepto"_s));
    escribir(hijoVisible<AppTextField>(cuerpo, u"concepto_0"_s), u"Flete"_s);
    escribir(hijoVisible<AppTextField>(cuerpo, u"valor_0"_s), u"30000"_s);
    escribir(hijoVisible<AppTextField>(cuerpo, u"valor_1"_s), u"5000"_s);
    escribir(hijoVisible<AppTextField>(cuerpo, u"concepto_2"_s), u"Embalaje"_s);
    escribir(hijoVisible<AppTextField>(cuerpo, u"cantidadCargo_2"_s), u"0"_s);
    escribir(hijoVisible<AppTextField>(cuerpo, u"valor_2"_s), u"2000"_s);
    elegir(hijoVisible<AppDropdownField>(cuerpo, u"tarifa_0"_s), u"5% — Diferencial"_s);
    asentar();
    QCOMPARE(textoDe(modal, u"totalCobrar"_s), u"$ 30.000"_s);
    // In a short window the three lines scroll, and the total stays in sight over the footer.
    window->resize(1280, 560);
    QTRY_VERIFY(modal->bodyScroll()->verticalScrollBar()->maximum() > 0);
    auto *total = hijoVisible(modal, u"totalCobrar"_s);
    QVERIFY(!modal->bodyScroll()->isAncestorOf(total));
    QVERIFY(modal->rect().contains(QRect(total->mapTo(modal, QPoint()), total->size())));
    capturar(window.get(), u"nota_debito"_s);
    window->resize(1280, 900);
    QVERIFY(!clavesOfrecidas(hijoVisible<AppDropdownField>(cuerpo, u"tarifa_0"_s)).contains(u"inc_8"_s));
    pulsarListo(hijoVisible(cuerpo, u"cobro_cxc"_s));

    // Removing the third line leaves two, both removable; the second's typing is kept.
    pulsarListo(hijoVisible(cuerpo, u"quitar_2"_s));
    QVERIFY(!hijoVisible(cuerpo, u"concepto_2"_s));
    QCOMPARE(hijoVisible<AppTextField>(cuerpo, u"valor_1"_s)->text(), u"5.000"_s);

    // Refused: the server's words; every line stays as typed.
    pulsar(boton(modal, u"Emitir nota débito"_s));
    QVERIFY(esperarToast(u"La venta está anulada"_s));
    QVERIFY(ultimoToastEsError());
    QCOMPARE(hijoVisible<AppTextField>(cuerpo, u"concepto_0"_s)->text(), u"Flete"_s);
    QVERIFY(!resultado);

    pulsar(boton(modal, u"Emitir nota débito"_s));
    waitUntil([&] { return resultado.has_value(); }, "the dialog does not close");
    // No message of its own: the fixed text and the e-invoicing outcome's message.
    QVERIFY(esperarToast(u"Nota débito registrada · Regla CDU02"_s));
    const auto enviadas = server->requests("POST", kCrearDebito);
    QCOMPARE(enviadas.size(), 2);
    QCOMPARE(enviadas.last().body,
             QByteArray(R"({"id_negocio":2,"id_venta":77,"motivo_codigo":"4","motivo_descripcion":"","metodo_cobro":"cxc",)"
                        R"("items":[{"concepto":"Flete","cantidad":1,"valor_total":30000,"tributo":"IVA","iva_rate":0.05}]})"));
}

// Concepts that could not be read are said where the drop-down goes, never as an empty list; its
// "Reintentar" reads them and brings the drop-down.
void TestNotaDebitoModal::conceptosFallidos()
{
    server->on("GET", u"/api/notas-debito/motivos"_s, ScriptedReply::json(500, Json{{"error", "Fallo interno"}}));
    std::optional<bool> resultado;
    QWidget *cuerpo = abrir(ventaDeCargo("Efectivo", "Contado", Json::array({"IVA"})), &resultado);
    QVERIFY(!hijoVisible(cuerpo, u"motivoNota"_s));
    QWidget *fallo = hijoVisible(cuerpo, u"falloMotivos"_s);
    QVERIFY(fallo);
    QCOMPARE(textoDe(fallo, u"tituloError"_s), u"No se pudieron cargar los conceptos"_s);
    QCOMPARE(textoDe(fallo, u"ayudaError"_s), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);

    server->on("GET", u"/api/notas-debito/motivos"_s,
               ScriptedReply::json(200, Json{{"motivos", Json::parse(R"([{"codigo": "4", "nombre": "Otros"}])")}}));
    pulsarListo(hijoVisible<AppButton>(fallo, u"reintentarMotivos"_s));
    AppDropdownField *motivo = nullptr;
    QVERIFY(waitUntil([&] { return (motivo = hijoVisible<AppDropdownField>(cuerpo, u"motivoNota"_s)) != nullptr; },
                      "the concepts after Reintentar"));
    QCOMPARE(motivo->shownText(), u"Otros"_s);
    QVERIFY(!hijoVisible(cuerpo, u"falloMotivos"_s));
}

ORVANE_TEST(TestNotaDebitoModal)
#include "tst_nota_debito_modal.moc"
