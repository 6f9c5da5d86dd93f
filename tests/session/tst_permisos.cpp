// The session provider, the two halves of the permission rule, section visibility, business
// modes and the console's impersonation session.
#include "console/super_admin_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "core/token_service.h"
#include "support/test_platform.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a signed-in session with the given value under "permisos". A null argument leaves the key
// out altogether, which the rule reads as permissions not loaded; an empty object would instead
// mean loaded and granting nothing.
Json sesionCon(const Json &permisos)
{
    Json s{{"id_usuario", 4}, {"rol", "Vendedor"}, {"nombre_completo", "Carlos Pérez"}};
    if (!permisos.is_null())
        s["permisos"] = permisos;
    return s;
}

// Module to allowed actions, with one module of each kind: VENTAS with two actions, CLIENTES with
// "ver" alone, and NOMINA present with a null in place of its list, which has to grant nothing.
const Json kMatrizVendedor{{"VENTAS", {"ver", "crear"}}, {"CLIENTES", {"ver"}}, {"NOMINA", nullptr}};

} // namespace

// One row puts two separate questions to the same session. modulo and accion go to the action half
// of the rule, seccion to the entry half, and the two expected answers may differ. An empty sesion
// means nobody is signed in.
struct ReglaCase {
    std::optional<Json> sesion;
    QString modulo;
    QString accion;
    bool puede = false;
    QString seccion;
    bool acceder = false;
};
// QTest carries table columns through Qt's meta-type system. The macro has to stand at global
// scope, so the struct is kept out of the anonymous namespace above.
Q_DECLARE_METATYPE(ReglaCase)

struct VisibleCase {
    QStringList secciones;
    QString modo;
    QString seccion;
    bool visible = false;
};
Q_DECLARE_METATYPE(VisibleCase)

class TestPermisos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void reglaDePermisos_data();
    void reglaDePermisos();
    void visibilidadDeSeccion_data();
    void visibilidadDeSeccion();
    void modosDeNegocio();
    void modoDeLaSesion_data();
    void modoDeLaSesion();
    void catalogoDeRoles();
    void saludo_data();
    void saludo();
    void operacionesDelNotifier();
    void derivadosSenalanSoloAlCambiar();
    void logoutBorraTokensYSesion();
    void impersonacion();

private:
    // Holds the providers that the current row reads and changes. init replaces it, so a session
    // set by one row is gone in the next.
    std::unique_ptr<AppState> app;
};

// QTest calls this before every test function and, for those with a _data table, before every row.
void TestPermisos::init()
{
    app = std::make_unique<AppState>();
}

