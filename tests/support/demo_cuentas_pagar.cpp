/*
 * Keeps, in memory and by business, the bills owed to suppliers, and answers the requests that
 * list them, show their payments and pay them. install seeds one shared book from JSON and hands
 * it out in two ways: the routes own it, while the links given to other modules hold it weakly and
 * fall back to an empty answer once it is gone. A payment lowers the balance, is appended to the
 * account's own payments, may take cash from the register and is then told to the listeners. A
 * settled account stays in the book and only drops out of the open list, so its payments can still
 * be read.
 */
#include "demo_cuentas_pagar.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include "core/dinero.h"

#include <QtCore/QHash>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct LibroPagar {
    QHash<qint64, QList<Json>> cuentas;  // by business, each with its `pagos`
    qint64 siguiente = 8000;
    RespuestasPorClave respondidas;
    DemoEnlaces enlaces;
    QList<std::function<void(qint64, qint64, double)>> oyentes;

    // Searches the accounts of every business, so the caller has to compare *negocio with the
    // business it serves; on a miss *negocio is left as it was. The pointer leads into the list
    // itself and is good only until agregar next grows it.
    Json *cuenta(qint64 id, qint64 *negocio)
    {
        for (auto it = cuentas.begin(); it != cuentas.end(); ++it)
            for (Json &c : *it)
                if (json::integer(c, "id_cxp") == id) {
                    *negocio = it.key();
                    return &c;
                }
        return nullptr;
    }

    // An account that brings its own id keeps it, and siguiente does not move for it, so the
    // seeds' siguiente_id has to lie above the ids they use. An id of zero or none takes the next
    // number.
    qint64 agregar(qint64 negocio, Json c)
    {
        if (!json::integer(c, "id_cxp"))
            c["id_cxp"] = siguiente++;
        if (!c.contains("pagos"))
            c["pagos"] = Json::array();
        const qint64 id = json::integer(c, "id_cxp");
        cuentas[negocio].append(std::move(c));
        return id;
    }
};

// Soonest due first; those without a due date last.
QString claveVencimiento(const Json &c)
{
    // Dates are compared as text, and "9999" sorts after any four-digit year before it. Cutting to
    // ten characters drops the time, so two accounts due the same day tie and the stable sort
    // keeps them in book order.
    const QString v = json::str(c, "fecha_vencimiento");
    return v.isEmpty() ? u"9999"_s : v.left(10);
}

// What is still owed, soonest due first, as the list shows it (without the payments).
QList<Json> abiertas(LibroPagar &libro, qint64 negocio)
{
    QList<Json> lista;
    for (const Json &c : libro.cuentas[negocio])
        if (Dinero::de(c, "saldo_pendiente") > 0) {
            Json copia = c;
            copia.erase("pagos");
            lista.append(std::move(copia));
        }
    std::stable_sort(lista.begin(), lista.end(),
                     [](const Json &a, const Json &b) { return claveVencimiento(a) < claveVencimiento(b); });
    return lista;
}

ScriptedReply listarPorPagar(LibroPagar &libro, qint64 negocio)
{
    Json lista = Json::array();
    for (Json &c : abiertas(libro, negocio))
        lista.push_back(std::move(c));
    return ScriptedReply::json(200, lista);
}

ScriptedReply pagosDeCuenta(LibroPagar &libro, qint64 negocio, qint64 id)
{
    qint64 suyo = 0;
    const Json *c = libro.cuenta(id, &suyo);
    // Another business's account gets the same 404 as one that does not exist.
    if (!c || suyo != negocio)
        return ScriptedReply::json(404, Json{{"error", "La cuenta por pagar no existe"}});
    return ScriptedReply::json(200, c->value("pagos", Json::array()));
}

