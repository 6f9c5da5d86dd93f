// The sidebar menu as a user sees it: filtered by the section permissions and the business
// mode, groups without entries dropped, and the restaurant's relabelling.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/modo_negocio.h"
#include "shell/app_shell.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

// Checks the sidebar as plain text and as keys. The table-driven test puts a session into
// AuthNotifier, reads the visibility and mode providers of the same AppState, passes both to
// shell::menuVisible and compares the flattened result with the expected lines. The other tests
// look up single entries under different modes, compare the menu's keys with the mode's section
// list, and change the session under providers already held. Apart from the lookups, which allow
// every key, the sessions come from one builder.
struct MenuCase {
    Json sesion;
    QStringList menu;  // "Entry", "[GROUP]", "  Group entry", in order
};
// QtTest moves row data through QVariant, so addColumn and QFETCH need the type known to the
// meta-type system; the macro belongs at global scope.
Q_DECLARE_METATYPE(MenuCase)

namespace {

// nullopt and an empty list are different inputs: nullopt leaves admin, sections and actions at
// the OpcionesSesion defaults, while a list, even an empty one, makes a non-admin session limited
// to exactly those keys.
Json sesionMenu(const QString &modo, const std::optional<QStringList> &secciones)
{
    OpcionesSesion o{.negocio = 1, .modo = json::toStd(modo)};
    if (secciones) {
        o.admin = false;
        for (const QString &k : *secciones)
            o.secciones.push_back(json::toStd(k));
        o.acciones = Json::object();
    }
    return sesionPrueba(o);
}

// A group's header is written even when it has no items, so an empty group left in the menu shows
// up as a stray "[GROUP]" line and fails the comparison.
QStringList aplanar(const shell::Menu &m)
{
    QStringList out;
    for (const auto &i : m.top)
        out << i.label;
    for (const auto &g : m.groups) {
        out << u"["_s + g.label + u"]"_s;
        for (const auto &i : g.items)
            out << u"  "_s + i.label;
    }
    for (const auto &i : m.bottom)
        out << i.label;
    return out;
}

} // namespace

class TestMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menu_data();
    void menu();
    void cartaLlevaElIconoDelRestaurante();
    void sinDatosDePermisoMuestraTodoElModo();
    void sigueALaSesion();
};

void TestMenu::menu_data()
{
    QTest::addColumn<MenuCase>("c");
    QTest::newRow("cajero_comercio") << MenuCase{
        sesionMenu(u"comercio"_s, QStringList{u"INICIO"_s, u"VENTAS"_s, u"HISTORIAL_VENTAS"_s}),
        {u"Dashboard"_s, u"[VENTAS]"_s, u"  Ventas (POS)"_s, u"  Historial de Ventas"_s}};
    // The agenda follows the service-order permission, and only where the mode lists it.
    QTest::newRow("agenda_en_servicios") << MenuCase{
        sesionMenu(u"servicios"_s, QStringList{u"ORDENES_SERVICIO"_s}),
        {u"[OPERACIONES]"_s, u"  Órdenes de Servicio"_s, u"  Agenda"_s}};
    // Holding the agenda's own key is not enough: without ORDENES_SERVICIO the entry stays out,
    // and only Contratos keeps the group alive.
    QTest::newRow("agenda_sin_permiso_de_ordenes") << MenuCase{
        sesionMenu(u"servicios"_s, QStringList{u"AGENDA_SERVICIOS"_s, u"CONTRATOS"_s}),
        {u"[OPERACIONES]"_s, u"  Contratos"_s}};
    // The permission is granted but comercio does not offer the section, so the expected menu is
    // empty, group header included.
    QTest::newRow("ordenes_en_comercio") << MenuCase{sesionMenu(u"comercio"_s, QStringList{u"ORDENES_SERVICIO"_s}), {}};
    QTest::newRow("restaurante") << MenuCase{
        sesionMenu(u"restaurante"_s, std::nullopt),
        {u"Dashboard"_s, u"[RESTAURANTE]"_s, u"  Salón"_s, u"  Cuentas de Mesa"_s, u"  Cocina"_s, u"[VENTAS]"_s,
         u"  Clientes"_s, u"  Cotizaciones"_s, u"  Ventas (POS)"_s, u"  Cuentas por Cobrar"_s,
         u"  Historial de Ventas"_s, u"  Historial de Cotizaciones"_s, u"  Notas Crédito"_s, u"  Notas Débito"_s,
         u"  Movimientos de Caja"_s, u"[COMPRAS]"_s, u"  Proveedores"_s, u"  Compras"_s, u"  Cuentas por Pagar"_s,
         u"  Historial de Compras"_s, u"  Devoluciones de Compra"_s, u"[CATÁLOGO]"_s, u"  Productos"_s,
         u"  Carta"_s, u"[INVENTARIO]"_s, u"  Inventario"_s, u"  Ajuste de Inventario"_s,
         u"[PERSONAL / RRHH]"_s, u"  Empleados"_s, u"  Usuarios y Accesos"_s, u"  Roles y Permisos"_s,
         u"  Nómina"_s, u"Reportes"_s, u"Auditoría"_s, u"Configuración"_s}};
    // The keys are given with CONFIGURACION first, yet Reportes is expected first: order comes
    // from the menu, not from the permission list. TARIFAS_ICA adds no line.
    QTest::newRow("solo_abajo") << MenuCase{
        sesionMenu(u"comercio"_s, QStringList{u"CONFIGURACION"_s, u"REPORTES"_s, u"TARIFAS_ICA"_s}),
        {u"Reportes"_s, u"Configuración"_s}};
}

