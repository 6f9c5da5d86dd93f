// The settings: the row summaries from the settings map, the section dialogs (each sends only its
// own keys), the negative-stock confirmation, the screen for an administrator and for another
// role, a failed read that opens nothing on defaults, the identity, the sites, the download
// folder, the password change and the logo, against the stand-in.
#include "admin/ajustes_negocio.h"
#include "admin/config_negocio_modal.h"
#include "admin/configuracion_screen.h"
#include "commerce/logo_negocio_provider.h"
#include "admin/negocio_modal.h"
#include "admin/sedes_modal.h"
#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "kit/app_modal.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/layers.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/texto_parrafo.h"
#include "kit/vista_error.h"
#include "inventory/importacion_service.h"
#include "inventory/plantilla_importacion.h"
#include "support/buscar.h"
#include "support/capturas.h"
#include "support/entorno.h"
#include "support/imagenes.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtTest/QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Carries business 5, the id in sesion() and the one abrirCon passes, so replies set on this path
// and requests counted with enviadas() meet on the same exact string.
const QString kConfig = u"/api/negocio/5/config"_s;

// Builds the session for either role. Only "rol" and "es_admin" change with the flag: both roles
// keep the same sections and the "ver" permission on TARIFAS_ICA, which pantallaSegunRol needs for
// the non-administrator. Negative stock starts false so that inventarioActualizaLaSesion can see
// it turn true.
Json sesion(bool admin)
{
    return Json{{"id_negocio", 5},
                {"id_usuario", 9},
                {"rol", admin ? "Administrador" : "Cajero"},
                {"ajustes_operativos", Json{{"negocio_modo", "comercio"}, {"inventario_permitir_negativo", false}}},
                {"permisos", Json{{"es_admin", admin},
                                  {"es_superusuario", false},
                                  {"secciones", Json::array({"INICIO", "CONFIGURACION"})},
                                  {"permisos", Json{{"TARIFAS_ICA", Json::array({"ver"})}}}}}};
}

// The values differ from the defaults the "vacio" row pins (5% against 19%, 45 days against 30, 0
// days of validity against 15), so a summary that fell back to a default would show. The kinds are
// mixed on purpose of coverage: numbers, numeric text such as "12.4", and "1" for a yes. Keys left
// out, such as reteica_actividad_defecto and venta_es_declarante, let the dialog cases pin what
// goes for a missing key.
Json mapaCompleto()
{
    return Json{{"negocio_modo", "restaurante"},        {"restaurante_id_servicio_domicilio", 31},
                {"venta_iva_rate_default", 0.05},       {"venta_dias_credito_default", 45},
                {"venta_metodo_pago_default", "Datáfono"}, {"reteiva_tarifa", "12.4"},
                {"reteica_transmitir_dian", "1"},       {"cotizacion_validez_dias", 0},
                {"cotizacion_notas_default", "Pago a 30 días"}, {"doc_formato_default", "rollo"},
                {"doc_pie_legal", "Resolución DIAN"},   {"inventario_permitir_negativo", true},
                {"caja_base_sugerida", 250000}};
}

// Pairs a settings map with its eight summaries. The expected list is positional and has to keep
// the order comoLista() writes.
struct ResumenCase {
    Json config;
    QStringList esperado;  // tipo, domicilio (empty: none), ventas, retenciones, cotizaciones, impresión, inventario, caja
};

// Flattens the summaries into one list so a single QCOMPARE checks them all and reports the index
// that differs. A missing delivery summary becomes an empty string, which is what `{}` stands for
// in the expected lists.
QStringList comoLista(const ajustes_negocio::Resumenes &r)
{
    return {r.tipoNegocio, r.domicilio.value_or(QString()), r.ventas, r.retenciones, r.cotizaciones, r.impresion,
            r.inventario,  r.caja};
}

// One section dialog: how it is opened, what the user does in it, and the body it must send.
struct SeccionCase {
    // The stored map the dialog opens on; abrir receives it as its first argument.
    Json config;
    // Opens the dialog over the given parent. It is a std::function because the delivery dialog is
    // opened through a coroutine while the others are plain calls wrapped by abrirCon.
    std::function<void(const Json &, QWidget *)> abrir;
    // Runs on the open dialog before "Guardar". A QVERIFY in here leaves only this function, so
    // the test has to ask afterwards whether it failed.
    std::function<void(QWidget *)> editar;
    // Compared with the whole request body, so a key too many fails just as a missing one does.
    Json cuerpo;
};

// Fixes business 5 and an empty callback for the dialogs that share this signature. The delivery
// dialog is awaited through QCoro::connect, so its cases bring their own lambda.
void abrirCon(void (*f)(const Json &, QWidget *, qint64, ConfigNegocioModal::AlGuardar), const Json &c, QWidget *w)
{
    f(c, w, 5, {});
}

// Waits for a dialog to be open under `raiz`, letting the interface settle on each pass. If none
// appears the result stays null, and a caller that goes on to use it has to check first.
AppModal *dialogo(QWidget *raiz)
{
    AppModal *m = nullptr;
    waitUntil([&] {
        asentar();
        m = modalAbierto(raiz);
        return m != nullptr;
    }, "a dialog");
    return m;
}

} // namespace

// These stand at global scope, outside the unnamed namespace, because the macro specialises a Qt
// template. They let addColumn and QFETCH carry the case structs through QVariant.
Q_DECLARE_METATYPE(ResumenCase)
Q_DECLARE_METATYPE(SeccionCase)

class TestConfiguracion : public QObject, protected EntornoPrueba {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and before each data row, so every row starts
    // with a new environment and an administrator's session. A test for another session replaces
    // it before building the screen.
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        state->read<AuthNotifier>().setState(sesion(true));
    }
    // Qt Test also runs this after a test that failed half way, so the environment is released
    // even when a QVERIFY returned early.
    void cleanup() { soltarEntorno(); }

    // Qt Test pairs each function with the one of the same name plus "_data" and calls it once per
    // row.
    void resumenes_data();
    void resumenes();
    void seccionEnviaSoloSusClaves_data();
    void seccionEnviaSoloSusClaves();
    void negativoPideConfirmacion();
    void guardadoRechazadoSeQueda();
    void pantallaSegunRol();
    void lecturaFallidaNoAbreNada();
    void cifrasIlegibles_data();
    void cifrasIlegibles();
    void inventarioActualizaLaSesion();
    void identidad();
    void sedes();
    void sedesIlegibles();
    void carpetaDeDescargas();
    void cambioDePassword();
    void logo();
    void migracionEntera_data();
    void migracionEntera();

