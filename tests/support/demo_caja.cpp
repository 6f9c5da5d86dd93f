/*
 * Keeps the cash registers of the demo's businesses in memory and answers the /api/caja routes
 * from them. One shared Cajas object is captured by the routes and by the links given to other
 * areas, so cash posted by a sale shows up in the same session that a close or a report reads. An
 * open session is held twice, as the JSON the routes answer with and as a Sesion record, and both
 * have to change together. Closing moves the record to the closed list, from which reports are
 * worked out on request. Installation loads accounts and sites before it adds routes, because new
 * sessions copy names from them.
 */
#include "demo_caja.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QHash>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Shifts the offset and keeps the instant, so that date() on the result gives the day in Bogotá.
// At five hours behind UTC, 03:00Z on the 2nd becomes 22:00 on the 1st.
QDateTime enBogota(const QDateTime &cuando)
{
    return cuando.toOffsetFromUtc(demo_tiempo::kOffsetBogota);
}

// A text with its own offset keeps its instant; one without an offset is first read in the
// machine's local time, as Qt does for ISO dates.
QDateTime leerMomento(const Json &valor)
{
    return enBogota(QDateTime::fromString(json::text(valor), Qt::ISODate));
}

// A session of the register as the demo keeps it: who opened it at which site, its base and its
// movements ({fecha, origen, concepto, entrada, salida}, in the order they happened); a closed one
// also what was counted. A session of the days before the demo started is made of the cash that
// moved then: it opened a while before its first movement and closed a while after the last.
struct Sesion {
    // Comes from caja.json for the session a business starts with, and from Cajas::siguienteId for
    // the others.
    qint64 id = 0;
    qint64 idNegocio = 0;
    qint64 idUsuario = 0;
    QString cajero;
    qint64 idSede = 0;
    double base = 0;
    QList<Json> movimientos;
    // Empty in sessions of the past, for which abrio() works out a time from the first movement.
    std::optional<QDateTime> apertura;
    // Empty while the session is open and also in those of the past; cerro() tells the two apart
    // by `pasada`.
    std::optional<QDateTime> cierre;
    // Set only by the close route. A session of the past leaves it empty and has its count derived
    // from diferenciaPasada.
    std::optional<double> contado;
    double diferenciaPasada = 0;  // what a session of the past was counted over (or under) what was expected
    // Set for sessions built from earlier cash. It makes cerro() derive a closing time and fila()
    // report a count although neither is stored.
    bool pasada = false;

    double entradas() const
    {
        double t = 0;
        for (const Json &m : movimientos)
            t += json::num(m, "entrada");
        return t;
    }
    double salidas() const
    {
        double t = 0;
        for (const Json &m : movimientos)
            t += json::num(m, "salida");
        return t;
    }
    // With a base of 100000, 50000 in and 20000 out, the drawer should hold 130000.
    double esperado() const { return base + entradas() - salidas(); }

    // Without a stored opening there must be at least one movement to reckon from. A first
    // movement at 09:10 gives 08:40; one at 00:10 gives 00:00, since going back to 23:40 would put
    // the session on the day before and Cajas::pasada() finds sessions by this date.
    QDateTime abrio() const
    {
        if (apertura)
            return *apertura;
        const QDateTime primero = leerMomento(movimientos.value(0).value("fecha", Json()));
        const QDateTime inicioDia = demo_tiempo::enBogota(primero.date(), QTime(0, 0));
        return std::max(primero.addSecs(-30 * 60), inicioDia);
    }

    std::optional<QDateTime> cerro() const
    {
        if (cierre || !pasada)
            return cierre;
        // The rest concerns sessions of the past only, which need a movement here just as in
        // abrio().
        const QDateTime ultimo = leerMomento(movimientos.value(movimientos.size() - 1).value("fecha", Json()));
        const QDateTime ahora = demo_tiempo::ahora();
        // A session whose last movement is from today must not close in the future, so it takes
        // five minutes or half of the time elapsed, whichever is less. A last movement at 10:00
        // closes at 10:02 if it is now 10:04, and at 10:05 if it is noon.
        if (ultimo.date() == ahora.date())
            return ultimo.addSecs(std::min<qint64>(5 * 60, ultimo.secsTo(ahora) / 2));
        // Capped so that the close stays on the same day: a last movement at 23:30 closes at 23:59
        // instead of 00:15.
        return std::min(ultimo.addSecs(45 * 60), demo_tiempo::enBogota(ultimo.date(), QTime(23, 59)));
    }

