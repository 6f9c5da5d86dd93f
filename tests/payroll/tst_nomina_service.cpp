// The payroll requests over real HTTP against the stand-in: what each call sends (paths, the
// liquidation body in its key order, the trimmed annulment reason), what each answer comes to
// (success on 200 only, the texts of each side, an electronic-payroll answer judged by its `ok`),
// and how periods, payslips, novelties and month parameters are read strictly.
#include "payroll/nomina_service.h"
#include "support/await.h"
#include "support/prueba_servicio.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace textos_prueba;

namespace {

// Flattens an emission result into the same Json shape the table rows write by hand, so one
// comparison covers flag and text. A missing message becomes null rather than an empty string,
// which lets a row tell "nothing was said" from an actual text.
Json resumenDian(const ResultadoDian &r)
{
    return Json{{"ok", r.ok}, {"mensaje", r.mensaje ? Json(json::toStd(*r.mensaje)) : Json()}};
}

// Takes just the novelties the rows vary; whatever is not set here keeps the default of
// NovedadesNomina. The hours are a list of pairs, not a map, so the order given here is the order
// the expected body must show.
NovedadesNomina novedades(qint64 dias, QList<QPair<QString, double>> horas = {}, Dinero comisiones = {},
                          Dinero prestamos = {})
{
    NovedadesNomina n;
    n.dias = dias;
    n.horas = std::move(horas);
    n.comisiones = comisiones;
    n.prestamos = prestamos;
    return n;
}

} // namespace

// Lets the type travel through a QTest column and QFETCH. The macro belongs at global scope, which
// is why it stands after the anonymous namespace closes.
Q_DECLARE_METATYPE(EmpleadoLiquidacion)

class TestNominaService : public TablasDeServicio {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a table with its slot through the _data suffix. This table and the next feed
    // the peticiones and respuestas slots inherited from TablasDeServicio, so renaming either one
    // here would detach its rows.
    void peticiones_data();
    void respuestas_data();
    void cuerpoLiquidacion_data();
    void cuerpoLiquidacion();
    void lecturas_data();
    void lecturas();
    void nombresDeMes();
};

// A row holds a lambda that makes the call and the verb, path and, where one matters, body
// expected of it. The call sits in a lambda so that nothing is sent while the table is being
// built, and its result is dropped because what came back is the matter of respuestas_data.
void TestNominaService::peticiones_data()
{
    QTest::addColumn<PeticionEsperada>("c");
    using S = NominaService;
    QTest::newRow("periodos") << PeticionEsperada{[] { awaitTask(S::listarPeriodos(3)); }, "GET",
                                                  u"/api/nomina/3/periodos"_s};
    QTest::newRow("parametros") << PeticionEsperada{[] { awaitTask(S::parametros(3, 2025, 11)); }, "GET",
                                                    u"/api/nomina/3/parametros?anio=2025&mes=11"_s};
    QTest::newRow("detalle") << PeticionEsperada{[] { awaitTask(S::detallePeriodo(41)); }, "GET",
                                                 u"/api/nomina/periodo/41"_s};
    // An employee without novelties still goes out complete: 30 days and both extra groups filled
    // with zeros. The hours and parafiscal keys are absent because there is nothing to put in
    // them.
    QTest::newRow("liquidar") << PeticionEsperada{
        [] { awaitTask(S::liquidar(3, 2025, 2, {EmpleadoLiquidacion{7, std::nullopt, {}}})); }, "POST",
        u"/api/nomina/3/liquidar"_s,
        R"({"anio":2025,"mes":2,"dias_default":30,"empleados":[{"id_empleado":7,"dias":30,)"
        R"("devengados_extra":{"comisiones":0,"bonificaciones":0,"otros_devengados":0},)"
        R"("deducciones_extra":{"prestamos":0,"otras_deducciones":0,"retencion_fuente":0}}]})", true};
    // Closing has nothing to say, yet it sends an empty object as its body. The next row shares
    // its path with "detalle", so the verb alone separates reading a period from deleting it.
    QTest::newRow("cerrar") << PeticionEsperada{[] { awaitTask(S::cerrarPeriodo(41)); }, "PUT",
                                                u"/api/nomina/periodo/41/cerrar"_s, "{}"};
    QTest::newRow("eliminar") << PeticionEsperada{[] { awaitTask(S::eliminarPeriodo(41)); }, "DELETE",
                                                  u"/api/nomina/periodo/41"_s};
    QTest::newRow("emitir") << PeticionEsperada{[] { awaitTask(S::reintentarEmision(3, 900)); }, "POST",
                                                u"/api/nomina/3/emitir/900"_s, "{}"};
    // A reason of only blanks sends an empty object; one with blanks around it goes without them.
    QTest::newRow("anular_en_blanco") << PeticionEsperada{[] { awaitTask(S::anularEmision(3, 900, u"   "_s)); },
                                                          "POST", u"/api/nomina/3/anular/900"_s, "{}"};
    // The trailing newline counts as a blank too, while the spaces between the words stay.
    QTest::newRow("anular_con_motivo") << PeticionEsperada{
        [] { awaitTask(S::anularEmision(3, 900, u"  Error en el salario \n"_s)); }, "POST",
        u"/api/nomina/3/anular/900"_s, R"({"motivo":"Error en el salario"})"};
}

