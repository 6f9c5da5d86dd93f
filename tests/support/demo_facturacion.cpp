/*
 * Serves the demo's e-invoicing settings, numbering ranges, ICA rates and accounting accounts from
 * one book held in memory, which `install` fills from facturacion.json. The route handlers share
 * that book, so a change made through one route shows in the next answer of another. Routes with
 * the business in their path resolve it through `negocioDeRuta`; creating a rate reads the
 * business from the body, and changing or deleting one finds the rate by id and then compares its
 * owner. Handlers that write validate first and store last, so a refused request leaves settings,
 * rates and accounts as they were. The account mapping also reaches the rest of the demo through
 * `area.enlaces`.
 */
#include "demo_facturacion.h"

#include "demo_area.h"
#include "demo_peticiones.h"

#include <QtCore/QHash>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the book keeps for one business. It is a plain value, so a handler can copy it, try changes
// on the copy and move it back only once they pass.
struct NegocioFe {
    Json config = Json::object();  // without secrets
    // Only the fact that a password or a client secret was given is kept, in these two flags;
    // their text never enters `config`, so the answers built from it cannot carry it.
    bool tienePassword = false;
    bool tieneSecreto = false;
    Json rangos = Json::array();
    Json rangosNomina = Json::array();
    // Ranges that exist at the provider but not yet here. Refreshing the catalogues moves them
    // into `rangos` and `rangosNomina` and empties these lists.
    Json porSincronizar = Json::array();
    Json porSincronizarNomina = Json::array();
    QList<Json> tarifas;
    Json cuentas = Json::object();  // what the business replaced of the standard mapping

    // Needs all four: an email and a client id that are more than spaces, read from `config`, and
    // the two flags. Activation, refreshing and the connection test all depend on it.
    bool credencialesCompletas() const
    {
        return !json::str(config, "fe_email").trimmed().isEmpty() && !json::str(config, "fe_client_id").trimmed().isEmpty()
            && tienePassword && tieneSecreto;
    }
    // Works on a copy so that the completeness flag is computed at each reading and not stored.
    // The settings route skips that key for the same reason when a client sends it back.
    Json configPublica() const
    {
        Json c = config;
        c["fe_credenciales_completas"] = credencialesCompletas();
        return c;
    }
};

// One counter of each kind serves all businesses, which matters for rates: they are looked up by
// id alone across the whole book, so an id repeated in two businesses would reach whichever is met
// first.
struct LibroFe {
    QHash<qint64, NegocioFe> negocios;
    QStringList conceptos;
    Json cuentasEstandar = Json::object();
    qint64 siguienteTarifa = 900;
    qint64 siguienteRango = 700;
    RespuestasPorClave respondidas;

    // Searches every business, since the routes that change or delete a rate carry only its id.
    // `indice` is written only on a match, so it may be used only when the result is not null. The
    // pointer goes into the hash and is good until the hash next changes.
    NegocioFe *tarifa(qint64 idTarifa, qsizetype *indice)
    {
        for (auto it = negocios.begin(); it != negocios.end(); ++it)
            for (qsizetype i = 0; i < it->tarifas.size(); ++i)
                if (json::integer(it->tarifas[i], "id_tarifa_ica") == idTarifa) {
                    *indice = i;
                    return &*it;
                }
        return nullptr;
    }
};

// `clave` is the field that carries the text, because the routes differ: settings and rates refuse
// under "error", while refreshing, testing and registering a resolution use "mensaje".
ScriptedReply rechazoFe(int status, const char *clave, const QString &texto)
{
    return ScriptedReply::json(status, Json{{clave, json::toStd(texto)}});
}

