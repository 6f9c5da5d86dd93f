// The ICA-rate dialog against the stand-in: the list and its states (a list that failed offers
// "Reintentar"), a new rate through the municipality search, a creation whose answer never came
// (sent again with the same key), editing without searching, and deleting.
#include "core/api_client.h"
#include "kit/app_modal.h"
#include "kit/search_dropdown.h"
#include "kit/texto_parrafo.h"
#include "support/buscar.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "tax/lista_tarifas_ica.h"
#include "tax/municipio_search_field.h"
#include "tax/tarifas_ica_modal.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Exercises the rate dialog through its widgets, with a scripted server behind it. Setup registers
// a list of two rates; a test replaces that reply, or adds others, before the action that triggers
// the request. Opening the dialog stores its widget, and the helpers look up the list and its row
// actions from there, while the form and the confirmation are searched from the window. Outcomes
// are read on both sides: texts, toasts and visible views on one, recorded bodies, headers and
// request counts on the other.
const Json kListaIca = Json::parse(R"({"items": [
    {"id_tarifa_ica": 9, "id_negocio": 4, "municipality_id": 11001, "codigo_actividad": "4752",
     "nombre_actividad": "Comercio al por menor de artículos de ferretería, pinturas y productos de vidrio en establecimientos especializados",
     "tarifa_por_mil": 5.4, "activa": true},
    {"id_tarifa_ica": 10, "id_negocio": 4, "municipality_id": 5001, "codigo_actividad": "4330",
     "nombre_actividad": "Terminación y acabado de edificios", "tarifa_por_mil": 7, "activa": false}]})");

// The list is read per business, with its id in the path. Creation posts to the path without it
// and carries the id in the body as "id_negocio".
const QString kRutaListaIca = u"/api/config/tarifas-ica/4"_s;

// The form's message line, while it shows.
QString mensajeDe(QWidget *form)
{
    // A hidden or missing line reads as an empty text, so it cannot match an expected message by
    // accident.
    auto *m = hijoVisible<TextoParrafo>(form, u"mensajeTarifaIca"_s);
    return m ? m->texto() : QString();
}

} // namespace

class TestTarifasIcaModal : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void listaYEstados();
    void listaFallidaSeReintenta();
    void creaConBusquedaDeMunicipio();
    void creacionSinRespuestaReusaLaClave();
    void editaSinBuscar();
    void elimina();

private:
    // Returns the dialog and also stores it in _dialogo. It has to run before lista() or
    // pulsarAccion(), which depend on that pointer.
    QWidget *abrir();
    ListaTarifasIca *lista() const;
    void pulsarAccion(int fila, const QString &id);
    QWidget *esperarFormulario();

    // The dialog opened last. A test that closes and reopens it gets a new value from abrir().
    QWidget *_dialogo = nullptr;
};

void TestTarifasIcaModal::init()
{
    prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
    // The default reply. A test that needs another list registers the same route again before
    // opening the dialog.
    server->on("GET", kRutaListaIca, ScriptedReply::json(200, kListaIca));
}

QWidget *TestTarifasIcaModal::abrir()
{
    TarifasIcaModal::show(window.get(), 4);
    _dialogo = esperarEnDialogo(window.get(), u"tarifasIca"_s, "the dialog does not open");
    return _dialogo;
}

ListaTarifasIca *TestTarifasIcaModal::lista() const
{
    asentar();
    // Looked up on each call instead of being kept, and null while the list is not on view; that
    // is what lets the tests poll it with waitUntil.
    return hijoVisible<ListaTarifasIca>(_dialogo, u"listaTarifasIca"_s);
}

void TestTarifasIcaModal::pulsarAccion(int fila, const QString &id)
{
    ListaTarifasIca *l = lista();
    // A failing QVERIFY here returns from this helper, not from the test that called it.
    QVERIFY(l);
    const QRect r = l->rectAccion(fila, id);
    // An empty rectangle means the row offers no such action; clicking its centre would land
    // somewhere unrelated.
    QVERIFY(!r.isEmpty());
    // Mouse events of an item view go to its viewport, and the rectangle is used in the viewport's
    // coordinates.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
}

QWidget *TestTarifasIcaModal::esperarFormulario()
{
    QWidget *f = nullptr;
    // Searched from the window because the form is a modal of its own, not a child view of the
    // list dialog.
    waitUntil([&] { return (f = hijoVisible<QWidget>(window.get(), u"formularioTarifaIca"_s)) != nullptr; },
              "the rate form does not open");
    return f;
}