// A row pairs a call with a scripted answer and the summary it must give. Calls that change the
// payroll separate no connection (status 0, a plain failure) from a connection lost midway or a
// 504, where the outcome is unknown and repeating the call blindly could do the work twice.
void TestNominaService::respuestas_data()
{
    QTest::addColumn<RespuestaEsperada>("c");
    using S = NominaService;
    using R = ScriptedReply;
    // The empty employee list is enough, since these rows depend on the answer and not on the body
    // sent.
    const auto liquidar = [] { return resumenResultado<Json>(awaitTask(S::liquidar(3, 2025, 2, {}))); };
    const auto cerrar = [] { return resumenResultado<Json>(awaitTask(S::cerrarPeriodo(41))); };
    const auto eliminar = [] { return resumenResultado<Json>(awaitTask(S::eliminarPeriodo(41))); };
    // The emission calls go through resumenDian because they are judged by the body's `ok` and not
    // by the status: a 500 carrying true counts as done, a 200 carrying false does not, and the
    // string "true" is not true.
    const auto emitir = [] { return resumenDian(awaitTask(S::reintentarEmision(3, 900))); };
    const auto anular = [] { return resumenDian(awaitTask(S::anularEmision(3, 900, u"x"_s))); };
    // The extra function adds the number of periods read to the summary, so the 200 row proves
    // that the list was read and not merely accepted.
    const auto periodos = [] {
        return resumenResultado<QList<PeriodoNomina>>(awaitTask(S::listarPeriodos(3)),
                                                      [](Json &out, const QList<PeriodoNomina> &p) {
                                                          out["items"] = p.size();
                                                      });
    };
    // No extra function here or in the next lambda: these rows compare the outcome alone. What
    // makes a period readable is covered by the lecturas table.
    const auto detalle = [] { return resumenResultado<DetallePeriodoNomina>(awaitTask(S::detallePeriodo(41))); };
    const auto parametros = [] { return resumenResultado<ParametrosNomina>(awaitTask(S::parametros(3, 2025, 2))); };
    // The period carries no total_neto and still reads, whereas "periodos_id_texto" sends that
    // field as text and the whole list is refused: absent is tolerated, the wrong type is not.
    const Json unPeriodo = Json::array({Json{{"id_periodo", 1}, {"anio", 2025}, {"mes", 1}, {"estado", "liquidada"}}});
    // The fallback texts, such as "Error al liquidar", appear when a refusal brings no `error` of
    // its own; a text from the service wins over them. The period detail has no fallback, so its
    // bare 404 expects a null message.
    agregarFilas({
        {"liquidar_200", liquidar, R::json(200, Json{{"mensaje", "Nómina liquidada"}}), esperadoExito("Nómina liquidada")},
        {"liquidar_201_no_es_exito", liquidar, R::json(201, Json::object()), esperadoRechazo("Error al liquidar", 201)},
        {"liquidar_rechazo_con_error", liquidar, R::json(400, Json{{"error", "Mes cerrado"}}),
         esperadoRechazo("Mes cerrado", 400)},
        {"liquidar_sin_conexion", liquidar, R{0}, esperadoSinRespuesta(kConexionLectura)},
        // No answer of the service: the liquidation may have been made.
        {"liquidar_conexion_perdida", liquidar, R::dropped(), esperadoIncierto()},
        {"liquidar_504", liquidar, paginaHtml(504), esperadoIncierto()},
        {"cerrar_200", cerrar, R::json(200, Json{{"mensaje", "Periodo cerrado"}}), esperadoExito("Periodo cerrado")},
        {"cerrar_rechazo", cerrar, R::json(409, Json::object()), esperadoRechazo("Error al cerrar", 409)},
        // A refusal never reads as a success, and an empty answer to a delete is a success.
        {"eliminar_200_vacio", eliminar, R{200}, esperadoExito(nullptr)},
        {"eliminar_rechazo", eliminar, R::json(403, Json::object()), esperadoRechazo("No se pudo eliminar", 403)},
        {"emitir_ok", emitir, R::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Emitida"}}}}),
         Json{{"ok", true}, {"mensaje", "Emitida"}}},
        {"emitir_200_ok_falso", emitir, R::json(200, Json{{"ok", false}, {"resultado", {{"mensaje", "NIT inválido"}}}}),
         Json{{"ok", false}, {"mensaje", "NIT inválido"}}},
        {"emitir_ok_texto_no_es_ok", emitir, R::json(200, Json{{"ok", "true"}}), Json{{"ok", false}, {"mensaje", nullptr}}},
        {"emitir_500_ok_cuenta", emitir, R::json(500, Json{{"ok", true}}), Json{{"ok", true}, {"mensaje", nullptr}}},
        // A success status with nothing to say is done; an empty refusal and a page are not.
        {"emitir_200_vacio", emitir, R::empty(200), Json{{"ok", true}, {"mensaje", nullptr}}},
        {"emitir_204", emitir, R::empty(204), Json{{"ok", true}, {"mensaje", nullptr}}},
        {"emitir_500_vacio", emitir, R::empty(500), Json{{"ok", false}, {"mensaje", nullptr}}},
        {"emitir_pagina_html", emitir, paginaHtml(200), Json{{"ok", false}, {"mensaje", kConexionLectura}}},
        {"anular_204", anular, R::empty(204), Json{{"ok", true}, {"mensaje", nullptr}}},
        {"anular_error", anular, R::json(400, Json{{"error", "Ya anulada"}}), Json{{"ok", false}, {"mensaje", "Ya anulada"}}},
        {"anular_sin_conexion", anular, R{0}, Json{{"ok", false}, {"mensaje", kConexionLectura}}},
        {"periodos_200", periodos, R::json(200, Json{{"periodos", unPeriodo}}), esperadoExito(nullptr, {{"items", 1}})},
        // A failed or unreadable load is a failure the screen shows, never a business without payroll.
        {"periodos_sin_lista", periodos, R::json(200, Json::object()), esperadoSinRespuesta(kIlegible)},
        {"periodos_500", periodos, R::json(500, Json{{"error", "Falla"}}), esperadoRechazo("Falla", 500)},
        {"periodos_sin_conexion", periodos, R{0}, esperadoSinRespuesta(kConexionLectura)},
        {"periodos_id_texto", periodos,
         R::json(200, Json{{"periodos", Json::array({Json{{"id_periodo", 1}, {"total_neto", "9"}}})}}),
         esperadoSinRespuesta(kIlegible)},
        {"detalle_html", detalle, paginaHtml(), esperadoSinRespuesta(kIlegible)},
        {"detalle_404", detalle, R::json(404, Json::object()), esperadoRechazo(nullptr, 404)},
        {"parametros_200", parametros, R::json(200, Json{{"disponible", true}}), esperadoExito(nullptr)},
    });
}