ScriptedReply pagarCuenta(LibroPagar &libro, qint64 negocio, const RecordedRequest &r)
{
    const Json body = r.json();
    qint64 suyo = 0;
    // A body that is not an object never reaches the lookup and ends in the same 404.
    Json *c = body.is_object() ? libro.cuenta(json::integer(body, "id_cxp"), &suyo) : nullptr;
    if (!c || suyo != negocio)
        return ScriptedReply::json(404, Json{{"success", false}, {"error", "La cuenta por pagar no existe"}});
    const Dinero monto = Dinero::de(body, "monto");
    const Dinero saldo = Dinero::de(*c, "saldo_pendiente");
    if (!(monto > 0))
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "El monto debe ser mayor que cero"}});
    // A small excess over the balance is let through; the clamp to zero further down absorbs it.
    if (monto - saldo > Dinero::milesimas(900))
        return ScriptedReply::json(400, Json{{"success", false}, {"error", "El monto supera el saldo pendiente"}});
    // A payment that names no method counts as cash, so it too can take money out of the register.
    const QString metodo = json::str(body, "metodo_pago", u"Efectivo"_s);
    const QString factura = json::str(*c, "numero_factura");
    // Cash goes out of the open register; without one it was paid from elsewhere.
    if (metodo.compare(u"Efectivo"_s, Qt::CaseInsensitive) == 0 && libro.enlaces.cajaAbierta
        && libro.enlaces.cajaAbierta(negocio) && libro.enlaces.salidaCaja)
        libro.enlaces.salidaCaja(negocio, monto.aReal(), u"Pago a proveedor, factura "_s + factura);
    // Owing 50000 and paying 20000 leaves 30000; a payment slightly above the balance leaves 0,
    // not a negative figure. The payment itself is recorded as it was sent.
    const Dinero nuevo = std::max(Dinero(), saldo - monto);
    (*c)["saldo_pendiente"] = nuevo.aJson();
    (*c)["pagos"].push_back(Json{{"monto", monto.aJson()},
                                 {"fecha_pago", demo_tiempo::momentoAhora()},
                                 {"metodo_pago", json::toStd(metodo)}});
    // Listeners run inside the request, after the balance and the payment are written, so they see
    // the account as it now stands. They must not add an account to this business: c is read again
    // for each listener, and growing the list could move it.
    for (const auto &oyente : libro.oyentes)
        oyente(negocio, json::integer(*c, "id_cxp"), nuevo.aReal());
    return ScriptedReply::json(200, Json{{"success", true},
                                         {"mensaje", json::toStd(u"Pago de "_s + factura + u" registrado"_s)},
                                         {"nuevo_saldo", nuevo.aJson()}});
}

} // namespace

