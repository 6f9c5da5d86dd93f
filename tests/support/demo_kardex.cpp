/*
 * Builds a business's stock ledger: the movements of each product and the balance they leave. The
 * movements are read afresh from the books on every call, while the opening balances are worked
 * out once, backwards from the stock at that moment, and kept in the shared Kardex. reporte and
 * historial call abrir first, so that new products get an opening, and then walk the movements
 * from oldest to newest. Stock and books have to change together, since a change in just one of
 * them makes the last balance differ from the real stock.
 */
#include "demo_kardex.h"

#include "demo_enlaces.h"
#include "demo_tiempo.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace demo_kardex {

namespace {

// One movement of a product's stock at one site.
struct MovimientoStock {
    // Held at Bogotá's offset, because inicioDelLibro takes the calendar day from it.
    QDateTime cuando;
    qint64 producto = 0;
    qint64 sede = 0;
    QString tipo;        // as the report names it: "Venta", "Compra"...
    QString referencia;  // the document: "FV-1181", "AJ-0003 · Conteo"
    // One of entrada and salida is 0 in each movement, so their difference is the signed change
    // and their sum is the quantity.
    double entrada = 0;
    double salida = 0;
    bool traslado = false;  // between two sites of the business: the product's stock stays
};

// A moment written with another offset is moved to Bogotá's, which can change its day: 03:00 UTC
// is 22:00 of the day before.
QDateTime momentoDe(const Json &registro)
{
    return QDateTime::fromString(json::str(registro, "fecha"), Qt::ISODate).toOffsetFromUtc(demo_tiempo::kOffsetBogota);
}

// Clears the binary residue, so a balance that comes to nothing is exactly 0, which is what
// reporte and historial compare with.
double redondeoKardex(double v)
{
    return std::round(v * 1e6) / 1e6;
}

} // namespace

class Kardex {
public:
    DemoEnlaces enlaces;
    QHash<qint64, qint64> principal;
    // The balance before the first movement the books hold: by business, product (and site).
    QHash<qint64, QHash<qint64, double>> apertura;
    // Keyed by business, then site, then product. Transfers count in these balances and not in
    // apertura.
    QHash<qint64, QHash<qint64, QHash<qint64, double>>> aperturaSede;

    // The business's movements in the books, oldest first.
    QList<MovimientoStock> movimientos(qint64 negocio) const
    {
        QList<MovimientoStock> out;
        const qint64 sedePrincipal = principal.value(negocio);
        // A link that was not set counts as an empty book.
        const auto lista = [&](const auto &enlace) { return enlace ? enlace(negocio) : QList<Json>(); };
        // Sales, purchases and returns to suppliers are all booked at the principal site. A sale's
        // line without tipo_item counts as a product, and lines of another type are skipped.
        for (const Json &v : lista(enlaces.ventasDe))
            for (const Json &l : v.value("detalles", Json::array()))
                if (json::str(l, "tipo_item", u"producto"_s) == u"producto"_s)
                    out << MovimientoStock{momentoDe(v), json::integer(l, "id_producto"), sedePrincipal, u"Venta"_s,
                                           json::str(v, "codigo_comercial"), 0, json::num(l, "cantidad")};
        for (const Json &c : lista(enlaces.comprasDe))
            for (const Json &l : c.value("detalles", Json::array()))
                out << MovimientoStock{momentoDe(c), json::integer(l, "id_producto"), sedePrincipal, u"Compra"_s,
                                       json::str(c, "codigo_comercial") + u" · "_s + json::str(c, "nombre_proveedor"),
                                       json::num(l, "cantidad_paquetes"), 0};
        for (const Json &d : lista(enlaces.devolucionesCompraDe)) {
            // A return that left the inventory alone must not show as an exit. Without the flag it
            // counts as one that reduced it.
            if (!json::flag(d, "reducir_inventario", true))
                continue;
            for (const Json &l : d.value("detalles", Json::array()))
                out << MovimientoStock{momentoDe(d), json::integer(l, "id_producto"), sedePrincipal,
                                       u"Devolución a proveedor"_s,
                                       json::str(d, "codigo_comercial") + u" · "_s + json::str(d, "nombre_proveedor"), 0,
                                       json::num(l, "cantidad")};
        }
        for (const Json &a : lista(enlaces.ajustesDe))
            for (const Json &l : a.value("lineas", Json::array())) {
                const bool entra = json::str(l, "tipo_movimiento") == u"ENTRADA"_s;
                const double cantidad = json::num(l, "cantidad");
                // An adjustment belongs to the site it names, and to the principal one if it names
                // none.
                out << MovimientoStock{momentoDe(a), json::integer(l, "id_producto"), json::integer(a, "id_sede", sedePrincipal),
                                       u"Ajuste"_s, json::str(a, "codigo_comercial") + u" · "_s + json::str(a, "motivo"),
                                       entra ? cantidad : 0, entra ? 0 : cantidad};
            }
        for (const Json &t : lista(enlaces.trasladosDe)) {
            const double cantidad = json::num(t, "cantidad");
            const QString referencia = json::str(t, "referencia");
            // One transfer becomes two movements of the same moment, an exit and an entry, so each
            // site's balance changes and the business's total doesn't.
            out << MovimientoStock{momentoDe(t), json::integer(t, "id_producto"), json::integer(t, "id_sede_origen"),
                                   u"Traslado"_s, referencia, 0, cantidad, true};
            out << MovimientoStock{momentoDe(t), json::integer(t, "id_producto"), json::integer(t, "id_sede_destino"),
                                   u"Traslado"_s, referencia, cantidad, 0, true};
        }
        // The books were added one after another, and a running balance needs them by date. The
        // sort is stable so that movements of the same moment keep the order above, with a
        // transfer's exit before its entry.
        std::stable_sort(out.begin(), out.end(),
                         [](const MovimientoStock &a, const MovimientoStock &b) { return a.cuando < b.cuando; });
        return out;
    }

