/*
 * Describes the employee register to the generic list it derives from: columns, filter, figures,
 * row actions and how a page is loaded. tipo() builds that description before the screen exists,
 * so its lambdas receive the list as an argument. Each load asks EmpleadoService for a page and
 * turns the records into FilaEmpleado rows that keep the full record packed. The row actions read
 * a Permisos object shared with the screen, which rewrites it when the user's grants change.
 * Editing, giving an account and reactivating open dialogs, and a silent reload follows once they
 * report back.
 */
#include "empleados_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/cuenta_de_empleado.h"
#include "core/fila_compacta.h"
#include "core/filas_de_pagina.h"
#include "core/lector_registro.h"
#include "kit/format/moneda.h"
#include "payroll/empleado_modal.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevoEmpleado = boldGlyph(0xE3D4);  // plus
const Glyph kEmpleados = regularGlyph(0xE4D6);    // users
const Glyph kActivos = regularGlyph(0xEAFA);      // user check
const Glyph kNuevos = regularGlyph(0xE4D0);       // user plus
const Glyph kCrearAcceso = regularGlyph(0xE2D6);  // key

const QString kModulo = u"EMPLEADOS"_s;

using tabla::Celda;
using E = FilaEmpleado;

// The `clave` texts are the sort names the service receives, so they carry no accents even where
// the title does ("CÓDIGO" sorts as "CODIGO"). ACCESO and ACCIONES have none. The ACCESO cell
// width is measured from its "Con acceso" badge and rounded up to a whole pixel.
QList<listas::Columna<E>> columnasEmpleados()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"CODIGO"_s,
         .celda = [](const E &e) { return Celda::linea(e.codigo, AppType::caption()); }},
        {.titulo = u"DOCUMENTO"_s, .peso = 11, .clave = u"DOCUMENTO"_s,
         .celda = [](const E &e) { return Celda::linea(e.documento, AppType::body().withWeight(600)); },
         .entera = true},
        {.titulo = u"NOMBRE"_s, .peso = 22, .clave = u"NOMBRE"_s,
         .celda = [](const E &e) { return Celda::linea(e.nombre.toUpper(), AppType::title().withWeight(700)); }},
        {.titulo = u"CARGO"_s, .peso = 14, .clave = u"CARGO"_s,
         .celda = [](const E &e) { return Celda::linea(e.cargo, AppType::body()); }},
        {.titulo = u"SALARIO"_s, .peso = 12, .clave = u"SALARIO"_s, .alineacion = Qt::AlignRight,
         .celda = [](const E &e) { return Celda::cifra(moneda::formatoMoneda(e.salario), true); }},
        {.titulo = u"ACCESO"_s, .peso = 9, .alineacion = Qt::AlignHCenter,
         .celda = [](const E &e) {
             return e.conAcceso ? Celda::insignia(u"Con acceso"_s, &OrvaneColors::info)
                                : Celda::insignia(u"Sin acceso"_s, &OrvaneColors::text3);
         },
         .anchoCelda = int(std::ceil(AppStatusBadge::naturalSize(u"Con acceso"_s).width()))},
        listas::columnaEstado<E>(9, u"ESTADO"_s),
        {.titulo = u"ACCIONES"_s, .peso = 9},
    };
}

OpcionesLista opcionesEmpleados()
{
    OpcionesLista o;
    o.nombre = u"Empleados"_s;
    o.pistaBusqueda = u"Buscar por nombre, documento o cargo..."_s;
    o.porPagina = EmpleadosScreen::kPorPagina;
    o.orden = u"NOMBRE"_s;
    o.ascendente = true;
    FiltroLista estado;
    estado.clave = u"estado"_s;
    estado.etiqueta = u"Estado"_s;
    estado.opciones = {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}};
    estado.textoTodos = u"Todos"_s;
    estado.nombreObjeto = u"filtroEstado"_s;
    o.filtros = {estado};
    o.textoVacio = u"No se encontraron empleados"_s;
    o.iconoVacio = kEmpleados;
    o.recargasSilenciosas = true;
    return o;
}

// What the reactivation "sends": the employee dialog is open, and its save is the request.
QCoro::Task<Resultado<Json>> dialogoAbierto()
{
    co_return Resultado<Json>::exito(Json::object());
}