public:
    // Scripts the three reads, builds the screen and returns once it is loaded. The replies go in
    // first because the screen asks for them as it opens. A reply a test queued earlier with
    // enqueue() is served ahead of these standing ones: that is how lecturaFallidaNoAbreNada gets
    // a failed first read and a good second one.
    ConfiguracionScreen *abrirPantalla(const Json &config = mapaCompleto())
    {
        server->on("GET", u"/api/negocio/5"_s,
                   ScriptedReply::json(200, Json{{"id_negocio", 5}, {"nombre_negocio", "Ferretería"}, {"nit", "900"}}));
        server->on("GET", kConfig, ScriptedReply::json(200, config));
        server->on("GET", u"/api/negocio/5/logo"_s, ScriptedReply::json(200, Json{{"logo", nullptr}}));
        // The window is the parent, so it destroys the screen with itself; a test that needs a
        // second screen deletes the first one earlier.
        auto *p = new ConfiguracionScreen(*state, nullptr, window.get());
        p->setGeometry(window->rect());
        p->show();
        // Both conditions are needed: the screen may have finished loading its settings while
        // another request is still on its way, and that would disturb the request counts the tests
        // take next.
        waitUntil([&] { return !p->cargando() && clienteSinPeticiones(); }, "the settings");
        asentar();
        return p;
    }
    // Collects the full text of the visible clipped lines. texto() is the whole string even when
    // the line is drawn shortened; migracionEntera compares it with textoMostrado() for that
    // reason.
    static QStringList textosLineas(QWidget *raiz)
    {
        QStringList t;
        for (auto *l : raiz->findChildren<LineaRecortada *>())
            if (l->isVisible())
                t << l->texto();
        return t;
    }
    // Every text shown under `raiz`: the finders' own, and the kit's labels and paragraphs.
    static QString textos(QWidget *raiz)
    {
        // Labels and paragraphs are added below without asking whether they are visible, so a text
        // found here may belong to a hidden widget; sedesIlegibles gathers the visible ones
        // itself. The "|" between pieces keeps a phrase from matching across two widgets.
        QStringList t = textosDe(raiz) + textosLineas(raiz);
        for (auto *l : raiz->findChildren<OrvaneLabel *>())
            t << l->text();
        for (auto *p : raiz->findChildren<TextoParrafo *>())
            t << p->texto();
        return t.join(u'|');
    }
    // Rows are found by the object name "opcion_" plus their title. The result is null when no
    // such row is visible, and the tests use that to check that a row is absent.
    QWidget *fila(QWidget *raiz, const QString &titulo) { return hijoVisible(raiz, u"opcion_"_s + titulo); }
    // Filters the recorded requests by exact method and path and keeps their order, so at(0) is
    // the first one sent and last() the latest. It returns a copy: a size taken before an action
    // stays put and can be compared with a later call.
    QList<RecordedRequest> enviadas(const QByteArray &metodo, const QString &ruta) const
    {
        QList<RecordedRequest> r;
        for (const RecordedRequest &q : server->requests())
            if (q.method == metodo && q.path == ruta)
                r << q;
        return r;
    }
};

// Each row feeds a map to the summaries with no screen or server involved. "vacio" pins the
// default of each setting.
void TestConfiguracion::resumenes_data()
{
    QTest::addColumn<ResumenCase>("c");
    QTest::newRow("vacio") << ResumenCase{
        Json::object(),
        {u"Comercio · el menú esconde la rama de Servicios"_s, {}, u"IVA 19% · 30 días crédito · Efectivo"_s,
         u"ReteIVA 15% del IVA · ReteICA no se transmite a la DIAN todavía"_s,
         u"15 días de vigencia · sin condiciones predefinidas"_s, u"Formato A4"_s,
         u"La venta se detiene cuando no hay existencias"_s, u"Base sugerida: $ 0"_s}};
    // Stored values win over the defaults, including a stored 0: the validity reads "0 días", not
    // 15. The rate "12.4" is shown without decimals as 12%, and 250000 is grouped as "$ 250.000".
    QTest::newRow("completo") << ResumenCase{
        mapaCompleto(),
        {u"Restaurante · el menú muestra Salón y Cuentas de Mesa, y oculta Órdenes, Agenda y Contratos"_s,
         u"Configurado · el cargo de envío se cobra con este servicio"_s, u"IVA 5% · 45 días crédito · Datáfono"_s,
         u"ReteIVA 12% del IVA · ReteICA se transmite a la DIAN"_s, u"0 días de vigencia · con condiciones predefinidas"_s,
         u"Formato rollo 80mm · con pie legal"_s, u"Permite vender sin existencias · el stock puede quedar negativo"_s,
         u"Base sugerida: $ 250.000"_s}};
    // Values at the edges. An unknown mode reads as commerce, an IVA of 0 reads "Exento" and a
    // rate with no number shows the default 15%. Notes made only of spaces count as none, while a
    // legal footer made only of spaces still counts as present. A service id outside restaurant
    // mode gives no delivery summary.
    QTest::newRow("bordes") << ResumenCase{
        Json{{"negocio_modo", "otro"}, {"venta_iva_rate_default", 0}, {"reteiva_tarifa", "quince"},
             {"cotizacion_notas_default", "   "}, {"doc_pie_legal", "  "}, {"restaurante_id_servicio_domicilio", 0}},
        {u"Comercio · el menú esconde la rama de Servicios"_s, {}, u"IVA Exento · 30 días crédito · Efectivo"_s,
         u"ReteIVA 15% del IVA · ReteICA no se transmite a la DIAN todavía"_s,
         u"15 días de vigencia · sin condiciones predefinidas"_s, u"Formato A4 · con pie legal"_s,
         u"La venta se detiene cuando no hay existencias"_s, u"Base sugerida: $ 0"_s}};
    // Figures that come as text read like numbers: "45" gives 45 days and "150000" gives "$
    // 150.000".
    QTest::newRow("cifras_en_texto") << ResumenCase{
        Json{{"venta_dias_credito_default", "45"}, {"cotizacion_validez_dias", "8"}, {"caja_base_sugerida", "150000"}},
        {u"Comercio · el menú esconde la rama de Servicios"_s, {}, u"IVA 19% · 45 días crédito · Efectivo"_s,
         u"ReteIVA 15% del IVA · ReteICA no se transmite a la DIAN todavía"_s,
         u"8 días de vigencia · sin condiciones predefinidas"_s, u"Formato A4"_s,
         u"La venta se detiene cuando no hay existencias"_s, u"Base sugerida: $ 150.000"_s}};
    // In restaurant mode a null service still yields a delivery summary, the one that says it is
    // not configured. That differs from commerce, where the summary is missing altogether.
    QTest::newRow("restaurante_sin_domicilio") << ResumenCase{
        Json{{"negocio_modo", "restaurante"}, {"restaurante_id_servicio_domicilio", nullptr}},
        {u"Restaurante · el menú muestra Salón y Cuentas de Mesa, y oculta Órdenes, Agenda y Contratos"_s,
         u"Sin configurar · un domicilio con envío no se podrá cobrar"_s, u"IVA 19% · 30 días crédito · Efectivo"_s,
         u"ReteIVA 15% del IVA · ReteICA no se transmite a la DIAN todavía"_s,
         u"15 días de vigencia · sin condiciones predefinidas"_s, u"Formato A4"_s,
         u"La venta se detiene cuando no hay existencias"_s, u"Base sugerida: $ 0"_s}};
}

void TestConfiguracion::resumenes()
{
    QFETCH(ResumenCase, c);
    QCOMPARE(comoLista(ajustes_negocio::resumenes(c.config)), c.esperado);
}