    // Its movements with the balance after each, oldest first.
    Json filas() const
    {
        // Sorts a copy, since past cash is appended in the order other areas report it. The stable
        // sort keeps movements of the same moment in the order they were added.
        QList<Json> orden = movimientos;
        std::stable_sort(orden.begin(), orden.end(),
                         [](const Json &a, const Json &b) { return leerMomento(a["fecha"]) < leerMomento(b["fecha"]); });
        Json out = Json::array();
        double saldo = base;
        // Each row is taken by value so that `saldo` goes into the report and not into the record.
        // From a base of 100000, 30000 in and then 5000 out give balances of 130000 and 125000;
        // the last one equals esperado().
        for (Json m : orden) {
            saldo += json::num(m, "entrada") - json::num(m, "salida");
            m["saldo"] = saldo;
            out.push_back(m);
        }
        return out;
    }
};

// The register of one business of the demo.
struct CajaNegocio {
    // Present exactly when `actual` is: both are set on opening and reset on closing, and code
    // that finds this one dereferences the other unchecked.
    std::optional<Json> abierta;  // the open session as the register's answers give it
    // While this holds a month, opening a register is refused; the monthly closing clears it.
    std::optional<Json> mesPendiente;
    std::optional<Sesion> actual;  // the open session's record
    QList<Sesion> cerradas;        // in the order they were made
};

// Cash into or out of the open register: its totals and a row of its detail.
void moverCaja(CajaNegocio &negocio, const QString &origen, const QString &concepto, double entrada, double salida)
{
    // Callers must have checked that the register is open, because neither optional is tested
    // here.
    Json &abierta = *negocio.abierta;
    abierta["total_entradas"] = json::num(abierta, "total_entradas") + entrada;
    abierta["total_salidas"] = json::num(abierta, "total_salidas") + salida;
    abierta["saldo_esperado_actual"] = json::num(abierta, "saldo_esperado_actual") + entrada - salida;
    // The same amounts go into the record, from which reports recompute their totals instead of
    // reading the ones updated above.
    negocio.actual->movimientos.append(Json{{"fecha", demo_tiempo::momentoAhora()},
                                            {"origen", json::toStd(origen)},
                                            {"concepto", json::toStd(concepto)},
                                            {"entrada", entrada},
                                            {"salida", salida}});
}

// The state behind the routes and links. Businesses are added by de() on first use, while the
// account and site tables are filled once during installation.
struct Cajas {
    Json inicial = Json::object();  // caja.json: every business starts from it
    QHash<qint64, CajaNegocio> negocios;
    double baseSugerida = 0;
    // Sent with the suggested base only when caja.json gives it as text.
    std::optional<std::string> origen;
    // Shared by sessions opened through the route and those built for past cash, across the
    // businesses.
    qint64 siguienteId = 41;
    RespuestasPorClave respondidas;
    QHash<qint64, QString> usuarios;       // id_usuario → full name
    QHash<qint64, qint64> administrador;   // business → its first account
    QHash<qint64, QHash<qint64, QString>> sedes;  // business → id_sede → name
    // A business with no site flagged as main has no entry, and lookups then give 0.
    QHash<qint64, qint64> principal;       // business → its main site

