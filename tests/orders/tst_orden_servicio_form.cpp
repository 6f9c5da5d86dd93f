// The service-order form over real HTTP against the stand-in: the body of a new order, the hour
// rules once a date is set, the date that a line needing scheduling makes mandatory (with the
// address shown while a line is done on site), a zoned schedule saved back unchanged, a closed
// order that cannot be saved, and one registration for a double press.
#include "commerce/editor_documento.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_date_field.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "orders/orden_servicio_form_screen.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/stand_in_service.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include <ctime>
#include <optional>

using namespace Qt::StringLiterals;

// One row of horas(). The fields follow the order of the steps there: the hour typed first, the
// date, the hour then shown, a second hour, and what the save must lead to.
struct HoraCase {
    QString antes;                  // typed before the date
    bool conFecha = true;           // 05/03/2027 typed
    QString mostrada;               // the hour shown once the date is in
    // No value leaves the hour as the date set it, while an empty string clears the field. The two
    // differ in what is sent: 08:00 against midnight.
    std::optional<QString> despues; // typed after the date
    Json enviada;                   // "fecha_programada" sent; discarded: the warning instead
    // When true, horas() expects the toast and no request at all, and returns before it looks at
    // enviada.
    bool aviso = false;
};
// Lets Qt Test carry the struct in a data column, which stores values as QVariant. The macro
// belongs at global scope, so the struct stays outside the unnamed namespace below.
Q_DECLARE_METATYPE(HoraCase)

namespace {

const QString kRegistrar = u"/api/ordenes-servicio/registrar"_s;

// The business id is left to sesionPrueba(). The paths ending in 5 and the "id_negocio":5 in the
// expected body both depend on the id it gives.
Json sesionForm()
{
    return sesionPrueba({.rol = "Administrador",
                         .nombreNegocio = "Servicios Técnicos del Norte",
                         .admin = true,
                         .secciones = {"ORDENES_SERVICIO"}});
}

// The amounts agree with each other: 2 × 59500 = 119000. The expected body of a new order repeats
// them, so a change here must be made there too.
Json lineaProducto()
{
    return Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"nombre", "Filtro de aire"}, {"cantidad", 2},
                {"precio_unitario", 59500}, {"total_linea", 119000}, {"iva_rate", 0.19}, {"es_menudeo", false}};
}

// Its two flags act separately: requiere_agenda makes the date mandatory, and ejecutable_en_sitio
// brings the address field into view.
Json lineaVisita()
{
    return Json{{"tipo_item", "servicio"}, {"id_servicio", 3}, {"nombre", "Visita técnica"}, {"cantidad", 1},
                {"precio_unitario", 80000}, {"total_linea", 80000}, {"iva_rate", 0.19},
                {"requiere_agenda", true}, {"ejecutable_en_sitio", true}};
}

const Json kCliente{{"id_cliente", 8}, {"nombre", "Clínica Dental Sonrisas"}, {"identificacion", "900555111"}};

} // namespace

// Each test opens a form with abrir(), fills it through the editor and the fields, presses save
// and then checks the toast, the recorded request and the closing flags in cierres. The form reads
// its catalogue, withholding concepts and employees from the replies scripted in init(), so those
// have to be there before it opens.
class TestOrdenServicioForm : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The earlier value is kept before it is overwritten, so that cleanupTestCase() can put it
        // back.
        _tz = qgetenv("TZ");
        qputenv("TZ", "America/Bogota");
        // The C library keeps the zone it has already read; tzset() makes it read TZ again after
        // the change.
        tzset();
    }
    void cleanupTestCase()
    {
        // Null means TZ was not set at all before. It is then removed, since setting it to empty
        // text is not the same as having no TZ.
        if (_tz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", _tz);
        tzset();
    }
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        server->on("GET", u"/api/catalogo/5"_s, ScriptedReply::json(200, Json::array()));
        server->on("GET", u"/api/config/retenciones"_s,
                   ScriptedReply::json(200, Json{{"conceptos", Json::array({Json{{"codigo", "honorarios"},
                                                                                  {"nombre", "Honorarios"}}})}}));
        // Employee 4 is the only one on the list. ordenConZonaSeGuardaSinMoverse() uses 99
        // precisely because it is not here.
        server->on("GET", u"/api/empleados/5"_s,
                   ScriptedReply::json(200, Json{{"empleados", Json::array({Json{{"id_empleado", 4},
                                                                                 {"nombres", "Laura"},
                                                                                 {"apellidos", "Gómez"}}})}}));
        state->read<AuthNotifier>().setState(sesionForm());
        // The test object outlives each single test, so flags left by an earlier one would
        // otherwise be counted in the next.
        cierres.clear();
    }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void catalogoUnaVezAlAbrir();
    void ordenNuevaUnaVezPorDoblePulsacion();
    void horas_data();
    void horas();
    void agendaObligatoriaYDireccion();
    void ordenConZonaSeGuardaSinMoverse();
    void guardadaSinCodigo();
    void ordenCerrada();

