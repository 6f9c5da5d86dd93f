#include "productos_screen.h"

#include "catalog/producto_modal.h"
#include "commerce/producto_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/fila_compacta.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

namespace {

const Glyph kNuevo = boldGlyph(0xE3D4);        // plus
const Glyph kProducto = regularGlyph(0xE390);  // package
const Glyph kAlerta = regularGlyph(0xE4E0);    // warning

// A key's text, or `porDefecto` when it is missing or null.
QString textoO(const Json &p, const char *clave, const QString &porDefecto)
{
    const Json *v = json::find(p, clave);
    return v && !v->is_null() ? json::text(*v) : porDefecto;
}

using tabla::Celda;

QList<tabla::Columna> columnasProductos()
{
    return {
        {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"codigo_comercial"_s,
         .celda = [](const Json &p) {
             return Celda::linea(textoO(p, "codigo_comercial", u"-"_s), AppType::caption());
         }},
        {.titulo = u"REFERENCIA"_s, .peso = 10, .clave = u"referencia"_s,
         .celda = [](const Json &p) { return Celda::linea(textoO(p, "referencia", u"-"_s), AppType::title()); }},
        {.titulo = u"NOMBRE"_s, .peso = 22, .clave = u"nombre"_s,
         .celda = [](const Json &p) {
             return Celda::linea(json::str(p, "nombre").toUpper(), AppType::title().withWeight(700));
         }},
        {.titulo = u"UNIDAD"_s, .peso = 10,
         .celda = [](const Json &p) { return Celda::linea(textoO(p, "unidad_medida", u"Unidad"_s), AppType::body()); }},
        {.titulo = u"PRECIO VENTA"_s, .peso = 12, .clave = u"precio_venta"_s, .alineacion = Qt::AlignRight,
         .celda = [](const Json &p) {
             return Celda::cifra(moneda::formatoMoneda(Dinero::de(p, "precio_venta")), true);
         }},
        {.titulo = u"MARGEN"_s, .peso = 8, .clave = u"margen_real"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const Json &p) { return Celda::linea(ProductosContent::margenTexto(p), AppType::mono()); }},
        ListaRegistros::columnaEstado(9, u"activo"_s),
        {.titulo = u"ACCIONES"_s, .peso = 10},
    };
}

// What the list keeps of a product as it is read (off the window's thread): the fields its
// columns, actions and low-stock figure read; the rest packed until the product is edited.
std::optional<Json> filaDeProducto(Json &&producto)
{
    return fila_compacta::de(producto, {"id_producto", "codigo_comercial", "referencia", "nombre", "unidad_medida",
                                        "precio_venta", "margen", "activo", "stock_actual"});
}

OpcionesLista opcionesProductos()
{
    OpcionesLista o;
    o.nombre = u"Productos"_s;
    o.pistaBusqueda = u"Buscar por nombre o referencia..."_s;
    o.esperarAlEscribir = false;  // every change of the text reloads at once
    o.filtros = {FiltroLista::porActividad(u"filtroEstado"_s)};
    o.claveId = "id_producto";
    o.textoVacio = u"No se encontraron productos"_s;
    o.iconoVacio = kProducto;
    return o;
}

} // namespace

ProductosContent::ProductosContent(AppState &state, QWidget *parent)
    : ListaRegistros(opcionesProductos(), parent)
    , _state(state)
{
    setObjectName(u"productosContent"_s);
    QPointer<ProductosContent> self(this);
    setColumnas(columnasProductos());
    const auto editar = [self](const Json &p) {
        if (self)
            self->abrirFormulario(fila_compacta::registro(p));
    };
    // Reactivation sends only the state (a PUT of the product).
    const auto reactivar = [](qint64 id) { return ProductoService::saveProducto(Json{{"activo", true}}, id); };
    setAcciones({accionEditar(editar, activo),
                          accionEliminar(u"producto"_s, &ProductoService::checkEliminable,
                                         &ProductoService::deleteProducto, activo),
                          accionReactivar(u"Reactivar producto"_s, reactivar, activo)});

    auto *nuevo = AppButton::primary(u"Nuevo producto"_s, {.icon = kNuevo, .onPressed = [self] {
                                                               if (self)
                                                                   self->abrirFormulario(std::nullopt);
                                                           },
                                                           .small = true});
    nuevo->setObjectName(u"nuevoProducto"_s);
    _kpiTotal = new AppKpiCard(u"Total productos"_s, QString(), kProducto);
    _kpiTotal->setObjectName(u"kpiTotal"_s);
    _kpiBajoStock = new AppKpiCard(u"Bajo stock (≤ 5)"_s, QString(), kAlerta);
    _kpiBajoStock->setObjectName(u"kpiBajoStock"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Catálogo de productos y precios"_s;
    o.actions = {nuevo};
    o.metrics = {_kpiTotal, _kpiBajoStock};
    auto *encabezado = new AppPageHeader(u"Productos"_s, o);
    encabezado->setObjectName(u"encabezadoProductos"_s);
    setEncabezado(encabezado);
    iniciar();
}

QString ProductosContent::margenTexto(const Json &producto)
{
    const Json *v = json::find(producto, "margen");
    if (!v || !v->is_number())
        return u"0%"_s;
    if (v->is_number_integer())
        return QString::number(v->get<qint64>()) + u'%';
    return QString::number(v->get<double>(), 'g', 15) + u'%';
}

qint64 ProductosContent::bajoStockDe(const Json &pagina)
{
    const Json *items = json::find(pagina, "items");
    return bajoStockDe(pagina, items ? *items : Json::array());
}

qint64 ProductosContent::bajoStockDe(const Json &respuesta, const Json &productos)
{
    const Json *resumen = json::find(respuesta, "resumen");
    const Json *valor = resumen ? json::find(*resumen, "bajo_stock") : nullptr;
    if (valor && !valor->is_null())
        return json::integer(*resumen, "bajo_stock");
    qint64 n = 0;
    if (productos.is_array())
        for (const Json &p : productos)
            if (json::num(p, "stock_actual", 0) <= 5)
                ++n;
    return n;
}

bool ProductosContent::puedeCargar() const
{
    return _state.read<AuthNotifier>().state().has_value();
}

QCoro::Task<Resultado<PaginaRegistros>> ProductosContent::cargarPagina(ConsultaLista consulta)
{
    OpcionesInventario opciones;
    opciones.sortBy = consulta.ordenarPor;
    opciones.ascending = consulta.ascendente;
    opciones.filtroEstado = consulta.filtro(u"estado"_s).value_or(u"TODOS"_s);
    opciones.perPage = consulta.porPagina;
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    return ProductoService::fetchInventarioPaginado(negocio, consulta.pagina, consulta.busqueda, opciones,
                                                    filaDeProducto);
}

void ProductosContent::mostrarFiguras()
{
    if (sinFiguras()) {
        _kpiTotal->setValue(u"—"_s);
        _kpiBajoStock->setValue(u"—"_s);
        return;
    }
    _kpiTotal->setValue(cantidad::conteo(total(), u"producto"_s));
    _kpiBajoStock->setValue(cantidad::conteo(bajoStockDe(ultimaPagina().respuesta, items()), u"alerta"_s));
}

void ProductosContent::abrirFormulario(std::optional<Json> producto)
{
    QPointer<ProductosContent> self(this);
    ProductoModal::show(this, [self](const Json &) {
        if (self)
            self->recargar();
    }, _state, std::move(producto));
}