    // Creates the business on first request, with the open session and pending month of caja.json
    // if it has them. The reference points into the hash, so don't keep it across a call that may
    // add another business.
    CajaNegocio &de(qint64 idNegocio)
    {
        auto it = negocios.find(idNegocio);
        if (it == negocios.end()) {
            CajaNegocio nuevo;
            // A missing or null "abierta" starts the business with its register closed.
            if (const Json *v = json::find(inicial, "abierta"); v && v->is_object()) {
                nuevo.abierta = *v;
                Sesion registro;
                registro.id = json::integer(*v, "id_caja_sesion");
                registro.idNegocio = idNegocio;
                registro.idUsuario = administrador.value(idNegocio);
                registro.cajero = usuarios.value(registro.idUsuario);
                // Falls back on the main site when the starting session names none.
                registro.idSede = json::integer(*v, "id_sede", principal.value(idNegocio));
                registro.base = json::num(*v, "base_inicial");
                registro.apertura = leerMomento(v->value("fecha_apertura", Json()));
                nuevo.actual = registro;
            }
            if (const Json *v = json::find(inicial, "mes_pendiente"); v && v->is_object())
                nuevo.mesPendiente = *v;
            it = negocios.insert(idNegocio, nuevo);
        }
        return *it;
    }

    // The business whose open register is this cash session.
    CajaNegocio *conSesion(const QString &idSesion)
    {
        // The id is compared as text because callers pass the path segment as it came. Only
        // businesses that de() has already created are searched, and the pointer is good until the
        // hash changes.
        for (auto &n : negocios)
            if (n.abierta && json::str(*n.abierta, "id_caja_sesion") == idSesion)
                return &n;
        return nullptr;
    }

    // Searches the closed sessions of all businesses, those of the past included. The pointer goes
    // into a list, so use it before anything is appended there.
    const Sesion *cerrada(qint64 id) const
    {
        for (const auto &n : negocios)
            for (const Sesion &s : n.cerradas)
                if (s.id == id)
                    return &s;
        return nullptr;
    }

    // A session as the cash report lists it.
    Json fila(const Sesion &s) const
    {
        // Worked out once here because sessions of the past derive these times on each call.
        const QDateTime abrio = s.abrio();
        const auto cerro = s.cerro();
        const double esperado = s.esperado();
        // The count: what was counted at the close, what a session of the past came to; none yet
        // for the open one.
        const bool arqueada = s.contado.has_value() || s.pasada;
        // A past session expecting 130000 with a difference of -1500 reports 128500 counted. For
        // the open one this value is computed but sent as null.
        const double contado = s.contado.value_or(esperado + s.diferenciaPasada);
        // detalleSesion() and previaCierreMensual() read these keys back, so renaming one means
        // changing them too.
        return Json{{"id_caja_sesion", s.id},
                    {"dia", demo_tiempo::fecha(abrio.date())},
                    {"apertura", demo_tiempo::momento(abrio)},
                    {"cierre", cerro ? Json(demo_tiempo::momento(*cerro)) : Json()},
                    {"cajero", json::toStd(s.cajero)},
                    {"id_usuario", s.idUsuario},
                    {"sede", json::toStd(sedes.value(s.idNegocio).value(s.idSede))},
                    {"id_sede", s.idSede},
                    {"base", s.base},
                    {"entradas", s.entradas()},
                    {"salidas", s.salidas()},
                    {"esperado", esperado},
                    {"contado", arqueada ? Json(contado) : Json()},
                    {"diferencia", arqueada ? Json(contado - esperado) : Json()},
                    {"movimientos", s.filas()}};
    }

    QList<Json> sesiones(qint64 idNegocio)
    {
        CajaNegocio &n = de(idNegocio);
        QList<Json> filas;
        for (const Sesion &s : n.cerradas)
            filas << fila(s);
        // Past sessions are created in whatever order their cash arrives, hence the sort. It
        // compares the texts from demo_tiempo::momento, so it relies on that format sorting like
        // time.
        std::stable_sort(filas.begin(), filas.end(),
                         [](const Json &a, const Json &b) { return json::str(a, "apertura") < json::str(b, "apertura"); });
        // Added after sorting, so the open session comes last whatever its opening time.
        if (n.actual)
            filas << fila(*n.actual);
        return filas;
    }

