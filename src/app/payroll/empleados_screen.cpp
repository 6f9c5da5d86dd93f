#include "empleados_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/cuenta_de_empleado.h"
#include "core/fila_compacta.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"
#include "payroll/empleado_modal.h"
#include "payroll/empleado_provider.h"

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoEmpleado = boldGlyph(0xE3D4);  // plus
const Glyph kEmpleados = regularGlyph(0xE4D6);    // users
const Glyph kActivos = regularGlyph(0xEAFA);      // user check
const Glyph kNuevos = regularGlyph(0xE4D0);       // user plus
const Glyph kCrearAcceso = regularGlyph(0xE2D6);  // key

const QString kModulo = u"EMPLEADOS"_s;

using tabla::Celda;

QString textoOGuion(const Json &r, const char *clave)
{
    const QString t = json::str(r, clave);
    return t.isEmpty() ? u"-"_s : t;
}

// The whole employee a row stands for, for the cells that read the packed part. A row's cells are
// painted one after another: the last row unpacked is kept, so a row is unpacked once per paint,
// not once per cell. It is known by its content, never by its place (a new page may reuse it).
class EmpleadoDeFila {
public:
    const Json &operator()(const Json &fila)
    {
        if (fila != _fila) {
            _fila = fila;
            _empleado = fila_compacta::registro(fila);
        }
        return _empleado;
    }

private:
    Json _fila;
    Json _empleado;
};

QList<tabla::Columna> columnasEmpleados()
{
    const auto empleado = std::make_shared<EmpleadoDeFila>();
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"CODIGO"_s,
         .celda = [empleado](const Json &r) {
             return Celda::linea(textoOGuion((*empleado)(r), "codigo_comercial"), AppType::caption());
         }},
        {.titulo = u"DOCUMENTO"_s, .peso = 11, .clave = u"DOCUMENTO"_s,
         .celda = [empleado](const Json &r) {
             return Celda::linea(textoOGuion((*empleado)(r), "numero_documento"), AppType::body().withWeight(600));
         },
         .entera = true},
        {.titulo = u"NOMBRE"_s, .peso = 22, .clave = u"NOMBRE"_s,
         .celda = [](const Json &r) {
             return Celda::linea(json::str(r, "nombre_completo").toUpper(), AppType::title().withWeight(700));
         }},
        {.titulo = u"CARGO"_s, .peso = 14, .clave = u"CARGO"_s,
         .celda = [empleado](const Json &r) {
             return Celda::linea(textoOGuion((*empleado)(r), "cargo"), AppType::body());
         }},
        {.titulo = u"SALARIO"_s, .peso = 12, .clave = u"SALARIO"_s, .alineacion = Qt::AlignRight,
         .celda = [empleado](const Json &r) {
             return Celda::cifra(moneda::formatoMoneda(Dinero::de((*empleado)(r), "salario_base")), true);
         }},
        {.titulo = u"ACCESO"_s, .peso = 9, .alineacion = Qt::AlignHCenter,
         .celda = [](const Json &r) {
             return json::isTrue(r, "tiene_acceso") ? Celda::insignia(u"Con acceso"_s, &OrvaneColors::info)
                                                    : Celda::insignia(u"Sin acceso"_s, &OrvaneColors::text3);
         },
         .anchoCelda = int(std::ceil(AppStatusBadge::naturalSize(u"Con acceso"_s).width()))},
        {.titulo = u"ESTADO"_s, .peso = 9, .clave = u"ESTADO"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const Json &r) {
             return ListaRegistros::activo(r) ? Celda::insignia(AppStatusBadge::Kind::success, u"Activo"_s)
                                              : Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s);
         },
         .anchoCelda = int(std::ceil(AppStatusBadge::naturalSize(u"Inactivo"_s).width()))},
        {.titulo = u"ACCIONES"_s, .peso = 9},
    };
}

// What the register keeps of an employee as the page is read (off the window's thread): the
// fields its row actions and their questions read, the rest packed, read by the cells as they are
// painted and whole when the employee is edited. Short records such as these cost more as fields
// than packed.
std::optional<Json> filaDeEmpleado(Json &&empleado)
{
    return fila_compacta::de(empleado, {"id_empleado", "nombre_completo", "activo", "tiene_acceso"});
}

OpcionesLista opcionesEmpleados()
{
    OpcionesLista o;
    o.nombre = u"Empleados"_s;
    o.pistaBusqueda = u"Buscar por nombre, documento o cargo..."_s;
    o.porPagina = EmpleadoState::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    FiltroLista estado;
    estado.clave = u"estado"_s;
    estado.etiqueta = u"Estado"_s;
    estado.opciones = {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}};
    estado.textoTodos = u"Todos"_s;
    estado.nombreObjeto = u"filtroEstado"_s;
    o.filtros = {estado};
    o.claveId = "id_empleado";
    o.claveNombre = "nombre_completo";
    o.textoVacio = u"No se encontraron empleados"_s;
    o.iconoVacio = kEmpleados;
    o.recargasSilenciosas = true;
    return o;
}

} // namespace

