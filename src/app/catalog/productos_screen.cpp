/*
 * Builds the products section as a typed list: `tipo` puts together the header, counters, columns,
 * row actions and page loader and hands them to the base class. On each load `cargar` turns the
 * list's query into inventory options, asks `ProductoService` for the page and receives rows made
 * by `FilaProducto::leer`. A row keeps the few values its cells need plus the packed record, which
 * is unpacked when the product is edited. After a save in the dialog the list reloads from the
 * server.
 */
#include "productos_screen.h"

#include "catalog/producto_modal.h"
#include "commerce/producto_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/fila_compacta.h"
#include "core/filas_de_pagina.h"
#include "core/lector_registro.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevo = boldGlyph(0xE3D4);        // plus
const Glyph kProducto = regularGlyph(0xE390);  // package
const Glyph kAlerta = regularGlyph(0xE4E0);    // warning

using tabla::Celda;
using P = FilaProducto;

// `clave` is the field name tied to a column for ordering; UNIDAD and ACCIONES carry none. The key
// may differ from the field shown: MARGEN has `margen_real`, while its text is made from `margen`.
QList<listas::Columna<P>> columnasProductos()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"codigo_comercial"_s,
         .celda = [](const P &p) { return Celda::linea(p.codigo, AppType::caption()); }},
        {.titulo = u"REFERENCIA"_s, .peso = 10, .clave = u"referencia"_s,
         .celda = [](const P &p) { return Celda::linea(p.referencia, AppType::title()); }},
        {.titulo = u"NOMBRE"_s, .peso = 22, .clave = u"nombre"_s,
         .celda = [](const P &p) { return Celda::linea(p.nombre.toUpper(), AppType::title().withWeight(700)); }},
        {.titulo = u"UNIDAD"_s, .peso = 10,
         .celda = [](const P &p) { return Celda::linea(p.unidad, AppType::body()); }},
        {.titulo = u"PRECIO VENTA"_s, .peso = 12, .clave = u"precio_venta"_s, .alineacion = Qt::AlignRight,
         .celda = [](const P &p) { return Celda::cifra(moneda::formatoMoneda(p.precioVenta), true); }},
        {.titulo = u"MARGEN"_s, .peso = 8, .clave = u"margen_real"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const P &p) { return Celda::linea(p.margen, AppType::mono()); }},
        listas::columnaEstado<P>(9, u"activo"_s),
        {.titulo = u"ACCIONES"_s, .peso = 10},
    };
}

OpcionesLista opcionesProductos()
{
    OpcionesLista o;
    o.nombre = u"Productos"_s;
    o.pistaBusqueda = u"Buscar por nombre o referencia..."_s;
    o.esperarAlEscribir = false;  // every change of the text reloads at once
    o.filtros = {FiltroLista::porActividad(u"filtroEstado"_s)};
    o.textoVacio = u"No se encontraron productos"_s;
    o.iconoVacio = kProducto;
    return o;
}

// At most 5 in stock; a product without stock counts.
bool conStockBajo(const Json &producto)
{
    // The default of 0 is what makes a product without stock count. The limit is inclusive: 5 is
    // low, 6 is not.
    return json::num(producto, "stock_actual", 0) <= 5;
}

// Returns an optional so that callers can tell a figure of 0 sent by the server from no figure at
// all; only the second makes them count the products themselves.
std::optional<qint64> bajoStockDelResumen(const Json &respuesta)
{
    const Json *resumen = json::find(respuesta, "resumen");
    const Json *valor = resumen ? json::find(*resumen, "bajo_stock") : nullptr;
    if (valor && !valor->is_null())
        return json::integer(*resumen, "bajo_stock");
    return std::nullopt;
}