// The rows go from missing permission data, where everything is allowed, to the seller's matrix,
// where only listed actions pass, and then to administrators and super-users, who skip the matrix
// but not the section list.
void TestPermisos::reglaDePermisos_data()
{
    QTest::addColumn<ReglaCase>("c");
    const Json vendedor{{"es_admin", false}, {"secciones", {"INICIO", "VENTAS"}}, {"permisos", kMatrizVendedor}};
    QTest::newRow("sin_sesion") << ReglaCase{std::nullopt, u"NOMINA"_s, u"eliminar"_s, true, u"NOMINA"_s, true};
    QTest::newRow("sin_datos_de_permisos")
        << ReglaCase{sesionCon(nullptr), u"NOMINA"_s, u"eliminar"_s, true, u"NOMINA"_s, true};
    // An array where an object is expected counts as no permission data, so both questions are
    // answered yes, just as without a session.
    QTest::newRow("permisos_no_mapa")
        << ReglaCase{sesionCon(Json::array()), u"NOMINA"_s, u"editar"_s, true, u"AUDITORIA"_s, true};
    QTest::newRow("accion_listada") << ReglaCase{sesionCon(vendedor), u"VENTAS"_s, u"crear"_s, true, u"VENTAS"_s, true};
    // CLIENTES lists only "ver", so "eliminar" is refused. Entry is refused for another reason:
    // "secciones" holds INICIO and VENTAS, and having CLIENTES in the matrix does not open its
    // section.
    QTest::newRow("accion_no_listada")
        << ReglaCase{sesionCon(vendedor), u"CLIENTES"_s, u"eliminar"_s, false, u"CLIENTES"_s, false};
    QTest::newRow("modulo_ausente") << ReglaCase{sesionCon(vendedor), u"COMPRAS"_s, u"ver"_s, false, u"COMPRAS"_s, false};
    QTest::newRow("lista_nula") << ReglaCase{sesionCon(vendedor), u"NOMINA"_s, u"ver"_s, false, u"NOMINA"_s, false};
    // Administrators and super-users may do every action, but enter only the listed sections.
    QTest::newRow("admin_por_bandera")
        << ReglaCase{sesionCon(Json{{"es_admin", true}, {"secciones", {"INICIO"}}, {"permisos", Json::object()}}),
                     u"NOMINA"_s, u"eliminar"_s, true, u"NOMINA"_s, false};
    Json porRol = sesionCon(Json{{"secciones", {"INICIO", "NOMINA"}}, {"permisos", Json::object()}});
    // The role word sits on the session itself, beside "permisos" and not inside it. There is no
    // es_admin flag and the matrix is empty, so the yes for "editar" can come only from this word.
    porRol["rol"] = "Administrador";
    QTest::newRow("admin_por_rol") << ReglaCase{porRol, u"NOMINA"_s, u"editar"_s, true, u"NOMINA"_s, true};
    QTest::newRow("superusuario")
        << ReglaCase{sesionCon(Json{{"es_superusuario", true}, {"secciones", Json::array()}}), u"ROLES"_s,
                     u"eliminar"_s, true, u"ROLES"_s, false};
    // The flags count only as real booleans. With the text "true" the session falls back to the
    // matrix, which has no ROLES, and without a "secciones" list entry is refused too.
    QTest::newRow("super_en_texto_no_cuenta")
        << ReglaCase{sesionCon(Json{{"es_superusuario", "true"}, {"es_admin", "true"}, {"permisos", kMatrizVendedor}}),
                     u"ROLES"_s, u"ver"_s, false, u"ROLES"_s, false};
}

void TestPermisos::reglaDePermisos()
{
    QFETCH(ReglaCase, c);
    // Setting the session is the only input. The two providers read below derive their answers
    // from the notifier's state.
    app->read<AuthNotifier>().setState(c.sesion);
    QCOMPARE(app->read<PuedeProvider>().puede(c.modulo, c.accion), c.puede);
    QCOMPARE(app->read<PuedeAccederProvider>().puedeAcceder(c.seccion), c.acceder);
}

// A section shows when the session's list allows it and the business mode includes it.
// AGENDA_SERVICIOS is the exception in the first half: its permission is taken from
// ORDENES_SERVICIO.
void TestPermisos::visibilidadDeSeccion_data()
{
    QTest::addColumn<VisibleCase>("c");
    const QStringList ordenes{u"INICIO"_s, u"ORDENES_SERVICIO"_s};
    QTest::newRow("agenda_sigue_a_ordenes") << VisibleCase{ordenes, u"servicios"_s, u"AGENDA_SERVICIOS"_s, true};
    // Listing the agenda itself does not help: without ORDENES_SERVICIO it stays hidden, even in a
    // mode that includes it.
    QTest::newRow("agenda_sin_ordenes")
        << VisibleCase{{u"AGENDA_SERVICIOS"_s}, u"servicios"_s, u"AGENDA_SERVICIOS"_s, false};
    QTest::newRow("agenda_fuera_del_modo") << VisibleCase{ordenes, u"comercio"_s, u"AGENDA_SERVICIOS"_s, false};
    QTest::newRow("agenda_en_restaurante") << VisibleCase{ordenes, u"restaurante"_s, u"AGENDA_SERVICIOS"_s, false};
    QTest::newRow("cocina_en_restaurante") << VisibleCase{{u"COCINA"_s}, u"restaurante"_s, u"COCINA"_s, true};
    QTest::newRow("cocina_en_comercio") << VisibleCase{{u"COCINA"_s}, u"comercio"_s, u"COCINA"_s, false};
    // "ferreteria" is no known mode and is treated as "comercio", which leaves out SERVICIOS
    // although the session lists it. The next row uses the same unknown mode to show that the
    // shop's own sections still appear.
    QTest::newRow("modo_desconocido_es_comercio")
        << VisibleCase{{u"PRODUCTOS"_s, u"SERVICIOS"_s}, u"ferreteria"_s, u"SERVICIOS"_s, false};
    QTest::newRow("permitida_y_del_modo") << VisibleCase{{u"PRODUCTOS"_s}, u"ferreteria"_s, u"PRODUCTOS"_s, true};
}