    // The closed session of the past that cash of that day and cashier went into.
    Sesion &pasada(qint64 idNegocio, const QDate &dia, qint64 idUsuario)
    {
        CajaNegocio &n = de(idNegocio);
        // User 0 means the cashier is unknown and takes the first session of that day, whoever's
        // it is.
        for (Sesion &s : n.cerradas)
            if (s.pasada && s.abrio().date() == dia && (s.idUsuario == idUsuario || idUsuario == 0))
                return s;
        // Starts without movements although abrio() needs one, so the caller must append one
        // before anything else looks at the session; the cajaPasada link does so at once.
        Sesion s;
        s.id = siguienteId++;
        s.idNegocio = idNegocio;
        s.idUsuario = idUsuario ? idUsuario : administrador.value(idNegocio);
        s.cajero = usuarios.value(s.idUsuario);
        s.idSede = principal.value(idNegocio);
        s.base = baseSugerida;
        s.pasada = true;
        // Most counts come out even; now and then one is a little over or under.
        static const double kDiferencias[] = {0, 2000, 0, -1500, 0, 0, 500};
        // Chosen by id so that it repeats from run to run: id 42 gives 0, id 43 gives 2000 and id
        // 45 gives -1500. The modulus must match the table's length.
        s.diferenciaPasada = kDiferencias[s.id % 7];
        n.cerradas.append(s);
        // The reference lasts until the next session is appended to this list.
        return n.cerradas.last();
    }
};

// The business or session id of /api/caja/{id}/...
qint64 idDeCaja(const RecordedRequest &request)
{
    // The leading slash makes section 0 empty, so in /api/caja/7/actual section 3 is "7". Text
    // that is not a number gives 0.
    return request.path.section(u'/', 3, 3).toLongLong();
}

// `clave` has to be a key of the rows made by Sesion::filas(), since the columns are matched to
// the rows by it.
Json columnaCaja(const char *clave, const char *etiqueta, const char *tipo, const char *alinear)
{
    return Json{{"clave", clave}, {"etiqueta", etiqueta}, {"tipo", tipo}, {"alinear", alinear}};
}

// A session's movements as a report, for the viewer: its columns, totals and count (the count
// of a closed one).
ScriptedReply detalleSesion(const std::shared_ptr<Cajas> &caja, const RecordedRequest &r)
{
    const qint64 id = idDeCaja(r);
    const Sesion *sesion = caja->cerrada(id);
    // The open session is used only if no closed one has this id.
    if (CajaNegocio *negocio = caja->conSesion(QString::number(id)); !sesion && negocio)
        sesion = &*negocio->actual;
    if (!sesion)
        return ScriptedReply::json(404, Json{{"error", "Sesión de caja no encontrada"}});
    const Json f = caja->fila(*sesion);
    // For an open session "hasta", "saldo_contado" and "diferencia" are null, as fila() gives
    // them.
    return ScriptedReply::json(200, Json{
        {"titulo", "Movimientos de caja"},
        {"subtitulo", json::toStd(json::str(f, "cajero") + u" · "_s + json::str(f, "sede"))},
        {"periodo", Json{{"desde", f["apertura"]}, {"hasta", f["cierre"]}}},
        {"columnas", Json::array({columnaCaja("fecha", "Fecha", "fecha", "izq"), columnaCaja("origen", "Origen", "texto", "izq"),
                                  columnaCaja("concepto", "Concepto", "texto", "izq"),
                                  columnaCaja("entrada", "Entrada", "moneda", "der"),
                                  columnaCaja("salida", "Salida", "moneda", "der"),
                                  columnaCaja("saldo", "Saldo", "moneda", "der")})},
        {"filas", f["movimientos"]},
        {"totales", Json{{"entrada", f["entradas"]}, {"salida", f["salidas"]}}},
        {"meta", Json{{"base_inicial", f["base"]},
                      {"total_entradas", f["entradas"]},
                      {"total_salidas", f["salidas"]},
                      {"saldo_esperado", f["esperado"]},
                      {"saldo_contado", f["contado"]},
                      {"diferencia", f["diferencia"]}}},
    });
}

