/*
 * Describes the audit log to the generic list: columns, filters, the total figure and the function
 * that fetches a page. Two fixed tables turn the codes of actions and record kinds into labels,
 * and serve both the cells and the filters. A query goes from the list to the service, and its
 * answer is repacked as the page the list draws. The flag that marks the total as a lower bound
 * travels with that page, to the figure and, through cargarPagina, to the paginator. The
 * constructor must finish its own setup before it calls iniciar().
 */
#include "auditoria_screen.h"

#include "access/auditoria_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"
#include "core/modo_negocio.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kAuditoria = regularGlyph(0xE198);  // clock, the log
const Glyph kPersona = regularGlyph(0xE4C2);    // user
const Glyph kNeutro = regularGlyph(0xE18A);     // circle

using tabla::Celda;

// "dd/MM/yyyy HH:mm" on the local clock, as every list writes a moment (one that carries a zone,
// "…Z" or "…-05:00", is told in local time); text that is not a date as it came.
QString fechaMovimiento(const MovimientoAuditoria &m)
{
    // A movement without a date becomes "-", which is no date either and so comes back unchanged
    // from the fallback below.
    const QString texto = m.fecha.value_or(u"-"_s);
    return iso8601::mostrar(texto, u"dd/MM/yyyy HH:mm"_s).value_or(texto);
}

// The weights add up to 100 (16 + 22 + 14 + 36 + 12), so each reads as a percentage; a column
// added or widened should take its share from the others to keep that.
QList<listas::Columna<MovimientoAuditoria>> columnasAuditoria()
{
    using M = MovimientoAuditoria;
    return {
        {.titulo = u"FECHA"_s, .peso = 16,
         .celda = [](const M &m) { return Celda::linea(fechaMovimiento(m), AppType::caption()); },
         .entera = true},
        {.titulo = u"USUARIO"_s, .peso = 22,
         .celda = [](const M &m) {
             // A movement that names no user is shown as the system's own.
             const QString quien = m.usuario.value_or(u"Sistema"_s);
             Celda c = Celda::linea(quien, AppType::title().withWeight(700)).conIcono(kPersona, quien);
             c.tono = &OrvaneColors::text;
             return c;
         }},
        {.titulo = u"ACCIÓN"_s, .peso = 14,
         .celda = [](const M &m) {
             // A missing action is looked up as an empty code, which matches no entry: the cell
             // then has an empty label with the neutral icon and tone.
             const AccionAuditoria a = AccionAuditoria::de(m.accion.value_or(QString()));
             Celda c = Celda::linea(a.etiqueta, AppType::body().withWeight(600), a.tono).conIcono(a.icono, a.etiqueta);
             c.tono = a.tono;
             return c;
         },
         .entera = true},
        {.titulo = u"DETALLE"_s, .peso = 36,
         .celda = [](const M &m) { return Celda::linea(m.descripcion.value_or(u"-"_s), AppType::body()); }},
        {.titulo = u"ENTIDAD"_s, .peso = 12,
         .celda = [](const M &m) {
             // The empty code is caught here because etiquetaDe would return it as it came,
             // leaving a badge with no text.
             const QString codigo = m.entidad.value_or(QString());
             Celda c = Celda::insignia(codigo.isEmpty() ? u"-"_s : EntidadAuditoria::etiquetaDe(codigo),
                                       &OrvaneColors::text2, 0.08);
             c.anchoMaximo = 160;
             return c;
         }},
    };
}

AppFilterOptions opcionesAcciones()
{
    AppFilterOptions o;
    for (const AccionAuditoria &a : AccionAuditoria::todas())
        o.append({a.codigo, a.etiqueta});
    return o;
}

