/*
 * Serves the two withholding-certificate routes of the demo from data other demo parts hold.
 * install loads businesses, suppliers and withholding concepts into one CertificadosDemo, which
 * both route handlers share and only read. A document's certificate is worked out from the amounts
 * stored on that sale or commercial document, while a supplier's is summed from the withholdings
 * that demo_practicadas::de returns. Both builders yield nothing when they find no withholding,
 * and the handlers turn that into a 404. The sales and document links have to be set before
 * install runs, because the struct keeps its own copy of them.
 */
#include "demo_certificados.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_practicadas.h"
#include "demo_tiempo.h"

#include <QtCore/QMap>
#include <QtCore/QUrlQuery>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct CertificadosDemo {
    DemoEnlaces enlaces;
    QMap<qint64, Json> negocios;     // id_negocio → its identity (negocio.json)
    QMap<qint64, Json> proveedores;  // id_proveedor → the supplier
    Json conceptos = Json::array();  // withholding concepts (retenciones.json)

    // The business as the withholding agent: its NIT and check digit apart.
    Json retenedor(qint64 idNegocio) const
    {
        const Json n = negocios.value(idNegocio, Json::object());
        const QString nit = json::str(n, "nit");
        const qsizetype guion = nit.lastIndexOf(u'-');
        // The split is at the last hyphen: "900123456-7" gives nit "900123456" and dv "7". A NIT
        // with no hyphen goes out whole, and the dv key is then left out rather than sent empty.
        Json r{{"nombre", n.value("nombre_negocio", Json())}, {"nit", json::toStd(guion < 0 ? nit : nit.left(guion))}};
        if (guion >= 0)
            r["dv"] = json::toStd(nit.mid(guion + 1));
        return r;
    }

    QString nombreConcepto(const QString &codigo) const
    {
        for (const Json &c : conceptos)
            if (json::str(c, "codigo") == codigo)
                return json::str(c, "nombre");
        // An unlisted code stands in for its own name, so the certificate still identifies the
        // concept.
        return codigo;
    }

    std::optional<Json> documento(qint64 idNegocio, const QString &tipo, qint64 id) const
    {
        // Only "venta" is looked up among the sales; every other type, known or not, is left to
        // the linked function to resolve.
        if (tipo != u"venta"_s)
            return enlaces.documentoComercial ? enlaces.documentoComercial(idNegocio, tipo, id) : std::nullopt;
        for (const Json &v : enlaces.ventasDe(idNegocio))
            if (json::integer(v, "id_venta", -1) == id)
                return v;
        return std::nullopt;
    }

    // What a document withheld, as the server's certificate of it; nothing when it withheld nothing.
    std::optional<Json> deDocumento(qint64 idNegocio, const QString &tipo, qint64 id) const
    {
        const auto doc = documento(idNegocio, tipo, id);
        if (!doc)
            return std::nullopt;
        const double subtotal = json::num(*doc, "subtotal");
        Json desglose = Json::array();
        Json totales = Json::object();
        double total = 0;
        // Keeps the breakdown, the totals by type and the grand total in step. Each type is added
        // at most once per document, so its total can be assigned here instead of accumulated.
        const auto agregar = [&](const char *clave, const Json &entrada) {
            desglose.push_back(entrada);
            totales[clave] = entrada["valor"];
            total += entrada["valor"].get<double>();
        };
        if (const double v = json::num(*doc, "valor_retencion"); v > 0)
            agregar("fuente", {{"tipo", "fuente"},
                               {"concepto", json::toStd(nombreConcepto(json::str(*doc, "concepto_retencion")))},
                               {"base", subtotal}, {"tarifa_pct", json::num(*doc, "tarifa_retencion")}, {"valor", v}});
        // The base here is the document's IVA, not its subtotal, and the rate is a constant rather
        // than a field of the document.
        if (const double v = json::num(*doc, "valor_reteiva"); v > 0)
            agregar("iva", {{"tipo", "iva"}, {"concepto", "IVA retenido"}, {"base", json::num(*doc, "iva")},
                            {"tarifa_pct", 15}, {"valor", v}});
        // The document gives no ICA rate here, so it is derived from the amount and rounded to
        // three decimals: 9660 on 1000000 is 0.00966, times 100000 is 966, over 1000 is 0.966
        // percent. A zero subtotal yields rate 0 and avoids the division.
        if (const double v = json::num(*doc, "valor_reteica"); v > 0)
            agregar("ica", {{"tipo", "ica"}, {"concepto", "Industria y comercio"}, {"base", subtotal},
                            {"tarifa_pct", subtotal > 0 ? std::round(v / subtotal * 100000) / 1000 : 0}, {"valor", v}});
        if (desglose.empty())
            return std::nullopt;
        // A document without a commercial code is numbered by its id, so id 12 becomes "CR-#12".
        const QString numero = json::str(*doc, "codigo_comercial", u"#"_s + QString::number(id));
        return Json{{"codigo", json::toStd(u"CR-"_s + numero)},
                    {"retenedor", retenedor(idNegocio)},
                    {"retenido", {{"nombre", doc->value("nombre_cliente", Json("CONSUMIDOR FINAL"))},
                                  {"identificacion", doc->value("identificacion_cliente", Json())}}},
                    {"desglose", desglose},
                    {"totales_por_tipo", totales},
                    {"total_retenido", total}};
    }

    // What the business withheld from a supplier between two days (either may be open): one
    // breakdown entry per type, concept and rate, with their bases and amounts summed.
    std::optional<Json> deProveedor(qint64 idNegocio, qint64 idProveedor, std::optional<QDate> desde,
                                    std::optional<QDate> hasta) const
    {
        Json desglose = Json::array();
        Json totales = Json::object();
        double total = 0;
        for (const demo_practicadas::Retencion &p : demo_practicadas::de(enlaces, idNegocio, conceptos)) {
            // The first ten characters are the day of an ISO timestamp, so the time of day cannot
            // push a withholding outside the period.
            const QDate dia = QDate::fromString(p.fecha.left(10), Qt::ISODate);
            // Both limits are inclusive, and a limit that is not set filters nothing.
            if (p.idProveedor != idProveedor || (desde && dia < *desde) || (hasta && dia > *hasta))
                continue;
            // Points into desglose, so it must be used before the push_back below, which may move
            // the entries.
            Json *igual = nullptr;
            // Rates are doubles and are matched with a tolerance instead of equality. Bases 100000
            // and 200000 of one type and concept at 2.5 end as a single entry with base 300000 and
            // the two amounts added, not recomputed.
            for (Json &e : desglose)
                if (json::str(e, "tipo") == p.tipo && json::str(e, "concepto") == p.concepto && std::abs(json::num(e, "tarifa_pct") - p.tarifa) < 1e-9)
                    igual = &e;
            if (igual) {
                (*igual)["base"] = (*igual)["base"].get<double>() + p.base;
                (*igual)["valor"] = (*igual)["valor"].get<double>() + p.valor;
            } else {
                desglose.push_back({{"tipo", json::toStd(p.tipo)}, {"concepto", json::toStd(p.concepto)}, {"base", p.base},
                                    {"tarifa_pct", p.tarifa}, {"valor", p.valor}});
            }
            const std::string tipo = json::toStd(p.tipo);
            // One type can span several concepts or rates, so its total accumulates across
            // entries, starting from 0.
            totales[tipo] = totales.value(tipo, 0.0) + p.valor;
            total += p.valor;
        }
        if (desglose.empty())
            return std::nullopt;
        const Json proveedor = proveedores.value(idProveedor, Json::object());
        // The code combines the supplier's id with the current year, not with the period asked
        // for.
        return Json{{"codigo", json::toStd(u"CRP-%1-%2"_s.arg(idProveedor).arg(demo_tiempo::hoy().year()))},
                    {"retenedor", retenedor(idNegocio)},
                    {"retenido", {{"nombre", proveedor.value("nombre_empresa", Json())},
                                  {"identificacion", proveedor.value("nit", Json())}}},
                    {"desglose", desglose},
                    {"totales_por_tipo", totales},
                    {"total_retenido", total}};
    }
};