// A text of the record, "-" when it has none.
QString textoOGuion(const LectorRegistro &l, std::string_view clave)
{
    const QString t = l.texto(clave);
    return t.isEmpty() ? u"-"_s : t;
}

} // namespace

// Unpacks anew on each call and returns an independent copy, so a caller may change it, as
// reactivar does, without touching the row.
Json FilaEmpleado::registro() const
{
    return fila_compacta::desempacar(empacado);
}

// Copies out what the columns and the row rules read, then packs the whole record for the dialogs.
// A record without a usable id still becomes a row: `id` stays empty and AccionesEmpleado::de
// disables its actions.
std::optional<FilaEmpleado> FilaEmpleado::leer(Json &&empleado, TextosRepetidos &comunes)
{
    LectorRegistro l(empleado);
    FilaEmpleado e;
    e.id = l.id("id_empleado");
    e.codigo = textoOGuion(l, "codigo_comercial");
    e.documento = textoOGuion(l, "numero_documento");
    // Unlike the code, document and position, a missing name stays empty instead of becoming "-".
    e.nombre = l.texto("nombre_completo");
    e.cargo = comunes.uno(textoOGuion(l, "cargo"));
    e.salario = Dinero::de(empleado, "salario_base");
    e.activo = ListaRegistros::activo(empleado);
    e.conAcceso = l.verdadero("tiene_acceso");
    e.empacado = fila_compacta::empacar(empleado);
    return e;
}

// Works out, for one row, whether each action is enabled and which tooltip it shows. The tooltip
// is chosen apart from the enabled flag: an employee without an id, seen by a user who may edit,
// gets a disabled action that still reads "Editar".
AccionesEmpleado AccionesEmpleado::de(const FilaEmpleado &empleado, bool puedeEditar, bool puedeEliminar,
                                      bool puedeCrearCuentas)
{
    const bool conId = empleado.id.has_value();
    const bool activo = empleado.activo;
    AccionesEmpleado a;
    a.editar = {puedeEditar && conId, puedeEditar ? u"Editar"_s : u"Sin permiso"_s};
    // An existing account is checked before the grant, so such a row reads "Ya tiene cuenta" even
    // to a user who may not create accounts.
    if (empleado.conAcceso)
        a.crearAcceso = {false, u"Ya tiene cuenta"_s};
    else
        a.crearAcceso = {activo && puedeCrearCuentas && conId, puedeCrearCuentas ? u"Crear acceso"_s : u"Sin permiso"_s};
    // One entry serves two row actions. With the grant and an id it is enabled either way, reading
    // "Eliminar" for an active employee and "Reactivar" for an inactive one.
    a.eliminar = {puedeEliminar && conId, !puedeEliminar ? u"Sin permiso"_s : (activo ? u"Eliminar"_s : u"Reactivar"_s)};
    return a;
}

