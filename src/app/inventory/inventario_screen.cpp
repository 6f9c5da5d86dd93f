/*
 * Fills a typed list with inventory products and adapts it to the business's sites. tipo()
 * describes the list and its callbacks, columnas() its cells, and cargar() answers each query with
 * a page. When a site is chosen, cargar() makes a second request and stores that site's stock in
 * the page's summary, where the STOCK cell finds it. seguirSedes() keeps columns, row action and
 * chips in step with the site providers, and must have run before the first load starts. Callbacks
 * that can outlive the screen hold a QPointer to it.
 */
#include "inventario_screen.h"

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "core/app_state.h"
#include "inventory/kardex_view.h"
#include "inventory/traslado_modal.h"
#include "kit/chip_eleccion.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QHBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoProductos = regularGlyph(0xE390);  // package
const Glyph kIconoInversion = regularGlyph(0xE78E);  // coins
const Glyph kIconoSede = regularGlyph(0xE316);       // map pin
const Glyph kIconoTraslado = regularGlyph(0xE0A0);   // arrows left-right

using tabla::Celda;
using Columna = listas::Columna<ProductoInventario>;

// Replaces just a missing text; one that is present but empty is shown as it is.
QString oGuion(const std::optional<QString> &texto)
{
    return texto ? *texto : u"-"_s;
}

// "23,5%": one decimal.
QString textoMargen(double margen)
{
    return moneda::formatoNumero(margen, 1, 1) + u'%';
}

} // namespace

// Static, because the constructor passes the result to the base class before the screen's own
// members exist. For that reason the callbacks capture nothing and receive the list or page they
// work on as an argument.
InventarioScreen::Tipo InventarioScreen::tipo()
{
    Tipo t;
    t.lista.nombre = u"Inventario"_s;
    t.lista.pistaBusqueda = u"Buscar por nombre o referencia..."_s;
    t.lista.esperarAlEscribir = false;  // every change of the text asks again at once
    t.lista.porPagina = InventarioService::kPorPagina;
    t.lista.orden = u"nombre"_s;
    t.lista.ascendente = true;
    t.lista.textoVacio = u"No se encontraron productos"_s;
    t.lista.iconoVacio = kIconoProductos;
    t.encabezado = {.titulo = u"Inventario"_s,
                    .subtitulo = u"Stock actual y valorización del inventario"_s,
                    .nombre = u"encabezadoInventario"_s};
    t.figuras = {
        {u"Productos en stock"_s, kIconoProductos, u"kpiProductosEnStock"_s,
         [](const PaginaInventario *p) -> std::optional<QString> {
             // Uses the summary's count of products with stock when there is one, else the page's
             // total.
             return cantidad::conteo(p->resumen.productosConStock.value_or(p->total), u"producto"_s);
         },
         listas::Guion::sinPagina},
        {u"Inversión al costo (sin IVA)"_s, kIconoInversion, u"kpiInversionCosto"_s,
         [](const PaginaInventario *p) -> std::optional<QString> { return moneda::formatoMoneda(totalCapital(*p)); },
         listas::Guion::sinPagina},
    };
    // The cast holds because tipo() is private and its result goes to the base of an
    // InventarioScreen and nowhere else.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista c) { return static_cast<InventarioScreen &>(l).cargar(std::move(c)); };
    t.ayudaFila = [](const ProductoInventario &p) -> QString { return u"Ver kardex de "_s + p.nombre.value_or(QString()); };
    t.detalle = {.titulo = [](const ProductoInventario &) { return u"Kardex de inventario"_s; },
                 .subtitulo = [](const ProductoInventario &p) { return p.nombre.value_or(QString()); },
                 .ancho = 560,
                 .cuerpo = [](ListaTipadaBase &, const ProductoInventario &p) -> QWidget * {
                     return new KardexView(p.id.value_or(0));
                 }};
    return t;
}

// Inicio::porLaPantalla leaves the start to this constructor, which calls iniciar() last, once
// columns, row action and chips are in place.
InventarioScreen::InventarioScreen(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(), parent, Inicio::porLaPantalla)
    , _state(state)
    , _lugarSede(new SelectorSede(state, [this](const SedeState &sedes) { return chipsSede(sedes); }))
{
    setObjectName(u"inventario"_s);
    setBajoBusqueda(_lugarSede);
    // The site list and the multi-site flag can change separately, so both signals lead to the
    // same update.
    connect(&state.read<SedeNotifier>(), &Provider::changed, this, &InventarioScreen::seguirSedes);
    connect(&state.read<EsMultisedeProvider>(), &Provider::changed, this, &InventarioScreen::seguirSedes);
    // Columns are set here explicitly because seguirSedes() rebuilds them just when the flag
    // differs from _multisede. With the default false, a one-site business would otherwise never
    // get its columns.
    _multisede = state.read<EsMultisedeProvider>().value();
    cambiarColumnas(columnas(_multisede));
    seguirSedes();
    iniciar();
}

