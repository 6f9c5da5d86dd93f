/*
 * Describes the customer directory to the generic list screen: tipo() gathers columns, filters,
 * header, row actions and the load function, and the constructor passes them to
 * DirectorioTerceros. A load asks ClienteService for a page, leerPagina checks it and
 * ClienteDirectorio::leer turns each record into a row. Every row keeps the record as received,
 * which editing and reactivating work from instead of the few fields shown.
 */
#include "clientes_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/lector_registro.h"
#include "commerce/cliente_modal.h"
#include "commerce/cliente_service.h"
#include "kit/format/moneda.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const Glyph kClientes = regularGlyph(0xE4D6);   // users
const Glyph kNuevos = regularGlyph(0xE4C2);     // user
const Glyph kConDeuda = regularGlyph(0xE4E0);   // warning

using tabla::Celda;
using C = ClienteDirectorio;

QString oGuion(const QString &texto)
{
    return texto.isEmpty() ? u"-"_s : texto;
}

// The texts in `clave` are sort keys in the server's vocabulary: "NOMBRE" here is the same key
// that opcionesClientes sets as the initial order. Rename one and the other has to follow.
QList<listas::Columna<C>> columnasClientes()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8,
         .celda = [](const C &c) { return Celda::linea(oGuion(c.codigo), AppType::caption()); }},
        {.titulo = u"IDENTIFICACIÓN"_s, .peso = 11, .clave = u"IDENTIFICACION"_s,
         .celda = [](const C &c) { return Celda::linea(oGuion(c.identificacion), AppType::body().withWeight(600)); }},
        {.titulo = u"NOMBRE"_s, .peso = 24, .clave = u"NOMBRE"_s,
         .celda = [](const C &c) { return Celda::linea(c.nombre, AppType::title().withWeight(700)); }},
        {.titulo = u"EMAIL"_s, .peso = 14,
         .celda = [](const C &c) { return Celda::linea(oGuion(c.email), AppType::body()); }},
        listas::columnaEstado<C>(9, u"ESTADO"_s),
        {.titulo = u"SALDO"_s, .peso = 12, .clave = u"SALDO"_s, .alineacion = Qt::AlignRight,
         .celda = [](const C &c) {
             // The colour follows conDeuda, which is true only for a positive balance, so a
             // balance of exactly 0 is drawn in the success colour.
             return Celda::cifra(moneda::formatoMoneda(c.saldo), true,
                                 c.conDeuda() ? &OrvaneColors::danger : &OrvaneColors::success);
         }},
        {.titulo = u"ACCIONES"_s, .peso = 8},
    };
}

// The filter keys and their values are a contract with t.cargar in tipo(), which looks up "saldo"
// and "estado" by name and passes the chosen value on to ClienteService.
OpcionesLista opcionesClientes()
{
    OpcionesLista o;
    o.nombre = u"Clientes"_s;
    o.pistaBusqueda = u"Buscar por nombre o identificación..."_s;
    o.porPagina = ClientesScreen::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    o.botonFiltros = u"Filtros"_s;
    o.filtros = {FiltroLista::porActividad(),
                 {u"saldo"_s, u"Cartera"_s, regularGlyph(0xE266), {{u"CON SALDO"_s, u"Con deuda"_s}},
                  u"Cualquier saldo"_s, {}}};
    o.textoVacio = u"No se encontraron clientes"_s;
    o.iconoVacio = kClientes;
    o.recargasSilenciosas = true;
    return o;
}