void TestTarifasIcaModal::listaYEstados()
{
    abrir();
    waitUntil([&] { return lista() != nullptr; }, "the rates are not shown");
    QCOMPARE(lista()->tarifas().size(), 2);
    QVERIFY(!lista()->tarifas()[1].activa);
    // A rate's decimals after a comma, as every figure the user reads.
    QVERIFY(lista()->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(
        u"CIIU 4752 · código DANE 11001 · 5,4‰"_s));
    // A whole rate is written without decimals, "7‰", and an inactive one says so at the end. The
    // code arrives as the number 5001, so it shows no leading zero.
    QCOMPARE(lista()->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(),
             u"Terminación y acabado de edificios, CIIU 4330 · código DANE 5001 · 7‰, inactiva"_s);
    // The long name wraps: its row is taller than a one-line row.
    QVERIFY(lista()->visualRect(lista()->model()->index(0, 0)).height()
            > lista()->visualRect(lista()->model()->index(1, 0)).height());
    QVERIFY(boton(_dialogo, u"Nueva tarifa"_s)->isEnabled());

    // No rates yet.
    server->on("GET", kRutaListaIca, ScriptedReply::json(200, Json{{"items", Json::array()}}));
    AppModal::of(_dialogo)->close();
    // Waits until the old dialog is gone, so that abrir() cannot pick it up in place of the new
    // one.
    waitUntil([&] { return modalAbierto(window.get()) == nullptr; }, "the dialog does not close");
    abrir();
    waitUntil([&] { return hijoVisible<QWidget>(_dialogo, u"vacioTarifasIca"_s) != nullptr; }, "no empty text");
}

void TestTarifasIcaModal::listaFallidaSeReintenta()
{
    server->on("GET", kRutaListaIca, ScriptedReply::json(500, Json{{"error", "Servicio no disponible"}}));
    abrir();
    waitUntil([&] { return hijoVisible<QWidget>(_dialogo, u"errorTarifasIca"_s) != nullptr; }, "no error view");
    // A failed read must not look like a business without rates.
    QVERIFY(!hijoVisible<QWidget>(_dialogo, u"vacioTarifasIca"_s));
    QVERIFY(textosDe(hijoVisible<QWidget>(_dialogo, u"errorTarifasIca"_s)).contains(u"Servicio no disponible"_s));
    // The good reply has to be in place before the button is pressed, since the press sends the
    // request.
    server->on("GET", kRutaListaIca, ScriptedReply::json(200, kListaIca));
    pulsar(boton(_dialogo, u"Reintentar"_s));
    waitUntil([&] { return lista() != nullptr; }, "the rates are not shown after retrying");
    QCOMPARE(lista()->tarifas().size(), 2);
}

void TestTarifasIcaModal::creaConBusquedaDeMunicipio()
{
    server->on("GET", u"/api/config/municipios"_s,
               ScriptedReply::json(200, Json{{"items", Json::array({Json{{"codigo", "76001"}, {"municipio", "Cali"},
                                                                         {"departamento", "Valle del Cauca"}}})}}));
    server->on("POST", u"/api/config/tarifas-ica"_s, ScriptedReply::json(201, Json{{"tarifa_ica", {{"id_tarifa_ica", 11}}}}));
    abrir();
    waitUntil([&] { return lista() != nullptr; }, "the rates are not shown");
    pulsar(boton(_dialogo, u"Nueva tarifa"_s));
    QWidget *form = esperarFormulario();
    AppModal *modalForm = AppModal::of(form);

    // Saving the untouched form: the municipality is the first thing asked for, and the count
    // below proves that the check runs before any request.
    pulsar(boton(modalForm, u"Guardar"_s));
    QTRY_COMPARE(mensajeDe(form), u"Busca y elige un municipio"_s);
    QCOMPARE(server->count("POST", u"/api/config/tarifas-ica"_s), 0);

    auto *municipio = hijoVisible<MunicipioSearchField>(form, u"municipioIca"_s);
    municipio->campo()->lineEdit()->setFocus();
    QTest::keyClicks(municipio->campo()->lineEdit(), u"Cali"_s);
    // The results arrive asynchronously and the panel may not exist yet, so its pointer is tested
    // before its count.
    waitUntil([&] { return municipio->panel() && municipio->panel()->itemCount() == 1; }, "no municipality found");
    auto *tile = qobject_cast<AppSearchResultTile *>(municipio->panel()->item(0));
    QTest::mouseClick(tile->pressable(), Qt::LeftButton);
    // Picking a result replaces the typed "Cali" with the name and its department.
    QCOMPARE(municipio->campo()->text(), u"Cali (Valle del Cauca)"_s);

    escribir(campoConEtiqueta(form, u"CÓDIGO DE ACTIVIDAD (CIIU) *"_s), u"4752"_s);
    escribir(campoConEtiqueta(form, u"NOMBRE DE LA ACTIVIDAD *"_s), u"Comercio de ferretería"_s);
    // Only digits and the two decimal marks can be typed.
    escribir(campoConEtiqueta(form, u"TARIFA POR MIL (‰) *"_s), u"7x,5%"_s);
    QCOMPARE(campoConEtiqueta(form, u"TARIFA POR MIL (‰) *"_s)->text(), u"7,5"_s);
    pulsar(boton(modalForm, u"Guardar"_s));
    QVERIFY(esperarToast(u"Tarifa creada"_s));
    const auto enviadas = server->requests("POST", u"/api/config/tarifas-ica"_s);
    QCOMPARE(enviadas.size(), 1);
    // The search gave the code as the text "76001" and the form showed "7,5"; both go out as JSON
    // numbers, 76001 and 7.5.
    QCOMPARE(enviadas[0].body, QByteArray(R"({"municipality_id":76001,"codigo_actividad":"4752","nombre_actividad":)"
                                          R"("Comercio de ferretería","tarifa_por_mil":7.5,"id_negocio":4})"));
    QVERIFY(enviadas[0].header("Idempotency-Key").startsWith("fe-"));
    // Two reads: one on opening the dialog, one after the creation.
    waitUntil([&] { return server->count("GET", kRutaListaIca) == 2; }, "the list is not read again");
}