// Goes by the site stored in the page, not by _sede, so figures still match the loaded page while
// another site is on its way. With stockSede {7: 12}, product 7 reads 12 and product 8 reads 0. A
// site without stockSede means its read failed, hence the dash and not a misleading zero.
QString InventarioScreen::textoStock(const ProductoInventario &p, const ResumenInventario &resumen)
{
    if (!resumen.sede)
        return cantidad::formatearCantidad(p.stockActual);
    if (!resumen.stockSede)
        return u"—"_s;
    return cantidad::formatearCantidad(resumen.stockSede->value(p.id.value_or(0), 0));
}

Dinero InventarioScreen::totalCapital(const PaginaInventario &pagina)
{
    // Tests presence, not value, so a summary investment of zero stands.
    if (pagina.resumen.inversionCosto)
        return *pagina.resumen.inversionCosto;
    // The fallback adds up this page alone: with 120 products at 50 a page, it covers 50 and
    // changes from page to page.
    Dinero suma;
    for (const ProductoInventario &p : pagina.registros)
        suma += p.valorTotal;
    return suma;
}

QList<listas::Columna<ProductoInventario>> InventarioScreen::columnas(bool multisede)
{
    // The STOCK cell reads the page's site stock; the table only paints while the screen stands.
    const QPointer<InventarioScreen> self(this);
    // The starting order in tipo(), "nombre", is the clave of DESCRIPCIÓN, so the two must change
    // together. UNIDAD and VALOR TOTAL carry no clave.
    QList<Columna> c{
        {.titulo = u"CÓDIGO"_s, .peso = 10, .clave = u"codigo_comercial"_s,
         .celda = [](const ProductoInventario &p) {
             return Celda::linea(oGuion(p.codigoComercial), AppType::caption());
         },
         .entera = true},
        {.titulo = u"REF"_s, .peso = 12, .clave = u"referencia"_s,
         .celda = [](const ProductoInventario &p) {
             return Celda::linea(oGuion(p.referencia), AppType::title());
         },
         .entera = true},
        {.titulo = u"DESCRIPCIÓN"_s, .peso = 28, .clave = u"nombre"_s,
         .celda = [](const ProductoInventario &p) {
             return Celda::linea(p.nombre.value_or(QString()), AppType::title().withWeight(700));
         }},
        {.titulo = u"COSTO"_s, .peso = 14, .clave = u"ultimo_costo_neto"_s, .alineacion = Qt::AlignRight,
         .celda = [](const ProductoInventario &p) { return Celda::cifra(moneda::formatoMoneda(p.costoUnitario)); }},
        {.titulo = u"STOCK"_s, .peso = 10, .clave = u"stock_empaquetado"_s, .alineacion = Qt::AlignRight,
         .celda = [self](const ProductoInventario &p) {
             // Looked up each time the cell is built, so new site stock shows without rebuilding
             // the columns. Before a page is loaded the cell is a dash.
             const PaginaInventario *pagina = self ? self->cargada() : nullptr;
             return Celda::cifra(pagina ? textoStock(p, pagina->resumen) : u"—"_s, true);
         }},
        {.titulo = u"UNIDAD"_s, .peso = 10,
         .celda = [](const ProductoInventario &p) {
             return Celda::linea(p.unidadMedida.value_or(u"UND"_s), AppType::body());
         },
         .entera = true},
        {.titulo = u"VALOR TOTAL"_s, .peso = 14, .alineacion = Qt::AlignRight,
         .celda = [](const ProductoInventario &p) {
             return Celda::cifra(moneda::formatoMoneda(p.valorTotal), true, &OrvaneColors::accent);
         }},
        {.titulo = u"P. VENTA"_s, .peso = 12, .clave = u"precio_venta"_s, .alineacion = Qt::AlignRight,
         .celda = [](const ProductoInventario &p) {
             return Celda::cifra(moneda::formatoMoneda(p.precioVenta), true, &OrvaneColors::success);
         }},
        {.titulo = u"MARGEN"_s, .peso = 10, .clave = u"margen_real"_s, .alineacion = Qt::AlignHCenter,
         .celda = [](const ProductoInventario &p) {
             // The colour follows the margin itself, not its formatted text: 15 is success and
             // 14.9 is error.
             return Celda::insignia(p.margen >= 15 ? AppStatusBadge::Kind::success : AppStatusBadge::Kind::error,
                                    textoMargen(p.margen));
         },
         .anchoCelda = int(std::ceil(AppStatusBadge::naturalSize(u"100,0%"_s).width()))},
    };
    // An untitled column that exists under the same condition as the row action set in
    // seguirSedes().
    if (multisede)
        c.append(Columna{.peso = 6});
    return c;
}