// The expected text is a single employee entry; the test wraps it in the year, month and default
// days, which are the same for each row.
void TestNominaService::cuerpoLiquidacion_data()
{
    QTest::addColumn<EmpleadoLiquidacion>("empleado");
    QTest::addColumn<QByteArray>("entrada");
    // Holds the two groups without a comma at either end, so a row must end its own prefix with
    // one before joining it.
    const QByteArray ceros = R"("devengados_extra":{"comisiones":0,"bonificaciones":0,"otros_devengados":0},)"
                             R"("deducciones_extra":{"prestamos":0,"otras_deducciones":0,"retencion_fuente":0})";
    // With no novelties at all the days fall back to 30, the same figure as dias_default.
    QTest::newRow("sin_novedades") << EmpleadoLiquidacion{7, std::nullopt, {}}
                                   << (R"({"id_empleado":7,"dias":30,)" + ceros + "}");
    // Hours at 0 go nowhere; an empty hours map sends no key.
    QTest::newRow("horas_en_cero") << EmpleadoLiquidacion{7, novedades(30, {{u"HED"_s, 0}}), {}}
                                   << (R"({"id_empleado":7,"dias":30,)" + ceros + "}");
    // Fixes the key order, hours after the days and parafiscals last, and the number format: 4
    // hours stored as a double go out as 4, while 2.5 keeps its fraction. A parafiscal set to
    // false is sent, unlike hours at 0, because the false itself is the information.
    QTest::newRow("con_todo") << EmpleadoLiquidacion{8,
                                                     novedades(12, {{u"HED"_s, 4}, {u"RN"_s, 2.5}},
                                                               Dinero::pesos(150000), Dinero::pesos(50000)),
                                                     {{u"salud"_s, false}, {u"arl"_s, true}}}
                              << QByteArray(R"({"id_empleado":8,"dias":12,"horas":{"HED":4,"RN":2.5},)"
                                            R"("devengados_extra":{"comisiones":150000,"bonificaciones":0,"otros_devengados":0},)"
                                            R"("deducciones_extra":{"prestamos":50000,"otras_deducciones":0,"retencion_fuente":0},)"
                                            R"("parafiscales_extra":{"salud":false,"arl":true}})");
}