    // The products' opening balances not worked out yet (a product created since), from their
    // stock now less what the books moved.
    void abrir(qint64 negocio, const QList<qint64> &sedes)
    {
        const QList<MovimientoStock> movs = movimientos(negocio);
        for (const Json &p : enlaces.productosDe ? enlaces.productosDe(negocio) : QList<Json>()) {
            const qint64 id = json::integer(p, "id_producto");
            // An opening already kept is left alone, so later changes show up as movements and not
            // as a different start.
            if (!apertura[negocio].contains(id)) {
                // Undoes the movements from the stock now: with 12 in stock, 10 bought and 3 sold,
                // the opening is 12 - 10 + 3 = 5. Transfers are left out because they don't change
                // the total.
                double saldo = json::num(p, "stock_actual");
                for (const MovimientoStock &m : movs)
                    if (m.producto == id && !m.traslado)
                        saldo -= m.entrada - m.salida;
                apertura[negocio][id] = redondeoKardex(saldo);
            }
            for (qint64 sede : sedes) {
                // Without the link a site's stock can't be known and no opening is stored; reporte
                // then starts that site from 0.
                if (aperturaSede[negocio][sede].contains(id) || !enlaces.stockEnSede)
                    continue;
                double saldo = enlaces.stockEnSede(negocio, sede, id);
                // Transfers do count here, since they change what one site holds.
                for (const MovimientoStock &m : movs)
                    if (m.producto == id && m.sede == sede)
                        saldo -= m.entrada - m.salida;
                aperturaSede[negocio][sede][id] = redondeoKardex(saldo);
            }
        }
    }
};

// Opens every business that has a principal site straight away, so the links to the books must be
// set before this call. A business missing from sedes gets just the openings of its totals.
std::shared_ptr<Kardex> crear(const DemoEnlaces &enlaces, const QHash<qint64, qint64> &principal,
                              const QHash<qint64, QList<qint64>> &sedes)
{
    auto k = std::make_shared<Kardex>();
    k->enlaces = enlaces;
    k->principal = principal;
    for (auto it = principal.cbegin(); it != principal.cend(); ++it)
        k->abrir(it.key(), sedes.value(it.key()));
    return k;
}

namespace {

Json columnaKardex(const char *clave, const char *etiqueta, const char *tipo)
{
    // The string_view makes this compare the text; == on two const char pointers would compare
    // addresses.
    const bool numero = std::string_view(tipo) == "numero";
    return Json{{"clave", clave}, {"etiqueta", etiqueta}, {"tipo", tipo}, {"alinear", numero ? "der" : "izq"}};
}

// Where the movements begin: the day before the business's first one.
QDateTime inicioDelLibro(const QList<MovimientoStock> &movs)
{
    // Takes the first movement as the earliest, so the list must come sorted from movimientos.
    // With no movements the book begins yesterday at 8:00.
    const QDate primero = movs.isEmpty() ? demo_tiempo::hoy() : movs.first().cuando.date();
    return demo_tiempo::enBogota(primero.addDays(-1), QTime(8, 0));
}

} // namespace