// Static because its result is an argument of the base constructor, when no EmpleadosScreen exists
// yet. The casts from ListaTipadaBase inside hold because this description is given only to an
// EmpleadosScreen.
EmpleadosScreen::Tipo EmpleadosScreen::tipo(const std::shared_ptr<const Permisos> &permisos)
{
    Tipo t;
    t.modulo = kModulo;
    t.lista = opcionesEmpleados();
    t.encabezado = {.titulo = u"Empleados"_s,
                    .subtitulo = u"Personal de la empresa · base para nómina"_s,
                    .nombre = u"encabezadoEmpleados"_s,
                    .boton = listas::BotonEncabezado{u"Nuevo empleado"_s, u"nuevoEmpleado"_s, kNuevoEmpleado,
                                                     u"crear"_s, [](ListaTipadaBase &l) {
                                                         static_cast<EmpleadosScreen &>(l).abrirModal(std::nullopt);
                                                     }}};
    t.figuras = {
        {u"Total empleados"_s, kEmpleados, u"kpiTotalEmpleados"_s,
         [](const PaginaTipo *p) -> std::optional<QString> {
             return moneda::formatoConteo(p->resumen.totalRegistros);
         }},
        {u"Activos"_s, kActivos, u"kpiActivos"_s,
         [](const PaginaTipo *p) -> std::optional<QString> { return moneda::formatoConteo(p->resumen.activos); }},
        {u"Nuevos este mes"_s, kNuevos, u"kpiNuevosMes"_s,
         [](const PaginaTipo *p) -> std::optional<QString> {
             return u"+ "_s + moneda::formatoConteo(p->resumen.nuevosMes);
         }},
    };
    t.columnas = columnasEmpleados();
    t.atenuada = [](const E &e) { return !e.activo; };
    t.accionesFila = accionesDeFila(permisos);
    // The lambda captures nothing, so the suspended coroutine does not depend on the closure
    // object. The list can be destroyed during the wait, so `l` is read only before it and the
    // QPointer is used afterwards.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) -> QCoro::Task<Resultado<PaginaTipo>> {
        const QPointer<ListaTipadaBase> lista(&l);
        EmpleadoService::Consulta c;
        c.page = consulta.pagina;
        c.search = consulta.busqueda;
        c.sortBy = consulta.ordenarPor;
        c.ascending = consulta.ascendente;
        // Builds the rows through E::leer. It is a local of the coroutine, so it stays alive while
        // the request that uses filas.fila() is pending.
        FilasDePagina<E> filas(&E::leer);
        Resultado<PaginaEmpleados> r = co_await EmpleadoService::fetchPagina(
            l.negocio().value_or(0), consulta.filtro(u"estado"_s).value_or(u"TODOS"_s), kPorPagina, std::move(c),
            filas.fila());
        if (!r)
            co_return Resultado<PaginaTipo>::falloDe(r);
        PaginaEmpleados &p = r.valor();
        PaginaRegistros lugares;
        lugares.items = std::move(p.empleados);
        // If the rows cannot be taken, the whole page is reported as unreadable rather than shown
        // in part.
        std::optional<QList<E>> leidas = filas.tomar(lugares);
        if (!leidas)
            co_return Resultado<PaginaTipo>::ilegible(r.status());
        PaginaTipo pagina{std::move(*leidas), p.total, consulta.pagina, p.paginas(kPorPagina), {}};
        // A page without counts keeps the last ones.
        if (p.stats)
            pagina.resumen = *p.stats;
        else if (lista)
            if (const PaginaTipo *antes = static_cast<EmpleadosScreen &>(*lista).cargada())
                pagina.resumen = antes->resumen;
        co_return Resultado<PaginaTipo>::exito(std::move(pagina), {}, r.cuerpo(), r.status());
    };
    return t;
}

// Creates the grants object first, so that the same one can reach both tipo() and the _permisos
// member.
EmpleadosScreen::EmpleadosScreen(AppState &state, QWidget *parent)
    : EmpleadosScreen(state, std::make_shared<Permisos>(), parent)
{
}

// The base is initialised before the member, so tipo() gets its copy of the pointer before the
// std::move empties the parameter.
EmpleadosScreen::EmpleadosScreen(AppState &state, std::shared_ptr<Permisos> permisos, QWidget *parent)
    : ListaTipada(state, tipo(permisos), parent, Inicio::porLaPantalla)
    , _permisos(std::move(permisos))
{
    setObjectName(u"empleadosScreen"_s);
    // The row actions follow the user's grants: a change of them shows at once.
    const auto seguirPermisos = [this] {
        // Written `this->state()` because the constructor's parameter hides the method. The grants
        // are assigned into the existing object, not a new one, since the row lambdas hold a
        // pointer to it.
        const PuedeProvider &puede = this->state().read<PuedeProvider>();
        *_permisos = {puede.puede(kModulo, u"editar"_s), puede.puede(kModulo, u"eliminar"_s),
                      puede.puede(u"USUARIOS"_s, u"crear"_s)};
        tabla()->refrescar();
    };
    connect(&state.read<PuedeProvider>(), &Provider::changed, this, seguirPermisos);
    // The signal tells only of later changes, so the grants are read once by hand, ahead of
    // iniciar(), and the list starts with them in place.
    seguirPermisos();
    iniciar();
}