QList<listas::AccionFila<P>> accionesProductos()
{
    // Reactivation sends only the state (a PUT of the product); a success is confirmed.
    OpcionesReactivar comoReactivar;
    comoReactivar.avisarExito = true;
    const auto reactivar = [](const P &p) -> QCoro::Task<Resultado<Json>> {
        // A row without an id has no address to update, and `saveProducto` without an id would
        // create a product, so a failure is returned instead. The inner coroutine lambda captures
        // nothing because its closure is destroyed at the end of this statement, while the task
        // may still run.
        if (!p.id)
            return []() -> QCoro::Task<Resultado<Json>> { co_return Resultado<Json>::fallo({}, TipoFallo::Servidor); }();
        return ProductoService::saveProducto(Json{{"activo", true}}, *p.id);
    };
    // The cast holds because these actions are installed only by `ProductosContent::tipo`, so the
    // list they receive is always a `ProductosContent`.
    return {listas::editarFila<P>([](ListaTipadaBase &l, const P &p) {
                static_cast<ProductosContent &>(l).abrirFormulario(p.registro());
            }),
            listas::eliminarFila<P>(u"producto"_s, &ProductoService::checkEliminable,
                                    &ProductoService::deleteProducto),
            listas::reactivarFila<P>(u"Reactivar producto"_s, [](const P &p) { return p.nombre; }, reactivar,
                                     comoReactivar)};
}

} // namespace

// Undoes the packing made in `leer`. The work is repeated on each call, so it belongs to opening a
// product, not to painting cells.
Json FilaProducto::registro() const
{
    return fila_compacta::registro(empacado);
}

// Makes a row from one record and always returns a value. Units and margins go through `comunes`
// because the same few texts recur over many rows; codes and names differ from product to product
// and are kept directly.
std::optional<FilaProducto> FilaProducto::leer(Json &&producto, TextosRepetidos &comunes)
{
    LectorRegistro l(producto);
    FilaProducto p;
    // May stay empty: the row is still listed, but reactivating it ends in a failure.
    p.id = l.id("id_producto");
    p.codigo = l.texto("codigo_comercial", u"-"_s);
    p.referencia = l.texto("referencia", u"-"_s);
    p.nombre = l.texto("nombre");
    p.unidad = comunes.uno(l.texto("unidad_medida", u"Unidad"_s));
    p.precioVenta = Dinero::de(producto, "precio_venta");
    p.margen = comunes.uno(ProductosContent::margenTexto(producto));
    p.activo = ListaRegistros::activo(producto);
    // The same test as in `bajoStockDe`, so counting rows and counting raw records give the same
    // figure.
    p.bajoStock = conStockBajo(producto);
    // Packed whole, with no copy made first.
    p.empacado = fila_compacta::de(std::as_const(producto), {});
    return p;
}

