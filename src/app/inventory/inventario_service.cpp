/*
 * Turns the answers of the product and site services into typed inventory records, and passes
 * stock transfers on to the site service. Both paged fetches take the same path: fill in the
 * options, await ProductoService, then give the raw answer to decodificar, which goes through
 * leerPagina to ProductoInventario::leer for each item. A bad figure travels inside the readers as
 * a CifraIlegible and is caught here, so callers see an empty optional or an unreadable result
 * instead. One bad row discards the whole answer; a partial list is not returned.
 */
#include "inventario_service.h"

#include "commerce/sede_service.h"
#include "commerce/producto_service.h"
#include "kit/format/cantidad.h"

using namespace Qt::StringLiterals;

namespace {

// A read that found a value it cannot take; the whole answer is then unreadable.
struct CifraIlegible {};

// A figure sent as a number or as numeric text; 0 when missing or null.
double cifra(const Json &obj, std::string_view key)
{
    const std::optional<double> d = json::leerNumeroOTexto(obj, key);
    if (!d)
        throw CifraIlegible{};
    return *d;
}

// Goes through cifra, so a missing amount becomes zero money. A figure that Dinero::deReal turns
// down makes the answer unreadable as well.
Dinero monto(const Json &obj, std::string_view key)
{
    const auto d = Dinero::deReal(cifra(obj, key));
    if (!d)
        throw CifraIlegible{};
    return *d;
}

// Absent and null both give no value, which keeps them apart from a text that was sent.
std::optional<QString> textoSiHay(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    return json::text(*v);
}

ProductoInventario producto(const Json &p)
{
    if (!p.is_object())
        throw CifraIlegible{};
    ProductoInventario r;
    // Unlike the figures and texts below, the id has no fallback: a site's stock rows and a
    // transfer are both tied to a product by it.
    r.id = json::intId(p, "id_producto");
    if (!r.id)
        throw CifraIlegible{};
    r.codigoComercial = textoSiHay(p, "codigo_comercial");
    r.referencia = textoSiHay(p, "referencia");
    r.codigoBarras = textoSiHay(p, "codigo_barras");
    r.nombre = textoSiHay(p, "nombre");
    r.unidadMedida = textoSiHay(p, "unidad_medida");
    r.costoUnitario = monto(p, "costo_unitario");
    r.stockActual = cifra(p, "stock_actual");
    r.valorTotal = monto(p, "valor_total");
    r.precioVenta = monto(p, "precio_venta");
    r.margen = cifra(p, "margen");
    return r;
}

} // namespace

// The throwing reader ends here: producto can stop at any field, and the half-filled record is
// dropped with it. Other exception types pass through.
std::optional<ProductoInventario> ProductoInventario::leer(const Json &p)
{
    try {
        return producto(p);
    } catch (const CifraIlegible &) {
        return std::nullopt;
    }
}

// Works in two stages: PaginaRegistros::leer takes the paging figures and the rows under "items",
// then each row and the optional "resumen" are decoded. The sede and stockSede of the summary are
// not set here.
std::optional<PaginaInventario> InventarioService::leerPagina(const Json &respuesta, qint64 paginaPedida)
{
    const auto pagina = PaginaRegistros::leer(respuesta, "items", paginaPedida);
    if (!pagina)
        return std::nullopt;
    PaginaInventario out;
    out.total = pagina->total;
    out.pagina = pagina->pagina;
    // There is at least one page, even for an empty list: 0 becomes 1, while 7 stays 7.
    out.totalPaginas = std::max<qint64>(1, pagina->totalPaginas);
    for (const Json &item : pagina->items) {
        auto p = ProductoInventario::leer(item);
        if (!p)
            return std::nullopt;
        out.registros.append(std::move(*p));
    }
    // A missing or null summary leaves presente false and is no failure; a summary that is not an
    // object is one.
    if (const Json *resumen = json::find(respuesta, "resumen"); resumen && !resumen->is_null()) {
        if (!resumen->is_object())
            return std::nullopt;
        out.resumen.presente = true;
        // Absence is tested first, so that an empty result from the number reader can only mean an
        // unreadable value. A count that was not sent stays empty and differs from a count of 0.
        if (const Json *v = json::find(*resumen, "productos_con_stock"); v && !v->is_null()) {
            const auto n = json::leerNumero(*resumen, "productos_con_stock");
            if (!n)
                return std::nullopt;
            // The fraction is cut off, not rounded: 12.9 is stored as 12.
            out.resumen.productosConStock = qint64(std::trunc(*n));
        }
        if (const Json *v = json::find(*resumen, "inversion_costo"); v && !v->is_null()) {
            out.resumen.inversionCosto = Dinero::fromJson(*v);
            // A refused amount leaves the optional empty, just as a missing one would; this check
            // keeps the two apart.
            if (!out.resumen.inversionCosto)
                return std::nullopt;
        }
    }
    return out;
}

