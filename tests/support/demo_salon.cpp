#include "demo_salon.h"

#include "core/clock.h"
#include "demo_business.h"
#include "demo_peticiones.h"
#include "restaurant/cocina_estados.h"
#include "stand_in_service.h"

#include <QtCore/QDir>
#include <QtCore/QHash>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The restaurant of one business.
struct Restaurante {
    Json zonas = Json::array();
    Json mesas = Json::array();
    Json estaciones = Json::array();
    QHash<qint64, QString> empleados;
    QList<Json> cuentas;  // with their "lineas"; times already written as timestamps
    QHash<qint64, QList<Json>> tandas;  // sent batches by account, as printed
};

struct DemoRestaurantes {
    QHash<qint64, Restaurante> negocios;
    qint64 siguienteEstacion = 40;

    Restaurante *de(qint64 idNegocio)
    {
        auto it = negocios.find(idNegocio);
        return it == negocios.end() ? nullptr : &*it;
    }

    // The account and its business, searched across businesses.
    std::pair<Json *, Restaurante *> cuenta(qint64 idCuenta)
    {
        for (Restaurante &r : negocios)
            for (Json &c : r.cuentas)
                if (json::integer(c, "id_cuenta_mesa") == idCuenta)
                    return {&c, &r};
        return {nullptr, nullptr};
    }

    std::pair<Json *, Json *> linea(qint64 idLinea)
    {
        for (Restaurante &r : negocios)
            for (Json &c : r.cuentas)
                for (Json &l : c["lineas"])
                    if (json::integer(l, "id_detalle_cuenta_mesa") == idLinea)
                        return {&l, &c};
        return {nullptr, nullptr};
    }

    std::pair<Json *, Restaurante *> estacion(qint64 idEstacion)
    {
        for (Restaurante &r : negocios)
            for (Json &e : r.estaciones)
                if (json::integer(e, "id_estacion") == idEstacion)
                    return {&e, &r};
        return {nullptr, nullptr};
    }
};

std::string momentoHace(const Json &obj, std::string_view clave)
{
    return Clock::now().addSecs(-60 * json::integer(obj, clave)).toString(Qt::ISODate).toStdString();
}

ScriptedReply rechazoSalon(int status, const char *mensaje)
{
    return ScriptedReply::json(status, Json{{"error", mensaje}});
}

bool estaActivo(const Json &registro)
{
    return json::flag(registro, "activa", true);
}

const Json *buscarPorId(const Json &lista, const char *clave, qint64 id)
{
    for (const Json &r : lista)
        if (json::integer(r, clave) == id)
            return &r;
    return nullptr;
}

QString nombreMesa(const Restaurante &r, const Json &cuenta)
{
    const QString tipo = json::str(cuenta, "tipo_pedido", u"mesa"_s);
    if (tipo == u"mesa"_s) {
        const Json *mesa = buscarPorId(r.mesas, "id_mesa", json::integer(cuenta, "id_mesa"));
        return mesa ? json::str(*mesa, "nombre") : QString();
    }
    const QString numero = QString::number(json::integer(cuenta, "id_cuenta_mesa"));
    return (tipo == u"domicilio"_s ? u"Domicilio #"_s : u"Llevar #"_s) + numero;
}

QString nombreZona(const Restaurante &r, const Json &cuenta)
{
    const Json *mesa = buscarPorId(r.mesas, "id_mesa", json::integer(cuenta, "id_mesa"));
    const Json *zona = mesa ? buscarPorId(r.zonas, "id_zona", json::integer(*mesa, "id_zona")) : nullptr;
    return zona ? json::str(*zona, "nombre") : QString();
}

// An account as the lists give it: its waiter's and delivery person's names, without lines.
Json resumenCuenta(const Restaurante &r, const Json &cuenta, bool conLineas)
{
    Json c = cuenta;
    if (const qint64 mesero = json::integer(cuenta, "id_empleado_mesero"))
        c["nombre_empleado_mesero"] = json::toStd(r.empleados.value(mesero));
    if (const qint64 repartidor = json::integer(cuenta, "id_empleado_repartidor"))
        c["nombre_empleado_repartidor"] = json::toStd(r.empleados.value(repartidor));
    double total = 0;
    for (const Json &l : cuenta["lineas"])
        if (json::str(l, "estado_linea") != cocina_estados::kAnulada)
            total += json::num(l, "cantidad") * json::num(l, "precio_unitario");
    c["total_parcial"] = total;
    if (!conLineas)
        c.erase("lineas");
    return c;
}

