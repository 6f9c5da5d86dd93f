/*
 * Turns the raw answers of the server into the typed records of the boards. For the map and the
 * kitchen, a parse in parts hands over the children before their parent; they gather in one list,
 * which the parent's reader then takes over. Each record goes through a LectorRegistro that notes
 * bad fields as they are read, so legible() is asked last. A record that does not read turns the
 * entire answer into nothing, while a figure read with an "OTexto" method can fail alone.
 */
#include "salon_registros.h"

#include "core/lector_registro.h"
#include "core/lectura_por_partes.h"
#include "restaurant/cocina_estados.h"

#include <utility>

namespace {

// {clave: [padre, ...]}, each parent holding its children under `claveHijos`: every child is read
// by `leerHijo` as soon as it is parsed, and every parent by `leerPadre` (its record, with the
// children already taken out, and its children). A child or parent that does not read, or a
// `clave` that is missing or not a list, makes the answer unreadable.
template <typename P, typename H, typename LeerHijo, typename LeerPadre>
std::optional<QList<P>> leerDosNiveles(const QByteArray &cuerpo, std::string_view clave, std::string_view claveHijos,
                                      LeerHijo leerHijo, LeerPadre leerPadre)
{
    TextosRepetidos comunes;
    QList<P> padres;
    QList<H> hijos;
    bool legible = true;
    const std::optional<Json> resto = json::parsePorPartes(cuerpo, [&](const json::RutaJson &ruta, Json &valor) {
        if (ruta.es({clave, "*", claveHijos, "*"})) {
            // After a failure the remaining values still pass through here but are no longer read.
            // Returning false keeps each one out of the parsed tree.
            if (legible) {
                if (std::optional<H> h = leerHijo(std::as_const(valor), &comunes))
                    hijos.append(std::move(*h));
                else
                    legible = false;
            }
            return false;
        }
        if (ruta.es({clave, "*"})) {
            hijos.squeeze();  // a long list grown record by record keeps no spare room
            if (legible) {
                // The exchange leaves `hijos` empty for the next parent: with tables A and B in
                // the first zone and C in the second, the second gets C alone.
                if (std::optional<P> p = leerPadre(std::as_const(valor), std::exchange(hijos, {}), &comunes))
                    padres.append(std::move(*p));
                else
                    legible = false;
            }
            // Matters once the answer is unreadable: the exchange above is skipped then, and
            // children gathered before the failure would stay.
            hijos.clear();
            return false;
        }
        return true;
    });
    // The list itself stays in the tree without its elements, so {"zonas": []} gives an empty
    // list, while {} or {"zonas": 5} gives nothing.
    const Json *lista = resto ? json::find(*resto, clave) : nullptr;
    if (!legible || !lista || !lista->is_array())
        return std::nullopt;
    padres.squeeze();
    return padres;
}

std::optional<ZonaMapa> leerZona(const Json &registro, QList<MesaMapa> mesas, TextosRepetidos *comunes)
{
    LectorRegistro l(registro, comunes);
    ZonaMapa z{l.id("id_zona"), l.texto("nombre"), std::move(mesas)};
    l.lista("mesas");  // its tables were taken as they came; another kind is unreadable
    return l.legible() ? std::optional(std::move(z)) : std::nullopt;
}

std::optional<EstacionCocina> leerEstacion(const Json &registro, QList<PlatoCocina> platos, TextosRepetidos *comunes)
{
    LectorRegistro l(registro, comunes);
    EstacionCocina e{l.textoSiHay("nombre_estacion"), std::move(platos)};
    // The dishes are already in `platos`; this read only checks the kind of "lineas", and its
    // outcome shows in legible().
    l.lista("lineas");
    return l.legible() ? std::optional(std::move(e)) : std::nullopt;
}

} // namespace

std::optional<CuentaAbiertaMapa> CuentaAbiertaMapa::leer(const Json &registro, TextosRepetidos *comunes)
{
    LectorRegistro l(registro, comunes);
    CuentaAbiertaMapa c{l.id("id_cuenta_mesa"), l.textoSiHay("abierta_en"), l.enteroOTexto("comensales"),
                        l.dineroOTexto("total_parcial"), l.texto("nombre_empleado_mesero")};
    return l.legible() ? std::optional(std::move(c)) : std::nullopt;
}

std::optional<CuentaHistorial> CuentaHistorial::leer(const Json &registro)
{
    LectorRegistro l(registro);
    // Filled by position, so the order must follow the struct's fields: two swapped texts would
    // still compile. The account number is read twice, as the integer that opens the account and
    // as the text shown.
    CuentaHistorial c{l.id("id_cuenta_mesa"), l.texto("id_cuenta_mesa"), l.id("id_mesa"), l.texto("tipo_pedido"),
                      l.texto("nombre_receptor"), l.texto("estado"), l.textoSiHay("comensales"),
                      l.texto("abierta_en"), l.texto("cerrada_en")};
    return l.legible() ? std::optional(std::move(c)) : std::nullopt;
}