QList<listas::AccionFila<FilaEmpleado>> EmpleadosScreen::accionesDeFila(std::shared_ptr<const Permisos> permisos)
{
    // Each action asks the row's rules with the user's grants of the moment.
    const auto reglas = [permisos](const E &e) {
        return AccionesEmpleado::de(e, permisos->editar, permisos->eliminar, permisos->crearCuentas);
    };
    // Ties an action to one member of AccionesEmpleado. The rules are worked out again on each
    // question, so the enabled flag and the tooltip always come from the same row data and current
    // grants.
    const auto segun = [reglas](listas::AccionFila<E> &a, AccionEmpleado AccionesEmpleado::*regla) {
        a.habilitar = [reglas, regla](const E &e) { return (reglas(e).*regla).habilitada; };
        a.ayudaDe = [reglas, regla](const E &e) { return (reglas(e).*regla).ayuda; };
    };
    const auto pantalla = [](ListaTipadaBase &l) -> EmpleadosScreen & { return static_cast<EmpleadosScreen &>(l); };

    listas::AccionFila<E> editar{u"editar"_s, glifo::editar, &OrvaneColors::text2, u"Editar"_s,
                                 [pantalla](ListaTipadaBase &l, const E &e) { pantalla(l).abrirModal(e.registro()); }};
    segun(editar, &AccionesEmpleado::editar);
    listas::AccionFila<E> acceso{u"crearAcceso"_s, kCrearAcceso, &OrvaneColors::accent, u"Crear acceso"_s,
                                 [pantalla](ListaTipadaBase &l, const E &e) { pantalla(l).crearAcceso(e); }};
    segun(acceso, &AccionesEmpleado::crearAcceso);
    // An active employee goes through the delete confirmation (the server deletes or
    // deactivates); an inactive one is reactivated by saving it in the employee dialog.
    listas::AccionFila<E> eliminar =
        listas::eliminarFila<E>(u"empleado"_s, &EmpleadoService::checkEliminable, &EmpleadoService::deleteEmpleado);
    segun(eliminar, &AccionesEmpleado::eliminar);
    listas::AccionFila<E> reactivar{u"reactivar"_s, glifo::reactivar, &OrvaneColors::info, u"Reactivar"_s,
                                    [pantalla](ListaTipadaBase &l, const E &e) {
                                        QCoro::connect(pantalla(l).reactivar(e), &l, [] {});
                                    },
                                    [](const E &e) { return !e.activo; }};
    // Shares the `eliminar` rule on purpose: for an inactive row that entry already carries the
    // "Reactivar" tooltip and the delete grant.
    segun(reactivar, &AccionesEmpleado::eliminar);
    return {editar, acceso, eliminar, reactivar};
}

// Without a record the dialog opens for a new employee. The callback checks `self` because the
// screen may be gone by the time the dialog answers.
void EmpleadosScreen::abrirModal(std::optional<Json> empleado)
{
    QPointer<EmpleadosScreen> self(this);
    EmpleadoModal::show(this, std::move(empleado), [self](const Json &) {
        if (self)
            self->recargarEnSilencio();
    }, state());
}

void EmpleadosScreen::crearAcceso(const FilaEmpleado &empleado)
{
    // The accounts area opens its dialog for this employee, linked to it.
    QPointer<EmpleadosScreen> self(this);
    cuenta_de_empleado::abrir(this, state(), empleado.registro(), [self] {
        if (self)
            self->recargarEnSilencio();
    });
}

// Takes the row by value: the coroutine waits for the user's answer, and a reload meanwhile may
// replace the table's rows.
QCoro::Task<> EmpleadosScreen::reactivar(FilaEmpleado empleado)
{
    // Nothing is sent here: saving the dialog, with the labour state "activo", is what
    // reactivates the employee; cancelling it leaves the employee as it was.
    QPointer<EmpleadosScreen> self(this);
    OpcionesReactivar opciones;
    opciones.pregunta = [](const QString &nombre) -> QString { return u"¿Deseas reactivar a "_s + nombre + u"?"_s; };
    const auto abrir = [self, empleado] {
        if (self) {
            Json registro = empleado.registro();
            registro["activo"] = true;
            registro["estado_laboral"] = "activo";
            self->abrirModal(std::move(registro));
        }
        // Reports success as soon as the question is accepted, whether or not the dialog is later
        // saved; the list is reloaded by abrirModal's own callback.
        return dialogoAbierto();
    };
    co_await reactivarRegistro(u"Reactivar empleado"_s, empleado.nombre, abrir, std::move(opciones));
}
