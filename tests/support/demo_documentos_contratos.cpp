// The demo's contracts: made at start with the generations of their last periods before today,
// and the routes of the contracts and of their generations (approving one makes its sale in the
// sales book).
#include "demo_documentos_estado.h"
#include "demo_tiempo.h"

#include <QtCore/QMap>

using namespace Qt::StringLiterals;

namespace demo_documentos {

namespace {

// The first cut-off date of a contract on or after `desde`, stepping by its periodicity.
QDate siguienteCorte(const Json &c, const QDate &desde)
{
    // Doubles as the list of known periodicities, each with its length in months; a value that is
    // not here falls back to 1 below and is treated as monthly.
    static const QMap<QString, int> meses{{u"mensual"_s, 1}, {u"bimestral"_s, 2}, {u"trimestral"_s, 3},
                                          {u"semestral"_s, 6}, {u"anual"_s, 12}};
    const int paso = meses.value(json::str(c, "periodicidad"), 1);
    const QDate inicio = fechaDe(c, "fecha_inicio");
    if (!inicio.isValid())
        return {};
    // Clamped to 1..31 so that the QDate built in the loop cannot get a day outside the calendar;
    // months shorter than this day are handled there.
    const int dia = int(qBound(qint64(1), json::integer(c, "dia_corte", 1), qint64(31)));
    // Counting from k = 1 means the start month never has a cut: a monthly contract from 3 March
    // with day 20 is first cut on 20 April, not 20 March. The bound only stops the search; past
    // 599 periods the result is an invalid date, which callers must test for.
    for (int k = 1; k < 600; ++k) {
        // Each month is counted from the start date, not from the previous cut, so a short month
        // does not shift the later ones. With day 31 from 31 January 2025, monthly cuts fall on 28
        // February, then 31 March.
        const QDate mes = inicio.addMonths(k * paso);
        const QDate corte(mes.year(), mes.month(), qMin(dia, mes.daysInMonth()));
        if (corte >= desde)
            return corte;
    }
    return {};
}

// Builds the record but adds it to no list; the caller does that. The contract must already have
// its customer and its total, because both are copied here and later edits to the contract do not
// reach them. `fin` is the last day included in the period, so the generation is stamped at 06:00
// on the day after it, which is the cut day.
Json generacion(Documentos &d, const Json &contrato, const QDate &inicio, const QDate &fin, const QString &estado)
{
    return Json{{"id_generacion", d.idGeneracion++}, {"id_contrato", contrato["id_contrato"]},
                {"codigo_contrato", contrato["codigo_comercial"]}, {"id_cliente", contrato["id_cliente"]},
                {"nombre_cliente", contrato["nombre_cliente"]}, {"estado", json::toStd(estado)},
                {"periodo_inicio", fechaIso(inicio)}, {"periodo_fin", fechaIso(fin)},
                {"fecha_generada", demo_tiempo::momento(demo_tiempo::enBogota(fin.addDays(1), QTime(6, 0)))},
                {"total_estimado", contrato["total"]}};
}

// The fields taken from a request body as they come, on creation and on the edit of a draft. The
// customer and the lines are left out because they go through ponerCliente and totalizar, and the
// state, code and next generation because the routes set those themselves.
const char *const kCamposContrato[] = {"id_sede", "periodicidad", "dia_corte", "fecha_inicio", "fecha_fin", "tipo_venta",
                                       "metodo_pago", "dias_credito", "facturar_electronicamente", "notas"};

// Shared by the contract and the generation lists. Without `estado` in the query every document is
// returned; a state that matches none gives an empty list with status 200, not an error.
ScriptedReply listaPorEstado(const QList<Json> &docs, const RecordedRequest &r, const char *orden)
{
    const QString estado = leerConsultaDemo(r.rawQuery).value(u"estado"_s);
    QList<Json> filas;
    for (const Json &doc : docs)
        if (estado.isEmpty() || json::str(doc, "estado") == estado)
            filas.append(doc);
    ordenar(filas, QString::fromLatin1(orden), false);
    Json items = Json::array();
    for (const Json &f : filas)
        items.push_back(f);
    return ScriptedReply::json(200, Json{{"items", items}});
}

} // namespace

// Contracts are built one by one, each with its customer, dates, lines and past generations before
// it joins the business. The order inside the loop matters: siguienteCorte reads the dates and
// periodicity, and generacion and vender read the totalled contract. Random draws also follow
// statement order, so a new one in the middle changes what the later ones receive.
void crearContratos(Documentos &d, NegocioDemo &n, Azar &azar, const Vendedor &aprobador)
{
    const QDate hoy = demo_tiempo::hoy();
    const int cuantos = int(json::integer(n.semilla["cantidades"], "contratos"));
    // This list and the next are both nine long and indexed by i, so state and periodicity form
    // fixed pairs: contract 4 is suspended and bimonthly, contract 6 ended and monthly. The
    // contract due for renewal relies on position 3 being active; reordering the states can leave
    // the demo without one.
    static const QStringList kEstados{u"activo"_s, u"activo"_s, u"borrador"_s, u"activo"_s, u"suspendido"_s,
                                      u"activo"_s, u"terminado"_s, u"borrador"_s, u"activo"_s};
    static const QStringList kPeriodos{u"mensual"_s, u"mensual"_s, u"trimestral"_s, u"mensual"_s, u"bimestral"_s,
                                       u"semestral"_s, u"mensual"_s, u"anual"_s, u"mensual"_s};
    for (int i = 0; i < cuantos; ++i) {
        const QString estado = kEstados[i % kEstados.size()];
        const QDate inicio = hoy.addMonths(-(3 + azar.entre(12))).addDays(-azar.entre(20));
        Json c{{"id_contrato", d.idContrato++},
               {"codigo_comercial", QStringLiteral("CTR-%1").arg(++n.codigoContrato, 4, 10, QLatin1Char('0')).toStdString()},
               {"estado", json::toStd(estado)}, {"periodicidad", json::toStd(kPeriodos[i % kPeriodos.size()])},
               {"dia_corte", 1 + azar.entre(28)}, {"fecha_inicio", diaConHora(inicio, QTime(0, 0))},
               {"id_sede", n.id}};
        Documentos::ponerCliente(n, c, clienteAlAzar(n, azar, 0));
        // One active contract ends within the month: the renewal notice has something to say.
        const bool porRenovar = estado == u"activo"_s && i == 3;
        // The chain stops at the first match, so the 40% draw happens only for contracts that are
        // neither up for renewal nor ended. Null means an open-ended contract.
        c["fecha_fin"] = porRenovar ? Json(diaConHora(hoy.addDays(12 + azar.entre(10)), QTime(0, 0)))
            : estado == u"terminado"_s ? Json(diaConHora(hoy.addDays(-20), QTime(0, 0)))
            : azar.probabilidad(40)    ? Json(diaConHora(inicio.addYears(2), QTime(0, 0)))
                                       : Json();
        // Drawn once and reused so that the sale type, payment method and credit days agree:
        // credit carries 30 days, a cash sale carries null.
        const bool credito = azar.probabilidad(30);
        c["tipo_venta"] = credito ? "Crédito" : "Contado";
        c["metodo_pago"] = credito ? "Crédito" : (azar.probabilidad(60) ? "Transferencia" : "Efectivo");
        c["dias_credito"] = credito ? Json(30) : Json();
        c["facturar_electronicamente"] = !azar.probabilidad(20);
        c["notas"] = azar.probabilidad(50) ? Json(json::toStd(textoAlAzar(n.semilla["notas"], azar))) : Json();
        d.totalizar(n.id, c, lineasAlAzar(n, azar));
        // A cut falling today counts as the next generation. The loop below stops before today, so
        // the same cut is not also made into a past period.
        if (estado == u"activo"_s)
            c["proxima_generacion"] = fechaIso(siguienteCorte(c, hoy));
        else if (estado == u"suspendido"_s)  // suspended long ago: its next generation lies in the past
            c["proxima_generacion"] = fechaIso(siguienteCorte(c, hoy.addMonths(-2)));
        else
            c["proxima_generacion"] = nullptr;

        if (estado != u"borrador"_s) {
            // The last periods before today: the latest waits for approval while the contract is
            // active, the earlier ones were approved or, now and then, discarded.
            QList<std::pair<QDate, QDate>> periodos;
            QDate desde = inicio;
            const QDate fin = fechaDe(c, "fecha_fin");
            // Whichever comes first, the contract's end or today. A contract that ended 20 days
            // ago gets no periods cut after that date.
            const QDate limite = fin.isValid() && fin < hoy ? fin : hoy;
            // Periods are contiguous: each runs from the previous cut to the day before the next
            // one. A monthly contract from 10 January with day 5 gives 10 January to 4 February,
            // then 5 February to 4 March. The stretch after the last cut is still open and is not
            // added. The search resumes one day after the cut because siguienteCorte accepts its
            // own start date; without that step it would return the same cut forever.
            for (QDate corte = siguienteCorte(c, inicio); corte.isValid() && corte < limite; corte = siguienteCorte(c, corte.addDays(1))) {
                periodos.append({desde, corte.addDays(-1)});
                desde = corte;
            }
            // Keeps the four latest, dropping from the front since the list is in date order. This
            // runs before any generation is built, so dropped periods use up no ids and make no
            // sales.
            while (periodos.size() > 4)
                periodos.removeFirst();
            for (int k = 0; k < periodos.size(); ++k) {
                const bool ultima = k == periodos.size() - 1;
                // Only an active contract leaves its latest period waiting. In suspended and ended
                // ones the last period is drawn like the earlier ones.
                QString estadoGen = ultima && estado == u"activo"_s ? u"pendiente"_s
                    : azar.probabilidad(15)                       ? u"descartada"_s
                                                                   : u"aprobada"_s;
                Json g = generacion(d, c, periodos[k].first, periodos[k].second, estadoGen);
                // An approved generation needs a real sale behind it, so when the sale is refused
                // it goes back to pending, whatever the contract's state. The sale is dated the
                // day after the cut; as cuts are before today, that date is today at the latest.
                if (estadoGen == u"aprobada"_s
                    && d.vender(n, g, c, c, aprobador.id, Json(), "aprobada", "",
                                demo_tiempo::enBogota(periodos[k].second.addDays(2), QTime(10, 0))).status != 201)
                    g["estado"] = "pendiente";
                if (estadoGen == u"descartada"_s)
                    g["motivo_descarte"] = json::toStd(textoAlAzar(n.semilla["motivos_descarte"], azar));
                // Reads the state from the record, not from estadoGen, because a refused sale may
                // just have turned it back to pending, and a pending generation has nobody who
                // resolved it.
                if (json::str(g, "estado") != u"pendiente"_s)
                    g["nombre_usuario_resolvio"] = json::toStd(aprobador.nombre);
                n.generaciones.push_back(g);
            }
        }
        n.contratos.push_back(c);
    }
}

// Each handler holds its own copy of the shared pointer, so the documents live as long as the
// routes do and all handlers work on the same state. Handlers that change a document look it up by
// id on every request and write to it in place.
void installContratos(const std::shared_ptr<Documentos> &d,
                      const Ruta &ruta)
{
    // Registered before the fixed paths under "/api/contratos/", which must win over "*".
    ruta("GET", u"/api/contratos/*"_s, [d](const RecordedRequest &r) {
        const Json *c = d->buscar(&NegocioDemo::contratos, "id_contrato", segmentoFinalDemo(r));
        return c ? ScriptedReply::json(200, *c) : rechazo(404, "Contrato no encontrado");
    });
    ruta("GET", u"/api/contratos"_s, [d](const RecordedRequest &r) {
        // No business for the request gives an empty list rather than an error; the other list
        // reads do the same.
        NegocioDemo *n = d->negocioDe(r);
        return listaPorEstado(n ? n->contratos : QList<Json>(), r, "id_contrato");
    });
    ruta("GET", u"/api/contratos/por_renovar"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = d->negocioDe(r);
        // Defaults to 30 when the parameter is missing. Text that is not a number becomes 0, which
        // leaves only the contracts ending today.
        const int dias = leerConsultaDemo(r.rawQuery).value(u"dias"_s, u"30"_s).toInt();
        const QDate hoy = demo_tiempo::hoy();
        Json items = Json::array();
        for (const Json &c : n ? n->contratos : QList<Json>()) {
            const QDate fin = fechaDe(c, "fecha_fin");
            // Both ends are included: with 30 days, a contract ending today or in exactly 30 days
            // is listed, one ending in 31 is not. Open-ended contracts drop out because their end
            // date is invalid.
            if (json::str(c, "estado") == u"activo"_s && fin.isValid() && fin >= hoy && hoy.daysTo(fin) <= dias)
                items.push_back(c);
        }
        return ScriptedReply::json(200, Json{{"items", items}});
    });
    ruta("POST", u"/api/contratos"_s, [d](const RecordedRequest &r) {
        // Creating takes an id and a code and appends to the list, so the whole handler runs
        // inside unaVez, as the approval does.
        return d->respondidas.unaVez(r, [&] {
            const Json body = r.json();
            NegocioDemo *n = d->negocioDelCuerpo(body);
            if (!n || !n->cliente(body.value("id_cliente", Json())))
                return rechazo(400, "El contrato necesita un cliente");
            if (!body.contains("productos") || body["productos"].empty())
                return rechazo(400, "El contrato debe tener al menos una línea");
            // Reached only after the checks, so a refused request uses up no number. The id
            // counter is shared by all businesses and holds the next id; the code counter belongs
            // to the business and holds the last one used, so 7 gives CTR-0008.
            Json c{{"id_contrato", d->idContrato++},
                   {"codigo_comercial", QStringLiteral("CTR-%1").arg(++n->codigoContrato, 4, 10, QLatin1Char('0')).toStdString()},
                   {"estado", "borrador"}, {"proxima_generacion", nullptr}};
            // A field missing from the body is stored as null, so every contract has all these
            // keys.
            for (const char *k : kCamposContrato)
                c[k] = body.value(k, Json());
            Documentos::ponerCliente(*n, c, body["id_cliente"]);
            d->totalizar(n->id, c, body["productos"]);
            n->contratos.push_back(c);
            return ScriptedReply::json(201, Json{{"mensaje", "Contrato creado"}, {"contrato", c}});
        });
    });
    ruta("PUT", u"/api/contratos/*"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = nullptr;
        // The last argument receives the business that owns the contract, which the customer and
        // the totals below need.
        Json *c = d->buscar(&NegocioDemo::contratos, "id_contrato", segmentoFinalDemo(r), &n);
        const Json body = r.json();
        if (!c)
            return rechazo(404, "Contrato no encontrado");
        if (!body.is_object())
            return rechazo(400, "Solicitud inválida");
        const QString estado = json::str(*c, "estado", u"borrador"_s);
        if (estado == u"terminado"_s)
            return rechazo(409, "El contrato está terminado y no se puede editar");
        // A draft is replaced, not merged: a field left out of the body becomes null and missing
        // lines are totalled as an empty list. Only the customer keeps its current value when
        // absent.
        if (estado == u"borrador"_s) {
            for (const char *k : kCamposContrato)
                (*c)[k] = body.value(k, Json());
            Documentos::ponerCliente(*n, *c, body.value("id_cliente", (*c)["id_cliente"]));
            d->totalizar(n->id, *c, body.value("productos", Json::array()));
        } else {
            // A running contract changes only its end and its notes.
            (*c)["fecha_fin"] = body.value("fecha_fin", Json());
            (*c)["notas"] = body.value("notas", Json());
        }
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Contrato actualizado"}, {"contrato", *c}});
    });
    ruta("DELETE", u"/api/contratos/*"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = nullptr;
        // Kept by value because the removal below compares ids while the list changes; `c` points
        // into that list and must not be used after it.
        const qint64 id = segmentoFinalDemo(r);
        const Json *c = d->buscar(&NegocioDemo::contratos, "id_contrato", id, &n);
        if (!c)
            return rechazo(404, "Contrato no encontrado");
        if (json::str(*c, "estado", u"borrador"_s) != u"borrador"_s)
            return rechazo(409, "Solo se eliminan contratos en borrador; termina el contrato en su lugar");
        n->contratos.removeIf([id](const Json &x) { return json::integer(x, "id_contrato") == id; });
        return ScriptedReply::json(200, Json{{"mensaje", "Contrato eliminado"}});
    });
    ruta("POST", u"/api/contratos/*/estado"_s, [d](const RecordedRequest &r) {
        // The path ends in the action, so the id is one segment before the last:
        // /api/contratos/12/estado refers to contract 12.
        Json *c = d->buscar(&NegocioDemo::contratos, "id_contrato", segmentoFinalDemo(r, 1));
        if (!c)
            return rechazo(404, "Contrato no encontrado");
        const QString actual = json::str(*c, "estado", u"borrador"_s);
        const QString destino = json::str(r.json(), "estado");
        // An ended contract has no entry, so every change from it is refused. So is moving to the
        // state it already has, ending a draft, or going back to draft.
        static const QMap<QString, QStringList> kPermitidos{{u"borrador"_s, {u"activo"_s}},
                                                             {u"activo"_s, {u"suspendido"_s, u"terminado"_s}},
                                                             {u"suspendido"_s, {u"activo"_s, u"terminado"_s}}};
        if (!kPermitidos.value(actual).contains(destino))
            return rechazo(409, json::toStd(u"El contrato no puede pasar de "_s + actual + u" a "_s + destino));
        (*c)["estado"] = json::toStd(destino);
        // Counted again from today, so a contract resumed after a suspension moves on to its next
        // cut and the ones that passed meanwhile create nothing here. Suspending leaves the old
        // date in place.
        if (destino == u"activo"_s)
            (*c)["proxima_generacion"] = fechaIso(siguienteCorte(*c, demo_tiempo::hoy()));
        if (destino == u"terminado"_s)
            (*c)["proxima_generacion"] = nullptr;
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Estado del contrato actualizado"}, {"contrato", *c}});
    });

    ruta("GET", u"/api/contratos/generaciones"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = d->negocioDe(r);
        return listaPorEstado(n ? n->generaciones : QList<Json>(), r, "fecha_generada");
    });
    ruta("POST", u"/api/contratos/generaciones/*/previsualizar"_s, [d](const RecordedRequest &r) {
        NegocioDemo *n = nullptr;
        const Json *g = d->buscar(&NegocioDemo::generaciones, "id_generacion", segmentoFinalDemo(r, 1), &n);
        // A generation holds no lines of its own, so the preview is worked out from the contract
        // as it is now. A missing generation skips this lookup, and either one missing ends in the
        // same 404.
        const Json *c = g ? d->buscar(&NegocioDemo::contratos, "id_contrato", json::integer(*g, "id_contrato")) : nullptr;
        if (!c)
            return rechazo(404, "Generación no encontrada");
        // Asked without a concept, the preview proposes the default of the contract's first
        // service that has one, as the service does.
        const Json cuerpo = r.json();
        // Tests for the key, not its value: an explicit null is passed on as null, and only a body
        // without the key gets the suggestion.
        const Json concepto = cuerpo.is_object() && cuerpo.contains("concepto_retencion") ? cuerpo["concepto_retencion"]
                                                                                         : d->conceptoSugerido(n->id, *c);
        return ScriptedReply::json(200, d->previsualizacion(*c, concepto));
    });
    ruta("POST", u"/api/contratos/generaciones/*/aprobar"_s, [d](const RecordedRequest &r) {
        return d->respondidas.unaVez(r, [&] {
            NegocioDemo *n = nullptr;
            Json *g = d->buscar(&NegocioDemo::generaciones, "id_generacion", segmentoFinalDemo(r, 1), &n);
            const Json *c = g ? d->buscar(&NegocioDemo::contratos, "id_contrato", json::integer(*g, "id_contrato")) : nullptr;
            if (!c)
                return rechazo(404, "Generación no encontrada");
            // Checked before the general state test so that approving twice is answered with the
            // sale already made instead of the message for discarded ones.
            if (json::str(*g, "estado") == u"aprobada"_s)
                return Documentos::yaVendido(*g, "Este período ya se facturó");
            if (json::str(*g, "estado") != u"pendiente"_s)
                return rechazo(409, "La generación ya fue descartada");
            // The sale is made from the contract's current content, not from the generation's
            // estimated total. The new state and the message are handed to vender; this handler
            // adds only who resolved it, and only on a 201, so a refused sale names nobody.
            ScriptedReply reply = d->vender(*n, *g, *c, *c, d->idUsuario(r), r.json().value("concepto_retencion", Json()),
                                            "aprobada", "Generación aprobada");
            if (reply.status == 201)
                (*g)["nombre_usuario_resolvio"] = json::toStd(d->nombreUsuario(r));
            return reply;
        });
    });
    ruta("POST", u"/api/contratos/generaciones/*/descartar"_s, [d](const RecordedRequest &r) {
        Json *g = d->buscar(&NegocioDemo::generaciones, "id_generacion", segmentoFinalDemo(r, 1));
        if (!g)
            return rechazo(404, "Generación no encontrada");
        // An approved generation already has its sale, so only a pending one can be discarded.
        // This comes before the reason is checked: a resolved generation gets 409 even when the
        // reason is missing.
        if (json::str(*g, "estado") != u"pendiente"_s)
            return rechazo(409, "Solo se descartan generaciones pendientes");
        // Trimmed first, so a reason made only of spaces counts as missing and is refused with 422
        // before anything is written.
        const QString motivo = json::str(r.json(), "motivo").trimmed();
        if (motivo.isEmpty())
            return rechazo(422, "Indica el motivo del descarte");
        (*g)["estado"] = "descartada";
        (*g)["motivo_descarte"] = json::toStd(motivo);
        (*g)["nombre_usuario_resolvio"] = json::toStd(d->nombreUsuario(r));
        return ScriptedReply::json(200, Json{{"success", true}, {"mensaje", "Generación descartada"}});
    });
}

} // namespace demo_documentos