// A creation whose answer never came may have been registered: the form says so, keeps what was
// typed, and sending it again unchanged carries the same key, so the service counts it once.
void TestTarifasIcaModal::creacionSinRespuestaReusaLaClave()
{
    abrir();
    waitUntil([&] { return lista() != nullptr; }, "the rates are not shown");
    pulsar(boton(_dialogo, u"Nueva tarifa"_s));
    QWidget *form = esperarFormulario();
    AppModal *modalForm = AppModal::of(form);
    server->on("GET", u"/api/config/municipios"_s,
               ScriptedReply::json(200, Json{{"items", Json::array({Json{{"codigo", "05001"}, {"municipio", "Medellín"},
                                                                         {"departamento", "Antioquia"}}})}}));
    auto *municipio = hijoVisible<MunicipioSearchField>(form, u"municipioIca"_s);
    municipio->campo()->lineEdit()->setFocus();
    QTest::keyClicks(municipio->campo()->lineEdit(), u"Mede"_s);
    waitUntil([&] { return municipio->panel() && municipio->panel()->itemCount() == 1; }, "no municipality found");
    QTest::mouseClick(qobject_cast<AppSearchResultTile *>(municipio->panel()->item(0))->pressable(), Qt::LeftButton);
    escribir(campoConEtiqueta(form, u"CÓDIGO DE ACTIVIDAD (CIIU) *"_s), u"4330"_s);
    escribir(campoConEtiqueta(form, u"NOMBRE DE LA ACTIVIDAD *"_s), u"Acabados"_s);
    escribir(campoConEtiqueta(form, u"TARIFA POR MIL (‰) *"_s), u"7"_s);

    ApiClient::setTimeScaleForTesting(0.01);  // 20 s become 200 ms
    // The reply is held back for 2000 ms, well past the shortened limit of 200 ms, so the client
    // gives up first and cannot know whether the rate was created.
    server->on("POST", u"/api/config/tarifas-ica"_s, ScriptedReply::json(201, Json::object(), 2000));
    pulsar(boton(modalForm, u"Guardar"_s));
    waitUntil([&] { return mensajeDe(form) == resultado::textoDesenlaceIncierto(); }, "the unknown outcome is not shown");
    // Back to normal time before sending again, so the second attempt is not cut short as well.
    ApiClient::setTimeScaleForTesting(1);
    QVERIFY(modalAbierto(window.get()));
    // The typed values have to survive: the same key is reused for an unchanged form.
    QCOMPARE(campoConEtiqueta(form, u"NOMBRE DE LA ACTIVIDAD *"_s)->text(), u"Acabados"_s);

    server->on("POST", u"/api/config/tarifas-ica"_s, ScriptedReply::json(201, Json::object()));
    pulsar(boton(modalForm, u"Guardar"_s));
    QVERIFY(esperarToast(u"Tarifa creada"_s));
    const auto enviadas = server->requests("POST", u"/api/config/tarifas-ica"_s);
    // The server recorded the unanswered attempt too, so there are two requests whose keys can be
    // compared.
    QCOMPARE(enviadas.size(), 2);
    QCOMPARE(enviadas[1].header("Idempotency-Key"), enviadas[0].header("Idempotency-Key"));
    // The code "05001" is sent as a number and loses its leading zero.
    QCOMPARE(enviadas[0].json().value("municipality_id", Json()), Json(5001));
}

