/*
 * Defines each report card as plain data plus a loader, so a menu or a viewer can handle them all
 * alike. The loaders share one signature, and the small factories below adapt requests that take
 * fewer arguments by dropping the rest. delModo builds the catalogue afresh and filters it by
 * mode, opcionesAgrupar trims the groupings for a single-site business, and pedidoDetalle turns a
 * tapped row into the key and value of a detail request. Nothing is kept between calls.
 */
#include "reports/catalogo_reportes.h"

#include "commerce/reporte_service.h"
#include "core/json.h"
#include "core/modo_negocio.h"

using namespace Qt::StringLiterals;

PeriodoReporte FiltroReporte::periodo() const
{
    // The conversion to local time comes before the date is taken, since a moment held in UTC may
    // fall on another day: 02:00 UTC on 2 March is still 1 March five hours behind UTC. An absent
    // bound stays absent.
    const auto dia = [](const std::optional<QDateTime> &momento) {
        return momento ? std::optional<QDate>(momento->toLocalTime().date()) : std::nullopt;
    };
    return {dia(inicio), dia(fin)};
}

namespace catalogo_reportes {

namespace {

using Usuario = std::optional<qint64>;
using Agrupar = std::optional<QString>;
using Sede = std::optional<qint64>;

const QString kDescripcionAgrupable = u"Elige el rango y cómo agrupar; toca una fila para ver el detalle"_s;
const QString kGeneral = u"General (todas las operaciones)"_s;

// The kind of report is captured by value because the loader is stored in the definition and runs
// long after this call has returned. Only the business, that kind and the site reach the request.
CargadorReporte inventario(QString tipo)
{
    return [tipo](qint64 id, PeriodoReporte, Usuario, Agrupar, Sede sede) {
        return ReporteService::inventario(id, tipo, sede);
    };
}

// As with the inventory loader, but the site is dropped too, so a site passed by the caller has no
// effect on these balances.
CargadorReporte cartera(QString tipo)
{
    return [tipo](qint64 id, PeriodoReporte, Usuario, Agrupar, Sede) { return ReporteService::cartera(id, tipo); };
}

// The withholding-family reports: a grouping ("general" when none was chosen) and a period.
using PorAgrupacion = QCoro::Task<std::optional<ReporteData>> (*)(qint64, QString, PeriodoReporte);
// Takes the service function as a pointer, so reports with the same parameters share one adapter.
// The user and the site are discarded, which is why the definitions using it leave pideCajero and
// pideSede unset.
CargadorReporte agrupadoSinSede(PorAgrupacion operacion)
{
    return [operacion](qint64 id, PeriodoReporte periodo, Usuario, Agrupar agrupar, Sede) {
        return operacion(id, agrupar.value_or(u"general"_s), periodo);
    };
}

using PorPeriodo = QCoro::Task<std::optional<ReporteData>> (*)(qint64, PeriodoReporte);
// For requests that know nothing of grouping; the definitions using it offer no agrupaciones, as a
// choice made there would be lost.
CargadorReporte soloPeriodo(PorPeriodo operacion)
{
    return [operacion](qint64 id, PeriodoReporte periodo, Usuario, Agrupar, Sede) { return operacion(id, periodo); };
}

} // namespace

// Kept apart from catalogo(), so delModo never filters it. It is the one definition that asks for
// a cashier, and its loader is the one that passes the user on.
ReporteDef caja()
{
    return {.titulo = u"Movimientos de caja"_s,
            .descripcion = u"Por fecha y cajero (compensa a cero)"_s,
            .icono = regularGlyph(0xED80),  // cash register
            .pidePeriodo = true,
            .pideCajero = true,
            .pideSede = true,
            .drill = TipoDrill::caja,
            .cargar = [](qint64 id, PeriodoReporte periodo, Usuario usuario, Agrupar, Sede sede) {
                return ReporteService::caja(id, periodo, usuario, sede);
            }};
}

QList<GrupoReportes> catalogo()
{
    // Has no seccion, so this card survives delModo in every mode.
    const ReporteDef ventas{
        .titulo = u"Ventas"_s,
        .descripcion = kDescripcionAgrupable,
        .icono = regularGlyph(0xE4AE),  // trend up
        .pidePeriodo = true,
        .pideSede = true,
        .agrupaciones = OpcionesAgrupar{{u"periodo"_s, u"Por día"_s},
                                        {u"producto"_s, u"Por ítem"_s},
                                        {u"rama"_s, u"Por rama (producto / servicio)"_s},
                                        {u"cliente"_s, u"Por cliente"_s},
                                        {u"metodo"_s, u"Por método de pago"_s},
                                        {u"vendedor"_s, u"Por vendedor"_s},
                                        {u"sede"_s, u"Por sede"_s},
                                        {u"general"_s, kGeneral}},
        .drill = TipoDrill::ventas,
        .cargar = [](qint64 id, PeriodoReporte periodo, Usuario, Agrupar agrupar, Sede sede) {
            // The fallback matches the first grouping offered above, so a caller that passes no
            // grouping gets the same report as a dialog left at its default. Keep the two in step
            // when reordering the options.
            return ReporteService::ventas(id, agrupar.value_or(u"periodo"_s), periodo, sede);
        }};

    const ReporteDef compras{
        .titulo = u"Compras"_s,
        .descripcion = kDescripcionAgrupable,
        .icono = regularGlyph(0xE41E),  // shopping cart
        .pidePeriodo = true,
        .pideSede = true,
        .agrupaciones = OpcionesAgrupar{{u"periodo"_s, u"Por día"_s},
                                        {u"proveedor"_s, u"Por proveedor"_s},
                                        {u"sede"_s, u"Por sede"_s},
                                        {u"general"_s, kGeneral}},
        .drill = TipoDrill::compras,
        .seccion = u"COMPRAS"_s,
        .cargar = [](qint64 id, PeriodoReporte periodo, Usuario, Agrupar agrupar, Sede sede) {
            // Falls back to the first option here as well.
            return ReporteService::compras(id, agrupar.value_or(u"periodo"_s), periodo, sede);
        }};

    // The inventory cards differ only in texts, icon and kind. They ask for a site but no period,
    // in line with their loader, and all hang on the section INVENTARIO.
    const auto deInventario = [](QString titulo, QString descripcion, Glyph icono, QString tipo) {
        return ReporteDef{.titulo = std::move(titulo),
                          .descripcion = std::move(descripcion),
                          .icono = icono,
                          .pideSede = true,
                          .seccion = u"INVENTARIO"_s,
                          .cargar = inventario(std::move(tipo))};
    };

    // A card's flags must agree with its loader: a filter offered here but ignored by the loader
    // would let the user choose something without effect. The order of groups and cards is the
    // order delModo preserves.
    return {
        {u"VENTAS"_s, {ventas}},
        {u"COMPRAS E INVENTARIO"_s,
         {compras,
          deInventario(u"Valorización de inventario"_s, u"Stock × costo = valor invertido"_s,
                       regularGlyph(0xE390) /* package */, u"valorizacion"_s),
          deInventario(u"Productos con bajo stock"_s, u"Existencias por agotarse"_s,
                       regularGlyph(0xE4E0) /* warning */, u"bajo_stock"_s),
          deInventario(u"Kardex de inventario"_s, u"Entradas y salidas por ajustes"_s,
                       regularGlyph(0xE098) /* arrows down-up */, u"kardex"_s)}},
        {u"CARTERA E IMPUESTOS"_s,
         {ReporteDef{.titulo = u"Cuentas por cobrar"_s,
                     .descripcion = u"Saldos pendientes de clientes"_s,
                     .icono = regularGlyph(0xEA8C),  // hand with coins
                     .cargar = cartera(u"cxc"_s)},
          ReporteDef{.titulo = u"Cuentas por pagar"_s,
                     .descripcion = u"Saldos pendientes a proveedores"_s,
                     .icono = regularGlyph(0xE68A),  // wallet
                     .seccion = u"CUENTAS_POR_PAGAR"_s,
                     .cargar = cartera(u"cxp"_s)},
          ReporteDef{.titulo = u"Resumen de IVA"_s,
                     .descripcion = u"IVA generado vs. descontable, e impuesto al consumo"_s,
                     .icono = regularGlyph(0xE3B6),  // percent
                     .pidePeriodo = true,
                     .cargar = soloPeriodo(&ReporteService::impuestos)},
          ReporteDef{.titulo = u"Retenciones"_s,
                     .descripcion = u"Retención en la fuente + ReteIVA + ReteICA, en un solo reporte"_s,
                     .icono = regularGlyph(0xE3EC),  // receipt
                     .pidePeriodo = true,
                     .agrupaciones = OpcionesAgrupar{{u"general"_s, u"Detalle (una fila por retención)"_s},
                                                     {u"tipo"_s, u"Por tipo (fuente / IVA / ICA)"_s},
                                                     {u"tercero"_s, u"Por tercero"_s}},
                     .cargar = agrupadoSinSede(&ReporteService::retenciones)},
          ReporteDef{.titulo = u"Documentos soporte"_s,
                     .descripcion = u"Arriendo, honorarios y servicios pagados a quien no factura"_s,
                     .icono = regularGlyph(0xE23A),  // file text
                     .pidePeriodo = true,
                     .agrupaciones = OpcionesAgrupar{{u"general"_s, u"General (todos los documentos)"_s},
                                                     {u"proveedor"_s, u"Por proveedor"_s},
                                                     {u"tipo"_s, u"Por tipo de gasto"_s}},
                     .cargar = agrupadoSinSede(&ReporteService::documentosSoporte)},
          ReporteDef{.titulo = u"Retenciones practicadas"_s,
                     .descripcion = u"Las que tu negocio les hizo a proveedores; por proveedor abre su certificado"_s,
                     .icono = regularGlyph(0xE40C),  // shield check
                     .pidePeriodo = true,
                     .agrupaciones = OpcionesAgrupar{{u"general"_s, u"General (una fila por documento)"_s},
                                                     {u"proveedor"_s, u"Por proveedor (toca uno para su certificado)"_s}},
                     .drill = TipoDrill::certificadoProveedor,
                     .cargar = agrupadoSinSede(&ReporteService::retencionesPracticadas)}}},
        {u"CONTABILIDAD"_s,
         {ReporteDef{.titulo = u"Libro auxiliar"_s,
                     .descripcion = u"Cada movimiento en Débito/Crédito por cuenta PUC, para tu contador"_s,
                     .icono = regularGlyph(0xE1DE),  // database
                     .pidePeriodo = true,
                     .cargar = soloPeriodo(&ReporteService::libroAuxiliar)},
          ReporteDef{.titulo = u"Comprobante de diario"_s,
                     .descripcion = u"Lo mismo, consolidado por día y cuenta — listo para importar"_s,
                     .icono = regularGlyph(0xEB22),  // file xls
                     .pidePeriodo = true,
                     .cargar = soloPeriodo(&ReporteService::comprobanteDiario)}}},
    };
}

// The catalogue is a fresh temporary that lives until the loop ends, so its definitions can be
// moved out instead of copied. If a mode lists neither COMPRAS nor INVENTARIO, all four cards of
// "COMPRAS E INVENTARIO" go and the group goes with them.
QList<GrupoReportes> delModo(const QString &modo)
{
    QList<GrupoReportes> grupos;
    for (GrupoReportes &grupo : catalogo()) {
        QList<ReporteDef> visibles;
        for (ReporteDef &def : grupo.reportes)
            if (!def.seccion || visiblePorModoNegocio(*def.seccion, modo))
                visibles << std::move(def);
        if (!visibles.isEmpty())
            grupos << GrupoReportes{grupo.nombre, std::move(visibles)};
    }
    return grupos;
}

std::optional<OpcionesAgrupar> opcionesAgrupar(const std::optional<OpcionesAgrupar> &opciones, bool multisede)
{
    // Absent options stay absent, which is different from an empty list, and a multi-site business
    // gets the list untouched.
    if (!opciones || multisede)
        return opciones;
    // The other options keep their order, so the default stays the first one: for sales still
    // "periodo".
    OpcionesAgrupar sinSede;
    for (const auto &opcion : *opciones)
        if (opcion.first != u"sede"_s)
            sinSede << opcion;
    return sinSede;
}

// Works in two steps: the drill and the grouping choose the key, then the row must supply a usable
// value under it. Both the key and the grouping are part of the exchange with the server, so they
// must not be translated or renamed.
std::optional<PedidoDetalle> pedidoDetalle(TipoDrill drill, const QString &agrupar, const Json &fila)
{
    // The day is the key for "periodo" and also for any grouping not named below, such as
    // "general" or "rama"; those rows open a detail only if they carry a "dia".
    QString clave = u"dia"_s;
    if (drill == TipoDrill::ventas) {
        // Grouping by item mixes products and services in one report, so each row says which id
        // applies. A row with tipo_item "servicio" and id_servicio 12 gives {"id_servicio", "12"};
        // any other tipo_item is read as a product.
        if (agrupar == u"producto"_s)
            clave = json::str(fila, "tipo_item") == u"servicio"_s ? u"id_servicio"_s : u"id_producto"_s;
        else if (agrupar == u"cliente"_s)
            clave = u"id_cliente"_s;
        else if (agrupar == u"metodo"_s)
            clave = u"metodo"_s;
        else if (agrupar == u"vendedor"_s)
            clave = u"id_usuario"_s;
        else if (agrupar == u"sede"_s)
            clave = u"id_sede"_s;
    } else if (drill == TipoDrill::compras) {
        if (agrupar == u"proveedor"_s)
            clave = u"id_proveedor"_s;
        else if (agrupar == u"sede"_s)
            clave = u"id_sede"_s;
    } else {
        // The cash and supplier-certificate drills, like a report without drill, get no key and
        // value from here.
        return std::nullopt;
    }
    const std::string k = json::toStd(clave);
    // The "id_" prefix selects the strict reading, so a new id key must keep that prefix to be
    // covered by it.
    if (clave.startsWith(u"id_"_s)) {
        const auto id = json::intId(fila, k);
        return id ? std::optional<PedidoDetalle>(PedidoDetalle{clave, QString::number(*id)}) : std::nullopt;
    }
    const Json *valor = json::find(fila, k);
    // Days and payment methods may be text or whole numbers; null, booleans, decimals, lists and
    // objects yield no detail.
    if (!valor || !(valor->is_string() || valor->is_number_integer()))
        return std::nullopt;
    return PedidoDetalle{clave, json::text(*valor)};
}

} // namespace catalogo_reportes