// Which actions a row offers depends on `activo` and the balance. An active customer with balance
// 0 gets the delete action, and one who owes 50 gets the "Tiene deuda" mark in its place; the two
// conditions exclude each other.
QList<listas::AccionFila<C>> accionesClientes(AppState &state)
{
    listas::AccionFila<C> eliminar = listas::eliminarFila<C>(
        u"cliente"_s, &ClienteService::checkEliminable, &ClienteService::deleteCliente);
    eliminar.mostrar = [](const C &c) { return c.activo && !c.conDeuda(); };
    // A customer who owes money is neither deleted nor deactivated from here.
    const listas::AccionFila<C> tieneDeuda{u"tieneDeuda"_s, kConDeuda, &OrvaneColors::text4, u"Tiene deuda"_s, {},
                                           [](const C &c) { return c.activo && c.conDeuda(); },
                                           [](const C &) { return false; }};
    // The lambda below outlives this function, so it captures a pointer to the app state. The
    // state must therefore outlive the list that holds these actions.
    AppState *estado = &state;
    OpcionesReactivar comoReactivar;
    comoReactivar.pregunta = [](const QString &nombre) -> QString { return u"¿Deseas reactivar a "_s + nombre + u'?'; };
    comoReactivar.textoFallo = u"No se pudo reactivar el cliente"_s;
    listas::AccionFila<C> reactivar = listas::reactivarFila<C>(
        u"Reactivar cliente"_s, [](const C &c) { return c.nombre; },
        [estado](const C &c) {
            // Read when the action runs, not when the list is built, so the body carries the
            // business of the session at that moment, or null when there is none.
            const std::optional<qint64> negocio = estado->read<AuthNotifier>().idNegocio();
            return ClienteService::saveCliente(
                ClientesScreen::cuerpoReactivacion(c.recibido, negocio ? Json(*negocio) : Json(nullptr)));
        },
        comoReactivar);
    // The server call would send the whole record back as active, so a row with an open balance
    // keeps the action disabled.
    reactivar.habilitar = [](const C &c) { return !c.conDeuda(); };
    // The cast relies on these actions being given only to the Tipo of ClientesScreen; using them
    // in another list would make it invalid.
    return {listas::editarFila<C>([](ListaTipadaBase &l, const C &c) {
                static_cast<ClientesScreen &>(l).abrirModal(c);
            }),
            eliminar, tieneDeuda, reactivar};
}

} // namespace

// Reads all the fields first and asks the reader once at the end whether the record was legible,
// so a bad record yields nothing and never a half-filled customer.
std::optional<ClienteDirectorio> ClienteDirectorio::leer(const Json &cliente)
{
    LectorRegistro l(cliente);
    // The values are matched to the members of ClienteDirectorio by position. Four neighbours are
    // plain texts, so reordering the struct without reordering this list would still compile and
    // swap columns silently.
    ClienteDirectorio c{l.id("id_cliente"), l.texto("codigo_comercial"), l.texto("identificacion"), l.texto("nombre"),
                        l.texto("email"), ListaRegistros::activo(cliente), Dinero::de(cliente, "saldo_pendiente"),
                        cliente};
    if (!l.legible())
        return std::nullopt;
    return c;
}

std::optional<ClientesScreen::PaginaLeida> ClientesScreen::leerPagina(const Json &respuesta, int page)
{
    if (!respuesta.is_object())
        return std::nullopt;
    PaginaLeida leida;
    PaginaTipo &p = leida.pagina;
    p.pagina = page;
    LectorRegistro l(respuesta);
    p.registros = l.registros<ClienteDirectorio>("clientes", &ClienteDirectorio::leer);
    if (!l.legible())
        return std::nullopt;
    const Json *stats = json::find(respuesta, "stats");
    if (stats && !stats->is_null()) {
        // A `stats` that is not an object gives nullopt for both counters, so the single test
        // below refuses that case as well as a missing or unreadable counter.
        const auto total = stats->is_object() ? json::leerEntero(*stats, "total_registros") : std::nullopt;
        const auto nuevos = stats->is_object() ? json::leerEntero(*stats, "nuevos_mes") : std::nullopt;
        if (!total || !nuevos)
            return std::nullopt;
        // Tells counters sent as 0 apart from counters not sent; t.cargar needs the difference to
        // decide whether to keep the earlier ones.
        leida.conResumen = true;
        p.resumen = {*total, *nuevos};
    }
    const Json *total = json::find(respuesta, "total");
    if (total && !total->is_null()) {
        const auto t = json::leerEntero(respuesta, "total");
        if (!t)
            return std::nullopt;
        p.total = *t;
    } else if (leida.conResumen) {
        p.total = p.resumen.total;
    }
    const Json *paginas = json::find(respuesta, "total_pages");
    if (paginas && !paginas->is_null()) {
        const auto n = json::leerEntero(respuesta, "total_pages");
        if (!n)
            return std::nullopt;
        p.totalPaginas = *n;
    } else {
        // Rounds up: 20 customers give 1 page and 21 give 2. The clamp keeps an empty directory at
        // 1 page and caps a total of 200000, which would be 10000 pages, at 9999. A `total_pages`
        // sent by the server is not clamped.
        const qint64 n = p.total / kPorPagina + (p.total % kPorPagina > 0 ? 1 : 0);
        p.totalPaginas = std::clamp<qint64>(n, 1, 9999);
    }
    return leida;
}