void TestTarifasIcaModal::editaSinBuscar()
{
    server->on("PUT", u"/api/config/tarifas-ica/9"_s, ScriptedReply::json(200, Json{{"mensaje", "Actualizada"}}));
    abrir();
    waitUntil([&] { return lista() != nullptr; }, "the rates are not shown");
    pulsarAccion(0, u"editar"_s);
    QWidget *form = esperarFormulario();
    // A listed rate carries the municipality's code but not its name, so the field shows the code
    // until the user searches.
    QCOMPARE(hijoVisible<MunicipioSearchField>(form, u"municipioIca"_s)->campo()->text(),
             u"Código DANE 11001 (busca para cambiarlo)"_s);
    auto *tarifa = campoConEtiqueta(form, u"TARIFA POR MIL (‰) *"_s);
    // The field opens with the rate as the list shows it, and reads it back.
    QCOMPARE(tarifa->text(), u"5,4"_s);
    QCOMPARE(tarifas_ica::leerTarifa(tarifa->text()), std::optional<double>(5.4));
    escribir(tarifa, u"9,66"_s);
    pulsar(boton(AppModal::of(form), u"Guardar"_s));
    QVERIFY(esperarToast(u"Tarifa actualizada"_s));
    const auto enviadas = server->requests("PUT", u"/api/config/tarifas-ica/9"_s);
    QCOMPARE(enviadas.size(), 1);
    // The municipality was not touched, so its original 11001 goes back with the rest. Unlike a
    // creation, the body has no "id_negocio", and the rate is identified by the 9 in the path.
    QCOMPARE(enviadas[0].body, QByteArray(R"({"municipality_id":11001,"codigo_actividad":"4752","nombre_actividad":)"
                                          R"("Comercio al por menor de artículos de ferretería, pinturas y productos de )"
                                          R"(vidrio en establecimientos especializados","tarifa_por_mil":9.66})"));
    QVERIFY(!enviadas[0].hasHeader("Idempotency-Key"));
}

void TestTarifasIcaModal::elimina()
{
    server->on("DELETE", u"/api/config/tarifas-ica/10"_s, ScriptedReply::json(409, Json{{"error", "Tarifa en uso"}}));
    abrir();
    waitUntil([&] { return lista() != nullptr; }, "the rates are not shown");

    // Cancelled: nothing is sent.
    pulsarAccion(1, u"eliminar"_s);
    QWidget *confirmacion = nullptr;
    waitUntil([&] { return (confirmacion = hijoVisible<QWidget>(window.get(), u"eliminarTarifaIca"_s)) != nullptr; },
              "no confirmation");
    // The confirmation names the rate, so a click on the wrong row would show up here.
    QCOMPARE(AppModal::of(confirmacion)->options().subtitle, u"Terminación y acabado de edificios · código DANE 5001"_s);
    pulsar(boton(AppModal::of(confirmacion), u"Cancelar"_s));
    // The confirmation must be gone before the next step, which waits for a widget of the same
    // name and could otherwise find this one.
    waitUntil([&] { return !hijoVisible<QWidget>(window.get(), u"eliminarTarifaIca"_s); }, "still asking");
    QCOMPARE(server->count("DELETE", u"/api/config/tarifas-ica/10"_s), 0);

    // Refused: the error toast, and the list as it was.
    pulsarAccion(1, u"eliminar"_s);
    waitUntil([&] { return (confirmacion = hijoVisible<QWidget>(window.get(), u"eliminarTarifaIca"_s)) != nullptr; },
              "no confirmation");
    pulsar(boton(AppModal::of(confirmacion), u"Eliminar"_s));
    QVERIFY(esperarToast(u"Tarifa en uso"_s));
    QVERIFY(ultimoToastEsError());
    QCOMPARE(lista()->tarifas().size(), 2);
    // Still the single read from opening: a refused deletion does not reload the list.
    QCOMPARE(server->count("GET", kRutaListaIca), 1);

    // Deleted: the success toast and the list read again.
    soltarToasts();
    // Replaces the 409, so the same deletion now goes through.
    server->on("DELETE", u"/api/config/tarifas-ica/10"_s, ScriptedReply::json(200, Json::object()));
    pulsarAccion(1, u"eliminar"_s);
    waitUntil([&] { return (confirmacion = hijoVisible<QWidget>(window.get(), u"eliminarTarifaIca"_s)) != nullptr; },
              "no confirmation");
    pulsar(boton(AppModal::of(confirmacion), u"Eliminar"_s));
    QVERIFY(esperarToast(u"Tarifa eliminada"_s));
    // The second read proves the reload; the scripted list still holds both rates, so its size
    // would tell nothing.
    waitUntil([&] { return server->count("GET", kRutaListaIca) == 2; }, "the list is not read again");
}

ORVANE_TEST(TestTarifasIcaModal)
#include "tst_tarifas_ica_modal.moc"