// The month's sessions added up for its closing.
ScriptedReply previaCierreMensual(const std::shared_ptr<Cajas> &caja, const RecordedRequest &r)
{
    const qint64 negocio = idDeCaja(r);
    const auto q = leerConsultaDemo(r.rawQuery);
    const QDate hoy = demo_tiempo::hoy();
    // Year and month each default to the current one when the query leaves them out.
    const int anio = q.value(u"anio"_s, QString::number(hoy.year())).toInt();
    const int mes = q.value(u"mes"_s, QString::number(hoy.month())).toInt();
    double base = 0, entradas = 0, salidas = 0, esperado = 0, contado = 0, esperadoContado = 0;
    qint64 sesiones = 0, sinArquear = 0;
    for (const Json &s : caja->sesiones(negocio)) {
        // A session belongs to the month it opened in, so one opened on 31 January and closed on 1
        // February counts for January.
        const QDate dia = QDate::fromString(json::str(s, "dia"), Qt::ISODate);
        if (dia.year() != anio || dia.month() != mes)
            continue;
        ++sesiones;
        base += json::num(s, "base");
        entradas += json::num(s, "entradas");
        salidas += json::num(s, "salidas");
        esperado += json::num(s, "esperado");
        // Uncounted sessions enter `esperado` but not `esperadoContado`, so their cash does not
        // look like a shortage. With one session expecting 130000 and counting 128500 and an open
        // one expecting 50000, the difference is -1500, not -51500.
        if (s["contado"].is_null())
            ++sinArquear;
        else {
            contado += json::num(s, "contado");
            esperadoContado += json::num(s, "esperado");
        }
    }
    // Depends on the register being closed now, whichever month is asked for. A business has at
    // most one open, hence the 0 or 1 below.
    const bool puede = !caja->de(negocio).abierta;
    return ScriptedReply::json(200, Json{
        {"titulo", "Cierre mensual"},
        {"columnas", Json::array()},
        {"filas", Json::array()},
        {"totales", Json{{"base", base}, {"entradas", entradas}, {"salidas", salidas}, {"esperado", esperado},
                         {"contado", contado}, {"diferencia", contado - esperadoContado}}},
        {"meta", Json{{"puede_cerrar", puede}, {"cajas_sin_cerrar", puede ? 0 : 1}, {"sesiones_sin_arquear", sinArquear},
                      {"cantidad_sesiones", sesiones}}},
    });
}