// One row per way of using a section dialog. The bodies pin both which keys go and their kind: the
// cash base as a number, the withholding settings as text.
void TestConfiguracion::seccionEnviaSoloSusClaves_data()
{
    QTest::addColumn<SeccionCase>("c");
    // Turns a ConfigNegocioModal function into the two-argument shape SeccionCase::abrir expects.
    // The function pointer is captured by copy, so the case can run long after this function has
    // returned.
    const auto abrir = [](auto f) {
        return [f](const Json &c, QWidget *w) { abrirCon(f, c, w); };
    };
    // For a dialog saved as it opened, which shows what an untouched form sends.
    const auto nada = [](QWidget *) {};
    // The typed text replaces the stored 250000 and goes as the number 1500000, not as a string.
    QTest::newRow("caja_tecleada") << SeccionCase{
        mapaCompleto(), abrir(&ConfigNegocioModal::caja),
        [](QWidget *d) { escribir(hijoVisible<AppTextField>(d, u"cajaBaseSugerida"_s), u"1500000"_s); },
        Json{{"caja_base_sugerida", 1500000}}};
    // An emptied amount goes as 0 and does not fall back to the stored 250000.
    QTest::newRow("caja_vacia") << SeccionCase{
        mapaCompleto(), abrir(&ConfigNegocioModal::caja),
        [](QWidget *d) { escribir(hijoVisible<AppTextField>(d, u"cajaBaseSugerida"_s), QString()); },
        Json{{"caja_base_sugerida", 0}}};
    // With nothing stored and nothing touched, the three keys still go, with the values the form
    // shows: "15", an empty activity and "0" for not transmitting.
    QTest::newRow("retenciones_sin_cambios") << SeccionCase{
        Json::object(), abrir(&ConfigNegocioModal::retenciones), nada,
        Json{{"reteiva_tarifa", "15"}, {"reteica_actividad_defecto", ""}, {"reteica_transmitir_dian", "0"}}};
    // Typing "12,5x" loses both the comma and the letter, so "125" goes, not 12.5. The activity is
    // trimmed to "4321", and pressing the switch turns the stored "1" into "0".
    QTest::newRow("retenciones_tecleadas") << SeccionCase{
        mapaCompleto(), abrir(&ConfigNegocioModal::retenciones),
        [](QWidget *d) {
            escribir(hijoVisible<AppTextField>(d, u"tarifaReteIva"_s), u"12,5x"_s);  // only digits and "." stay
            escribir(hijoVisible<AppTextField>(d, u"actividadReteIca"_s), u"  4321 "_s);
            pulsar(hijoVisible(d, u"transmitirReteIca"_s));
        },
        Json{{"reteiva_tarifa", "125"}, {"reteica_actividad_defecto", "4321"}, {"reteica_transmitir_dian", "0"}}};
    // A dot is kept, so "12.5" goes as typed. The activity is missing from the stored map and goes
    // as an empty string; the untouched switch keeps its "1".
    QTest::newRow("retenciones_vacia") << SeccionCase{
        mapaCompleto(), abrir(&ConfigNegocioModal::retenciones),
        [](QWidget *d) { escribir(hijoVisible<AppTextField>(d, u"tarifaReteIva"_s), u"12.5"_s); },
        Json{{"reteiva_tarifa", "12.5"}, {"reteica_actividad_defecto", ""}, {"reteica_transmitir_dian", "1"}}};
    // Emptied credit days go as the default 30, neither the stored 45 nor a 0. The emptied cash
    // base above behaves differently, so the two rules must not be merged.
    QTest::newRow("ventas_dias_vacios") << SeccionCase{
        mapaCompleto(), abrir(&ConfigNegocioModal::ventas),
        [](QWidget *d) { escribir(hijoVisible<AppTextField>(d, u"diasCredito"_s), QString()); },
        Json{{"venta_iva_rate_default", 0.05}, {"venta_es_declarante", false},
             {"venta_metodo_pago_default", "Datáfono"}, {"venta_dias_credito_default", 30}}};
    // Picks each option by its visible label and checks the stored value behind it: "General
    // (19%)" goes as 0.19. The credit days are missing from the map and go as 30.
    QTest::newRow("ventas_eligiendo") << SeccionCase{
        Json{{"venta_iva_rate_default", 0}}, abrir(&ConfigNegocioModal::ventas),
        [](QWidget *d) {
            // A stored whole 0 matches no option and shows the hint; choosing one sends it.
            QVERIFY(hijoVisible<AppDropdownField>(d, u"ivaPorDefecto"_s)->showsHint());
            elegir(hijoVisible<AppDropdownField>(d, u"ivaPorDefecto"_s), u"General (19%)"_s);
            elegir(hijoVisible<AppDropdownField>(d, u"metodoPorDefecto"_s), u"Transferencia"_s);
            pulsar(hijoVisible(d, u"declaraRenta"_s));
        },
        Json{{"venta_iva_rate_default", 0.19}, {"venta_es_declarante", true},
             {"venta_metodo_pago_default", "Transferencia"}, {"venta_dias_credito_default", 30}}};
    // A format that is not among the options shows the hint but goes back as it was stored, so
    // saving another field does not overwrite it. The footer " Pie " goes trimmed.
    QTest::newRow("impresion_formato_desconocido") << SeccionCase{
        Json{{"doc_formato_default", "carta"}, {"doc_pie_legal", " Pie "}}, abrir(&ConfigNegocioModal::impresion),
        [](QWidget *d) { QVERIFY(hijoVisible<AppDropdownField>(d, u"formatoDocumentos"_s)->showsHint()); },
        Json{{"doc_formato_default", "carta"}, {"doc_usar_datos_negocio", false}, {"doc_pie_legal", "Pie"}}};
    // The label "Rollo térmico (80mm)" is sent as "rollo", the value that mapaCompleto() stores
    // and the summary reads.
    QTest::newRow("impresion_eligiendo") << SeccionCase{
        Json::object(), abrir(&ConfigNegocioModal::impresion),
        [](QWidget *d) {
            elegir(hijoVisible<AppDropdownField>(d, u"formatoDocumentos"_s), u"Rollo térmico (80mm)"_s);
            pulsar(hijoVisible(d, u"usarDatosNegocio"_s));
        },
        Json{{"doc_formato_default", "rollo"}, {"doc_usar_datos_negocio", true}, {"doc_pie_legal", ""}}};
    // Business 7 is scripted with an empty list of services: the dialog says so and sends the null
    // back.
    QTest::newRow("domicilio_sin_servicios") << SeccionCase{
        Json{{"restaurante_id_servicio_domicilio", nullptr}},
        [](const Json &c, QWidget *w) { QCoro::connect(ConfigNegocioModal::domicilio(c, w, 7, {}), w, [] {}); },
        [](QWidget *d) {
            QVERIFY(TestConfiguracion::textos(d).contains(u"Todavía no tienes ningún servicio creado"_s));
        },
        Json{{"restaurante_id_servicio_domicilio", nullptr}}};
    // Services that could not be read are not a business without services: the failure, worded
    // by its kind, with "Reintentar"; the stored choice goes back unchanged.
    QTest::newRow("domicilio_servicios_fallidos") << SeccionCase{
        Json{{"restaurante_id_servicio_domicilio", 31}},
        [](const Json &c, QWidget *w) { QCoro::connect(ConfigNegocioModal::domicilio(c, w, 5, {}), w, [] {}); },
        [](QWidget *d) {
            // Business 5 is scripted to answer 500 for its services, so the help has to be the
            // wording of a server failure, not that of a lost connection.
            const QString textos = TestConfiguracion::textos(d);
            QVERIFY(!textos.contains(u"Todavía no tienes ningún servicio creado"_s));
            QVERIFY(textos.contains(u"No se pudieron cargar los servicios"_s));
            QVERIFY(textos.contains(u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s));
            QVERIFY(hijoVisible<AppButton>(d, u"reintentarServicios"_s));
        },
        Json{{"restaurante_id_servicio_domicilio", 31}}};
    // Business 6 has the services 31 and 32. The dialog opens on 31, and choosing the one named
    // "Domicilio" has to send its id, 32, and not its name.
    QTest::newRow("domicilio_eligiendo") << SeccionCase{
        Json{{"restaurante_id_servicio_domicilio", 31}},
        [](const Json &c, QWidget *w) { QCoro::connect(ConfigNegocioModal::domicilio(c, w, 6, {}), w, [] {}); },
        [](QWidget *d) { elegir(hijoVisible<AppDropdownField>(d, u"servicioDomicilio"_s), u"Domicilio"_s); },
        Json{{"restaurante_id_servicio_domicilio", 32}}};
}