OpcionesLista opcionesAuditoria(const QString &modo)
{
    OpcionesLista o;
    o.nombre = u"Auditoria"_s;
    o.pistaBusqueda = u"Buscar por usuario o descripción..."_s;
    o.esperarAlEscribir = false;  // every change of the text asks at once
    // The same constant is sent as per_page by AuditoriaService::consulta, so the list and the
    // request agree on the page size.
    o.porPagina = PaginaAuditoria::kPorPagina;
    // The request has no parameter for a sort order, so the list is given none.
    o.orden.clear();
    FiltroLista accion;
    accion.clave = u"accion"_s;
    accion.etiqueta = u"Acción"_s;
    accion.opciones = opcionesAcciones();
    accion.textoTodos = u"Todos"_s;
    accion.nombreObjeto = u"filtroAccion"_s;
    accion.etiquetaFija = false;
    // Copied from the finished action filter, so it keeps textoTodos and etiquetaFija. The key,
    // label, options and object name are its own and must be replaced here; a setting added to the
    // first filter above this line reaches both.
    FiltroLista entidad = accion;
    entidad.clave = u"entidad"_s;
    entidad.etiqueta = u"Entidad"_s;
    // These are the kinds for the mode at construction; the screen's constructor replaces them
    // when the mode changes.
    entidad.opciones = EntidadAuditoria::delModo(modo);
    entidad.nombreObjeto = u"filtroEntidad"_s;
    o.filtros = {accion, entidad};
    o.textoVacio = u"No hay movimientos registrados"_s;
    o.iconoVacio = kAuditoria;
    return o;
}

} // namespace

const QList<AccionAuditoria> &AccionAuditoria::todas()
{
    static const QList<AccionAuditoria> t{
        {u"CREAR"_s, u"Creó"_s, &OrvaneColors::success, regularGlyph(0xE3D6)},                // plus circle
        {u"EDITAR"_s, u"Editó"_s, &OrvaneColors::info, regularGlyph(0xE34C)},                 // pencil
        {u"ELIMINAR"_s, u"Eliminó/Desactivó"_s, &OrvaneColors::danger, regularGlyph(0xE4A6)},  // trash
        {u"ABONO"_s, u"Abonó"_s, &OrvaneColors::warning, regularGlyph(0xE1D2)},               // credit card
        {u"ABRIR"_s, u"Abrió"_s, &OrvaneColors::success, regularGlyph(0xE300)},               // lock open
        {u"CERRAR"_s, u"Cerró"_s, &OrvaneColors::info, regularGlyph(0xE2FA)},                 // lock
        {u"INICIAR_SESION"_s, u"Inició sesión"_s, &OrvaneColors::info, regularGlyph(0xE428)}, // sign in
        {u"CAMBIAR_PASSWORD"_s, u"Cambió su contraseña"_s, &OrvaneColors::warning, regularGlyph(0xE2D6)},  // key
        {u"RESETEAR_PASSWORD"_s, u"Restableció contraseña"_s, &OrvaneColors::warning, regularGlyph(0xE2D6)},
    };
    return t;
}

AccionAuditoria AccionAuditoria::de(const QString &codigo)
{
    // The comparison is exact, case included: "EDITAR" gives "Editó", while a code such as
    // "editar" falls through and is shown as sent.
    for (const AccionAuditoria &a : todas())
        if (a.codigo == codigo)
            return a;
    return {codigo, codigo, &OrvaneColors::text3, kNeutro};
}