// The kinds the provider numbers: the words its catalogue writes, the payroll ones apart.
struct TipoDemoFe {
    // The word a request sends in `documento`.
    const char *clave;
    // The text written in a range's `document`. The duplicate check compares against it, so the
    // ranges in the data file must spell it the same way.
    const char *documento;
    // Chooses which of the business's two range lists the kind belongs to.
    bool nomina;
};
constexpr TipoDemoFe kTiposDemoFe[] = {
    {"factura", "Factura electrónica de Venta", false},
    {"documento_soporte", "Documento Soporte", false},
    {"nota_credito", "Nota Crédito", false},
    {"nota_debito", "Nota Débito", false},
    {"nota_ajuste_soporte", "Nota de Ajuste al Documento Soporte", false},
    {"nomina", "Nómina Electrónica", true},
    {"nota_ajuste_nomina", "Nota de ajuste de Nómina Electrónica", true},
};

// Whether a rate per thousand is one a municipal agreement can hold.
bool tarifaValida(const Json &body)
{
    // A missing rate and a rate sent as text are both refused; the value has to be a JSON number.
    const Json *t = json::find(body, "tarifa_por_mil");
    if (!t || !t->is_number())
        return false;
    const double v = t->get<double>();
    // Both ends are allowed: 2 and 13.8 pass, 1.9 and 14 do not.
    return v >= 2 && v <= 13.8;
}

} // namespace