ClientesScreen::Tipo ClientesScreen::tipo(AppState &state)
{
    Tipo t;
    t.modulo = u"CLIENTES"_s;
    t.lista = opcionesClientes();
    // Goes with t.cargar, which sends 0 as the business id when the session has none.
    t.requiereNegocio = false;
    ponerEncabezado(t,
                    {.titulo = u"Clientes"_s,
                     .subtitulo = u"Gestión de clientes y cartera"_s,
                     .nombre = u"Clientes"_s,
                     .textoNuevo = u"Nuevo cliente"_s,
                     .nombreNuevo = u"nuevoCliente"_s,
                     .iconoTotal = kClientes,
                     .textoTotal = u"Total clientes"_s,
                     .nombreTotal = u"kpiTotalClientes"_s,
                     .iconoNuevos = kNuevos,
                     .textoNuevos = u"Nuevos este mes"_s,
                     .nombreNuevos = u"kpiNuevosMes"_s},
                    [](const ResumenClientes &r) { return std::pair{r.total, r.nuevos}; });
    t.columnas = columnasClientes();
    t.atenuada = [](const C &c) { return !c.activo; };
    t.accionesFila = accionesClientes(state);
    // Runs once per page request. The lambda captures nothing, so the coroutine depends only on
    // its parameters: `consulta` is held by value, while `l` is a reference to a screen that may
    // close during the wait.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) -> QCoro::Task<Resultado<PaginaTipo>> {
        // After the co_await the screen is reached only through this pointer, which turns null if
        // the screen has been destroyed; `l` itself is used only to build the request.
        QPointer<ListaTipadaBase> lista(&l);
        OpcionesListaClientes opciones;
        opciones.sortBy = consulta.ordenarPor;
        opciones.ascending = consulta.ascendente;
        opciones.filtroSaldo = consulta.filtro(u"saldo"_s).value_or(u"TODOS"_s);
        // The page size must equal the one in opcionesClientes and the divisor in leerPagina,
        // which is why all three use kPorPagina.
        const Resultado<Json> r = co_await ClienteService::fetchClientes(
            l.state().read<AuthNotifier>().idNegocio().value_or(0), consulta.filtro(u"estado"_s).value_or(u"TODOS"_s),
            kPorPagina, consulta.pagina, consulta.busqueda, opciones);
        if (!r)
            co_return Resultado<PaginaTipo>::falloDe(r);
        std::optional<PaginaLeida> leida = leerPagina(r.valor(), consulta.pagina);
        if (!leida)
            co_return Resultado<PaginaTipo>::ilegible(r.status());
        // A page without counters keeps the last ones.
        if (!leida->conResumen && lista)
            if (const PaginaTipo *antes = static_cast<ClientesScreen &>(*lista).cargada())
                leida->pagina.resumen = antes->resumen;
        co_return Resultado<PaginaTipo>::exito(std::move(leida->pagina), {}, r.cuerpo(), r.status());
    };
    return t;
}

// tipo(state) is evaluated before the base class is constructed, so it is static and works from
// the app state alone.
ClientesScreen::ClientesScreen(AppState &state, QWidget *parent)
    : DirectorioTerceros(state, tipo(state), parent)
{
    setObjectName(u"clientesScreen"_s);
    iniciar();
}

// Works on a copy, so the row's record stays untouched. With business 3, {"id_cliente": 7,
// "activo": false} becomes {"id_cliente": 7, "activo": true, "id_negocio": 3}; any other field
// goes back as it came. A record that is not an object yields a body with just the two fields set
// here.
Json ClientesScreen::cuerpoReactivacion(const Json &cliente, const Json &idNegocio)
{
    Json b = cliente.is_object() ? cliente : Json::object();
    b["id_negocio"] = idNegocio;
    b["activo"] = true;
    return b;
}

// Without a customer the dialog gets no record and starts a new one. With one it gets the record
// as received, which also holds fields the directory does not read.
void ClientesScreen::abrirModal(std::optional<ClienteDirectorio> cliente)
{
    std::optional<Json> registro;
    if (cliente)
        registro = std::move(cliente->recibido);
    ClienteModal::show(this, recargaTrasGuardar(), state(), std::move(registro));
}