// Opens the dialog, edits it, saves, and compares the one PUT that went out. The dialog has to
// close before the requests are read, because closing shows that the save was answered.
void TestConfiguracion::seccionEnviaSoloSusClaves()
{
    QFETCH(SeccionCase, c);
    // The business id selects the outcome of reading the services: 5 fails, 7 has none and 6 has
    // two. The delivery rows choose their situation by the id they open the dialog with.
    server->on("GET", u"/api/servicios/5"_s, ScriptedReply::json(500, Json{{"error", "x"}}));
    server->on("GET", u"/api/servicios/7"_s, ScriptedReply::json(200, Json::array()));
    server->on("GET", u"/api/servicios/6"_s,
               ScriptedReply::json(200, Json::array({Json{{"id_servicio", 31}, {"nombre", "Mensajería"}},
                                                     Json{{"id_servicio", 32}, {"nombre", "Domicilio"}}})));
    // The delivery rows save under businesses 6 and 7, so those paths need a reply too; without
    // one their dialogs would not get the success that closes them.
    for (const QString &ruta : {kConfig, u"/api/negocio/6/config"_s, u"/api/negocio/7/config"_s})
        server->on("PUT", ruta, ScriptedReply::json(200, Json{{"config", Json::object()}}));
    c.abrir(c.config, window.get());
    AppModal *d = dialogo(window.get());
    QVERIFY(d);
    c.editar(d);
    // A QVERIFY that fails inside editar returns from the lambda alone. Without this check the
    // test would go on to press "Guardar" after a failure.
    if (QTest::currentTestFailed())
        return;
    pulsar(botonAsentado(d, u"Guardar"_s));
    QVERIFY(waitUntil([&] { return !modalAbierto(window.get()); }, "the dialog closes"));
    // Gathers the PUT requests to any path, not just kConfig, so a second save sent somewhere else
    // would also break the count of one.
    QList<RecordedRequest> puts;
    for (const RecordedRequest &r : server->requests())
        if (r.method == "PUT")
            puts << r;
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts[0].json(), c.cuerpo);
}

// Turning the switch on takes a second dialog. The test goes through the refusal first and the
// acceptance next on the same switch, so it also shows that a cancelled warning can be asked
// again.
void TestConfiguracion::negativoPideConfirmacion()
{
    server->on("PUT", kConfig, ScriptedReply::json(200, Json{{"config", Json{{"inventario_permitir_negativo", true}}}}));
    // Filled only by a callback that brings a map: assigning an empty optional leaves it empty.
    // The wait at the end therefore proves that the save succeeded and that the saved map reached
    // the caller.
    std::optional<Json> recibido;
    ConfigNegocioModal::inventario(Json::object(), window.get(), 5, [&](std::optional<Json> c) { recibido = c; });
    AppModal *d = dialogo(window.get());
    // The stored map is empty, so the switch has to start off; otherwise the first press would be
    // turning it off.
    auto *interruptor = hijoVisible<AppSwitch>(d, u"permitirNegativo"_s);
    QVERIFY(interruptor && !interruptor->isOn());

    // Cancelled: it stays off and nothing is sent.
    pulsar(interruptor);
    QWidget *advertencia = nullptr;
    QVERIFY(waitUntil([&] {
        asentar();
        return (advertencia = hijoVisible(window.get(), u"advertenciaNegativo"_s)) != nullptr;
    }, "the warning"));
    // The search starts at the warning's own dialog, so a button with the same text in the
    // settings dialog beneath cannot be taken by mistake.
    pulsar(botonAsentado(AppModal::of(advertencia), u"Cancelar"_s));
    // Waits until the warning is gone and the open dialog is again the very same `d`: cancelling
    // closes the warning alone and leaves the section open.
    QVERIFY(waitUntil([&] {
        asentar();
        return !hijoVisible(window.get(), u"advertenciaNegativo"_s) && modalAbierto(window.get()) == d;
    }, "the warning closes"));
    QVERIFY(!interruptor->isOn());
    QVERIFY(!hijoVisible(d, u"avisoNegativo"_s));

    // Confirmed: on, with its notice; turning it off asks nothing.
    pulsar(interruptor);
    QVERIFY(waitUntil([&] { return botonAsentado(window.get(), u"Entiendo, permitirlo"_s) != nullptr; }, "the warning"));
    pulsar(botonAsentado(window.get(), u"Entiendo, permitirlo"_s));
    QVERIFY(waitUntil([&] { return interruptor->isOn(); }, "the switch on"));
    asentar();
    QVERIFY(hijoVisible(d, u"avisoNegativo"_s));
    // Accepting the warning only moves the switch. The change is sent when the section itself is
    // saved, so up to here there must be no PUT.
    QVERIFY(enviadas("PUT", kConfig).isEmpty());
    pulsar(botonAsentado(d, u"Guardar"_s));
    QVERIFY(waitUntil([&] { return recibido.has_value(); }, "the saved map"));
    QCOMPARE(enviadas("PUT", kConfig).at(0).json(), (Json{{"inventario_permitir_negativo", true}}));
}

// Two refused saves in a row on one dialog. It has to stay open with the typed rate so the user
// can correct it and try again.
void TestConfiguracion::guardadoRechazadoSeQueda()
{
    int llamadas = 0;
    // Queued replies are served in order, one per press. The first carries "mensaje", which is
    // shown as it is; the second has none and gets the general wording. The list of texts in the
    // loop has to follow this order.
    server->enqueue("PUT", kConfig, ScriptedReply::json(422, Json{{"mensaje", "Tarifa no válida"}}));
    server->enqueue("PUT", kConfig, ScriptedReply::json(400, Json::object()));
    ConfigNegocioModal::retenciones(Json::object(), window.get(), 5, [&](std::optional<Json>) { ++llamadas; });
    AppModal *d = dialogo(window.get());
    escribir(hijoVisible<AppTextField>(d, u"tarifaReteIva"_s), u"99"_s);
    for (const QString &texto : {u"Tarifa no válida"_s, u"Error al guardar"_s}) {
        pulsar(botonAsentado(d, u"Guardar"_s));
        QVERIFY(esperarToast(texto));
        QVERIFY(ultimoToastEsError());
        // Lets the client finish before looking at the dialog, so a closing still on its way would
        // not go unnoticed.
        QVERIFY(waitUntilClientIdle());
        QCOMPARE(modalAbierto(window.get()), d);
        QCOMPARE(hijoVisible<AppTextField>(d, u"tarifaReteIva"_s)->text(), u"99"_s);
    }
    // The callback belongs to a successful save; neither refusal may call it, or the opener would
    // take unsaved settings as stored.
    QCOMPARE(llamadas, 0);
}