// The id in the path is a business for actual, mes-pendiente and the monthly closing, but a
// session for cerrar, movimiento and detalle.
void rutasCaja(const DemoArea &area, const std::shared_ptr<Cajas> &caja)
{
    const DemoArea::UsuarioDe usuarioDe = area.usuarioDe;
    // A closed register is a normal answer: status 200 with a null "caja".
    area.ruta("GET", QStringLiteral("/api/caja/*/actual"), [caja](const RecordedRequest &r) {
        const auto &abierta = caja->de(idDeCaja(r)).abierta;
        return ScriptedReply::json(200, Json{{"caja", abierta ? *abierta : Json()}});
    });
    area.ruta("GET", QStringLiteral("/api/caja/*/mes-pendiente"), [caja](const RecordedRequest &r) {
        const auto &mes = caja->de(idDeCaja(r)).mesPendiente;
        return ScriptedReply::json(200, Json{{"pendiente", mes ? *mes : Json()}});
    });
    area.ruta("GET", QStringLiteral("/api/caja/*/base-sugerida"), [caja](const RecordedRequest &) {
        Json body{{"base_sugerida", caja->baseSugerida}};
        if (caja->origen)
            body["origen"] = *caja->origen;
        return ScriptedReply::json(200, body);
    });
    area.ruta("POST", QStringLiteral("/api/caja/abrir"), [caja, usuarioDe](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            const Json body = request.json();
            CajaNegocio &negocio = caja->de(json::integer(body, "id_negocio"));
            // Checked before the open register, so a business with both gets the answer about the
            // pending month.
            if (negocio.mesPendiente)
                return ScriptedReply::json(409, Json{{"error", "No se puede abrir caja: hay un cierre mensual pendiente"},
                                                     {"mes_pendiente", *negocio.mesPendiente}});
            if (negocio.abierta)
                return ScriptedReply::json(409, Json{{"error", "Ya hay una caja abierta"}});
            const double base = json::num(body, "base_inicial");
            const qint64 idNegocio = json::integer(body, "id_negocio");
            Sesion registro;
            // Taken after the refusals, so a rejected opening uses up no id.
            registro.id = caja->siguienteId++;
            registro.idNegocio = idNegocio;
            // Without a signed-in user the session is still opened, under user id 0.
            const auto usuario = usuarioDe ? usuarioDe(request) : std::nullopt;
            registro.idUsuario = usuario ? json::integer(*usuario, "id_usuario") : 0;
            registro.cajero = usuario ? json::str(*usuario, "nombre_completo") : caja->usuarios.value(registro.idUsuario);
            registro.idSede = json::integer(body, "id_sede", caja->principal.value(idNegocio));
            registro.base = base;
            registro.apertura = demo_tiempo::ahora();
            // Echoes the site as sent, null if absent, whereas the record above falls back on the
            // main site.
            Json sesion{{"id_caja_sesion", registro.id}, {"id_sede", body.value("id_sede", Json())},
                        {"base_inicial", base}, {"total_entradas", 0}, {"total_salidas", 0},
                        {"saldo_esperado_actual", base},
                        {"fecha_apertura", demo_tiempo::momento(*registro.apertura)}};
            negocio.abierta = sesion;
            negocio.actual = registro;
            return ScriptedReply::json(201, Json{{"mensaje", "Caja abierta"}, {"caja", sesion}});
        });
    });
    area.ruta("POST", QStringLiteral("/api/caja/*/cerrar"), [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            CajaNegocio *negocio = caja->conSesion(request.path.section(u'/', 3, 3));
            if (!negocio)
                return ScriptedReply::json(404, Json{{"error", "La caja no existe o ya está cerrada"}});
            const double esperado = json::num(*negocio->abierta, "saldo_esperado_actual");
            const double contado = json::num(request.json(), "saldo_contado");
            // Copied before the resets below, which destroy the original. From here on the session
            // is found by cerrada() and no longer by conSesion(), so a second close gets a 404.
            Sesion cerrada = *negocio->actual;
            cerrada.cierre = demo_tiempo::ahora();
            cerrada.contado = contado;
            negocio->cerradas.append(cerrada);
            negocio->actual.reset();
            negocio->abierta.reset();
            return ScriptedReply::json(200, Json{{"mensaje", "Caja cerrada"}, {"saldo_esperado", esperado},
                                                 {"saldo_contado", contado}, {"diferencia", contado - esperado}});
        });
    });
    area.ruta("POST", QStringLiteral("/api/caja/*/movimiento"), [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            CajaNegocio *negocio = caja->conSesion(request.path.section(u'/', 3, 3));
            if (!negocio)
                return ScriptedReply::json(404, Json{{"error", "La caja no existe o ya está cerrada"}});
            const Json body = request.json();
            const QString tipo = json::str(body, "tipo");
            const double monto = json::num(body, "monto");
            // Written as !(monto > 0) so that NaN is refused along with zero and negative amounts.
            if ((tipo != QStringLiteral("entrada") && tipo != QStringLiteral("salida")) || !(monto > 0))
                return ScriptedReply::json(422, Json{{"error", "Movimiento inválido"}});
            const bool entrada = tipo == QStringLiteral("entrada");
            moverCaja(*negocio, QStringLiteral("Manual"), json::str(body, "concepto"), entrada ? monto : 0, entrada ? 0 : monto);
            return ScriptedReply::json(201, Json{{"mensaje", "Movimiento registrado"}});
        });
    });
    area.ruta("GET", QStringLiteral("/api/caja/*/detalle"),
              [caja](const RecordedRequest &r) { return detalleSesion(caja, r); });
    area.ruta("GET", QStringLiteral("/api/caja/*/cierre-mensual/preview"),
              [caja](const RecordedRequest &r) { return previaCierreMensual(caja, r); });
    // Clearing the pending month is what lets the business open a register again.
    area.ruta("POST", QStringLiteral("/api/caja/*/cierre-mensual"), [caja](const RecordedRequest &request) {
        return caja->respondidas.unaVez(request, [&] {
            caja->de(idDeCaja(request)).mesPendiente.reset();
            return ScriptedReply::json(201, Json{{"mensaje", "Mes cerrado"}});
        });
    });
}

} // namespace