void TestNominaService::cuerpoLiquidacion()
{
    QFETCH(EmpleadoLiquidacion, empleado);
    QFETCH(QByteArray, entrada);
    // Builds the body directly, with no request involved, for a list of one employee.
    const Json cuerpo = NominaService::cuerpoLiquidacion(2025, 4, {empleado});
    // Compares the serialized bytes instead of two Json values, so a change in key order or from
    // 30 to 30.0 fails the test.
    QCOMPARE(QByteArray::fromStdString(cuerpo.dump()),
             R"({"anio":2025,"mes":4,"dias_default":30,"empleados":[)" + entrada + "]}");
}

void TestNominaService::lecturas_data()
{
    QTest::addColumn<QString>("registro");
    QTest::addColumn<bool>("legible");
    // Payslips inside a period: what reads and what makes the period unreadable.
    QTest::newRow("minimo") << uR"({"comprobantes":[{"id_comprobante":1}]})"_s << true;
    // A missing list reads as a period without payslips; compare "comprobantes_objeto", where the
    // key is present with the wrong type and the period is refused.
    QTest::newRow("sin_comprobantes") << uR"({"estado":"borrador"})"_s << true;
    // A real with no fraction is accepted as whole days, so 12.0 reads and the 12.5 further down
    // does not.
    QTest::newRow("novedades_dias_real_entero")
        << uR"({"comprobantes":[{"novedades":{"dias":12.0,"horas":{"HED":3}}}]})"_s << true;
    // One bad value inside a payslip's novelties makes the whole period unreadable; the payslip is
    // not skipped, nor are the days cut back to 30.
    QTest::newRow("novedades_dias_31") << uR"({"comprobantes":[{"novedades":{"dias":31}}]})"_s << false;
    QTest::newRow("novedades_dias_medio") << uR"({"comprobantes":[{"novedades":{"dias":12.5}}]})"_s << false;
    QTest::newRow("horas_texto") << uR"({"comprobantes":[{"novedades":{"horas":{"HED":"3"}}}]})"_s << false;
    QTest::newRow("neto_texto") << uR"({"comprobantes":[{"neto_pagar":"1000"}]})"_s << false;
    // A valid JSON number can still be too large for an amount, and it is refused rather than
    // clamped.
    QTest::newRow("neto_enorme") << uR"({"comprobantes":[{"neto_pagar":1e20}]})"_s << false;
    QTest::newRow("devengado_texto") << uR"({"comprobantes":[{"devengados":{"salario":"x"}}]})"_s << false;
    QTest::newRow("comprobantes_objeto") << uR"({"comprobantes":{}})"_s << false;
    QTest::newRow("total_neto_texto") << uR"({"total_neto":"5"})"_s << false;
}