// Builds the screen once per role over the same settings. The links are static and not tied to one
// screen, so they are set before the first is built and emptied at the end.
void TestConfiguracion::pantallaSegunRol()
{
    // The administrator: every business row opens its dialog, the system group is there.
    ConfiguracionScreen::setEnlaces({.facturacion = [](QWidget *, qint64, QString) {},
                                     .tarifasIca = [](QWidget *, qint64) {},
                                     .textoMigracion = [](const QString &) { return u"clientes"_s; },
                                     .abrirMigracion = [](AppState &, Navigator *) {}});
    auto *p = abrirPantalla();
    QStringList titulos;
    for (const auto &f : p->filas())
        titulos << f.first;
    // Only the first six titles are pinned in order. "Servicio de domicilio" is among them with a
    // map in restaurant mode, which is what mapaCompleto() gives.
    QCOMPARE(titulos.mid(0, 6), (QStringList{u"Información del negocio"_s, u"Logo de la empresa"_s, u"Sedes y sucursales"_s,
                                             u"Tipo de negocio"_s, u"Servicio de domicilio"_s, u"Ventas e impuestos"_s}));
    QVERIFY(titulos.contains(u"Migración de datos"_s));
    // The subtitle is put together from the name and NIT that abrirPantalla scripts for the
    // business.
    QCOMPARE(p->filas().at(0).second, u"Ferretería · NIT 900"_s);
    QVERIFY(!hijoVisible(p, u"soloAdministrador"_s));
    // The first screen goes before the session changes; with both under the window, a dialog or a
    // press could come from the administrator's one.
    delete p;

    // Another role sees the summaries, opens only the business type and the ICA rates it may see.
    state->read<AuthNotifier>().setState(sesion(false));
    p = abrirPantalla();
    QStringList conAccion;
    // A row that can be pressed is told apart by its pointing-hand cursor. Rows that are not
    // visible give a null widget and are passed over.
    for (const auto &f : p->filas())
        if (QWidget *w = fila(p, f.first); w && w->cursor().shape() == Qt::PointingHandCursor)
            conAccion << f.first;
    // "Tarifas de ICA" opens for this role because sesion() grants the "ver" permission on it in
    // both cases.
    QCOMPARE(conAccion.mid(0, 2), (QStringList{u"Tipo de negocio"_s, u"Tarifas de ICA"_s}));
    QVERIFY(!conAccion.contains(u"Caja"_s));
    QVERIFY(conAccion.contains(u"Cambiar contraseña"_s));
    QVERIFY(conAccion.contains(u"Acerca de"_s));
    QVERIFY(!hijoVisible(p, u"grupo_SISTEMA"_s));
    QVERIFY(hijoVisible(p, u"soloAdministrador"_s));
    pulsar(fila(p, u"Caja"_s));
    // There is no event to wait for when nothing should happen, so a fixed pause gives a dialog
    // the time to appear.
    QTest::qWait(100);  // a locked row opens nothing
    QVERIFY(!modalAbierto(window.get()));
    // Empties the static links, which would otherwise stay set for the tests that run later in the
    // same process.
    ConfiguracionScreen::setEnlaces({});
}

void TestConfiguracion::lecturaFallidaNoAbreNada()
{
    // Queued before abrirPantalla sets its standing 200, so the first read of the settings fails
    // and the one made by "Reintentar" succeeds.
    server->enqueue("GET", kConfig, ScriptedReply::json(500, Json{{"error", "Base de datos caída"}}));
    auto *p = abrirPantalla();
    QVERIFY(hijoVisible(p, u"errorConfiguracion"_s));
    // No row may be shown after the failure: a row would open its dialog on defaults, and saving
    // that would write them over the real settings.
    QVERIFY(!fila(p, u"Caja"_s));
    // The expected help is taken from VistaError itself, so a change in its wording needs no
    // change here.
    QVERIFY(textos(p).contains(VistaError::delServidor().ayuda));
    pulsar(botonAsentado(p, u"Reintentar"_s));
    QVERIFY(waitUntil([&] {
        asentar();
        return fila(p, u"Caja"_s) != nullptr;
    }, "the rows after a retry"));
    QVERIFY(!hijoVisible(p, u"errorConfiguracion"_s));
}

void TestConfiguracion::cifrasIlegibles_data()
{
    // A figure that cannot be read leaves the settings unreadable instead of summed up with a
    // default or a 0: text that holds no number, another kind, or a figure past ±2^53 as a number
    // or as the text a setting may come in. 2^53 itself and numeric text still read, and so does
    // a ReteIVA rate that holds no number (it is text, and shows its default).
    QTest::addColumn<QString>("clave");
    QTest::addColumn<Json>("valor");
    QTest::addColumn<bool>("legible");
    QTest::newRow("base_texto") << u"caja_base_sugerida"_s << Json("ciento") << false;
    QTest::newRow("vigencia_texto") << u"cotizacion_validez_dias"_s << Json("ocho") << false;
    QTest::newRow("credito_texto") << u"venta_dias_credito_default"_s << Json("treinta") << false;
    QTest::newRow("iva_booleano") << u"venta_iva_rate_default"_s << Json(true) << false;
    QTest::newRow("domicilio_lista") << u"restaurante_id_servicio_domicilio"_s << Json::array({31}) << false;
    // A double holds this figure, but it lies past 2^53, about 9.007e15, where consecutive whole
    // numbers can no longer be told apart.
    QTest::newRow("iva_1e21") << u"venta_iva_rate_default"_s << Json(1e21) << false;
    // 2^53 + 1 is the first whole number a double cannot hold: converted, it rounds to
    // 9007199254740992, which is accepted. The limit therefore has to be checked on the integer,
    // before any conversion.
    QTest::newRow("base_2^53_mas_1") << u"caja_base_sugerida"_s << Json(9007199254740993LL) << false;
    QTest::newRow("dias_negativo_enorme") << u"venta_dias_credito_default"_s << Json(-1e300) << false;
    // The rate is a text setting and text with no number falls back to its default, but digits
    // past the limit are still a figure that cannot be read. The "reteiva_texto" row is the other
    // side of this.
    QTest::newRow("reteiva_texto_enorme") << u"reteiva_tarifa"_s << Json("90071992547409930") << false;
    // Surrounding spaces do not hide the figure: the same limit holds for the text once trimmed,
    // just as " 250000 " is read below.
    QTest::newRow("base_texto_2^53_mas_1") << u"caja_base_sugerida"_s << Json(" 9007199254740993 ") << false;
    // A 1 followed by 400 zeros is beyond the largest double, about 1.8e308, so the conversion
    // itself overflows.
    QTest::newRow("iva_texto_desbordado") << u"venta_iva_rate_default"_s << Json("1" + std::string(400, '0')) << false;
    // The limit itself is included: 2^53 is still readable, one more is not.
    QTest::newRow("base_2^53") << u"caja_base_sugerida"_s << Json(9007199254740992LL) << true;
    QTest::newRow("base_texto_numerico") << u"caja_base_sugerida"_s << Json(" 250000 ") << true;
    QTest::newRow("reteiva_texto") << u"reteiva_tarifa"_s << Json("quince") << true;
}

// Puts one value at a time into a full map that otherwise reads well, so the outcome depends on
// that key alone.
void TestConfiguracion::cifrasIlegibles()
{
    QFETCH(QString, clave);
    QFETCH(Json, valor);
    QFETCH(bool, legible);
    Json config = mapaCompleto();
    config[json::toStd(clave)] = valor;
    auto *p = abrirPantalla(config);
    // The error and the rows exclude each other: a readable figure shows the rows and no error, an
    // unreadable one the error and no rows. The two lines check both sides.
    QCOMPARE(hijoVisible(p, u"errorConfiguracion"_s) != nullptr, !legible);
    QCOMPARE(fila(p, u"Ventas e impuestos"_s) != nullptr, legible);
    // Figures such as 1e21, written out in a summary, would leave a long run of zeros; none may
    // reach the screen in any row.
    QVERIFY(!textos(p).contains(u"00000000"_s));
}