const QList<EntidadAuditoria> &EntidadAuditoria::todas()
{
    // The third value is the section that the filter depends on, not part of the label. Kinds that
    // share one come and go together, as MESA and ZONA do with SALON.
    static const QList<EntidadAuditoria> t{
        {u"CLIENTE"_s, u"Cliente"_s, {}},
        {u"PROVEEDOR"_s, u"Proveedor"_s, u"PROVEEDORES"_s},
        {u"PRODUCTO"_s, u"Producto"_s, u"PRODUCTOS"_s},
        {u"AJUSTE"_s, u"Ajuste de inventario"_s, u"AJUSTE_INVENTARIO"_s},
        {u"VENTA"_s, u"Venta"_s, {}},
        {u"COTIZACION"_s, u"Cotización"_s, {}},
        {u"COMPRA"_s, u"Compra"_s, u"COMPRAS"_s},
        {u"CUENTA_POR_COBRAR"_s, u"Cuenta por cobrar"_s, {}},
        {u"CUENTA_POR_PAGAR"_s, u"Cuenta por pagar"_s, u"CUENTAS_POR_PAGAR"_s},
        {u"NOTA_CREDITO"_s, u"Nota crédito"_s, {}},
        {u"NOTA_DEBITO"_s, u"Nota débito"_s, {}},
        {u"DEVOLUCION_COMPRA"_s, u"Devolución de compra"_s, u"DEVOLUCIONES_COMPRA"_s},
        {u"IMPORTACION"_s, u"Importación de datos"_s, {}},
        {u"TRASLADO_SEDE"_s, u"Traslado entre sedes"_s, u"INVENTARIO"_s},
        {u"USUARIO"_s, u"Usuario"_s, {}},
        {u"EMPLEADO"_s, u"Empleado"_s, {}},
        {u"ROL"_s, u"Rol"_s, {}},
        {u"CAJA"_s, u"Caja"_s, {}},
        {u"MOVIMIENTO_CAJA"_s, u"Movimiento de caja"_s, {}},
        {u"CIERRE_MENSUAL"_s, u"Cierre mensual"_s, {}},
        {u"NOMINA"_s, u"Nómina"_s, {}},
        {u"SERVICIO"_s, u"Servicio"_s, u"SERVICIOS"_s},
        {u"CATEGORIA_SERVICIO"_s, u"Categoría de servicio"_s, u"SERVICIOS"_s},
        {u"ORDEN_SERVICIO"_s, u"Orden de servicio"_s, u"ORDENES_SERVICIO"_s},
        {u"CONTRATO"_s, u"Contrato"_s, u"CONTRATOS"_s},
        {u"CUENTA_MESA"_s, u"Cuenta de mesa"_s, u"CUENTAS_MESA"_s},
        {u"MESA"_s, u"Mesa"_s, u"SALON"_s},
        {u"ZONA"_s, u"Zona del salón"_s, u"SALON"_s},
        {u"MODIFICADOR"_s, u"Modificador"_s, u"SALON"_s},
        {u"MODIFICADOR_GRUPO"_s, u"Grupo de modificadores"_s, u"SALON"_s},
        {u"ESTACION_COCINA"_s, u"Estación de cocina"_s, u"COCINA"_s},
        {u"TARIFA_ICA"_s, u"Tarifa de ICA"_s, {}},
        {u"CONFIGURACION"_s, u"Configuración"_s, {}},
        {u"NEGOCIO"_s, u"Negocio"_s, {}},
        {u"SEDE"_s, u"Sede"_s, {}},
    };
    return t;
}

QString EntidadAuditoria::etiquetaDe(const QString &codigo)
{
    // Searches the whole table whatever the mode, so an old row keeps its label even when the
    // filter no longer offers its kind.
    for (const EntidadAuditoria &e : todas())
        if (e.codigo == codigo)
            return e.etiqueta;
    return codigo;
}

AppFilterOptions EntidadAuditoria::delModo(const QString &modo)
{
    AppFilterOptions o;
    // CLIENTE has no section and is always offered; COMPRA is offered only if the mode shows
    // COMPRAS.
    for (const EntidadAuditoria &e : todas())
        if (e.seccion.isEmpty() || visiblePorModoNegocio(e.seccion, modo))
            o.append({e.codigo, e.etiqueta});
    return o;
}