void TestPermisos::visibilidadDeSeccion()
{
    QFETCH(VisibleCase, c);
    Json secciones = Json::array();
    for (const QString &s : c.secciones)
        secciones.push_back(json::toStd(s));
    Json sesion = sesionCon(Json{{"secciones", secciones}, {"permisos", Json::object()}});
    // The mode travels in the operating settings on the session, not within "permisos". The empty
    // matrix above does not matter here, because visibility goes by the section list.
    sesion["ajustes_operativos"] = Json{{"negocio_modo", json::toStd(c.modo)}};
    app->read<AuthNotifier>().setState(sesion);
    QCOMPARE(app->read<SeccionVisibleProvider>().visible(c.seccion), c.visible);
}

// Tests the mode functions directly, without a session. Here an empty or misspelt mode filters out
// no known section, whereas ModoNegocioProvider turns such a mode into "comercio" before
// visibility is decided.
void TestPermisos::modosDeNegocio()
{
    struct Caso {
        QString seccion;
        // noModo is the answer expected both for an empty mode and for a wrongly cased one. It is
        // false just for the section that does not exist, so a section must be known even when no
        // mode filters it.
        bool comercio, servicios, mixto, restaurante, noModo;
    };
    const QList<Caso> casos{
        {u"COCINA"_s, false, false, false, true, true},
        {u"CONTRATOS"_s, false, true, true, false, true},
        {u"AGENDA_SERVICIOS"_s, false, true, true, false, true},
        {u"SERVICIOS"_s, false, true, true, true, true},
        {u"COMPRAS"_s, true, false, true, true, true},
        {u"TARIFAS_ICA"_s, true, true, true, true, true},
        {u"INICIO"_s, true, true, true, true, true},
        {u"SECCION_INEXISTENTE"_s, false, false, false, false, false},
    };
    for (const Caso &c : casos) {
        QCOMPARE(visiblePorModoNegocio(c.seccion, u"comercio"_s), c.comercio);
        QCOMPARE(visiblePorModoNegocio(c.seccion, u"servicios"_s), c.servicios);
        QCOMPARE(visiblePorModoNegocio(c.seccion, u"comercio_servicios"_s), c.mixto);
        QCOMPARE(visiblePorModoNegocio(c.seccion, u"restaurante"_s), c.restaurante);
        QCOMPARE(visiblePorModoNegocio(c.seccion, QString()), c.noModo);
        // Modes match by exact case. With "Restaurante", COCINA is visible because nothing is
        // filtered, not because the restaurant mode was recognised.
        QCOMPARE(visiblePorModoNegocio(c.seccion, u"Restaurante"_s), c.noModo);
    }
    // The sizes catch a section added to or dropped from a mode when the table above does not name
    // it. Swapping one section for another would keep the size and go unnoticed here.
    QCOMPARE(seccionesPorModo(u"comercio"_s).size(), 26);
    QCOMPARE(seccionesPorModo(u"servicios"_s).size(), 22);
    QCOMPARE(seccionesPorModo(u"comercio_servicios"_s).size(), 30);
    QCOMPARE(seccionesPorModo(u"restaurante"_s).size(), 30);

    QVERIFY(esModoNegocioValido(u"comercio_servicios"_s));
    QVERIFY(!esModoNegocioValido(u"Comercio"_s));
    QVERIFY(!esModoNegocioValido(std::nullopt));
    // The position is part of the check: the combined mode has to stay third in the list of
    // labels.
    QCOMPARE(etiquetasModoNegocio().value(2), (QPair<QString, QString>(u"comercio_servicios"_s, u"Comercio y Servicios"_s)));

    // A value replaces the section's usual label and nullopt means that label stays. Only the pair
    // of SERVICIOS and the restaurant mode gives a replacement among these three.
    QCOMPARE(rotuloSeccionEnModo(u"SERVICIOS"_s, u"restaurante"_s), std::optional<QString>(u"Carta"_s));
    QCOMPARE(rotuloSeccionEnModo(u"SERVICIOS"_s, u"servicios"_s), std::nullopt);
    QCOMPARE(rotuloSeccionEnModo(u"PRODUCTOS"_s, u"restaurante"_s), std::nullopt);
}