// Reports failure by its return value, without CifraIlegible. A numeric quantity or a cost that
// cannot be read refuses the movement, and fetchKardex then refuses the whole history.
std::optional<MovimientoKardex> InventarioService::leerMovimiento(const Json &m)
{
    if (!m.is_object())
        return std::nullopt;
    MovimientoKardex r;
    r.tipo = json::str(m, "tipo", u"MOVIMIENTO"_s);
    r.referencia = json::str(m, "referencia");
    r.fecha = json::str(m, "fecha");
    // A number is written as every quantity is ("2,5"); a text is shown as the server wrote it.
    if (const Json *c = json::find(m, "cantidad"); c && c->is_number()) {
        const auto q = json::leerNumero(m, "cantidad");
        if (!q)
            return std::nullopt;
        r.cantidad = cantidad::formatearCantidad(*q);
    } else {
        r.cantidad = json::str(m, "cantidad");
    }
    const auto costo = Dinero::leer(m, "costo");
    if (!costo)
        return std::nullopt;
    r.costo = *costo;
    // A movement that carries neither flag reads as positive and not neutral, which the history
    // view draws as an entry.
    r.esPositivo = json::flag(m, "es_positivo", true);
    r.neutro = json::isTrue(m, "neutro");
    return r;
}

namespace {

// Keeps three outcomes apart: a failed request hands its failure on, an answer that came but
// cannot be decoded becomes unreadable, and a decoded page succeeds. The last two keep the status
// of the request.
Resultado<PaginaInventario> decodificar(const Resultado<PaginaRegistros> &r, qint64 page)
{
    if (!r)
        return Resultado<PaginaInventario>::falloDe(r);
    auto pagina = InventarioService::leerPagina(r.valor().respuesta, page);
    if (!pagina)
        return Resultado<PaginaInventario>::ilegible(r.status());
    return Resultado<PaginaInventario>::exito(std::move(*pagina), {}, Json::object(), r.status());
}

} // namespace

// The texts are taken by value because a coroutine can outlive its caller's variables while it
// waits.
QCoro::Task<Resultado<PaginaInventario>> InventarioService::fetchPagina(qint64 idNegocio, int page, QString search,
                                                                        QString sortBy, bool ascending)
{
    OpcionesInventario opciones;
    opciones.sortBy = std::move(sortBy);
    opciones.ascending = ascending;
    opciones.perPage = kPorPagina;
    const Resultado<PaginaRegistros> r =
        co_await ProductoService::fetchInventarioPaginado(idNegocio, page, std::move(search), opciones);
    co_return decodificar(r, page);
}

QCoro::Task<Resultado<PaginaInventario>> InventarioService::fetchActivos(qint64 idNegocio, int page, QString search,
                                                                          int perPage)
{
    // The sort order stays at the defaults of OpcionesInventario.
    OpcionesInventario opciones;
    opciones.filtroEstado = u"ACTIVOS"_s;
    opciones.perPage = perPage;
    const Resultado<PaginaRegistros> r =
        co_await ProductoService::fetchInventarioPaginado(idNegocio, page, std::move(search), opciones);
    co_return decodificar(r, page);
}

QCoro::Task<Resultado<QList<StockEnSede>>> InventarioService::fetchStockSede(qint64 idNegocio, qint64 idSede,
                                                                            std::optional<QList<qint64>> ids)
{
    const Resultado<QList<Json>> r = co_await SedeService::fetchStockPorSede(idNegocio, idSede, std::move(ids));
    if (!r)
        co_return Resultado<QList<StockEnSede>>::falloDe(r);
    QList<StockEnSede> filas;
    // The await is done before this block, since co_await is not allowed inside a catch handler,
    // while co_return is.
    try {
        for (const Json &fila : r.valor()) {
            const auto id = json::intId(fila, "id_producto");
            // A row without an id could not be matched to a product, so it fails the whole answer;
            // a missing stock figure merely counts as 0.
            if (!id)
                throw CifraIlegible{};
            filas.append({*id, cifra(fila, "stock_total"), cifra(fila, "stock_empaquetado")});
        }
    } catch (const CifraIlegible &) {
        co_return Resultado<QList<StockEnSede>>::ilegible(r.status());
    }
    co_return Resultado<QList<StockEnSede>>::exito(std::move(filas));
}

// An empty history is a success with an empty list, which lets the view tell it from a failure.
QCoro::Task<Resultado<QList<MovimientoKardex>>> InventarioService::fetchKardex(qint64 idProducto)
{
    const Resultado<Json> r = co_await ProductoService::fetchHistorialProducto(idProducto);
    if (!r)
        co_return Resultado<QList<MovimientoKardex>>::falloDe(r);
    QList<MovimientoKardex> movimientos;
    for (const Json &m : r.valor()) {
        auto leido = leerMovimiento(m);
        if (!leido)
            co_return Resultado<QList<MovimientoKardex>>::ilegible(r.status());
        movimientos.append(std::move(*leido));
    }
    co_return Resultado<QList<MovimientoKardex>>::exito(std::move(movimientos));
}

// Checks nothing itself: a positive quantity and two different sites are up to the caller, as in
// TrasladoModal::trasladar.
QCoro::Task<Resultado<Json>> InventarioService::trasladar(qint64 idNegocio, qint64 idProducto, qint64 idSedeOrigen,
                                                          qint64 idSedeDestino, double cantidad, QString tipoStock,
                                                          QString motivo)
{
    co_return co_await SedeService::trasladarStock(idNegocio, idProducto, idSedeOrigen, idSedeDestino, cantidad,
                                                   std::move(tipoStock), std::move(motivo));
}