// Static because the constructor calls it to make the argument of its base class, before there is
// a screen to call it on. What it needs from the state therefore comes in as `modo`.
AuditoriaScreen::Tipo AuditoriaScreen::tipo(const QString &modo)
{
    Tipo t;
    t.modulo = u"AUDITORIA"_s;
    t.lista = opcionesAuditoria(modo);
    t.encabezado = {.titulo = u"Auditoría"_s,
                    .subtitulo = u"Quién hizo cada movimiento y cuándo"_s,
                    .nombre = u"encabezadoAuditoria"_s};
    t.figuras = {{u"Movimientos totales"_s, kAuditoria, u"kpiMovimientos"_s,
                  [](const PaginaTipo *p) -> std::optional<QString> {
                      return textoTotal(p->total, p->resumen.totalEsMinimo);
                  }}};
    t.columnas = columnasAuditoria();
    t.requiereNegocio = false;
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) -> QCoro::Task<Resultado<PaginaTipo>> {
        // The list is read only while the request is being built. Without a business the id sent
        // is 0, which goes with requiereNegocio being false.
        const Resultado<PaginaAuditoria> r = co_await AuditoriaService::fetchMovimientos(
            l.negocio().value_or(0), c.filtro(u"accion"_s), c.filtro(u"entidad"_s), c.pagina, c.busqueda);
        // `c` may be captured by reference because it is a parameter of this coroutine and lives
        // in its frame until it returns.
        co_return r.mapear([&c](const PaginaAuditoria &p) {
            PaginaTipo pagina;
            pagina.registros = p.movimientos;
            pagina.total = p.total;
            // The page number is the one that was asked for; the answer's own fields give only the
            // totals.
            pagina.pagina = c.pagina;
            pagina.totalPaginas = p.totalPages;
            pagina.resumen.totalEsMinimo = p.totalEsMinimo;
            return pagina;
        });
    };
    return t;
}

AuditoriaScreen::AuditoriaScreen(AppState &state, QWidget *parent)
    : ListaTipada<MovimientoAuditoria, ResumenAuditoria>(state, tipo(state.read<ModoNegocioProvider>().value()),
                                                         parent, Inicio::porLaPantalla)
{
    setObjectName(u"auditoriaScreen"_s);
    // The kinds of record offered follow the business mode.
    QPointer<AuditoriaScreen> self(this);
    // Only the options of the existing dropdown are replaced, so the screen need not be rebuilt.
    // The dropdown is looked up at each change, and nothing happens if it is not there.
    connect(&state.read<ModoNegocioProvider>(), &Provider::changed, this, [self] {
        if (AppFilterDropdown *p = self ? self->pildora(u"entidad"_s) : nullptr)
            p->setOptions(EntidadAuditoria::delModo(self->state().read<ModoNegocioProvider>().value()));
    });
    // Started here and not in the base constructor, where virtual calls would not yet reach this
    // class's puedeCargar and cargarPagina.
    iniciar();
}

QString AuditoriaScreen::textoTotal(qint64 total, bool esMinimo)
{
    // A total of 500 reads "500" when exact and "500+" when the count stopped there.
    return moneda::formatoConteo(total) + (esMinimo ? u"+"_s : QString());
}

bool AuditoriaScreen::puedeCargar() const
{
    // Asks for a session and not for a business id, in keeping with the 0 that the fetch sends
    // when there is none.
    return state().read<AuthNotifier>().haySesion();
}

QCoro::Task<Resultado<PaginaRegistros>> AuditoriaScreen::cargarPagina(ConsultaLista consulta)
{
    // Taken before the wait, since the screen may be destroyed while the page is on its way.
    const QPointer<AuditoriaScreen> self(this);
    Resultado<PaginaRegistros> r = co_await ListaTipada::cargarPagina(std::move(consulta));
    // The order matters: cargada() is a member call and needs a living screen, and r.valor() needs
    // a successful result. If a check fails, the result is passed on as it came.
    if (self && r && cargada())
        r.valor().totalEsMinimo = cargada()->resumen.totalEsMinimo;
    co_return r;
}