AccionesEmpleado AccionesEmpleado::de(const Json &empleado, bool puedeEditar, bool puedeEliminar,
                                      bool puedeCrearCuentas)
{
    const bool conId = json::intId(empleado, "id_empleado").has_value();
    const bool activo = ListaRegistros::activo(empleado);
    const bool conCuenta = json::isTrue(empleado, "tiene_acceso");
    AccionesEmpleado a;
    a.editar = {puedeEditar && conId, puedeEditar ? u"Editar"_s : u"Sin permiso"_s};
    if (conCuenta)
        a.crearAcceso = {false, u"Ya tiene cuenta"_s};
    else
        a.crearAcceso = {activo && puedeCrearCuentas && conId, puedeCrearCuentas ? u"Crear acceso"_s : u"Sin permiso"_s};
    a.eliminar = {puedeEliminar && conId, !puedeEliminar ? u"Sin permiso"_s : (activo ? u"Eliminar"_s : u"Reactivar"_s)};
    return a;
}

EmpleadosScreen::EmpleadosScreen(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesEmpleados(), parent)
    , _state(state)
{
    setObjectName(u"empleadosScreen"_s);
    QPointer<EmpleadosScreen> self(this);
    setColumnas(columnasEmpleados());

    const auto reglas = [self](const Json &r) { return self ? self->accionesDe(r) : AccionesEmpleado(); };
    tabla::AccionFila editar{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s, [self](const Json &r) {
                                 if (self)
                                     self->abrirModal(fila_compacta::registro(r));
                             }};
    editar.habilitar = [reglas](const Json &r) { return reglas(r).editar.habilitada; };
    editar.ayudaDe = [reglas](const Json &r) { return reglas(r).editar.ayuda; };

    tabla::AccionFila acceso{u"crearAcceso"_s, kCrearAcceso, &OrvaneColors::accent, u"Crear acceso"_s,
                             [self](const Json &r) {
                                 if (!self)
                                     return;
                                 // The accounts area opens its dialog for this employee, linked to it.
                                 QPointer<EmpleadosScreen> pantalla = self;
                                 cuenta_de_empleado::abrir(self, self->_state, fila_compacta::registro(r), [pantalla] {
                                     if (pantalla)
                                         pantalla->recargarEnSilencio();
                                 });
                             }};
    acceso.habilitar = [reglas](const Json &r) { return reglas(r).crearAcceso.habilitada; };
    acceso.ayudaDe = [reglas](const Json &r) { return reglas(r).crearAcceso.ayuda; };

    // An active employee goes through the delete confirmation (the server deletes or
    // deactivates); an inactive one is reactivated by saving it in the employee dialog.
    AppState *estado = &state;
    const PeticionId eliminarEmpleado = [estado](qint64 id) {
        const qint64 negocio = estado->read<AuthNotifier>().idNegocio().value_or(0);
        return estado->read<EmpleadoNotifier>().eliminarEmpleado(id, negocio);
    };
    tabla::AccionFila eliminar =
        accionEliminar(u"empleado"_s, &EmpleadoService::checkEliminable, eliminarEmpleado, &ListaRegistros::activo);
    eliminar.habilitar = [reglas](const Json &r) { return reglas(r).eliminar.habilitada; };
    eliminar.ayudaDe = [reglas](const Json &r) { return reglas(r).eliminar.ayuda; };

    OpcionesReactivar comoReactivar;
    comoReactivar.pregunta = [](const QString &nombre) -> QString { return u"¿Deseas reactivar a "_s + nombre + u"?"_s; };
    tabla::AccionFila reactivarFila = accionReactivar(
        u"Reactivar empleado"_s,
        [self](const Json &r) { return reactivar(self, r); },
        &ListaRegistros::activo, comoReactivar);
    reactivarFila.habilitar = eliminar.habilitar;
    reactivarFila.ayudaDe = eliminar.ayudaDe;
    setAcciones({editar, acceso, eliminar, reactivarFila});

    AppButton::Options nuevo;
    nuevo.icon = kNuevoEmpleado;
    nuevo.small = true;
    nuevo.onPressed = [this] { abrirModal(std::nullopt); };
    _nuevo = AppButton::primary(u"Nuevo empleado"_s, nuevo);
    _nuevo->setObjectName(u"nuevoEmpleado"_s);
    _kpiTotal = new AppKpiCard(u"Total empleados"_s, QString(), kEmpleados);
    _kpiTotal->setObjectName(u"kpiTotalEmpleados"_s);
    _kpiActivos = new AppKpiCard(u"Activos"_s, QString(), kActivos);
    _kpiActivos->setObjectName(u"kpiActivos"_s);
    _kpiNuevos = new AppKpiCard(u"Nuevos este mes"_s, QString(), kNuevos);
    _kpiNuevos->setObjectName(u"kpiNuevosMes"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Personal de la empresa · base para nómina"_s;
    o.actions = {_nuevo};
    o.metrics = {_kpiTotal, _kpiActivos, _kpiNuevos};
    auto *encabezado = new AppPageHeader(u"Empleados"_s, o);
    encabezado->setObjectName(u"encabezadoEmpleados"_s);
    setEncabezado(encabezado);

    // The grants are watched: a change of the session's permissions shows at once.
    PuedeProvider &puede = state.read<PuedeProvider>();
    const auto seguirPermisos = [self] {
        if (!self)
            return;
        self->_nuevo->setVisible(self->_state.read<PuedeProvider>().puede(kModulo, u"crear"_s));
        self->tabla()->refrescar();
    };
    connect(&puede, &Provider::changed, this, seguirPermisos);
    seguirPermisos();
    iniciar();
}

AccionesEmpleado EmpleadosScreen::accionesDe(const Json &registro) const
{
    const PuedeProvider &puede = _state.read<PuedeProvider>();
    return AccionesEmpleado::de(registro, puede.puede(kModulo, u"editar"_s), puede.puede(kModulo, u"eliminar"_s),
                                puede.puede(u"USUARIOS"_s, u"crear"_s));
}

bool EmpleadosScreen::puedeCargar() const
{
    return _state.read<AuthNotifier>().idNegocio().has_value();
}

QCoro::Task<Resultado<PaginaRegistros>> EmpleadosScreen::cargarPagina(ConsultaLista consulta)
{
    const qint64 idNegocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    ConsultaEmpleados c;
    c.search = consulta.busqueda;
    c.filtroEstado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
    c.sortBy = consulta.ordenarPor;
    c.ascending = consulta.ascendente;
    c.fila = filaDeEmpleado;
    EmpleadoNotifier &empleados = _state.read<EmpleadoNotifier>();
    Resultado<PaginaEmpleados> r;
    if (consulta.pagina > 1)
        r = co_await empleados.irAPagina(idNegocio, consulta.pagina, std::move(c));
    else
        r = co_await empleados.cargarEmpleados(idNegocio, consulta.silenciosa, std::move(c));
    if (!r)
        co_return Resultado<PaginaRegistros>::falloDe(r);
    // The rows move into the table: a long page is held once.
    PaginaEmpleados &p = r.valor();
    PaginaRegistros pagina;
    pagina.items = std::move(p.empleados);
    pagina.total = p.total;
    pagina.pagina = consulta.pagina;
    pagina.totalPaginas = EmpleadoNotifier::totalPaginas(p);
    co_return Resultado<PaginaRegistros>::exito(std::move(pagina), r.mensaje(), r.cuerpo(), r.status());
}

void EmpleadosScreen::mostrarFiguras()
{
    const EstadisticasEmpleados &s = _state.read<EmpleadoNotifier>().state().stats;
    const bool sin = sinFiguras();
    _kpiTotal->setValue(sin ? u"—"_s : QString::number(s.totalRegistros));
    _kpiActivos->setValue(sin ? u"—"_s : QString::number(s.activos));
    _kpiNuevos->setValue(sin ? u"—"_s : u"+ "_s + QString::number(s.nuevosMes));
}

void EmpleadosScreen::abrirModal(std::optional<Json> empleado)
{
    QPointer<EmpleadosScreen> self(this);
    EmpleadoModal::show(this, std::move(empleado), [self](const Json &) {
        if (self)
            self->recargarEnSilencio();
    }, _state);
}

QCoro::Task<Resultado<Json>> EmpleadosScreen::reactivar(QPointer<EmpleadosScreen> self, Json fila)
{
    Json empleado = fila_compacta::registro(fila);
    // Nothing is sent here: saving the dialog, with the labour state "activo", is what
    // reactivates the employee; cancelling it leaves the employee as it was.
    const std::optional<qint64> idNegocio = self ? self->_state.read<AuthNotifier>().idNegocio() : std::nullopt;
    if (self && idNegocio)
        co_await self->_state.read<EmpleadoNotifier>().cargarEmpleados(*idNegocio, true);
    if (self) {
        empleado["activo"] = true;
        empleado["estado_laboral"] = "activo";
        self->abrirModal(std::move(empleado));
    }
    co_return Resultado<Json>::exito(Json::object());
}