// Returns false before registering any route when the data file cannot be had. Otherwise it loads
// the book first and then installs the routes and the accounts link over it.
bool DemoFacturacion::install(const DemoArea &area)
{
    const auto datos = area.datos(u"facturacion.json"_s);
    if (!datos)
        return false;
    // Shared because the handlers outlive this call: their captures keep the book alive after
    // `install` returns.
    auto libro = std::make_shared<LibroFe>();
    for (const Json &c : datos->value("conceptos", Json::array()))
        libro->conceptos << json::text(c);
    libro->cuentasEstandar = datos->value("cuentas_estandar", Json::object());
    // Businesses sit at the top level of the file beside "conceptos" and "cuentas_estandar", and
    // are told apart by their key: "12" converts to an id, while a word fails the conversion and
    // is skipped.
    for (const auto &[clave, d] : datos->items()) {
        bool esNegocio = false;
        const qint64 id = QString::fromStdString(clave).toLongLong(&esNegocio);
        if (!esNegocio)
            continue;
        NegocioFe n;
        n.config = d.value("config", Json::object());
        // The file has one mark for both secrets, so a business starts with the two or with
        // neither.
        n.tienePassword = n.tieneSecreto = json::isTrue(d, "credenciales_guardadas");
        n.rangos = d.value("rangos", Json::array());
        n.rangosNomina = d.value("rangos_nomina", Json::array());
        n.porSincronizar = d.value("por_sincronizar", Json::array());
        n.porSincronizarNomina = d.value("por_sincronizar_nomina", Json::array());
        // Taken by value because the owner's id is added to it. The change and delete routes
        // compare that `id_negocio` with the user's business, so a rate must not enter the list
        // without it.
        for (Json t : d.value("tarifas_ica", Json::array())) {
            t["id_negocio"] = id;
            n.tarifas.append(t);
        }
        n.cuentas = d.value("cuentas", Json::object());
        libro->negocios.insert(id, std::move(n));
    }

    // The business of a path ("/api/…/<id>/…" at `segmento` from the end), when the signed-in user
    // may act on it.
    const auto negocioDeRuta = [libro, area](const RecordedRequest &r, int segmento) -> NegocioFe * {
        // Counted from the end starting at 0: in "/api/facturacion-electronica/7/config" the id 7
        // is segment 1, under "catalogos/<name>" it is segment 2, and in "tarifas-ica/7" it is
        // segment 0.
        const qint64 id = segmentoFinalDemo(r, segmento);
        // A user whose business comes back as 0 is not held to one and may name any id; otherwise
        // the two ids must match.
        const qint64 propio = area.negocioDe(r);
        if (propio != 0 && propio != id)
            return nullptr;
        // A business the file does not mention gets an empty entry on its first request. Inserting
        // may move the other entries of the hash, so the pointer returned is for the current
        // request only and must not be kept.
        auto it = libro->negocios.find(id);
        if (it == libro->negocios.end())
            it = libro->negocios.insert(id, NegocioFe{});
        return &*it;
    };

    // ---- e-invoicing ----
    area.ruta("GET", u"/api/facturacion-electronica/*/config"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 1);
        return n ? ScriptedReply::json(200, n->configPublica()) : rechazoFe(403, "error", u"Negocio no válido"_s);
    });
    area.ruta("PUT", u"/api/facturacion-electronica/*/config"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoFe(403, "error", u"Negocio no válido"_s);
        const Json body = r.json();
        if (!body.is_object())
            return rechazoFe(400, "error", u"Configuración no válida"_s);
        // Changes go to a copy, since the checks below need the merged result and may still refuse
        // it. Keys absent from the body keep their stored value.
        NegocioFe nuevo = *n;
        for (const auto &[clave, valor] : body.items()) {
            // An empty password or secret leaves the flag as it was, so a form sent back with
            // those boxes blank does not lose the saved credentials. It also means this route
            // cannot clear them.
            if (clave == "fe_password")
                nuevo.tienePassword = nuevo.tienePassword || !json::text(valor).isEmpty();
            else if (clave == "fe_client_secret")
                nuevo.tieneSecreto = nuevo.tieneSecreto || !json::text(valor).isEmpty();
            else if (clave != "fe_credenciales_completas")
                nuevo.config[clave] = valor;
        }
        // Checked after the merge: a body without `fe_ambiente` passes when the stored one is
        // valid, but a business with no settings yet has to send it.
        const QString ambiente = json::str(nuevo.config, "fe_ambiente");
        if (ambiente != u"sandbox"_s && ambiente != u"produccion"_s)
            return rechazoFe(422, "error", u"El entorno debe ser pruebas o producción"_s);
        // Looking at the merged copy lets credentials and activation arrive in one request. It
        // also stops an active business from blanking its email: the copy is then incomplete and
        // gets a 422.
        if (json::isTrue(nuevo.config, "fe_activa") && !nuevo.credencialesCompletas())
            return rechazoFe(422, "error",
                             u"Para activar la facturación electrónica completa el correo, la contraseña, el ID de "
                             u"cliente y la clave secreta de tu cuenta Factus"_s);
        *n = std::move(nuevo);
        return ScriptedReply::json(200, Json{{"mensaje", "Configuración de facturación electrónica guardada"},
                                             {"config", n->configPublica()}});
    });
    area.ruta("GET", u"/api/facturacion-electronica/*/catalogos/*"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 2);
        if (!n)
            return rechazoFe(403, "error", u"Negocio no válido"_s);
        const QString nombre = r.path.section(u'/', -1);
        // A catalogue with any other name answers 200 with an empty list, not an error.
        const Json items = nombre == u"numbering_ranges"_s ? n->rangos
            : nombre == u"numbering_ranges_nomina"_s       ? n->rangosNomina
                                                            : Json::array();
        return ScriptedReply::json(200, Json{{"items", items}});
    });
    area.ruta("POST", u"/api/facturacion-electronica/*/sincronizar"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoFe(403, "mensaje", u"Negocio no válido"_s);
        // Missing credentials are a result of the operation and not a refused request: the status
        // stays 200 and `ok` is false.
        if (!n->credencialesCompletas())
            return ScriptedReply::json(200, Json{{"ok", false},
                                                 {"mensaje", "Guarda primero las credenciales de tu cuenta Factus"}});
        // What the account gained at the provider since the last refresh comes in now.
        const auto nuevos = n->porSincronizar.size() + n->porSincronizarNomina.size();
        for (Json &rango : n->porSincronizar)
            n->rangos.push_back(std::move(rango));
        for (Json &rango : n->porSincronizarNomina)
            n->rangosNomina.push_back(std::move(rango));
        // Moving the entries out left nulls in these lists, so without the reset the next refresh
        // would add those nulls as ranges and count them as new.
        n->porSincronizar = Json::array();
        n->porSincronizarNomina = Json::array();
        // Counted after the merge, so it includes the new ones. With 3 ranges, 1 for payroll and 2
        // waiting, the answer says 6 and 2 new; refreshing again says 6 without changes.
        const auto total = n->rangos.size() + n->rangosNomina.size();
        const QString texto = nuevos > 0 ? u"Catálogos sincronizados: %1 resoluciones, %2 nuevas"_s.arg(total).arg(nuevos)
                                         : u"Catálogos sincronizados: %1 resoluciones, sin cambios"_s.arg(total);
        return ScriptedReply::json(200, Json{{"ok", true},
                                             {"mensaje", json::toStd(texto)},
                                             {"resumen", {{"rangos", total}, {"nuevos", nuevos}}}},
                                   800);
    });
    area.ruta("POST", u"/api/facturacion-electronica/*/probar"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoFe(403, "mensaje", u"Negocio no válido"_s);
        // The test contacts nobody: it succeeds when the four credentials are present, whatever
        // their values.
        if (!n->credencialesCompletas())
            return ScriptedReply::json(200, Json{{"ok", false},
                                                 {"mensaje", "Faltan credenciales: Factus no aceptó la autenticación"}});
        const bool produccion = json::str(n->config, "fe_ambiente") == u"produccion"_s;
        return ScriptedReply::json(
            200, Json{{"ok", true},
                      {"mensaje", json::toStd(u"Conexión exitosa con Factus ("_s
                                              + (produccion ? u"producción"_s : u"pruebas"_s) + u") como "_s
                                              + json::str(n->config, "fe_email") + u'.')}},
            300);
    });
    area.ruta("POST", u"/api/facturacion-electronica/*/resoluciones"_s, [negocioDeRuta, libro](const RecordedRequest &r) {
        // The two routes that create records and hand out ids, this one and the new ICA rate, run
        // inside the same `respondidas`, checks included.
        return libro->respondidas.unaVez(r, [&] {
            NegocioFe *n = negocioDeRuta(r, 1);
            if (!n)
                return rechazoFe(403, "mensaje", u"Negocio no válido"_s);
            const Json body = r.json();
            const QString documento = json::str(body, "documento");
            const QString prefijo = json::str(body, "prefijo").trimmed();
            const TipoDemoFe *tipo = nullptr;
            for (const TipoDemoFe &t : kTiposDemoFe)
                if (documento == QLatin1String(t.clave))
                    tipo = &t;
            if (!tipo)
                return ScriptedReply::json(422, Json{{"ok", false}, {"mensaje", "Tipo de documento no válido"}});
            // Measured after trimming, so " AB " counts as 2 characters.
            if (prefijo.isEmpty() || prefijo.size() > 4)
                return ScriptedReply::json(422, Json{{"ok", false},
                                                     {"mensaje", "El prefijo debe tener entre 1 y 4 caracteres"}});
            bool ok = false;
            // The conversion must take the whole text: "12a" and an empty value fail it, and 0 is
            // stopped by the lower limit.
            const qint64 consecutivo = json::str(body, "consecutivo").toLongLong(&ok);
            if (!ok || consecutivo < 1)
                return ScriptedReply::json(422, Json{{"ok", false}, {"mensaje", "El consecutivo debe ser 1 o mayor"}});
            Json &lista = tipo->nomina ? n->rangosNomina : n->rangos;
            // A numbering is the pair of prefix and kind. "fe" clashes with "FE" for the same
            // kind, but an invoice and a credit note may share a prefix. Expired or inactive
            // ranges still count.
            for (const Json &rango : lista)
                if (json::str(rango, "prefix").compare(prefijo, Qt::CaseInsensitive) == 0
                    && json::str(rango, "document") == QString::fromUtf8(tipo->documento))
                    return ScriptedReply::json(409, Json{{"ok", false},
                                                         {"mensaje", json::toStd(u"Tu cuenta ya tiene una numeración de "_s
                                                                                 + QString::fromUtf8(tipo->documento).toLower()
                                                                                 + u" con el prefijo "_s + prefijo)}});
            // The range covers 100,000 numbers with both ends included: starting at 1 it ends at
            // 100000, starting at 501 at 100500. `current` begins at the first number.
            Json rango{{"id", libro->siguienteRango++},
                       {"document", tipo->documento},
                       {"prefix", json::toStd(prefijo)},
                       {"from", consecutivo},
                       {"to", consecutivo + 99999},
                       {"current", consecutivo},
                       {"is_active", true},
                       {"is_expired", false}};
            // The key is left out altogether when no resolution number was given.
            if (const QString res = json::str(body, "resolucion"); !res.isEmpty())
                rango["resolution_number"] = json::toStd(res);
            lista.push_back(rango);
            return ScriptedReply::json(201, Json{{"ok", true}, {"mensaje", "Resolución registrada en Factus"}, {"resolucion", rango}});
        });
    });

    // ---- ICA rates ----
    area.ruta("GET", u"/api/config/tarifas-ica/*"_s, [negocioDeRuta](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 0);
        if (!n)
            return rechazoFe(403, "error", u"Negocio no válido"_s);
        Json items = Json::array();
        for (const Json &t : std::as_const(n->tarifas))
            items.push_back(t);
        return ScriptedReply::json(200, Json{{"items", items}});
    });
    area.ruta("POST", u"/api/config/tarifas-ica"_s, [libro, area](const RecordedRequest &r) {
        return libro->respondidas.unaVez(r, [&] {
            Json t = r.json();
            // This path carries no business, so the body names it and is held to the same rule
            // `negocioDeRuta` applies.
            const qint64 negocio = json::integer(t, "id_negocio");
            const qint64 propio = area.negocioDe(r);
            if (!t.is_object() || (propio != 0 && propio != negocio))
                return rechazoFe(403, "error", u"Negocio no válido"_s);
            if (!json::intId(t, "municipality_id") || json::str(t, "codigo_actividad").trimmed().isEmpty())
                return rechazoFe(400, "error", u"Faltan el municipio o la actividad"_s);
            if (!tarifaValida(t))
                return rechazoFe(422, "error", u"La tarifa debe estar entre 2 y 13,8 por mil"_s);
            // Creates the entry if the business has none. It comes after the checks so that a body
            // refused by them adds nothing to the book.
            NegocioFe &n = libro->negocios[negocio];
            // One rate per activity and municipality in each business. Municipality ids are
            // compared as JSON values, so the number 5 and the text "5" would count as different.
            for (const Json &otra : std::as_const(n.tarifas))
                if (otra.value("municipality_id", Json()) == t["municipality_id"]
                    && json::str(otra, "codigo_actividad") == json::str(t, "codigo_actividad"))
                    return rechazoFe(409, "error", u"Ya hay una tarifa para esa actividad en ese municipio"_s);
            Json guardada{{"id_tarifa_ica", libro->siguienteTarifa++}};
            guardada.update(t);
            // Set after the body is merged in, so a new rate starts active whatever the body says.
            guardada["activa"] = true;
            n.tarifas.append(guardada);
            return ScriptedReply::json(201, Json{{"mensaje", "Tarifa creada"}, {"tarifa_ica", guardada}});
        });
    });
    area.ruta("PUT", u"/api/config/tarifas-ica/*"_s, [libro, area](const RecordedRequest &r) {
        qsizetype i = -1;
        NegocioFe *n = libro->tarifa(segmentoFinalDemo(r), &i);
        // `i` is read only once `n` is known not to be null. A rate of another business gets the
        // same 404 as one that does not exist.
        if (!n || (area.negocioDe(r) != 0 && json::integer(n->tarifas[i], "id_negocio") != area.negocioDe(r)))
            return rechazoFe(404, "error", u"La tarifa no existe"_s);
        const Json t = r.json();
        // The rate per thousand is required even when only another field changes, because a body
        // without it does not pass.
        if (!tarifaValida(t))
            return rechazoFe(422, "error", u"La tarifa debe estar entre 2 y 13,8 por mil"_s);
        // Only these four fields can change; the id, the owner and `activa` keep their values even
        // if the body names them.
        for (const char *clave : {"municipality_id", "codigo_actividad", "nombre_actividad", "tarifa_por_mil"})
            if (t.contains(clave))
                n->tarifas[i][clave] = t[clave];
        return ScriptedReply::json(200, Json{{"mensaje", "Tarifa actualizada"}, {"tarifa_ica", n->tarifas[i]}});
    });
    area.ruta("DELETE", u"/api/config/tarifas-ica/*"_s, [libro, area](const RecordedRequest &r) {
        qsizetype i = -1;
        NegocioFe *n = libro->tarifa(segmentoFinalDemo(r), &i);
        if (!n || (area.negocioDe(r) != 0 && json::integer(n->tarifas[i], "id_negocio") != area.negocioDe(r)))
            return rechazoFe(404, "error", u"La tarifa no existe"_s);
        n->tarifas.removeAt(i);
        return ScriptedReply::json(200, Json{{"mensaje", "Tarifa eliminada"}});
    });

    // ---- accounting accounts ----
    area.enlaces.cuentasContables = [debil = std::weak_ptr<LibroFe>(libro)](qint64 idNegocio) {
        // The link holds the book weakly, so it does not keep it alive by itself; once the book is
        // gone it answers an empty object.
        const auto l = debil.lock();
        if (!l)
            return Json::object();
        Json cuentas = l->cuentasEstandar;
        // `constFind` looks without adding an entry for an unknown business, which simply gets the
        // standard accounts. `update` replaces a concept's whole value: if the standard CAJA is
        // 1105 and the business set 110505, the result has the business's code and name, and the
        // other concepts stay standard.
        if (const auto it = l->negocios.constFind(idNegocio); it != l->negocios.cend())
            cuentas.update(it->cuentas);
        return cuentas;
    };
    area.ruta("GET", u"/api/contabilidad/*/cuentas"_s, [negocioDeRuta, libro](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoFe(403, "error", u"Negocio no válido"_s);
        // The same merge as the link above, so the settings screen and the other parts of the demo
        // see equal accounts. Only the business's replacements are stored; the standard mapping is
        // not touched.
        Json cuentas = libro->cuentasEstandar;
        cuentas.update(n->cuentas);
        Json conceptos = Json::array();
        for (const QString &c : std::as_const(libro->conceptos))
            conceptos.push_back(json::toStd(c));
        return ScriptedReply::json(200, Json{{"conceptos", conceptos}, {"cuentas", cuentas}});
    });
    area.ruta("PUT", u"/api/contabilidad/*/cuentas"_s, [negocioDeRuta, libro](const RecordedRequest &r) {
        NegocioFe *n = negocioDeRuta(r, 1);
        if (!n)
            return rechazoFe(403, "error", u"Negocio no válido"_s);
        const Json cuentas = r.json().value("cuentas", Json());
        if (!cuentas.is_object())
            return rechazoFe(400, "error", u"Faltan las cuentas"_s);
        // Edited as a copy because the loop can refuse halfway: one bad code among several leaves
        // all of them unsaved. Concepts the body does not name keep their account.
        Json nuevas = n->cuentas;
        for (const auto &[concepto, cuenta] : cuentas.items()) {
            const QString codigo = json::str(cuenta, "codigo").trimmed();
            // An empty code passes here because it has a meaning of its own below. Otherwise "110"
            // is too short, "11A5" has a letter, and "1105" is accepted.
            if (!codigo.isEmpty() && (codigo.size() < 4 || !std::all_of(codigo.begin(), codigo.end(), [](QChar c) {
                                          return c.isDigit();
                                      })))
                return rechazoFe(422, "mensaje",
                                 u"El código "_s + codigo + u" no es una cuenta del PUC: usa solo dígitos, de 4 en adelante"_s);
            // An empty code goes back to the standard account.
            if (codigo.isEmpty())
                nuevas.erase(concepto);
            else
                nuevas[concepto] = Json{{"codigo", json::toStd(codigo)}, {"nombre", cuenta.value("nombre", Json(""))}};
        }
        n->cuentas = std::move(nuevas);
        return ScriptedReply::json(200, Json{{"mensaje", "Cuentas contables guardadas"}});
    });
    return true;
}