private:
    // Without an argument the form starts a new order; with one it edits that order. The window is
    // its parent, and the callback notes the flag of each closing in cierres. It returns only
    // after waiting for the editor to finish loading, so callers can fill the fields at once.
    OrdenServicioFormScreen *abrir(std::optional<Json> orden = std::nullopt)
    {
        auto *form = new OrdenServicioFormScreen(*state, std::move(orden), [this](bool g) { cierres.append(g); },
                                                 window.get());
        form->resize(window->size());
        form->show();
        waitUntil([&] { return !form->editor()->cargando(); }, "the form did not load");
        return form;
    }
    // Types the digits as day, month and year without separators, so "05032027" is 5 March 2027,
    // and commits them with Return.
    static void ponerFecha(OrdenServicioFormScreen *f, const QString &digitos)
    {
        QLineEdit *input = f->campoFecha()->input();
        input->setFocus();
        QTest::keyClicks(input, digitos);
        QTest::keyClick(input, Qt::Key_Return);
    }
    static void guardar(OrdenServicioFormScreen *f) { pulsar(f->editor()->botonesGuardar().first()); }

    // One entry per closing; a successful save adds true.
    QList<bool> cierres;
    QByteArray _tz;
};

// The first opening asks for the catalogue once, and a later one once more (a fresh read).
void TestOrdenServicioForm::catalogoUnaVezAlAbrir()
{
    // Lets whatever init() set going finish before the record is cleared, so that only the form's
    // own reads are counted.
    waitUntilClientIdle();
    server->clearRequests();
    auto *f = abrir();
    waitUntilClientIdle();
    QCOMPARE(server->count("GET", u"/api/catalogo/5"_s), 1);
    delete f;
    abrir();
    waitUntilClientIdle();
    // The record was not cleared between the two openings, so two means one read for each.
    QCOMPARE(server->count("GET", u"/api/catalogo/5"_s), 2);
}

void TestOrdenServicioForm::ordenNuevaUnaVezPorDoblePulsacion()
{
    ScriptedReply respuesta = ScriptedReply::json(201, Json{{"mensaje", "Orden registrada"}, {"id_orden", 61},
                                                            {"codigo_comercial", "OS-0061"}});
    // Holding the answer keeps the first save unfinished while the second press comes, which is
    // the situation under test.
    respuesta.held = true;
    server->on("POST", kRegistrar, respuesta);
    auto *f = abrir();
    QCOMPARE(f->editor()->botonesGuardar().first()->label(), u"Guardar orden"_s);

    // Without a customer or a line the save stops with its warning.
    f->editor()->setCarrito({lineaProducto()});
    // The cart has a line but no customer yet, so this press must end in the warning and leave the
    // POST count at zero, as the count of one further down confirms.
    guardar(f);
    QVERIFY(esperarToast(u"Selecciona un cliente: una orden de servicio siempre necesita a quién llamar o visitar"_s));
    f->editor()->setCliente(kCliente);

    // A second press while the first save runs sends nothing more.
    guardar(f);
    guardar(f);
    // The request must have arrived before releaseHeld() is called, or there would be no held
    // answer to let go.
    QTRY_COMPARE(server->count("POST", kRegistrar), 1);
    server->releaseHeld();
    QVERIFY(esperarToast(u"Orden OS-0061 guardada"_s));
    QCOMPARE(cierres, QList<bool>{true});
    // Counted again after the answer, in case the second press was only delayed until the first
    // save ended.
    QCOMPARE(server->count("POST", kRegistrar), 1);
    // Compared byte by byte, so the order of the keys is fixed as well. Fields left blank go as
    // null and are not omitted, and the line goes without its "nombre".
    QCOMPARE(server->requests("POST", kRegistrar).first().body,
             QByteArray("{\"id_negocio\":5,\"id_cliente\":8,\"id_empleado_responsable\":null,\"fecha_programada\":null,"
                        "\"direccion_servicio\":null,\"diagnostico\":null,\"notas\":null,\"observaciones_cierre\":null,"
                        "\"concepto_retencion\":null,\"productos\":[{\"tipo_item\":\"producto\",\"cantidad\":2,"
                        "\"total_linea\":119000,\"precio_unitario\":59500,\"iva_rate\":0.19,\"id_producto\":7,"
                        "\"es_menudeo\":false}]}"));
}