// Rebuilds the columns just when the flag turns, but the action and the chips every time, since
// sites can be added or renamed while the flag stays the same.
void InventarioScreen::seguirSedes()
{
    const bool multisede = _state.read<EsMultisedeProvider>().value();
    if (multisede != _multisede) {
        _multisede = multisede;
        cambiarColumnas(columnas(multisede));
    }
    if (multisede) {
        const QPointer<InventarioScreen> self(this);
        setAcciones({{u"trasladar"_s, kIconoTraslado, &OrvaneColors::accent, u"Trasladar entre sedes"_s,
                      [self](const Json &fila) {
                          // The row arrives as a JSON integer, its index in registros(); anything
                          // else is ignored.
                          if (!self || !fila.is_number_integer())
                              return;
                          const auto i = fila.get<qint64>();
                          // The list may have changed since the row was drawn. With 50 records, 0
                          // to 49 pass and 50 does nothing.
                          if (i >= 0 && i < self->registros().size())
                              QCoro::connect(self->abrirTraslado(self->registros()[qsizetype(i)]), self.data(), [] {});
                      }}});
    } else {
        setAcciones({});
    }
    _lugarSede->reconstruir();
}

// Run through _lugarSede at each reconstruir(). The chosen mark is fixed when a chip is created,
// so moving it means building the row again.
QWidget *InventarioScreen::chipsSede(const SedeState &sedes)
{
    if (!sedes.multisede)
        return nullptr;
    auto *chips = new QWidget;
    chips->setObjectName(u"chipsSede"_s);
    auto *fila = new QHBoxLayout(chips);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(Metrics::kGapInline);
    fila->addWidget(new GlyphIcon(kIconoSede, 16, &OrvaneColors::text3));
    fila->addWidget(new OrvaneLabel(u"SEDE:"_s, AppType::labelMuted()));
    const QPointer<InventarioScreen> self(this);
    auto *todas = new ChipEleccion(u"Todas"_s, !_sede, [self] {
        if (self)
            self->elegirSede(std::nullopt);
    });
    todas->setObjectName(u"chipSedeTodas"_s);
    fila->addWidget(todas);
    for (const Json &s : sedes.activas()) {
        // A site whose id cannot be read gets no chip, as there would be nothing to pass to
        // elegirSede().
        const auto id = json::intId(s, "id_sede");
        if (!id)
            continue;
        auto *chip = new ChipEleccion(json::str(s, "nombre"), _sede == id, [self, id] {
            if (self)
                self->elegirSede(id);
        });
        chip->setObjectName(u"chipSede"_s + QString::number(*id));
        fila->addWidget(chip);
    }
    fila->addStretch(1);
    return chips;
}

// _sede must be set first: the rebuilt chips read it for their mark and cargar() copies it for the
// new query.
void InventarioScreen::elegirSede(std::optional<qint64> sede)
{
    _sede = sede;
    _lugarSede->reconstruir();
    // The site only changes what the STOCK column shows: the page stays.
    recargar();
}

QCoro::Task<Resultado<PaginaInventario>> InventarioScreen::cargar(ConsultaLista consulta)
{
    const qint64 negocio = this->negocio().value_or(0);
    // Copied before the first wait, so the stock requested and the site recorded in the page
    // belong to the same choice even if another chip is pressed meanwhile.
    const std::optional<qint64> sede = _sede;
    Resultado<PaginaInventario> r =
        co_await InventarioService::fetchPagina(negocio, consulta.pagina, consulta.busqueda, consulta.ordenarPor,
                                                consulta.ascendente);
    // Nothing of the screen is touched past this point: it may be gone.
    if (!r || !sede)
        co_return r;
    const Resultado<QList<StockEnSede>> stock = co_await InventarioService::fetchStockSede(negocio, *sede);
    // Recorded before knowing whether the stock arrived. If it did not, the page still loads and
    // textoStock() shows dashes instead of passing off the total as the site's stock.
    r.valor().resumen.sede = sede;
    if (stock) {
        QHash<qint64, double> porProducto;
        // Products without a row stay out of the hash and read as 0 later; if a product came
        // twice, its last row would win.
        for (const StockEnSede &fila : stock.valor())
            porProducto.insert(fila.idProducto, fila.stockTotal);
        r.valor().resumen.stockSede = std::move(porProducto);
    }
    co_return r;
}

// Takes the product by value because the list may reload, replacing its records, while the dialog
// is open.
QCoro::Task<> InventarioScreen::abrirTraslado(ProductoInventario producto)
{
    const QList<Json> activas = _state.read<SedeNotifier>().state().activas();
    const auto negocio = this->negocio();
    if (activas.size() < 2 || !negocio || !producto.id)
        co_return;
    // The screen can be destroyed while the dialog waits, so it is checked before reloading. A
    // dialog that ends without a transfer leaves the page as it was.
    QPointer<InventarioScreen> self(this);
    const bool trasladado = co_await TrasladoModal::show(this, *negocio, producto, activas, _sede);
    if (self && trasladado)
        recargar();
}