Json reporte(Kardex &kardex, qint64 negocio, std::optional<qint64> sede)
{
    // Also opens the site asked for, in case it wasn't among those given to crear.
    kardex.abrir(negocio, sede ? QList<qint64>{*sede} : QList<qint64>{});
    const QList<MovimientoStock> movs = kardex.movimientos(negocio);
    const std::string inicio = demo_tiempo::momento(inicioDelLibro(movs));
    Json filas = Json::array();
    for (const Json &p : kardex.enlaces.productosDe ? kardex.enlaces.productosDe(negocio) : QList<Json>()) {
        const qint64 id = json::integer(p, "id_producto");
        double saldo = sede ? kardex.aperturaSede[negocio][*sede].value(id) : kardex.apertura[negocio].value(id);
        Json propias = Json::array();
        // An opening of 0 gets no row, so a product with neither opening nor movements doesn't
        // appear in the report.
        if (saldo != 0)
            propias.push_back(Json{{"fecha", inicio}, {"producto", p.value("nombre", Json(""))}, {"id_producto", id},
                                   {"tipo", "Saldo inicial"}, {"referencia", ""}, {"entrada", 0}, {"salida", 0},
                                   {"saldo", saldo}});
        for (const MovimientoStock &m : movs) {
            // For one site its own movements count, transfers included. For the whole business
            // transfers are skipped, as their two halves would cancel out.
            if (m.producto != id || (sede ? m.sede != *sede : m.traslado))
                continue;
            // From an opening of 5, a purchase of 10 gives 15 and a sale of 3 gives 12, which is
            // the stock the opening was worked out from.
            saldo = redondeoKardex(saldo + m.entrada - m.salida);
            propias.push_back(Json{{"fecha", demo_tiempo::momento(m.cuando)}, {"producto", p.value("nombre", Json(""))},
                                   {"id_producto", id}, {"tipo", json::toStd(m.tipo)}, {"referencia", json::toStd(m.referencia)},
                                   {"entrada", m.entrada}, {"salida", m.salida}, {"saldo", saldo}});
        }
        // Rows stay grouped by product in the catalogue's order, oldest first within each.
        for (Json &f : propias)
            filas.push_back(std::move(f));
    }
    return Json{{"titulo", "Kardex de inventario"},
                {"subtitulo", "Entradas y salidas de cada producto, con su saldo"},
                {"columnas", Json::array({columnaKardex("fecha", "Fecha", "fecha"), columnaKardex("producto", "Producto", "texto"),
                                          columnaKardex("tipo", "Movimiento", "texto"),
                                          columnaKardex("referencia", "Documento", "texto"),
                                          columnaKardex("entrada", "Entrada", "numero"),
                                          columnaKardex("salida", "Salida", "numero"),
                                          columnaKardex("saldo", "Saldo", "numero")})},
                {"filas", filas},
                {"totales", Json::object()}};
}

// An unknown product gives nullopt, which the caller can tell from a known one without movements,
// whose list is empty. The history covers the whole business and not one site.
std::optional<Json> historial(Kardex &kardex, qint64 negocio, qint64 producto)
{
    const auto p = kardex.enlaces.producto ? kardex.enlaces.producto(negocio, producto) : std::nullopt;
    if (!p)
        return std::nullopt;
    kardex.abrir(negocio, {});
    const QList<MovimientoStock> movs = kardex.movimientos(negocio);
    // The product's present cost values every row, old ones included.
    const double costo = json::num(*p, "costo_unitario");
    const auto fecha = [](const QDateTime &cuando) { return cuando.toString(u"dd/MM/yyyy HH:mm"_s).toStdString(); };
    Json lista = Json::array();
    const double inicial = kardex.apertura[negocio].value(producto);
    if (inicial != 0)
        lista.push_back(Json{{"tipo", "INVENTARIO INICIAL"}, {"referencia", "Saldo de apertura"},
                             {"fecha", fecha(inicioDelLibro(movs))}, {"cantidad", std::abs(inicial)},
                             {"costo", std::round(std::abs(inicial) * costo)}, {"es_positivo", inicial > 0}});
    for (const MovimientoStock &m : movs) {
        // A transfer shows once, from the site it left.
        if (m.producto != producto || (m.traslado && m.entrada > 0))
            continue;
        const double cantidad = m.entrada + m.salida;
        // The half of a transfer kept here is an exit, yet it is marked positive and also neutro,
        // so it can be told from a real entry.
        lista.push_back(Json{{"tipo", json::toStd(m.tipo.toUpper())}, {"referencia", json::toStd(m.referencia)},
                             {"fecha", fecha(m.cuando)}, {"cantidad", cantidad}, {"costo", std::round(cantidad * costo)},
                             {"es_positivo", m.entrada > 0 || m.traslado}, {"neutro", m.traslado}});
    }
    // The list was built oldest first and is turned round here, which leaves the opening balance
    // last.
    Json recientes = Json::array();
    for (auto it = lista.rbegin(); it != lista.rend(); ++it)
        recientes.push_back(*it);
    return recientes;
}

} // namespace demo_kardex