std::optional<MesaMapa> MesaMapa::leer(const Json &registro, TextosRepetidos *comunes)
{
    LectorRegistro l(registro, comunes);
    MesaMapa m{l.id("id_mesa"), l.texto("nombre"), std::nullopt, false,
               l.registros<CuentaAbiertaMapa>("cuentas_abiertas",
                                              [comunes](const Json &c) { return CuentaAbiertaMapa::leer(c, comunes); })};
    // Tells a capacity that was not sent from one that does not read: "4" gives 4, "four" gives
    // nothing with the flag set, and a missing key gives nothing with the flag unset.
    if (l.hay("capacidad")) {
        m.capacidad = l.enteroOTexto("capacidad");
        m.capacidadIlegible = !m.capacidad;
    }
    return l.legible() ? std::optional(std::move(m)) : std::nullopt;
}

// Accounts of 2 and 3 diners give 5; 2 and an unreadable count give nothing, not a partial 2. A
// free table gives 0.
std::optional<qint64> MesaMapa::comensales() const
{
    qint64 n = 0;
    for (const CuentaAbiertaMapa &c : cuentas) {
        if (!c.comensales)
            return std::nullopt;
        n += *c.comensales;
    }
    return n;
}

std::optional<Dinero> MesaMapa::total() const
{
    Dinero suma;
    for (const CuentaAbiertaMapa &c : cuentas) {
        if (!c.total)
            return std::nullopt;
        suma += *c.total;
    }
    return suma;
}

// Compares texts, not times, so the order is chronological only while the stamps share one format.
// The strict < keeps the earlier account on a tie. The pointer leads into `cuentas` and lasts only
// until that list changes or goes.
const CuentaAbiertaMapa *MesaMapa::primera() const
{
    const CuentaAbiertaMapa *primera = nullptr;
    for (const CuentaAbiertaMapa &c : cuentas)
        if (!primera || c.abiertaEn.value_or(QString()) < primera->abiertaEn.value_or(QString()))
            primera = &c;
    return primera;
}

std::optional<PedidoAbierto> PedidoAbierto::leer(const Json &registro, TextosRepetidos *comunes)
{
    LectorRegistro l(registro, comunes);
    PedidoAbierto p{l.id("id_cuenta_mesa"),           l.texto("tipo_pedido"),       l.dineroOTexto("total_parcial"),
                    l.texto("nombre_receptor"),        l.texto("direccion_entrega"),
                    l.texto("nombre_empleado_repartidor")};
    return l.legible() ? std::optional(std::move(p)) : std::nullopt;
}

std::optional<PlatoCocina> PlatoCocina::leer(const Json &registro, TextosRepetidos *comunes)
{
    LectorRegistro l(registro, comunes);
    PlatoCocina p;
    p.id = l.id("id_detalle_cuenta_mesa");
    // Any state other than kLista, even an unknown one, leaves the dish as not ready.
    p.lista = l.texto("estado_linea", cocina_estados::kEnPreparacion) == cocina_estados::kLista;
    p.cantidad = l.cifraOTexto("cantidad");
    p.nombre = l.textoSiHay("nombre");
    p.modificadores = l.textos("modificadores");
    p.nota = l.texto("nota_libre").trimmed();
    p.mesa = l.textoSiHay("nombre_mesa");
    p.zona = l.texto("nombre_zona");
    p.tanda = l.enteroSiHay("numero_tanda");
    // The kind is checked first, so a value that is not a text leaves `enviado` empty and the dish
    // still reads.
    if (const Json *enviado = json::find(registro, "enviado_cocina_en"); enviado && enviado->is_string())
        p.enviado = l.texto("enviado_cocina_en");
    return l.legible() ? std::optional(std::move(p)) : std::nullopt;
}

namespace salon_registros {

std::optional<QList<ZonaMapa>> leerMapa(const QByteArray &cuerpo)
{
    return leerDosNiveles<ZonaMapa, MesaMapa>(cuerpo, "zonas", "mesas", MesaMapa::leer, leerZona);
}

std::optional<QList<PedidoAbierto>> leerPedidos(const QByteArray &cuerpo)
{
    // Declared outside the reader so that all the orders share one pool of repeated texts.
    TextosRepetidos comunes;
    return json::leerListaPorPartes<PedidoAbierto>(cuerpo, "pedidos",
                                                   [&comunes](const Json &p) { return PedidoAbierto::leer(p, &comunes); });
}

std::optional<QList<EstacionCocina>> leerCocina(const QByteArray &cuerpo)
{
    return leerDosNiveles<EstacionCocina, PlatoCocina>(cuerpo, "estaciones", "lineas", PlatoCocina::leer,
                                                       leerEstacion);
}

} // namespace salon_registros
