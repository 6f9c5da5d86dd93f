#include "clientes_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/cliente_modal.h"
#include "customers/cliente_provider.h"
#include "commerce/cliente_service.h"
#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kClientes = regularGlyph(0xE4D6);   // users
const Glyph kNuevos = regularGlyph(0xE4C2);     // user
const Glyph kConDeuda = regularGlyph(0xE4E0);   // warning

bool conDeuda(const Json &c)
{
    return ClientesScreen::saldoDe(c) > 0;
}

using tabla::Celda;

QList<tabla::Columna> columnasClientes()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8,
         .celda = [](const Json &c) {
             return Celda::linea(ListaRegistros::textoO(c, "codigo_comercial"), AppType::caption());
         }},
        {.titulo = u"IDENTIFICACIÓN"_s, .peso = 11, .clave = u"IDENTIFICACION"_s,
         .celda = [](const Json &c) {
             return Celda::linea(ListaRegistros::textoO(c, "identificacion"), AppType::body().withWeight(600));
         }},
        {.titulo = u"NOMBRE"_s, .peso = 24, .clave = u"NOMBRE"_s,
         .celda = [](const Json &c) { return Celda::linea(json::str(c, "nombre"), AppType::title().withWeight(700)); }},
        {.titulo = u"EMAIL"_s, .peso = 14,
         .celda = [](const Json &c) { return Celda::linea(ListaRegistros::textoO(c, "email"), AppType::body()); }},
        ListaRegistros::columnaEstado(9, u"ESTADO"_s),
        {.titulo = u"SALDO"_s, .peso = 12, .clave = u"SALDO"_s, .alineacion = Qt::AlignRight,
         .celda = [](const Json &c) {
             return Celda::cifra(moneda::formatoMoneda(ClientesScreen::saldoDe(c)), true,
                                 conDeuda(c) ? &OrvaneColors::danger : &OrvaneColors::success);
         }},
        {.titulo = u"ACCIONES"_s, .peso = 8},
    };
}

OpcionesLista opcionesClientes()
{
    OpcionesLista o;
    o.nombre = u"Clientes"_s;
    o.pistaBusqueda = u"Buscar por nombre o identificación..."_s;
    o.porPagina = ClienteState::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    o.botonFiltros = u"Filtros"_s;
    o.filtros = {FiltroLista::porActividad(),
                 {u"saldo"_s, u"Cartera"_s, regularGlyph(0xE266), {{u"CON SALDO"_s, u"Con deuda"_s}},
                  u"Cualquier saldo"_s, {}}};
    o.claveId = "id_cliente";
    o.textoVacio = u"No se encontraron clientes"_s;
    o.iconoVacio = kClientes;
    o.recargasSilenciosas = true;
    return o;
}

} // namespace

ClientesScreen::ClientesScreen(AppState &state, QWidget *parent)
    : DirectorioTerceros(state, opcionesClientes(), parent)
{
    setObjectName(u"clientesScreen"_s);
    QPointer<ClientesScreen> self(this);
    setColumnas(columnasClientes());

    const auto editar = [self](const Json &c) {
        if (self)
            self->abrirModal(c);
    };
    const auto eliminable = [](const Json &c) { return activo(c) && !conDeuda(c); };
    // A customer who owes money is neither deleted nor deactivated from here.
    const tabla::AccionFila tieneDeuda{u"tieneDeuda"_s, kConDeuda, &OrvaneColors::text4, u"Tiene deuda"_s, {},
                                       [](const Json &c) { return activo(c) && conDeuda(c); },
                                       [](const Json &) { return false; }};
    AppState *estado = &state;
    const PeticionRegistro reactivar = [estado](const Json &c) {
        const std::optional<qint64> negocio = estado->read<AuthNotifier>().idNegocio();
        return ClienteService::saveCliente(cuerpoReactivacion(c, negocio ? Json(*negocio) : Json(nullptr)));
    };
    OpcionesReactivar comoReactivar;
    comoReactivar.pregunta = [](const QString &nombre) -> QString { return u"¿Deseas reactivar a "_s + nombre + u'?'; };
    comoReactivar.textoFallo = u"No se pudo reactivar el cliente"_s;
    tabla::AccionFila reactivacion = accionReactivar(u"Reactivar cliente"_s, reactivar, activo, comoReactivar);
    reactivacion.habilitar = [](const Json &c) { return !conDeuda(c); };
    setAcciones({accionEditar(editar, activo),
                 accionEliminar(u"cliente"_s, &ClienteService::checkEliminable, &ClienteService::deleteCliente,
                                eliminable),
                 tieneDeuda, reactivacion});

    ponerEncabezado({.titulo = u"Clientes"_s,
                     .subtitulo = u"Gestión de clientes y cartera"_s,
                     .nombre = u"Clientes"_s,
                     .textoNuevo = u"Nuevo cliente"_s,
                     .nombreNuevo = u"nuevoCliente"_s,
                     .iconoTotal = kClientes,
                     .textoTotal = u"Total clientes"_s,
                     .nombreTotal = u"kpiTotalClientes"_s,
                     .iconoNuevos = kNuevos,
                     .textoNuevos = u"Nuevos este mes"_s,
                     .nombreNuevos = u"kpiNuevosMes"_s});
    iniciar();
}

Dinero ClientesScreen::saldoDe(const Json &cliente)
{
    return Dinero::de(cliente, "saldo_pendiente");
}

Json ClientesScreen::cuerpoReactivacion(const Json &cliente, const Json &idNegocio)
{
    Json b = cliente.is_object() ? cliente : Json::object();
    b["id_negocio"] = idNegocio;
    b["activo"] = true;
    return b;
}

QCoro::Task<Resultado<PaginaRegistros>> ClientesScreen::cargarPagina(ConsultaLista consulta)
{
    ConsultaClientes c;
    c.idNegocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    c.estado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
    c.saldo = consulta.filtro(u"saldo"_s).value_or(u"TODOS"_s);
    c.busqueda = consulta.busqueda;
    c.sortBy = consulta.ordenarPor;
    c.ascending = consulta.ascendente;
    ClienteNotifier &clientes = _state.read<ClienteNotifier>();
    if (consulta.pagina > 1)
        return clientes.irAPagina(std::move(c), consulta.pagina);
    return clientes.cargarClientes(std::move(c), consulta.silenciosa);
}

std::pair<qint64, qint64> ClientesScreen::cifras() const
{
    const Json &stats = _state.read<ClienteNotifier>().state().stats;
    return {json::integer(stats, "total_registros"), json::integer(stats, "nuevos_mes")};
}

void ClientesScreen::abrirModal(std::optional<Json> cliente)
{
    ClienteModal::show(this, recargaTrasGuardar(), _state, std::move(cliente));
}