void TestOrdenServicioForm::horas_data()
{
    QTest::addColumn<HoraCase>("c");
    // Setting a date fills an empty hour with 08:00. The time is sent as local time, with
    // milliseconds and no zone.
    QTest::newRow("fecha_pone_las_ocho") << HoraCase{{}, true, u"08:00"_s, {}, "2027-03-05T08:00:00.000"};
    // An hour typed before the date is kept; the 08:00 only fills an empty field.
    QTest::newRow("fecha_respeta_la_hora") << HoraCase{u"14:30"_s, true, u"14:30"_s, {}, "2027-03-05T14:30:00.000"};
    // Clearing the hour afterwards does not bring 08:00 back: the order goes out at 00:00.
    QTest::newRow("hora_vaciada_es_medianoche") << HoraCase{{}, true, u"08:00"_s, u""_s, "2027-03-05T00:00:00.000"};
    // A single digit is accepted for the hour and completed with a zero when sent: 8:30 becomes
    // 08:30.
    QTest::newRow("un_digito") << HoraCase{{}, true, u"08:00"_s, u"8:30"_s, "2027-03-05T08:30:00.000"};
    // The hours end at 23, so 24:00 is refused and not taken as midnight of the next day.
    QTest::newRow("hora_24") << HoraCase{{}, true, u"08:00"_s, u"24:00"_s, Json(), true};
    // Minutes need both digits, unlike the hour: 7:5 is refused and not read as 07:05.
    QTest::newRow("minuto_de_un_digito") << HoraCase{{}, true, u"08:00"_s, u"7:5"_s, Json(), true};
    QTest::newRow("sin_dos_puntos") << HoraCase{{}, true, u"08:00"_s, u"0830"_s, Json(), true};
    // With no date the hour is never judged. Even 99:99 raises no warning, and the date goes as
    // null.
    QTest::newRow("sin_fecha_no_se_mira") << HoraCase{u"99:99"_s, false, u"99:99"_s, {}, Json()};
}

void TestOrdenServicioForm::horas()
{
    QFETCH(HoraCase, c);
    server->on("POST", kRegistrar, ScriptedReply::json(201, Json{{"codigo_comercial", "OS-0061"}}));
    auto *f = abrir();
    f->editor()->setCliente(kCliente);
    f->editor()->setCarrito({lineaProducto()});
    if (!c.antes.isEmpty())
        escribir(f->campoHora(), c.antes);
    if (c.conFecha)
        ponerFecha(f, u"05032027"_s);
    // Checked before the second hour is typed, so it shows what the date alone did to the field.
    QCOMPARE(f->campoHora()->text(), c.mostrada);
    if (c.despues)
        escribir(f->campoHora(), *c.despues);
    guardar(f);
    if (c.aviso) {
        QVERIFY(esperarToast(u"Escribe la hora como HH:mm, en formato de 24 horas (por ejemplo 14:30)."_s));
        QCOMPARE(server->count("POST", kRegistrar), 0);
        return;
    }
    QTRY_COMPARE(server->count("POST", kRegistrar), 1);
    // at() needs the key to exist, so an order without a date must still send the field, with null
    // in it.
    QCOMPARE(server->requests("POST", kRegistrar).first().json().at("fecha_programada"), c.enviada);
}

void TestOrdenServicioForm::agendaObligatoriaYDireccion()
{
    auto *f = abrir();
    f->editor()->setCliente(kCliente);
    QVERIFY(!f->campoDireccion()->isVisible());
    QCOMPARE(f->campoFecha()->labelWidget()->text(), u"FECHA"_s);

    // A visit needs a date and is done on site.
    f->editor()->setCarrito({lineaProducto(), lineaVisita()});
    QCOMPARE(f->campoFecha()->labelWidget()->text(), u"FECHA *"_s);
    QVERIFY(f->notaAgenda()->isVisible());
    QVERIFY(f->campoDireccion()->isVisible());
    guardar(f);
    QVERIFY(esperarToast(u"Uno de los servicios de esta orden requiere agenda: selecciona la fecha programada"_s));
    QCOMPARE(server->count("POST", kRegistrar), 0);
    // Once there is a date the note has nothing left to ask for and goes away, although the visit
    // is still in the cart.
    ponerFecha(f, u"05032027"_s);
    QVERIFY(!f->notaAgenda()->isVisible());

    // Without the visit the date is optional again; a written address stays in view.
    escribir(f->campoDireccion(), u"Calle 36 # 27-41"_s);
    f->editor()->setCarrito({lineaProducto()});
    QCOMPARE(f->campoFecha()->labelWidget()->text(), u"FECHA"_s);
    QVERIFY(f->campoDireccion()->isVisible());
    // With no line done on site, only the written text was keeping the field in view; emptying it
    // hides the field.
    escribir(f->campoDireccion(), QString());
    QVERIFY(!f->campoDireccion()->isVisible());
}