// Saving the stock setting has to reach two places: the session's flag, which other code can read
// through its provider, and the row's summary on the screen.
void TestConfiguracion::inventarioActualizaLaSesion()
{
    auto *p = abrirPantalla(Json::object());
    server->on("PUT", kConfig, ScriptedReply::json(200, Json{{"config", Json{{"inventario_permitir_negativo", true}}}}));
    pulsar(fila(p, u"Inventario"_s));
    AppModal *d = dialogo(window.get());
    pulsar(hijoVisible(d, u"permitirNegativo"_s));
    QVERIFY(waitUntil([&] { return botonAsentado(window.get(), u"Entiendo, permitirlo"_s) != nullptr; }, "the warning"));
    pulsar(botonAsentado(window.get(), u"Entiendo, permitirlo"_s));
    QVERIFY(waitUntil([&] { return hijoVisible<AppSwitch>(d, u"permitirNegativo"_s)->isOn(); }, "on"));
    pulsar(botonAsentado(d, u"Guardar"_s));
    // The session starts with the flag false, so seeing it true shows that the save updated the
    // session and not just this screen.
    QVERIFY(waitUntil([&] { return state->read<PermiteInventarioNegativoProvider>().value(); }, "the session's flag"));
    QVERIFY(waitUntil([&] { return !modalAbierto(window.get()); }, "closed"));
    asentar();
    // Looks for title and summary together, so the text has to stand on the "Inventario" row
    // itself.
    bool encontrado = false;
    for (const auto &f : p->filas())
        encontrado |= f.first == u"Inventario"_s
            && f.second == u"Permite vender sin existencias · el stock puede quedar negativo"_s;
    QVERIFY(encontrado);

    // A success that does not send the map back: the screen reads it again.
    const qsizetype lecturas = enviadas("GET", kConfig).size();
    // Setting the same route again replaces its earlier reply. With an empty body there is no map
    // to take over, and the screen has to ask for it.
    server->on("PUT", kConfig, ScriptedReply::empty(200));
    pulsar(fila(p, u"Caja"_s));
    d = dialogo(window.get());
    pulsar(botonAsentado(d, u"Guardar"_s));
    // Exactly one more read is expected, counted from a size taken before the save.
    QVERIFY(waitUntil([&] { return enviadas("GET", kConfig).size() == lecturas + 1; }, "the map read again"));
}

void TestConfiguracion::identidad()
{
    std::optional<Json> guardado;
    // The server answers with the name "Nuevo", which is not what the test types. The last check
    // can then tell that the callback receives the server's record and not the form's content.
    server->on("PUT", u"/api/negocio/5"_s, ScriptedReply::json(200, Json{{"negocio", Json{{"nombre_negocio", "Nuevo"}}}}));
    NegocioModal::show(window.get(), Json{{"id_negocio", 5}, {"nombre_negocio", "Viejo"}, {"nit", "900"},
                                          {"sector", ""}, {"departamento", "Santander"}, {"ciudad", "Bucaramanga"}},
                       [&](Json r) { guardado = r; });
    AppModal *d = dialogo(window.get());
    // The NIT can be seen but not edited, and the body checked below must not contain it.
    QVERIFY(!hijoVisible<AppTextField>(d, u"nitNegocio"_s)->lineEdit()->isEnabled());
    QCOMPARE(campoConEtiqueta(d, u"RAZÓN SOCIAL"_s), hijoVisible<AppTextField>(d, u"nombreNegocio"_s));

    // A name made only of spaces counts as empty: the dialog warns and sends nothing.
    escribir(hijoVisible<AppTextField>(d, u"nombreNegocio"_s), u"   "_s);
    pulsar(botonAsentado(d, u"Guardar cambios"_s));
    QVERIFY(esperarToast(u"La razón social / nombre comercial es obligatorio"_s));
    QVERIFY(enviadas("PUT", u"/api/negocio/5"_s).isEmpty());

    pulsar(hijoVisible(d, u"tipoPersona"_s));  // the segment under the middle: "Natural"
    escribir(hijoVisible<AppTextField>(d, u"nombreNegocio"_s), u"  Tienda Nueva "_s);
    escribir(hijoVisible<AppTextField>(d, u"emailNegocio"_s), u" a@b.co "_s);
    // The record comes with Santander and Bucaramanga. Choosing another department has to drop the
    // city, which no longer belongs to it, and that is why "ciudad" goes as null further down.
    elegir(hijoVisible<AppDropdownField>(d, u"departamentoNegocio"_s), u"Antioquia"_s);
    pulsar(botonAsentado(d, u"Guardar cambios"_s));
    QVERIFY(waitUntil([&] { return guardado.has_value(); }, "the saved record"));
    const Json cuerpo = enviadas("PUT", u"/api/negocio/5"_s).at(0).json();
    QCOMPARE(json::str(cuerpo, "nombre_negocio"), u"Tienda Nueva"_s);
    QCOMPARE(json::str(cuerpo, "email_negocio"), u"a@b.co"_s);
    // The record has an empty sector, and nobody touches it: the form sends "comercio" in its
    // place.
    QCOMPARE(json::str(cuerpo, "sector"), u"comercio"_s);
    QCOMPARE(json::str(cuerpo, "departamento"), u"Antioquia"_s);
    QVERIFY(cuerpo.at("ciudad").is_null());
    QVERIFY(!cuerpo.contains("nit"));
    QCOMPARE(json::str(*guardado, "nombre_negocio"), u"Nuevo"_s);
}

// Goes through the dialog of sites with one main active site and one inactive site, reactivates
// the second and creates a third. Each change has to be followed by one new read of the list.
void TestConfiguracion::sedes()
{
    Json sedes = Json::array({Json{{"id_sede", 1}, {"nombre", "Centro"}, {"activo", true}, {"es_principal", true}},
                              Json{{"id_sede", 2}, {"nombre", "Norte"}, {"activo", false}}});
    server->on("GET", u"/api/sedes/5"_s, ScriptedReply::json(200, Json{{"sedes", sedes}, {"multisede", false}}));
    server->on("POST", u"/api/sedes/"_s, ScriptedReply::json(201, Json::object()));
    server->on("PUT", u"/api/sedes/*"_s, ScriptedReply::json(200, Json::object()));
    // Starts the read without blocking; the dialog opens only once the notifier says its sites are
    // loaded, because the checks below look at the list straight away.
    QCoro::connect(state->read<SedeNotifier>().cargar(5), window.get(), [] {});
    QVERIFY(waitUntil([&] { return state->read<SedeNotifier>().state().cargado; }, "the sites"));
    SedesModal::show(window.get(), *state, 5);
    AppModal *d = dialogo(window.get());
    QVERIFY2(textos(d).contains(u"INACTIVA"_s), qPrintable(textos(d)));
    QVERIFY(textos(d).contains(u"Modo clásico: una sola sede activa."_s));
    // The main site has no state button.
    QVERIFY(!textosDe(d).contains(u"Desactivar sede Centro"_s));

    const auto lecturas = [&] { return enviadas("GET", u"/api/sedes/5"_s).size(); };
    qsizetype antes = lecturas();
    // The button is picked by its accessible name, which includes the site's name, so it cannot be
    // confused with the same action on another row.
    AppRowActionButton *reactivar = nullptr;
    for (auto *b : d->findChildren<AppRowActionButton *>())
        if (b->accessibleName() == u"Reactivar sede Norte"_s)
            reactivar = b;
    QVERIFY(reactivar);
    pulsar(reactivar);
    QVERIFY(esperarToast(u"Sede reactivada"_s));
    // Reactivating sends just the changed key, not the whole site.
    QCOMPARE(enviadas("PUT", u"/api/sedes/2"_s).at(0).json(), (Json{{"activo", true}}));
    QCOMPARE(lecturas(), antes + 1);
    // The list rebuilt from the reloaded sites is still there to see.
    asentar();
    QVERIFY(waitUntil([&] {
        QWidget *norte = hijoVisible(d, u"sede_2"_s);
        // isVisible() says nothing about a row squeezed or clipped by its container. The visible
        // region does, so more than 20 pixels of height have to be really on view.
        return norte && norte->visibleRegion().boundingRect().height() > 20;
    }, "the sites after the reload"));

    // A new site: only spaces sends nothing; then the body with the business.
    antes = lecturas();
    pulsar(botonAsentado(d, u"Nueva sede"_s));
    QVERIFY(waitUntil([&] { return botonAsentado(window.get(), u"Guardar"_s) != nullptr; }, "the form"));
    // The form is looked up from the window and not from `d`, since it opens apart from the dialog
    // of sites.
    QWidget *form = window->findChild<QWidget *>(u"formularioSede"_s);
    escribir(hijoVisible<AppTextField>(form, u"nombreSede"_s), u"   "_s);
    pulsar(botonAsentado(window.get(), u"Guardar"_s));
    QTest::qWait(50);  // nothing is sent for an empty name
    QVERIFY(enviadas("POST", u"/api/sedes/"_s).isEmpty());
    escribir(hijoVisible<AppTextField>(form, u"nombreSede"_s), u" Sur "_s);
    pulsar(botonAsentado(window.get(), u"Guardar"_s));
    QVERIFY(esperarToast(u"Sede creada"_s));
    // The name goes trimmed, and the two fields nobody filled go as empty strings instead of being
    // left out.
    QCOMPARE(enviadas("POST", u"/api/sedes/"_s).at(0).json(),
             (Json{{"nombre", "Sur"}, {"direccion", ""}, {"telefono", ""}, {"id_negocio", 5}}));
    QCOMPARE(lecturas(), antes + 1);
}