// Static because its result is an argument of the base constructor, when no `ProductosContent`
// exists yet. For that reason the callbacks receive the list as a parameter and do not capture
// `this`.
ProductosContent::Tipo ProductosContent::tipo()
{
    Tipo t;
    t.modulo = u"PRODUCTOS"_s;
    t.lista = opcionesProductos();
    // Goes together with `puedeCargar`, which asks only for a session, and with `cargar`, which
    // sends 0 as the business id when there is none.
    t.requiereNegocio = false;
    t.encabezado = {.titulo = u"Productos"_s,
                    .subtitulo = u"Catálogo de productos y precios"_s,
                    .nombre = u"encabezadoProductos"_s,
                    .boton = listas::BotonEncabezado{u"Nuevo producto"_s, u"nuevoProducto"_s, kNuevo, {},
                                                     [](ListaTipadaBase &l) {
                                                         static_cast<ProductosContent &>(l).abrirFormulario(
                                                             std::nullopt);
                                                     }}};
    using Pagina = listas::Pagina<P, ResumenProductos>;
    t.figuras = {
        {u"Total productos"_s, kProducto, u"kpiTotal"_s,
         [](const Pagina *p) -> std::optional<QString> { return cantidad::conteo(p->total, u"producto"_s); }},
        {u"Bajo stock (≤ 5)"_s, kAlerta, u"kpiBajoStock"_s,
         [](const Pagina *p) -> std::optional<QString> {
             // The server's figure wins because it is not limited to the page: with a summary of
             // 12 and 3 low rows shown, the counter says 12. Without a summary it says 3, the
             // count of the loaded rows.
             qint64 n = 0;
             if (!p->resumen.bajoStock)
                 n = std::count_if(p->registros.cbegin(), p->registros.cend(), [](const P &r) { return r.bajoStock; });
             return cantidad::conteo(p->resumen.bajoStock.value_or(n), u"alerta"_s);
         }},
    };
    t.columnas = columnasProductos();
    t.atenuada = [](const P &p) { return !p.activo; };
    t.accionesFila = accionesProductos();
    // The query is taken by value, so it lives in the coroutine's frame and stays valid while the
    // request is pending.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista consulta) -> QCoro::Task<Resultado<Pagina>> {
        OpcionesInventario opciones;
        opciones.sortBy = consulta.ordenarPor;
        opciones.ascending = consulta.ascendente;
        opciones.filtroEstado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
        opciones.perPage = consulta.porPagina;
        // Has to live across the wait: the request is given its row reader, and `tomar` collects
        // the rows afterwards.
        FilasDePagina<P> filas(&P::leer);
        const Resultado<PaginaRegistros> r = co_await ProductoService::fetchInventarioPaginado(
            l.negocio().value_or(0), consulta.pagina, consulta.busqueda, opciones, filas.fila());
        if (!r)
            co_return Resultado<Pagina>::falloDe(r);
        std::optional<QList<P>> leidas = filas.tomar(r.valor());
        // The request succeeded but its rows could not be taken, which is reported as an
        // unreadable answer with the status kept, not as an empty list.
        if (!leidas)
            co_return Resultado<Pagina>::ilegible(r.status());
        // Filled by position: rows, total, page, number of pages, summary. The three figures in
        // the middle are plain numbers, so swapping two of them would still compile.
        Pagina p{std::move(*leidas), r.valor().total, r.valor().pagina, r.valor().totalPaginas,
                 {bajoStockDelResumen(r.valor().respuesta)}};
        co_return Resultado<Pagina>::exito(std::move(p), {}, r.cuerpo(), r.status());
    };
    return t;
}

ProductosContent::ProductosContent(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
{
    setObjectName(u"productosContent"_s);
    // Called from this constructor and not from the base one, where a virtual call such as
    // `puedeCargar` would not yet reach this class.
    iniciar();
}

// Anything but a number counts as no margin: a missing key, null, or a text such as "35" all give
// "0%".
QString ProductosContent::margenTexto(const Json &producto)
{
    const Json *v = json::find(producto, "margen");
    if (!v || !v->is_number())
        return u"0%"_s;
    return moneda::formatoNumeroRecibido(json::text(*v)) + u'%';
}

// Works on a raw answer, where the counter in `tipo` works on loaded rows. If there is neither a
// summary figure nor an `items` array the result is 0.
qint64 ProductosContent::bajoStockDe(const Json &pagina)
{
    if (const auto delResumen = bajoStockDelResumen(pagina))
        return *delResumen;
    const Json *items = json::find(pagina, "items");
    qint64 n = 0;
    if (items && items->is_array())
        for (const Json &p : *items)
            if (conStockBajo(p))
                ++n;
    return n;
}

// A session is enough; the business is not checked here.
bool ProductosContent::puedeCargar() const
{
    return state().read<AuthNotifier>().state().has_value();
}

// Opens the dialog empty for `nullopt`, or filled from the record. The save callback holds a weak
// pointer because the list may be destroyed before the dialog reports, and it ignores the saved
// data: reloading keeps order, filter and counters as the server sees them.
void ProductosContent::abrirFormulario(std::optional<Json> producto)
{
    QPointer<ProductosContent> self(this);
    ProductoModal::show(this, [self](const Json &) {
        if (self)
            self->recargar();
    }, state(), std::move(producto));
}