// Whatever is not exactly a known mode ends as "comercio": wrong case, missing key, unknown word
// or a value that is not text.
void TestPermisos::modoDeLaSesion_data()
{
    QTest::addColumn<Json>("ajustes");
    QTest::addColumn<QString>("modo");
    QTest::newRow("restaurante") << Json{{"negocio_modo", "restaurante"}} << u"restaurante"_s;
    QTest::newRow("mayuscula") << Json{{"negocio_modo", "Restaurante"}} << u"comercio"_s;
    QTest::newRow("sin_modo") << Json::object() << u"comercio"_s;
    QTest::newRow("desconocido") << Json{{"negocio_modo", "taller"}} << u"comercio"_s;
    QTest::newRow("no_texto") << Json{{"negocio_modo", 2}} << u"comercio"_s;
    // Here the settings are a bare string instead of an object. Its text happens to be a valid
    // mode name, yet it must not be taken for the mode.
    QTest::newRow("ajustes_no_mapa") << Json("servicios") << u"comercio"_s;
}

void TestPermisos::modoDeLaSesion()
{
    QFETCH(Json, ajustes);
    QFETCH(QString, modo);
    // No permissions are loaded, which shows that the mode does not depend on them.
    Json sesion = sesionCon(nullptr);
    sesion["ajustes_operativos"] = ajustes;
    app->read<AuthNotifier>().setState(sesion);
    QCOMPARE(app->read<ModoNegocioProvider>().value(), modo);
}

// The role catalogue is filtered by mode, keeping its order, and the remaining entries take the
// mode's own label where there is one. The entry without a code is dropped in both modes tried.
void TestPermisos::catalogoDeRoles()
{
    const Json catalogo = Json::parse(R"([
        {"codigo": "INICIO", "label": "Inicio"},
        {"codigo": "PRODUCTOS", "label": "Productos"},
        {"codigo": "SERVICIOS", "label": "Servicios", "acciones": ["ver"]},
        {"codigo": "INVENTARIO", "label": "Inventario"},
        {"codigo": "COCINA", "label": "Cocina"},
        {"label": "Sin código"}
    ])");
    // A full copy taken before the calls, so the last comparison would reveal a label rewritten in
    // place.
    const Json original = catalogo;
    // Adds one string per entry, so an entry that should have been dropped makes the list longer
    // and the comparison fail.
    const auto codigos = [](const Json &lista) {
        QStringList out;
        for (const Json &e : lista)
            out.append(json::str(e, "codigo"));
        return out;
    };

    const Json servicios = catalogoRolesDelModo(catalogo, u"servicios"_s);
    QCOMPARE(codigos(servicios), QStringList({u"INICIO"_s, u"SERVICIOS"_s}));
    QCOMPARE(servicios[1].at("label"), "Servicios");
    // Keys other than the label pass through untouched, so the allowed actions of an entry survive
    // the filtering.
    QCOMPARE(servicios[1].at("acciones"), Json::array({"ver"}));

    const Json restaurante = catalogoRolesDelModo(catalogo, u"restaurante"_s);
    QCOMPARE(codigos(restaurante),
             QStringList({u"INICIO"_s, u"PRODUCTOS"_s, u"SERVICIOS"_s, u"INVENTARIO"_s, u"COCINA"_s}));
    // Index 2 is SERVICIOS, as the restaurant mode keeps INICIO and PRODUCTOS ahead of it.
    QCOMPARE(restaurante[2].at("label"), "Carta");
    // The input is never changed.
    QCOMPARE(catalogo, original);
}

