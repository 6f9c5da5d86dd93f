/*
 * Holds the full table of sidebar entries and derives from it the menu one user sees.
 * menuVisible() passes the top, group and bottom lists through filtrar(), which asks the caller's
 * predicate about each key and copies what it keeps, so the shared table is never altered. Two
 * helpers take the avatar's letter and the short name from the session's full name.
 */
#include "menu_lateral.h"

#include "core/modo_negocio.h"

using namespace Qt::StringLiterals;

namespace shell {

namespace {

constexpr NavIcon regular(char32_t code) { return {code, false}; }
constexpr NavIcon bold(char32_t code) { return {code, true}; }

// The key is what the predicate and the selection work with, the label only what is displayed; a
// key must therefore match its section's key letter by letter. sub() differs only in marking the
// entry as indented.
NavItem top(const char16_t *key, const char16_t *label, NavIcon icon)
{
    return {QString::fromUtf16(key), icon, QString::fromUtf16(label), false};
}

NavItem sub(const char16_t *key, const char16_t *label, NavIcon icon)
{
    return {QString::fromUtf16(key), icon, QString::fromUtf16(label), true};
}

constexpr NavIcon kIconoRestaurante = regular(0xE262);

Menu construirCompleto()
{
    Menu m;
    m.top = {top(u"INICIO", u"Dashboard", regular(0xE464))};
    // A group has a label but no key: "VENTAS" is both a group and an entry within it, and only
    // the entry can be selected or filtered by the predicate.
    m.groups = {
        {u"RESTAURANTE"_s, kIconoRestaurante,
         {sub(u"SALON", u"Salón", regular(0xE31A)), sub(u"CUENTAS_MESA", u"Cuentas de Mesa", regular(0xE3EC)),
          sub(u"COCINA", u"Cocina", regular(0xED8E))}},
        {u"VENTAS"_s, regular(0xED80),
         {sub(u"CLIENTES", u"Clientes", regular(0xE6FC)), sub(u"COTIZACIONES", u"Cotizaciones", regular(0xE582)),
          sub(u"VENTAS", u"Ventas (POS)", regular(0xE420)),
          sub(u"CUENTAS_POR_COBRAR", u"Cuentas por Cobrar", regular(0xE08A)),
          sub(u"HISTORIAL_VENTAS", u"Historial de Ventas", regular(0xE1A0)),
          sub(u"HISTORIAL_COTIZACIONES", u"Historial de Cotizaciones", regular(0xE1A0)),
          sub(u"NOTAS_CREDITO", u"Notas Crédito", regular(0xE08A)),
          sub(u"NOTAS_DEBITO", u"Notas Débito", bold(0xE4AE)),
          sub(u"MOVIMIENTOS_CAJA", u"Movimientos de Caja", regular(0xE098))}},
        {u"COMPRAS"_s, bold(0xE41E),
         {sub(u"PROVEEDORES", u"Proveedores", regular(0xE4B4)), sub(u"COMPRAS", u"Compras", regular(0xE5E6)),
          sub(u"CUENTAS_POR_PAGAR", u"Cuentas por Pagar", regular(0xE2B8)),
          sub(u"HISTORIAL_COMPRAS", u"Historial de Compras", regular(0xE3EC)),
          sub(u"DEVOLUCIONES_COMPRA", u"Devoluciones de Compra", regular(0xE08A))}},
        {u"OPERACIONES"_s, regular(0xE5D4),
         {sub(u"ORDENES_SERVICIO", u"Órdenes de Servicio", regular(0xE5D4)),
          sub(u"CONTRATOS", u"Contratos", regular(0xE23A)), sub(u"AGENDA_SERVICIOS", u"Agenda", regular(0xE10A))}},
        {u"CATÁLOGO"_s, regular(0xE390),
         {sub(u"PRODUCTOS", u"Productos", regular(0xE390)), sub(u"SERVICIOS", u"Servicios", regular(0xE5D4))}},
        {u"INVENTARIO"_s, regular(0xECD4),
         {sub(u"INVENTARIO", u"Inventario", regular(0xECD4)),
          sub(u"AJUSTE_INVENTARIO", u"Ajuste de Inventario", regular(0xE434))}},
        {u"PERSONAL / RRHH"_s, regular(0xE6F6),
         {sub(u"EMPLEADOS", u"Empleados", regular(0xE68E)), sub(u"USUARIOS", u"Usuarios y Accesos", regular(0xE4CC)),
          sub(u"ROLES", u"Roles y Permisos", regular(0xEC34)), sub(u"NOMINA", u"Nómina", regular(0xEE42))}},
    };
    m.bottom = {top(u"REPORTES", u"Reportes", regular(0xE150)), top(u"AUDITORIA", u"Auditoría", regular(0xE198)),
                top(u"CONFIGURACION", u"Configuración", regular(0xE272))};
    return m;
}

QList<NavItem> filtrar(const QList<NavItem> &items, const std::function<bool(const QString &)> &visible,
                       const QString &modo)
{
    QList<NavItem> out;
    for (const NavItem &item : items) {
        if (!visible(item.key))
            continue;
        // A copy, because relabelling must not reach the shared table: another mode has to find
        // the original label and icon there.
        NavItem copia = item;
        if (const auto rotulo = rotuloSeccionEnModo(item.key, modo)) {
            copia.label = *rotulo;
            copia.icon = kIconoRestaurante;
        }
        out.append(copia);
    }
    return out;
}

} // namespace

const Menu &menuCompleto()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const Menu m = construirCompleto();
    return m;
}

QString inicialDe(const Json &sesion)
{
    // "  ana ruiz" gives "A", a name of spaces only gives "O", and a missing name falls back to
    // "Usuario" and gives "U".
    const QString nombre = json::str(sesion, "nombre_completo", u"Usuario"_s).trimmed();
    return nombre.isEmpty() ? u"O"_s : nombre.left(1).toUpper();
}

QString nombreCortoDe(const Json &sesion)
{
    // A name of four words keeps its first two, and a name of one word stays as it is. Empty parts
    // count as words, since split() keeps them: two spaces in a row use up the second place.
    return json::str(sesion, "nombre_completo", u"Usuario"_s).split(u' ').mid(0, 2).join(u' ');
}

Menu menuVisible(const std::function<bool(const QString &)> &visible, const QString &modo)
{
    const Menu &todo = menuCompleto();
    Menu m;
    m.top = filtrar(todo.top, visible, modo);
    for (const NavGroup &g : todo.groups) {
        // The group is filtered before it is judged, so a user who may enter only "CLIENTES" gets
        // the sales group with one entry and no other group.
        NavGroup copia{g.label, g.icon, filtrar(g.items, visible, modo)};
        if (!copia.items.isEmpty())
            m.groups.append(copia);
    }
    m.bottom = filtrar(todo.bottom, visible, modo);
    return m;
}

} // namespace shell