void TestConfiguracion::sedesIlegibles()
{
    // Sites that could not be read are unknown, not none: neither the row nor the dialog says
    // there is one site or none (which invites creating it again); the dialog offers to read again.
    server->on("GET", u"/api/sedes/5"_s, ScriptedReply::json(500, Json{{"error", "Base de datos caída"}}));
    // Blocks until the failed read has ended, so the notifier already holds the failure when the
    // screen is built.
    QCoro::waitFor(state->read<SedeNotifier>().cargar(5));
    auto *p = abrirPantalla();
    QVERIFY(textosLineas(p).contains(u"No se pudieron cargar las sedes"_s));
    QVERIFY(!textosLineas(p).contains(u"Una sola sede (modo clásico)"_s));
    pulsar(fila(p, u"Sedes y sucursales"_s));
    AppModal *d = dialogo(window.get());
    // What is shown: a hidden paragraph keeps its text.
    const auto visibles = [d] {
        QStringList t;
        for (auto *l : d->findChildren<OrvaneLabel *>())
            if (l->isVisible())
                t << l->text();
        for (auto *l : d->findChildren<TextoParrafo *>())
            if (l->isVisible())
                t << l->texto();
        return t.join(u'|');
    };
    QVERIFY(visibles().contains(u"No se pudieron cargar las sedes"_s));
    QVERIFY(!visibles().contains(u"Este negocio aún no tiene sedes registradas."_s));
    QVERIFY(!visibles().contains(u"Modo clásico"_s));
    // With the sites unknown, creating one is not offered; the button has to come back once the
    // retry brings the list.
    QVERIFY(!botonAsentado(d, u"Nueva sede"_s));
    QCOMPARE(hijoVisible<OrvaneLabel>(d, u"ayudaError"_s)->text(), VistaError::delServidor().ayuda);

    // Replaces the failing reply on the same route, so "Reintentar" finds a good one.
    server->on("GET", u"/api/sedes/5"_s,
               ScriptedReply::json(200, Json{{"sedes", Json::array({Json{{"id_sede", 1}, {"nombre", "Centro"},
                                                                         {"activo", true}, {"es_principal", true}}})},
                                             {"multisede", false}}));
    pulsar(botonAsentado(d, u"Reintentar"_s));
    QVERIFY(waitUntil([&] { return hijoVisible(d, u"sede_1"_s) != nullptr; }, "the sites after a retry"));
    QVERIFY(botonAsentado(d, u"Nueva sede"_s));
    QVERIFY(!hijoVisible(d, u"reintentarSedes"_s));
    asentar();
    // The screen under the dialog has not been rebuilt: its row has to change by itself when the
    // retry updates the sites.
    QVERIFY(textosLineas(p).contains(u"Una sola sede (modo clásico)"_s));
}

void TestConfiguracion::carpetaDeDescargas()
{
    // Declared first so the folder exists until the test ends; it is deleted when this object
    // goes.
    QTemporaryDir dir;
    platform->filePicker.nextFolder = dir.path();
    auto *p = abrirPantalla();
    pulsar(botonAsentado(p, u"Elegir..."_s));
    QVERIFY(waitUntil([&] { return platform->preferences.contains(u"pref_carpeta_descargas_bookmark"_s); }, "saved"));
    QCOMPARE(platform->preferences.value(u"pref_carpeta_descargas"_s).toString(), dir.path());
    // The preference does not hold the path but the bookmark that leads to it, so the check
    // follows it through the platform's bookmarks to the folder.
    QCOMPARE(platform->bookmarks.value(platform->preferences.value(u"pref_carpeta_descargas_bookmark"_s).toString()),
             dir.path());
    AppRowActionButton *reset = nullptr;
    QVERIFY(waitUntil([&] {
        asentar();
        return (reset = hijoVisible<AppRowActionButton>(p, u"restablecerCarpeta"_s)) != nullptr;
    }, "the reset"));
    pulsar(reset);
    // The path and its bookmark were saved together and have to go together; either one left
    // behind would still point to the old folder.
    QVERIFY(waitUntil([&] {
        return !platform->preferences.contains(u"pref_carpeta_descargas"_s)
            && !platform->preferences.contains(u"pref_carpeta_descargas_bookmark"_s);
    }, "both keys removed"));
    QVERIFY(waitUntil([&] {
        asentar();
        return textosLineas(p).contains(u"Por defecto (carpeta de Documentos)"_s);
    }, "the default"));
}

void TestConfiguracion::cambioDePassword()
{
    auto *p = abrirPantalla();
    pulsar(fila(p, u"Cambiar contraseña"_s));
    AppModal *d = dialogo(window.get());
    // Pressed with the fields empty: the dialog itself has to answer, with its message inside the
    // dialog.
    pulsar(botonAsentado(d, u"Cambiar"_s));
    QVERIFY(waitUntil([&] { return hijoVisible(d, u"mensajeDialogo"_s) != nullptr; }, "the message"));
    QVERIFY(textos(d).contains(u"La nueva contraseña es obligatoria"_s));
    escribir(hijoVisible<AppTextField>(d, u"passwordNueva"_s), u"nueva1"_s);
    escribir(hijoVisible<AppTextField>(d, u"passwordConfirmar"_s), u"nueva2"_s);
    pulsar(botonAsentado(d, u"Cambiar"_s));
    QVERIFY(waitUntil([&] { return textos(d).contains(u"Las contraseñas no coinciden"_s); }, "mismatch"));
    // Both the empty and the mismatched password are stopped in the dialog, so the server has not
    // heard of either.
    QVERIFY(enviadas("POST", u"/auth/cambiar-password"_s).isEmpty());

    // The queued refusal is used up by the first valid attempt, and the standing 200 answers the
    // second.
    server->enqueue("POST", u"/auth/cambiar-password"_s, ScriptedReply::json(400, Json{{"mensaje", "Contraseña actual incorrecta"}}));
    server->on("POST", u"/auth/cambiar-password"_s, ScriptedReply::json(200, Json{{"mensaje", "ok"}}));
    escribir(hijoVisible<AppTextField>(d, u"passwordConfirmar"_s), u"nueva1"_s);
    pulsar(botonAsentado(d, u"Cambiar"_s));
    QVERIFY(waitUntil([&] { return textos(d).contains(u"Contraseña actual incorrecta"_s); }, "refused"));
    QCOMPARE(modalAbierto(window.get()), d);
    // Pressed again without typing: the body checked below still carries "nueva1", which shows
    // that the refusal did not clear the fields.
    pulsar(botonAsentado(d, u"Cambiar"_s));
    QVERIFY(esperarToast(u"Contraseña actualizada correctamente"_s));
    const Json cuerpo = enviadas("POST", u"/auth/cambiar-password"_s).last().json();
    // The current password was left empty and goes as an empty string, since judging it is the
    // server's part. The confirmation is not sent.
    QCOMPARE(cuerpo, (Json{{"password_actual", ""}, {"password_nueva", "nueva1"}}));
}