void TestMenu::menu()
{
    QFETCH(MenuCase, c);
    AppState app;
    app.read<AuthNotifier>().setState(c.sesion);
    const auto &visible = app.read<SeccionVisibleProvider>();
    const auto m = shell::menuVisible([&](const QString &k) { return visible.visible(k); },
                                      app.read<ModoNegocioProvider>().value());
    QCOMPARE(aplanar(m), c.menu);
}

void TestMenu::cartaLlevaElIconoDelRestaurante()
{
    const auto todo = [](const QString &) { return true; };
    // Searches the groups only, not top or bottom. It returns a copy because callers pass a
    // temporary menu that is gone after the call; a key not found gives a default NavItem.
    const auto buscar = [](const shell::Menu &m, const QString &key) {
        for (const auto &g : m.groups)
            for (const auto &i : g.items)
                if (i.key == key)
                    return i;
        return shell::NavItem{};
    };
    const auto carta = buscar(shell::menuVisible(todo, u"restaurante"_s), u"SERVICIOS"_s);
    QCOMPARE(carta.label, u"Carta"_s);
    QCOMPARE(carta.icon, (shell::NavIcon{0xE262, false}));
    QVERIFY(carta.indented);
    const auto servicios = buscar(shell::menuVisible(todo, u"servicios"_s), u"SERVICIOS"_s);
    QCOMPARE(servicios.label, u"Servicios"_s);
    QCOMPARE(servicios.icon, (shell::NavIcon{0xE5D4, false}));
    // Bold where the table says so.
    QCOMPARE(buscar(shell::menuVisible(todo, u"comercio"_s), u"NOTAS_DEBITO"_s).icon, (shell::NavIcon{0xE4AE, true}));
}

void TestMenu::sinDatosDePermisoMuestraTodoElModo()
{
    // Every section of the mode has its entry, except the permission-only key.
    for (const auto &par : etiquetasModoNegocio()) {
        // A new state for each mode, so no session carries over from the previous pass.
        AppState app;
        app.read<AuthNotifier>().setState(sesionMenu(par.first, std::nullopt));
        const auto &visible = app.read<SeccionVisibleProvider>();
        const auto m = shell::menuVisible([&](const QString &k) { return visible.visible(k); }, par.first);
        QStringList claves;
        for (const auto &i : m.top + m.bottom)
            claves << i.key;
        for (const auto &g : m.groups)
            for (const auto &i : g.items)
                claves << i.key;
        QStringList esperadas = seccionesPorModo(par.first);
        esperadas.removeAll(u"TARIFAS_ICA"_s);
        // Menu order and section order may differ, so both lists are sorted first. Duplicates
        // survive sorting, so a key shown twice still fails.
        claves.sort();
        esperadas.sort();
        QCOMPARE(claves, esperadas);
    }
}

void TestMenu::sigueALaSesion()
{
    AppState app;
    auto &auth = app.read<AuthNotifier>();
    const auto &visible = app.read<SeccionVisibleProvider>();
    const auto &modo = app.read<ModoNegocioProvider>();
    // Rebuilds the menu on each call through references taken before any session was set, so the
    // count changes only if the providers follow AuthNotifier. INICIO and REPORTES sit outside the
    // groups, so no header adds to it: one line, then two.
    const auto contar = [&] {
        return aplanar(shell::menuVisible([&](const QString &k) { return visible.visible(k); }, modo.value())).size();
    };
    auth.setState(sesionMenu(u"comercio"_s, QStringList{u"INICIO"_s}));
    QCOMPARE(contar(), 1);
    auth.setState(sesionMenu(u"comercio"_s, QStringList{u"INICIO"_s, u"REPORTES"_s}));
    QCOMPARE(contar(), 2);
}

ORVANE_TEST(TestMenu)
#include "tst_menu.moc"