void TestPermisos::saludo_data()
{
    // The optional keeps two cases apart: no session gives the neutral welcome, while a session
    // with no fields greets "Usuario".
    QTest::addColumn<std::optional<Json>>("sesion");
    QTest::addColumn<QString>("saludo");
    QTest::newRow("sin_sesion") << std::optional<Json>() << u"Bienvenido/a"_s;
    // Gender is matched without regard to case, and only the first word of the full name is used.
    QTest::newRow("femenino_mayusculas")
        << std::optional<Json>(Json{{"nombre_completo", "María José Ruiz"}, {"genero", "FEMENINO"}})
        << u"Bienvenida, María"_s;
    QTest::newRow("masculino") << std::optional<Json>(Json{{"nombre_completo", "Luis"}, {"genero", "masculino"}})
                               << u"Bienvenido, Luis"_s;
    QTest::newRow("sin_genero") << std::optional<Json>(Json{{"nombre_completo", "María José Ruiz"}})
                                << u"Hola, María"_s;
    QTest::newRow("sin_nombre") << std::optional<Json>(Json::object()) << u"Hola, Usuario"_s;
    // The first name is the text before the first blank. For " Ana" that is empty, so the greeting
    // ends after the comma and its blank; "Usuario" is used when the name is missing, not here.
    QTest::newRow("empieza_con_blanco") << std::optional<Json>(Json{{"nombre_completo", " Ana"}}) << u"Hola, "_s;
}

void TestPermisos::saludo()
{
    QFETCH(std::optional<Json>, sesion);
    QFETCH(QString, saludo);
    app->read<AuthNotifier>().setState(sesion);
    QCOMPARE(app->read<SaludoProvider>().value(), saludo);
}

void TestPermisos::operacionesDelNotifier()
{
    AuthNotifier &auth = app->read<AuthNotifier>();
    // Counts every change the notifier announces from here on, so the totals below add up across
    // steps.
    QSignalSpy cambios(&auth, &Provider::changed);

    // Without a session both operations do nothing.
    auth.marcarDebeCambiarPassword();
    auth.actualizarAjusteOperativo(true);
    QCOMPARE(cambios.count(), 0);
    QVERIFY(!auth.state());

    // This call is the first signal and the marking after it the second, hence the count of 2.
    auth.setState(Json{{"id_usuario", 1}, {"debe_cambiar_password", false}, {"rol", "cajero"}});
    auth.marcarDebeCambiarPassword();
    QCOMPARE(cambios.count(), 2);
    QCOMPARE(auth.state()->at("debe_cambiar_password"), true);
    QCOMPARE(auth.state()->at("rol"), "cajero");
    // Already marked: the same state, nobody is told.
    auth.marcarDebeCambiarPassword();
    QCOMPARE(cambios.count(), 2);

    QVERIFY(!app->read<PermiteInventarioNegativoProvider>().value());
    auth.actualizarAjusteOperativo(true);
    // The session had no settings at all, so the operation has to create the object, not just
    // update it.
    QCOMPARE(auth.state()->at("ajustes_operativos"), (Json{{"inventario_permitir_negativo", true}}));
    QVERIFY(app->read<PermiteInventarioNegativoProvider>().value());

    // Other settings are kept.
    Json conAjustes = *auth.state();
    conAjustes["ajustes_operativos"] = Json{{"negocio_modo", "servicios"}, {"doc_pie_legal", "Gracias"}};
    auth.setState(conAjustes);
    auth.actualizarAjusteOperativo(false);
    QCOMPARE(auth.state()->at("ajustes_operativos"),
             (Json{{"negocio_modo", "servicios"}, {"doc_pie_legal", "Gracias"}, {"inventario_permitir_negativo", false}}));
    QCOMPARE(app->read<AjustesOperativosProvider>().value(), auth.state()->at("ajustes_operativos"));

    // A JSON null is not the same as an empty optional, but the notifier has to treat it as no
    // session as well.
    auth.setState(Json());
    QVERIFY(!auth.state());
}