bool DemoCaja::install(const DemoArea &area)
{
    auto caja = std::make_shared<Cajas>();
    // The file is optional: without it registers start closed and the suggested base is 0. One
    // that exists but is not an object stops the installation.
    if (QFile::exists(QDir(area.dataDir).filePath(QStringLiteral("caja.json")))) {
        const auto inicial = area.datos(QStringLiteral("caja.json"));
        if (!inicial || !inicial->is_object())
            return area.fallo(QStringLiteral("caja.json is not a JSON object"));
        caja->inicial = *inicial;
        caja->baseSugerida = json::num(*inicial, "base_sugerida");
        if (const Json *v = json::find(*inicial, "origen"); v && v->is_string())
            caja->origen = v->get<std::string>();
    }
    const auto cuentas = area.datos(QStringLiteral("cuentas.json"));
    if (!cuentas || !cuentas->is_array())
        return area.fallo(QStringLiteral("cuentas.json is not a JSON array"));
    for (const Json &c : *cuentas) {
        const Json usuario = c.value("usuario", Json::object());
        const qint64 id = json::integer(usuario, "id_usuario");
        caja->usuarios.insert(id, json::str(usuario, "nombre_completo"));
        // insert() would replace the entry, so this check keeps the first account in file order.
        if (!caja->administrador.contains(json::integer(usuario, "id_negocio")))
            caja->administrador.insert(json::integer(usuario, "id_negocio"), id);
    }
    for (qint64 negocio : {1, 2, 3}) {
        const auto sedes = area.datos(QStringLiteral("sedes_%1.json").arg(negocio));
        if (!sedes)
            return false;
        for (const Json &s : sedes->value("sedes", Json::array())) {
            caja->sedes[negocio].insert(json::integer(s, "id_sede"), json::str(s, "nombre"));
            // If several sites are flagged, the last one wins.
            if (json::isTrue(s, "es_principal"))
                caja->principal.insert(negocio, json::integer(s, "id_sede"));
        }
    }
    rutasCaja(area, caja);
    area.enlaces.sesionesCaja = [caja](qint64 idNegocio) { return caja->sesiones(idNegocio); };
    area.enlaces.cajaPasada = [caja](qint64 idNegocio, const QDateTime &cuando, qint64 idUsuario, const QString &concepto,
                                     double entrada, double salida) {
        // One positive amount is enough. Returning before pasada() avoids creating a session with
        // no movements.
        if (entrada <= 0 && salida <= 0)
            return;
        // The day is taken in Bogotá time, so a sale late in the evening there does not land in
        // the next day's session because its moment was given in UTC.
        Sesion &s = caja->pasada(idNegocio, enBogota(cuando).date(), idUsuario);
        s.movimientos.append(Json{{"fecha", demo_tiempo::momento(cuando)},
                                  {"origen", entrada > 0 ? "Venta" : "Compra"},
                                  {"concepto", json::toStd(concepto)},
                                  {"entrada", entrada},
                                  {"salida", salida}});
    };
    area.enlaces.cajaAbierta = [caja](qint64 idNegocio) { return caja->de(idNegocio).abierta.has_value(); };
    // Cash from a sale or a payment: an entry of the open register.
    area.enlaces.entradaCaja = [caja](qint64 idNegocio, double monto, const QString &concepto) {
        CajaNegocio &negocio = caja->de(idNegocio);
        // Cash is dropped silently when the register is closed; callers that need to know can ask
        // cajaAbierta first.
        if (!negocio.abierta || monto <= 0)
            return;
        moverCaja(negocio, QStringLiteral("Venta"), concepto, monto, 0);
    };
    // The mirror of entradaCaja: the amount is still passed as a positive number and lowers the
    // expected balance.
    area.enlaces.salidaCaja = [caja](qint64 idNegocio, double monto, const QString &concepto) {
        CajaNegocio &negocio = caja->de(idNegocio);
        if (!negocio.abierta || monto <= 0)
            return;
        moverCaja(negocio, QStringLiteral("Compra"), concepto, 0, monto);
    };
    return true;
}