Json nombresModificadores(const Json &linea)
{
    Json nombres = Json::array();
    if (const Json *mods = json::find(linea, "modificadores"); mods && mods->is_array())
        for (const Json &m : *mods)
            nombres.push_back(m.value("nombre", ""));
    return nombres;
}

QString nombreEstacionDe(const Restaurante &r, const Json &linea)
{
    const Json *e = buscarPorId(r.estaciones, "id_estacion", json::integer(linea, "id_estacion"));
    return e && estaActivo(*e) ? json::str(*e, "nombre") : QString();
}

// The kitchen view: the lines in preparation or ready, by active station in their order, then
// the column of lines without a station (or of a deactivated one); oldest first.
Json vistaCocina(const Restaurante &r)
{
    QList<Json> activas;
    for (const Json &e : r.estaciones)
        if (estaActivo(e))
            activas << e;
    std::stable_sort(activas.begin(), activas.end(),
                     [](const Json &a, const Json &b) { return json::integer(a, "orden") < json::integer(b, "orden"); });
    QList<Json> lineas;
    for (const Json &c : r.cuentas) {
        if (json::str(c, "estado") != u"abierta"_s)
            continue;
        for (const Json &l : c["lineas"]) {
            const QString estado = json::str(l, "estado_linea");
            if (estado != cocina_estados::kEnPreparacion && estado != cocina_estados::kLista)
                continue;
            Json k{{"id_detalle_cuenta_mesa", l["id_detalle_cuenta_mesa"]}, {"estado_linea", l["estado_linea"]},
                   {"cantidad", l["cantidad"]}, {"nombre", l.value("nombre_item", "")},
                   {"modificadores", nombresModificadores(l)}, {"nota_libre", l.value("nota_libre", "")},
                   {"nombre_mesa", json::toStd(nombreMesa(r, c))}, {"nombre_zona", json::toStd(nombreZona(r, c))},
                   {"numero_tanda", l.value("numero_tanda", Json())}, {"enviado_cocina_en", l.value("enviado_cocina_en", Json())},
                   {"estacion", json::toStd(nombreEstacionDe(r, l))}};
            lineas << k;
        }
    }
    std::stable_sort(lineas.begin(), lineas.end(), [](const Json &a, const Json &b) {
        return json::str(a, "enviado_cocina_en") < json::str(b, "enviado_cocina_en");
    });
    Json columnas = Json::array();
    const auto columna = [&lineas](const QString &estacion) {
        Json de = Json::array();
        for (const Json &l : lineas) {
            if (json::str(l, "estacion") != estacion)
                continue;
            Json copia = l;
            copia.erase("estacion");
            de.push_back(copia);
        }
        return de;
    };
    for (const Json &e : activas)
        columnas.push_back(Json{{"nombre_estacion", e["nombre"]}, {"lineas", columna(json::str(e, "nombre"))}});
    if (Json sin = columna({}); !sin.empty())
        columnas.push_back(Json{{"lineas", sin}});
    return columnas;
}

// A batch as the kitchen ticket prints it.
Json tandaDe(const Restaurante &r, const Json &cuenta, qint64 numero)
{
    Json grupos = Json::array();
    QStringList orden;
    QHash<QString, Json> porEstacion;
    std::string enviado;
    for (const Json &l : cuenta["lineas"]) {
        if (json::integer(l, "numero_tanda") != numero)
            continue;
        enviado = l.value("enviado_cocina_en", "");
        const QString estacion = nombreEstacionDe(r, l);
        if (!porEstacion.contains(estacion)) {
            orden << estacion;
            porEstacion.insert(estacion, Json::array());
        }
        porEstacion[estacion].push_back(Json{{"cantidad", l["cantidad"]}, {"nombre", l.value("nombre_item", "")},
                                             {"modificadores", nombresModificadores(l)},
                                             {"nota_libre", l.value("nota_libre", "")}});
    }
    if (orden.isEmpty())
        return nullptr;
    for (const QString &estacion : orden) {
        Json g{{"lineas", porEstacion.value(estacion)}};
        if (!estacion.isEmpty())
            g["nombre_estacion"] = json::toStd(estacion);
        grupos.push_back(g);
    }
    const Json resumen = resumenCuenta(r, cuenta, false);
    return Json{{"numero", numero}, {"nombre_mesa", json::toStd(nombreMesa(r, cuenta))},
                {"nombre_zona", json::toStd(nombreZona(r, cuenta))}, {"tipo_pedido", cuenta.value("tipo_pedido", "mesa")},
                {"nombre_empleado_mesero", resumen.value("nombre_empleado_mesero", "")},
                {"comensales", cuenta.value("comensales", 0)}, {"enviado_en", enviado}, {"por_estacion", grupos}};
}