// Derived providers should signal when their own value changes, not whenever the session does.
// Otherwise every re-verification would wake all who listen to them.
void TestPermisos::derivadosSenalanSoloAlCambiar()
{
    AuthNotifier &auth = app->read<AuthNotifier>();
    const Json permisos{{"secciones", {"VENTAS"}}, {"permisos", kMatrizVendedor}};
    auth.setState(sesionCon(permisos));
    // The spies are attached after the first session is set, so that sign-in does not count.
    QSignalSpy puede(&app->read<PuedeProvider>(), &Provider::changed);
    QSignalSpy saludo(&app->read<SaludoProvider>(), &Provider::changed);
    QSignalSpy admin(&app->read<EsAdminProvider>(), &Provider::changed);

    // A re-verification that changes the name only.
    Json renombrado = sesionCon(permisos);
    // The first name goes from Carlos to Carolina, so the greeting changes. A new surname alone
    // would leave "Hola, Carlos" as it was and give no signal.
    renombrado["nombre_completo"] = "Carolina Pérez";
    auth.setState(renombrado);
    QCOMPARE(puede.count(), 0);
    QCOMPARE(saludo.count(), 1);

    // Promoted to administrator by role word.
    renombrado["rol"] = "ADMINISTRADOR";
    auth.setState(renombrado);
    QCOMPARE(admin.count(), 1);
    // The matrix is the same as before, but the role now overrides it, so the answers change and
    // one signal is due.
    QCOMPARE(puede.count(), 1);
    QVERIFY(app->read<EsAdminProvider>().value());
    // The role is given out in lower case, whatever case the session holds.
    QCOMPARE(app->read<RolProvider>().value(), u"administrador"_s);
    QVERIFY(app->read<PuedeProvider>().puede(u"COMPRAS"_s, u"eliminar"_s));

    // Sign-out: everything back to the empty session.
    app->invalidate<AuthNotifier>();
    QVERIFY(!app->read<EsAdminProvider>().value());
    QCOMPARE(app->read<RolProvider>().value(), QString());
    QVERIFY(!app->read<PermisosCargadosProvider>().value());
    QVERIFY(app->read<PermisosMatrixProvider>().value().isEmpty());
    QVERIFY(app->read<PermisosProvider>().value().isEmpty());
}