std::optional<QDate> diaDe(const QUrlQuery &query, const QString &clave)
{
    const QDate d = QDate::fromString(query.queryItemValue(clave), Qt::ISODate);
    // A missing or malformed day becomes an open limit instead of an error.
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

ScriptedReply sinRetenciones()
{
    return ScriptedReply::json(404, Json{{"error", "No hay retenciones practicadas"}});
}

} // namespace

bool DemoCertificados::install(const DemoArea &area)
{
    const auto negocio = area.datos(u"negocio.json"_s);
    const auto proveedores = area.datos(u"proveedores.json"_s);
    const auto retenciones = area.datos(u"retenciones.json"_s);
    if (!negocio || !proveedores || !retenciones)
        return false;
    if (!area.enlaces.ventasDe || !area.enlaces.documentoComercial)
        return area.fallo(u"the demo certificates need the sales and the documents installed first"_s);

    // Shared ownership keeps the data alive in the route handlers after install returns.
    auto c = std::make_shared<CertificadosDemo>();
    c->enlaces = area.enlaces;
    c->conceptos = retenciones->value("conceptos", Json::array());
    for (const auto &[id, n] : negocio->items())
        c->negocios.insert(QString::fromStdString(id).toLongLong(), n.value("negocio", Json::object()));
    // Held in a variable because items() only refers to the object it walks; a temporary would be
    // gone before the loop ran.
    const Json proveedoresPorNegocio = proveedores->value("negocios", Json::object());
    // Suppliers of all the businesses share one map, so their ids must be unique across
    // businesses; a repeated id would replace the earlier supplier.
    for (const auto &[id, lista] : proveedoresPorNegocio.items())
        for (const Json &p : lista)
            c->proveedores.insert(json::integer(p, "id_proveedor"), p);

    area.ruta("GET", u"/api/reportes/retenciones/certificado/*/*"_s, [c, area](const RecordedRequest &r) {
        const QStringList partes = r.path.split(u'/');
        bool ok = false;
        // The path ends in type and id, as in ".../certificado/venta/12". An id that is not a
        // number gets the same 404 as a document with nothing withheld.
        const qint64 id = partes.last().toLongLong(&ok);
        const auto certificado = ok ? c->deDocumento(area.negocioDe(r), partes[partes.size() - 2], id) : std::nullopt;
        return certificado ? ScriptedReply::json(200, *certificado) : sinRetenciones();
    });
    area.ruta("GET", u"/api/reportes/retenciones-practicadas/certificado"_s, [c, area](const RecordedRequest &r) {
        const QUrlQuery query(QString::fromUtf8(r.rawQuery));
        const qint64 negocio = query.queryItemValue(u"id_negocio"_s).toLongLong();
        // The business named in the query must be the one the request belongs to; a missing
        // id_negocio parses as 0.
        if (negocio != area.negocioDe(r))
            return ScriptedReply::json(403, Json{{"error", "Sin acceso a este negocio"}});
        const auto certificado = c->deProveedor(negocio, query.queryItemValue(u"id_proveedor"_s).toLongLong(),
                                                diaDe(query, u"desde"_s), diaDe(query, u"hasta"_s));
        return certificado ? ScriptedReply::json(200, *certificado) : sinRetenciones();
    });
    return true;
}
