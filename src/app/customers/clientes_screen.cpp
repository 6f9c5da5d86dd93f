#include "clientes_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "commerce/cliente_modal.h"
#include "customers/cliente_provider.h"
#include "commerce/cliente_service.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoCliente = boldGlyph(0xE3D4);  // plus
const Glyph kClientes = regularGlyph(0xE4D6);   // users
const Glyph kNuevos = regularGlyph(0xE4C2);     // user
const Glyph kConDeuda = regularGlyph(0xE4E0);   // warning

QString textoOGuion(const Json &c, const char *clave)
{
    const Json *v = json::find(c, clave);
    const QString t = v && !v->is_null() ? json::text(*v) : QString();
    return t.isEmpty() ? u"-"_s : t;
}

bool conDeuda(const Json &c)
{
    return ClientesScreen::saldoDe(c) > 0;
}

using tabla::Celda;

QList<tabla::Columna> columnasClientes()
{
    return {
        {u"CÓDIGO"_s, 8, {}, Qt::AlignLeft,
         [](const Json &c) { return Celda::linea(textoOGuion(c, "codigo_comercial"), AppType::caption()); }},
        {u"IDENTIFICACIÓN"_s, 11, u"IDENTIFICACION"_s, Qt::AlignLeft,
         [](const Json &c) { return Celda::linea(textoOGuion(c, "identificacion"), AppType::body().withWeight(600)); }},
        {u"NOMBRE"_s, 24, u"NOMBRE"_s, Qt::AlignLeft,
         [](const Json &c) { return Celda::linea(json::str(c, "nombre"), AppType::title().withWeight(700)); }},
        {u"EMAIL"_s, 14, {}, Qt::AlignLeft,
         [](const Json &c) { return Celda::linea(textoOGuion(c, "email"), AppType::body()); }},
        {u"ESTADO"_s, 9, u"ESTADO"_s, Qt::AlignHCenter,
         [](const Json &c) {
             return ListaRegistros::activo(c) ? Celda::insignia(AppStatusBadge::Kind::success, u"Activo"_s)
                                              : Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s);
         },
         int(std::ceil(AppStatusBadge::naturalSize(u"Inactivo"_s).width()))},
        {u"SALDO"_s, 12, u"SALDO"_s, Qt::AlignRight,
         [](const Json &c) {
             return Celda::cifra(moneda::formatoMoneda(ClientesScreen::saldoDe(c)), true,
                                 conDeuda(c) ? &OrvaneColors::danger : &OrvaneColors::success);
         }},
        {u"ACCIONES"_s, 8, {}, Qt::AlignLeft, {}},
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
    o.filtros = {{u"estado"_s, u"Estado"_s, regularGlyph(0xE266),
                  {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}}, u"Todos"_s, {}},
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
    : ListaRegistros(opcionesClientes(), parent)
    , _state(state)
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
        const auto &sesion = estado->read<AuthNotifier>().sesion();
        const Json *negocio = sesion ? json::find(sesion->datos, "id_negocio") : nullptr;
        return ClienteService::saveCliente(cuerpoReactivacion(c, negocio ? *negocio : Json(nullptr)));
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

    auto *nuevo = AppButton::primary(u"Nuevo cliente"_s, {.icon = kNuevoCliente, .onPressed = [self] {
                                                              if (self)
                                                                  self->abrirModal();
                                                          },
                                                          .small = true});
    nuevo->setObjectName(u"nuevoCliente"_s);
    _kpiTotal = new AppKpiCard(u"Total clientes"_s, QString(), kClientes);
    _kpiTotal->setObjectName(u"kpiTotalClientes"_s);
    _kpiNuevos = new AppKpiCard(u"Nuevos este mes"_s, QString(), kNuevos);
    _kpiNuevos->setObjectName(u"kpiNuevosMes"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Gestión de clientes y cartera"_s;
    o.actions = {nuevo};
    o.metrics = {_kpiTotal, _kpiNuevos};
    auto *encabezado = new AppPageHeader(u"Clientes"_s, o);
    encabezado->setObjectName(u"encabezadoClientes"_s);
    setEncabezado(encabezado);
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

bool ClientesScreen::puedeCargar() const
{
    return _state.read<AuthNotifier>().haySesion();
}

QCoro::Task<Resultado<PaginaRegistros>> ClientesScreen::cargarPagina(ConsultaLista consulta)
{
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    ConsultaClientes c;
    c.idNegocio = sesion ? sesion->idNegocio.value_or(0) : 0;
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

void ClientesScreen::mostrarFiguras()
{
    if (sinFiguras()) {
        _kpiTotal->setValue(u"—"_s);
        _kpiNuevos->setValue(u"—"_s);
        return;
    }
    const Json &stats = _state.read<ClienteNotifier>().state().stats;
    _kpiTotal->setValue(moneda::formatoMiles(double(json::integer(stats, "total_registros"))));
    _kpiNuevos->setValue(u"+ "_s + moneda::formatoMiles(double(json::integer(stats, "nuevos_mes"))));
}

void ClientesScreen::abrirModal(std::optional<Json> cliente)
{
    QPointer<ClientesScreen> self(this);
    ClienteModal::show(this, [self](const Json &) {
        if (self)
            self->recargarEnSilencio();
    }, _state, std::move(cliente));
}