void TestPermisos::logoutBorraTokensYSesion()
{
    // Declared before the first token call, so that the tokens go to this test's keychain, whose
    // failures can be switched on.
    TestPlatform platform;
    TokenService::resetForTesting();
    // Token calls are coroutines; waitFor runs an event loop until the task ends, so the steps
    // stay in order.
    QCoro::waitFor(TokenService::saveToken(u"a"_s));
    QCoro::waitFor(TokenService::saveRefreshToken(u"r"_s));
    AuthNotifier &auth = app->read<AuthNotifier>();
    auth.setState(sesionCon(nullptr));

    // Even a keychain that refuses the deletion does not keep the user signed in.
    platform.keychain.failDeletes = true;
    QCoro::waitFor(auth.logout());
    QVERIFY(!auth.state());
    // With deletions refused, the answer cannot rest on the keychain entry being gone, yet no
    // token may be handed out.
    QVERIFY(!QCoro::waitFor(TokenService::getToken()));

    platform.keychain.failDeletes = false;
    // No token is saved again, so the second logout has to clear whatever the first one left in
    // the keychain.
    auth.setState(sesionCon(nullptr));
    QCoro::waitFor(auth.logout());
    QVERIFY(!auth.state());
    QVERIFY(platform.keychain.entries.isEmpty());
    TokenService::resetForTesting();
}

// Checks the session built from a business row when the console enters that business, first as
// plain data and then through the same providers an ordinary session uses.
void TestPermisos::impersonacion()
{
    const Json negocio{{"id_negocio", 17}, {"nombre_negocio", "Taller Motos del Sur"}, {"nit", "1098765432"},
                       {"ciudad", "Neiva"}, {"usuarios", 4}, {"negocio_modo", "servicios"}};
    const Json sesion = contextoImpersonacion(negocio);

    QStringList keys;
    for (auto it = sesion.begin(); it != sesion.end(); ++it)
        keys.append(json::toQString(it.key()));
    // The comparison includes the order of the keys. "ciudad" and "usuarios" are in the business
    // row but must not reach the session.
    QCOMPARE(keys, QStringList({u"id_usuario"_s, u"id_negocio"_s, u"username"_s, u"nombre_completo"_s,
                                u"nombre_negocio"_s, u"nit"_s, u"tipo_persona"_s, u"es_impersonado"_s,
                                u"ajustes_operativos"_s, u"permisos"_s}));
    QCOMPARE(sesion.at("id_usuario"), -1);
    QCOMPARE(sesion.at("id_negocio"), 17);
    // The row has no tipo_persona, so the key is present with a null instead of being left out.
    QVERIFY(sesion.at("tipo_persona").is_null());
    QCOMPARE(sesion.at("ajustes_operativos"), (Json{{"negocio_modo", "servicios"}}));
    const Json &permisos = sesion.at("permisos");
    QCOMPARE(permisos.at("rol"), "superusuario");
    QCOMPARE(permisos.at("permisos"), Json::object());
    // Super-users enter only listed sections, so the list has to be spelled out. The cast matches
    // the type of size(), because QCOMPARE wants both sides alike.
    QCOMPARE(permisos.at("secciones").size(), size_t(32));
    // The agenda needs no entry of its own, since its visibility comes from ORDENES_SERVICIO.
    QVERIFY(!seccionesImpersonacion().contains(u"AGENDA_SERVICIOS"_s));

    AuthNotifier &auth = app->read<AuthNotifier>();
    auth.setState(sesion);
    QVERIFY(app->read<EsSuperProvider>().value());
    QVERIFY(app->read<PuedeProvider>().puede(u"NOMINA"_s, u"eliminar"_s));
    QCOMPARE(app->read<ModoNegocioProvider>().value(), u"servicios"_s);
    // The agenda shows through the service orders; a shop's sections do not.
    QVERIFY(app->read<SeccionVisibleProvider>().visible(u"AGENDA_SERVICIOS"_s));
    QVERIFY(!app->read<SeccionVisibleProvider>().visible(u"PRODUCTOS"_s));

    // A business without a mode is entered as a shop.
    Json sinModo = negocio;
    sinModo.erase("negocio_modo");
    QCOMPARE(contextoImpersonacion(sinModo).at("ajustes_operativos"), (Json{{"negocio_modo", "comercio"}}));
}

ORVANE_TEST(TestPermisos)
#include "tst_permisos.moc"