Json mapaDe(const Restaurante &r)
{
    Json zonas = Json::array();
    for (const Json &z : r.zonas) {
        if (!estaActivo(z))
            continue;
        Json zona = z;
        zona["mesas"] = Json::array();
        for (const Json &m : r.mesas) {
            if (json::integer(m, "id_zona") != json::integer(z, "id_zona") || !estaActivo(m))
                continue;
            Json mesa = m;
            mesa["cuentas_abiertas"] = Json::array();
            for (const Json &c : r.cuentas)
                if (json::integer(c, "id_mesa") == json::integer(m, "id_mesa") && json::str(c, "estado") == u"abierta"_s) {
                    const Json s = resumenCuenta(r, c, false);
                    mesa["cuentas_abiertas"].push_back(
                        Json{{"id_cuenta_mesa", s["id_cuenta_mesa"]}, {"abierta_en", s["abierta_en"]},
                             {"comensales", s["comensales"]}, {"total_parcial", s["total_parcial"]},
                             {"nombre_empleado_mesero", s.value("nombre_empleado_mesero", "")}});
                }
            zona["mesas"].push_back(mesa);
        }
        zonas.push_back(zona);
    }
    return zonas;
}

Json zonasDe(const Restaurante &r, bool incluirInactivas)
{
    Json zonas = Json::array();
    for (const Json &z : r.zonas) {
        if (!incluirInactivas && !estaActivo(z))
            continue;
        Json zona = z;
        zona["mesas"] = Json::array();
        for (const Json &m : r.mesas)
            if (json::integer(m, "id_zona") == json::integer(z, "id_zona") && (incluirInactivas || estaActivo(m)))
                zona["mesas"].push_back(m);
        zonas.push_back(zona);
    }
    return zonas;
}

} // namespace