void TestConfiguracion::logo()
{
    QTemporaryDir dir;
    // Writes the bytes to the temporary folder and returns the path. The QFile closes when the
    // lambda ends, so the content is on disk before the picker hands the path over.
    const auto archivo = [&dir](const QString &nombre, const QByteArray &bytes) {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return ruta;
    };
    const QString ruta = archivo(u"logo.png"_s, codificar(lienzo({120, 60}, Qt::darkBlue)));
    auto *p = abrirPantalla();
    server->on("PUT", u"/api/negocio/5/logo"_s, ScriptedReply::json(200, Json::object()));
    const auto lecturas = [&] { return enviadas("GET", u"/api/negocio/5/logo"_s).size(); };

    pulsar(fila(p, u"Logo de la empresa"_s));
    AppModal *d = dialogo(window.get());
    QVERIFY(textos(d).contains(u"Sin logo"_s));
    // With no logo stored and none chosen there is nothing to save, so the button starts disabled.
    QVERIFY(!botonAsentado(d, u"Guardar"_s)->isEnabled());

    // A picture too large in pixels is refused in the words of its size, and nothing is kept.
    platform->filePicker.nextFile = archivo(u"enorme.png"_s, pngNegroEnorme({30000, 30000}));
    pulsar(botonAsentado(d, u"Elegir imagen"_s));
    const QString enPixeles = u"La imagen es demasiado grande (30.000 × 30.000 píxeles). Usa una imagen más pequeña."_s;
    QVERIFY(waitUntil([&] { return textos(d).contains(enPixeles); }, "the refusal"));
    QVERIFY(!botonAsentado(d, u"Guardar"_s)->isEnabled());
    capturar(window.get(), u"logo_demasiado_grande"_s);

    platform->filePicker.nextFile = ruta;
    pulsar(botonAsentado(d, u"Elegir imagen"_s));
    QVERIFY(waitUntil([&] { return botonAsentado(d, u"Cambiar imagen"_s) != nullptr; }, "the chosen image"));
    qsizetype antes = lecturas();
    pulsar(botonAsentado(d, u"Guardar"_s));
    // The PUT reply carries no logo, so the screen has to read it again; one more GET than before
    // shows that it did.
    QVERIFY(waitUntil([&] { return lecturas() == antes + 1; }, "the logo fetched again"));
    const Json cuerpo = enviadas("PUT", u"/api/negocio/5/logo"_s).at(0).json();
    QVERIFY(json::str(cuerpo, "logo").startsWith(u"data:image/png;base64,"_s));

    // Removed: null goes, and the logo is fetched again.
    QVERIFY(waitUntil([&] { return !modalAbierto(window.get()); }, "closed"));
    pulsar(fila(p, u"Logo de la empresa"_s));
    d = dialogo(window.get());
    // The scripted read still answers with a null logo, so the dialog opens without one. An image
    // is chosen first just to have something for "Quitar" to remove.
    pulsar(botonAsentado(d, u"Elegir imagen"_s));
    QVERIFY(waitUntil([&] { return botonAsentado(d, u"Quitar"_s) != nullptr; }, "an image"));
    pulsar(botonAsentado(d, u"Quitar"_s));
    antes = lecturas();
    pulsar(botonAsentado(d, u"Guardar"_s));
    QVERIFY(waitUntil([&] { return lecturas() == antes + 1; }, "the logo fetched again"));
    // The second PUT of the test. "logo" has to be present and null: at() would not accept a
    // missing key.
    QVERIFY(enviadas("PUT", u"/api/negocio/5/logo"_s).at(1).json().at("logo").is_null());
}

void TestConfiguracion::migracionEntera_data()
{
    QTest::addColumn<QString>("modo");
    // The mode serves both as the row's name in the report and as its value.
    for (const char *modo : {"comercio", "servicios", "comercio_servicios", "restaurante"})
        QTest::newRow(modo) << QString::fromLatin1(modo);
}

// The data-migration row names the entities of each business mode whole, in the section's
// narrowest width (a 1024 window beside the menu).
void TestConfiguracion::migracionEntera()
{
    QFETCH(QString, modo);
    // The program's own wording of the entities (another test leaves the links empty).
    ConfiguracionScreen::setEnlaces({.textoMigracion =
                                         [](const QString &m) {
                                             // The wording is put together from the entities of
                                             // the mode, as labels joined by enumerar(), so the
                                             // length of the subtitle varies with the mode.
                                             QStringList etiquetas;
                                             for (const auto &[clave, etiqueta] : entidadesDelModo(m))
                                                 etiquetas << etiqueta;
                                             return PlantillaImportacion::enumerar(etiquetas);
                                         },
                                     .abrirMigracion = [](AppState &, Navigator *) {}});
    Json ses = sesion(true);
    // The mode is changed in the session before the screen is built, so the screen finds it from
    // the start.
    ses["ajustes_operativos"]["negocio_modo"] = modo.toStdString();
    state->read<AuthNotifier>().setState(ses);
    auto *p = abrirPantalla();
    // Leaves the screen 880 pixels wide, narrower than the 1280 window it was first fitted to, so
    // the subtitle has to fit with less room.
    p->resize(1140 - 260, 720);
    auto *fila = hijoVisible(p, u"filaMigracion"_s);
    QVERIFY(fila);
    auto *subtitulo = fila->findChild<LineaRecortada *>(u"subtitulo"_s);
    // The shown text equals the full text only when nothing was cut. It is retried because the
    // line takes its new width after the resize has been laid out.
    QTRY_COMPARE(subtitulo->textoMostrado(), subtitulo->texto());
    QVERIFY(subtitulo->texto().startsWith(u"Importa Clientes"_s));
    // The function runs for the size it is given: it resizes the screen and scrolls to the row 50
    // ms later, once the layout has the new size. With `p` as the timer's context, the call is
    // dropped if the screen is destroyed first.
    capturar(window.get(), u"configuracion_"_s + modo, [p, fila](QSize t) {
        p->resize(t);
        QTimer::singleShot(50, p, [p, fila] { p->findChild<QScrollArea *>()->ensureWidgetVisible(fila); });
    });
    ConfiguracionScreen::setEnlaces({});
}

// The class has Q_OBJECT and is declared in a .cpp, so the code moc makes for it has to be
// included here, after the class.
ORVANE_TEST(TestConfiguracion)
#include "tst_configuracion.moc"