void TestOrdenServicioForm::ordenConZonaSeGuardaSinMoverse()
{
    Json orden{{"id_orden", 7},
               {"estado", "programada"},
               {"id_cliente", 8},
               {"nombre_cliente", "Clínica Dental Sonrisas"},
               {"identificacion_cliente", "900555111"},
               // 15:30 UTC is 10:30 here.
               {"fecha_programada", "2027-03-05T15:30:00Z"},
               {"id_empleado_responsable", 99},
               {"concepto_retencion", "honorarios"},
               {"direccion_servicio", "Calle 36 # 27-41"},
               {"detalles", Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"nombre", "Filtro de aire"},
                                              {"cantidad", 2}, {"precio_unitario", 59500}, {"subtotal", 119000}}})}};
    server->on("PUT", u"/api/ordenes-servicio/7"_s,
               ScriptedReply::json(200, Json{{"success", true}, {"orden", Json{{"codigo_comercial", "OS-0007"}}}}));
    auto *f = abrir(orden);
    // The stored moment is shown on the local clock: five hours behind UTC the day stays the 5th
    // and 15:30 becomes 10:30.
    QCOMPARE(f->campoFecha()->value(), QDate(2027, 3, 5));
    QCOMPARE(f->campoHora()->text(), u"10:30"_s);
    // A technician who is no longer active shows as unassigned and stays assigned.
    QVERIFY(f->selectorTecnico()->showsHint());
    // Converting the time and not finding the technician must not count as edits by the user.
    QVERIFY(!f->editor()->hayCambios());

    guardar(f);
    QVERIFY(esperarToast(u"Orden OS-0007 guardada"_s));
    const Json body = server->requests("PUT", u"/api/ordenes-servicio/7"_s).first().json();
    // The same moment goes back in local form without a zone: 15:30 UTC is sent as 10:30. Sending
    // 15:30 here would move the order by five hours.
    QCOMPARE(body.at("fecha_programada"), Json("2027-03-05T10:30:00.000"));
    // The id comes from the order and not from what the picker shows, so saving does not unassign
    // a technician who is missing from the list.
    QCOMPARE(body.at("id_empleado_responsable"), Json(99));
    QCOMPARE(body.at("concepto_retencion"), Json("honorarios"));
    QCOMPARE(body.at("direccion_servicio"), Json("Calle 36 # 27-41"));
    QCOMPARE(cierres, QList<bool>{true});
}

void TestOrdenServicioForm::guardadaSinCodigo()
{
    // An update whose answer holds no order: the toast names none, with no empty gap for it.
    const Json orden{{"id_orden", 7}, {"estado", "programada"}, {"id_cliente", 8}, {"nombre_cliente", "Clínica"},
                     {"detalles", Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"nombre", "Filtro"},
                                                    {"cantidad", 1}, {"precio_unitario", 1000}, {"subtotal", 1000}}})}};
    // The reply reports success but has no "orden", so there is no code to put in the toast.
    server->on("PUT", u"/api/ordenes-servicio/7"_s, ScriptedReply::json(200, Json{{"success", true}}));
    guardar(abrir(orden));
    QVERIFY(esperarToast(u"Orden guardada"_s));
}

void TestOrdenServicioForm::ordenCerrada()
{
    const Json facturada{{"id_orden", 7}, {"estado", "facturada"}, {"id_cliente", 8}, {"nombre_cliente", "Clínica"},
                         {"detalles", Json::array({Json{{"tipo_item", "producto"}, {"id_producto", 7}, {"nombre", "Filtro"},
                                                        {"cantidad", 1}, {"precio_unitario", 1000}}})}};
    auto *f = abrir(facturada);
    QVERIFY(f->editor()->avisoCerrada()->isVisible());
    QVERIFY(textosDe(f).contains(u"Esta orden ya se facturó: quedó de solo lectura."_s));
    QVERIFY(!f->campoDireccion()->fieldBox()->isEnabled());
    // The press is made on purpose: a closed order must send nothing even when save is pressed.
    guardar(f);
    QCOMPARE(server->count("PUT", u"/api/ordenes-servicio/7"_s), 0);
    delete f;

    // Only the state differs from the first order, so the change of notice comes from that field
    // alone.
    Json anulada = facturada;
    anulada["estado"] = "anulada";
    f = abrir(anulada);
    QVERIFY(textosDe(f).contains(u"Esta orden está anulada: quedó de solo lectura."_s));
}

ORVANE_TEST(TestOrdenServicioForm)
#include "tst_orden_servicio_form.moc"