bool DemoSalon::install(StandInService &service, const QString &dataDir,
                        std::function<bool(const RecordedRequest &)> autorizado, QString *error)
{
    auto demo = std::make_shared<DemoRestaurantes>();
    const QDir dir(dataDir);
    for (const QString &archivo : dir.entryList({u"salon_*.json"_s}, QDir::Files)) {
        const qint64 negocio = archivo.mid(6, archivo.size() - 11).toLongLong();
        const auto datos = DemoBusiness::readJsonFile(dir.filePath(archivo));
        const auto estaciones = DemoBusiness::readJsonFile(dir.filePath(u"estaciones_%1.json"_s.arg(negocio)));
        if (!datos || !datos->is_object() || negocio <= 0) {
            if (error)
                *error = archivo + u" is not a restaurant"_s;
            return false;
        }
        Restaurante r;
        r.zonas = datos->value("zonas", Json::array());
        r.mesas = datos->value("mesas", Json::array());
        r.estaciones = estaciones ? estaciones->value("estaciones", Json::array()) : Json::array();
        const Json empleados = datos->value("empleados", Json::object());
        for (const auto &[id, nombre] : empleados.items())
            r.empleados.insert(QString::fromStdString(id).toLongLong(), json::toQString(nombre.get<std::string>()));
        for (Json c : datos->value("cuentas", Json::array())) {
            c["abierta_en"] = momentoHace(c, "abierta_hace_min");
            c.erase("abierta_hace_min");
            if (c.contains("cerrada_hace_min")) {
                c["cerrada_en"] = momentoHace(c, "cerrada_hace_min");
                c.erase("cerrada_hace_min");
            }
            for (Json &l : c["lineas"]) {
                if (l.contains("enviado_hace_min")) {
                    l["enviado_cocina_en"] = momentoHace(l, "enviado_hace_min");
                    l.erase("enviado_hace_min");
                }
            }
            r.cuentas << c;
        }
        for (const Json &e : r.estaciones)
            demo->siguienteEstacion = std::max(demo->siguienteEstacion, json::integer(e, "id_estacion") + 1);
        demo->negocios.insert(negocio, std::move(r));
    }

    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;
    auto ruta = [&service, autorizado](const char *method, const QString &pattern, Handler handler) {
        service.on(method, pattern, [autorizado, handler](const RecordedRequest &r) {
            if (!autorizado(r))
                return ScriptedReply::json(401, Json{{"mensaje", "Token inválido o expirado"}});
            return handler(r);
        });
    };
    // Reads of one business: /api/salon/{negocio}/<recurso>.
    auto lectura = [ruta, demo](const char *recurso, std::function<Json(Restaurante &, const QMap<QString, QString> &)> leer) {
        ruta("GET", u"/api/salon/*/"_s + QString::fromLatin1(recurso), [demo, leer](const RecordedRequest &r) {
            // A business without a restaurant has an empty one.
            Restaurante vacio;
            Restaurante *rest = demo->de(segmentoFinalDemo(r, 1));
            return ScriptedReply::json(200, leer(rest ? *rest : vacio, leerConsultaDemo(r.rawQuery)));
        });
    };

    lectura("mapa", [](Restaurante &r, const auto &) { return Json{{"zonas", mapaDe(r)}}; });
    lectura("zonas", [](Restaurante &r, const auto &q) {
        return Json{{"zonas", zonasDe(r, q.value(u"incluir_inactivas"_s) == u"1"_s)}};
    });
    lectura("pedidos", [](Restaurante &r, const auto &) {
        Json pedidos = Json::array();
        for (const Json &c : r.cuentas)
            if (json::str(c, "tipo_pedido", u"mesa"_s) != u"mesa"_s && json::str(c, "estado") == u"abierta"_s)
                pedidos.push_back(resumenCuenta(r, c, false));
        return Json{{"pedidos", pedidos}};
    });
    lectura("cuentas", [](Restaurante &r, const auto &q) {
        const QString estado = q.value(u"estado"_s);
        const int porPagina = std::max(1, q.value(u"per_page"_s, u"20"_s).toInt());
        const int pagina = std::max(1, q.value(u"page"_s, u"1"_s).toInt());
        QList<Json> todas;
        for (const Json &c : r.cuentas)
            if (estado.isEmpty() || json::str(c, "estado") == estado)
                todas << resumenCuenta(r, c, false);
        std::sort(todas.begin(), todas.end(),
                  [](const Json &a, const Json &b) { return json::str(a, "abierta_en") > json::str(b, "abierta_en"); });
        Json items = Json::array();
        for (qsizetype i = qsizetype(pagina - 1) * porPagina; i < std::min<qsizetype>(todas.size(), qsizetype(pagina) * porPagina); ++i)
            items.push_back(todas.at(i));
        return Json{{"items", items}, {"total", todas.size()}, {"page", pagina},
                    {"total_pages", std::max<qsizetype>(1, (todas.size() + porPagina - 1) / porPagina)}};
    });
    lectura("cocina", [](Restaurante &r, const auto &) { return Json{{"estaciones", vistaCocina(r)}}; });
    lectura("estaciones", [](Restaurante &r, const auto &q) {
        const bool todas = q.value(u"incluir_inactivas"_s) == u"1"_s;
        Json lista = Json::array();
        for (const Json &e : r.estaciones)
            if (todas || estaActivo(e))
                lista.push_back(e);
        return Json{{"estaciones", lista}};
    });

    ruta("GET", u"/api/salon/cuentas/*"_s, [demo](const RecordedRequest &r) {
        const auto [cuenta, rest] = demo->cuenta(segmentoFinalDemo(r));
        if (!cuenta)
            return rechazoSalon(404, "Cuenta no encontrada");
        return ScriptedReply::json(200, Json{{"cuenta", resumenCuenta(*rest, *cuenta, true)}});
    });
    ruta("GET", u"/api/salon/cuentas/*/tandas/*"_s, [demo](const RecordedRequest &r) {
        const auto [cuenta, rest] = demo->cuenta(segmentoFinalDemo(r, 2));
        const Json tanda = cuenta ? tandaDe(*rest, *cuenta, segmentoFinalDemo(r)) : Json();
        if (tanda.is_null())
            return rechazoSalon(404, "Esa tanda no existe");
        return ScriptedReply::json(200, Json{{"tanda", tanda}});
    });
    ruta("POST", u"/api/salon/cuentas/*/enviar-cocina"_s, [demo](const RecordedRequest &r) {
        const auto [cuenta, rest] = demo->cuenta(segmentoFinalDemo(r, 1));
        if (!cuenta)
            return rechazoSalon(404, "Cuenta no encontrada");
        if (json::str(*cuenta, "estado") != u"abierta"_s)
            return rechazoSalon(409, "La cuenta ya no está abierta");
        const Json ids = r.json().value("lineas", Json::array());
        qint64 numero = 0;
        for (const Json &l : (*cuenta)["lineas"])
            numero = std::max(numero, json::integer(l, "numero_tanda"));
        ++numero;
        int enviadas = 0;
        for (Json &l : (*cuenta)["lineas"]) {
            const bool pedida = json::str(l, "estado_linea", cocina_estados::kPedida) == cocina_estados::kPedida;
            if (!pedida || std::find(ids.begin(), ids.end(), l["id_detalle_cuenta_mesa"]) == ids.end())
                continue;
            l["estado_linea"] = "en_preparacion";
            l["numero_tanda"] = numero;
            l["enviado_cocina_en"] = Clock::now().toString(Qt::ISODate).toStdString();
            ++enviadas;
        }
        if (enviadas == 0)
            return rechazoSalon(409, "Ninguna de esas líneas está pedida");
        return ScriptedReply::json(200, Json{{"mensaje", "Enviado a cocina"}, {"tanda", tandaDe(*rest, *cuenta, numero)}});
    });
    ruta("POST", u"/api/salon/lineas/*/estado"_s, [demo](const RecordedRequest &r) {
        const auto [linea, cuenta] = demo->linea(segmentoFinalDemo(r, 1));
        if (!linea)
            return rechazoSalon(404, "Línea no encontrada");
        const QString destino = json::str(r.json(), "estado");
        if (!cocina_estados::transicionLineaValida(json::str(*linea, "estado_linea"), destino))
            return rechazoSalon(409, "Ese cambio de estado no está permitido");
        (*linea)["estado_linea"] = json::toStd(destino);
        return ScriptedReply::json(200, Json{{"mensaje", "Estado actualizado"}});
    });

    ruta("POST", u"/api/salon/estaciones"_s, [demo](const RecordedRequest &r) {
        const Json body = r.json();
        Restaurante *rest = demo->de(json::integer(body, "id_negocio"));
        const QString nombre = json::str(body, "nombre").trimmed();
        if (!rest)
            return rechazoSalon(403, "Negocio no válido");
        if (nombre.isEmpty())
            return rechazoSalon(400, "El nombre es obligatorio");
        Json e{{"id_estacion", demo->siguienteEstacion++}, {"nombre", json::toStd(nombre)},
               {"orden", json::integer(body, "orden")}, {"activa", true}};
        rest->estaciones.push_back(e);
        return ScriptedReply::json(201, Json{{"mensaje", "Estación creada"}, {"estacion", e}});
    });
    ruta("PUT", u"/api/salon/estaciones/*"_s, [demo](const RecordedRequest &r) {
        const auto [estacion, rest] = demo->estacion(segmentoFinalDemo(r));
        if (!estacion)
            return rechazoSalon(404, "Estación no encontrada");
        const Json body = r.json();
        if (body.contains("nombre")) {
            const QString nombre = json::str(body, "nombre").trimmed();
            if (nombre.isEmpty())
                return rechazoSalon(400, "El nombre es obligatorio");
            (*estacion)["nombre"] = json::toStd(nombre);
        }
        if (body.contains("orden"))
            (*estacion)["orden"] = json::integer(body, "orden");
        if (body.contains("activa"))
            (*estacion)["activa"] = json::flag(body, "activa", true);
        return ScriptedReply::json(200, Json{{"mensaje", "Estación actualizada"}, {"estacion", *estacion}});
    });
    ruta("DELETE", u"/api/salon/estaciones/*"_s, [demo](const RecordedRequest &r) {
        const auto [estacion, rest] = demo->estacion(segmentoFinalDemo(r));
        if (!estacion)
            return rechazoSalon(404, "Estación no encontrada");
        (*estacion)["activa"] = false;
        return ScriptedReply::json(200, Json{{"mensaje", "Estación eliminada"}});
    });
    return true;
}