void TestNominaService::lecturas()
{
    QFETCH(QString, registro);
    QFETCH(bool, legible);
    // Checks just whether a value comes out. The rows have to be well-formed JSON, because parse
    // throws on broken text before leer is reached.
    QCOMPARE(DetallePeriodoNomina::leer(Json::parse(registro.toStdString())).has_value(), legible);
}

void TestNominaService::nombresDeMes()
{
    QCOMPARE(nombreMes(1), u"Enero"_s);
    QCOMPARE(nombreMes(9), u"Septiembre"_s);
    QCOMPARE(nombreMes(12), u"Diciembre"_s);
    // Months outside 1 to 12 give an empty name instead of wrapping round or reading past the
    // names.
    QCOMPARE(nombreMes(0), QString());
    QCOMPARE(nombreMes(13), QString());

    // A payslip read whole: defaults, the novelties kept, the raw record for the PDF.
    const auto c = ComprobanteNomina::leer(Json::parse(
        R"({"id_comprobante":5,"neto_pagar":1200000.5,"estado_dian":"rechazada",
            "novedades":{"dias":12.0,"horas":{"HED":3,"RN":0},"comisiones":1000}})"));
    // Stops the test here if the payslip did not read, since the lines below dereference it; the
    // check on the novelties does the same for them.
    QVERIFY(c);
    QCOMPARE(c->empleadoNombre, u"-"_s);
    // The payslip's own days were not sent and default to 30, independently of the 12 inside its
    // novelties.
    QCOMPARE(c->dias, 30);
    // Half a peso survives the reading: 1200000.5 pesos are 120000050 centavos.
    QCOMPARE(c->netoPagar, Dinero::centavos(120000050));
    QCOMPARE(c->estadoDian, u"rechazada"_s);
    QVERIFY(c->novedades);
    QCOMPARE(c->novedades->dias, 12);
    // RN came with 0 hours and is dropped on reading, just as it would be on sending. The outer
    // parentheses keep the macro from splitting its arguments at the commas in the braces.
    QCOMPARE(c->novedades->horas, (QList<QPair<QString, double>>{{u"HED"_s, 3}}));
    QCOMPARE(c->novedades->comisiones, Dinero::pesos(1000));
    QCOMPARE(json::integer(c->registro(), "id_comprobante"), 5);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp and
// not in a header.
ORVANE_TEST(TestNominaService)
#include "tst_nomina_service.moc"