bool DemoCuentasPorPagar::install(const DemoArea &area)
{
    const auto datos = area.datos(u"cuentas_por_pagar.json"_s);
    if (!datos || !datos->is_object())
        return area.fallo(u"cuentas_por_pagar.json is not a JSON object"_s);
    auto libro = std::make_shared<LibroPagar>();
    // This is a copy, so links filled in later are not seen here; those of the cash register must
    // already be set.
    libro->enlaces = area.enlaces;
    libro->siguiente = json::integer(*datos, "siguiente_id", 8000);
    // Seeds count days from today: the demo always has something overdue, due today and soon.
    const QDate hoy = demo_tiempo::hoy();
    const QDateTime ahora = demo_tiempo::ahora();
    const Json negocios = datos->value("negocios", Json::object());
    for (const auto &[clave, lista] : negocios.items())
        for (Json c : lista) {
            // A vence_en_dias of -3 becomes the day three days ago. The relative field is then
            // erased, so that no answer shows it.
            c["fecha_vencimiento"] = demo_tiempo::fecha(hoy.addDays(json::integer(c, "vence_en_dias")));
            c.erase("vence_en_dias");
            Json hechos = Json::array();
            for (Json p : c.value("pagos", Json::array())) {
                // The extra three hours keep a payment with hace_dias 0 in the past instead of at
                // this very moment.
                p["fecha_pago"] = demo_tiempo::momento(ahora.addDays(-json::integer(p, "hace_dias")).addSecs(-3 * 3600));
                p.erase("hace_dias");
                hechos.push_back(std::move(p));
            }
            c["pagos"] = std::move(hechos);
            libro->agregar(QString::fromStdString(clave).toLongLong(), std::move(c));
        }

    // The links do not keep the book alive; the routes do. Once it is gone, adding answers 0, the
    // queries answer empty lists and the changes do nothing.
    area.enlaces.agregarCuentaPorPagar = [debil = std::weak_ptr<LibroPagar>(libro)](qint64 negocio, Json cuenta) {
        const auto l = debil.lock();
        return l ? l->agregar(negocio, std::move(cuenta)) : qint64(0);
    };
    area.enlaces.cuentasPorPagarDe = [debil = std::weak_ptr<LibroPagar>(libro)](qint64 negocio) {
        const auto l = debil.lock();
        return l ? abiertas(*l, negocio) : QList<Json>();
    };
    // Settles the account without a payment: nothing is added to pagos, no cash moves and the
    // listeners are not called.
    area.enlaces.cerrarCuentaPorPagar = [debil = std::weak_ptr<LibroPagar>(libro)](qint64 negocio, qint64 id) {
        qint64 suyo = 0;
        const auto l = debil.lock();
        if (Json *c = l ? l->cuenta(id, &suyo) : nullptr; c && suyo == negocio)
            (*c)["saldo_pendiente"] = 0;
    };
    // Lowers the balance without recording a payment, and stops at zero. An amount that deReal
    // cannot turn into a Dinero counts as zero and leaves the balance alone.
    area.enlaces.rebajarCuentaPorPagar = [debil = std::weak_ptr<LibroPagar>(libro)](qint64 negocio, qint64 id,
                                                                                    double monto) {
        qint64 suyo = 0;
        const auto l = debil.lock();
        if (Json *c = l ? l->cuenta(id, &suyo) : nullptr; c && suyo == negocio)
            (*c)["saldo_pendiente"] =
                std::max(Dinero(), Dinero::de(*c, "saldo_pendiente") - Dinero::deReal(monto).value_or(Dinero())).aJson();
    };
    area.enlaces.pagosProveedoresDe = [debil = std::weak_ptr<LibroPagar>(libro)](qint64 negocio) {
        QList<Json> pagos;
        const auto l = debil.lock();
        for (const Json &c : l ? l->cuentas.value(negocio) : QList<Json>())
            for (Json p : c.value("pagos", Json::array())) {
                // Each payment is copied with its account's invoice, supplier and support
                // document, since outside the account nothing else ties it to them. Keys the
                // account lacks, or holds as null, are not added.
                for (const char *clave : {"numero_factura", "nombre_proveedor", "id_documento_soporte"})
                    if (c.contains(clave) && !c[clave].is_null())
                        p[clave] = c[clave];
                pagos << p;
            }
        return pagos;
    };
    area.enlaces.escucharPagosProveedor = [debil = std::weak_ptr<LibroPagar>(libro)](
                                               std::function<void(qint64, qint64, double)> oyente) {
        if (const auto l = debil.lock())
            l->oyentes.append(std::move(oyente));
    };

    area.ruta("GET", u"/api/compras/cxp/*"_s,
              [libro](const RecordedRequest &r) { return listarPorPagar(*libro, segmentoFinalDemo(r)); });
    // A payable is read and paid only by the business that owes it.
    const auto negocioDe = [usuarioDe = area.usuarioDe](const RecordedRequest &r) {
        // Without a user the business is 0, which matches no account unless one is filed under 0.
        const auto usuario = usuarioDe ? usuarioDe(r) : std::nullopt;
        return usuario ? json::integer(*usuario, "id_negocio") : qint64(0);
    };
    area.ruta("GET", u"/api/compras/cxp/pagos/*"_s, [libro, negocioDe](const RecordedRequest &r) {
        return pagosDeCuenta(*libro, negocioDe(r), segmentoFinalDemo(r));
    });
    area.ruta("POST", u"/api/compras/pagar"_s, [libro, negocioDe](const RecordedRequest &r) {
        // Run twice, a payment would lower the balance and take the cash twice, so all of it
        // happens inside unaVez.
        return libro->respondidas.unaVez(r, [&] { return pagarCuenta(*libro, negocioDe(r), r); });
    });
    return true;
}
