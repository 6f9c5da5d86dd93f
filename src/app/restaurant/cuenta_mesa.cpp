/*
 * Derives titles, amounts, counts and the delivery body from an account's JSON, without changing
 * it or keeping any state. The small readers settle what an absent or null field means, and the
 * rest builds on them: totalParcial adds consumoLineas and cargoEnvio, and both walk or test the
 * account through lineas and tipoPedido. mapaMesas must run first for the titles, since it builds
 * the lookup from which nombreMesaDe names a table.
 */
#include "cuenta_mesa.h"

#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/etiqueta_mesa.h"

#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace cuenta_mesa {

QString tipoPedido(const Json &cuenta)
{
    const Json *t = json::find(cuenta, "tipo_pedido");
    return t && !t->is_null() ? json::text(*t) : u"mesa"_s;
}

bool abierta(const Json &cuenta)
{
    return json::str(cuenta, "estado") == u"abierta"_s;
}

// Returns a copy, and an empty array when the field is missing or of another type, so callers loop
// without checking.
Json lineas(const Json &cuenta)
{
    const Json *l = json::find(cuenta, "lineas");
    return l && l->is_array() ? *l : Json::array();
}

std::optional<qint64> idMesa(const Json &cuenta)
{
    const Json *m = json::find(cuenta, "id_mesa");
    if (!m || m->is_null())
        return std::nullopt;
    return json::integer(cuenta, "id_mesa");
}

// Absence is kept apart from any text because callers read it differently: consumoLineas counts
// such a line, and lineasSinEnviar takes it as "pedida".
std::optional<QString> estadoLinea(const Json &linea)
{
    const Json *e = json::find(linea, "estado_linea");
    if (!e || e->is_null())
        return std::nullopt;
    return json::text(*e);
}

QString nombreItem(const Json &linea, const QString &siFalta)
{
    // The first key with a non-null value wins, even if its text is empty; `siFalta` is used only
    // when neither has one.
    for (const char *clave : {"nombre_item", "nombre"})
        if (const Json *n = json::find(linea, clave); n && !n->is_null())
            return json::text(*n);
    return siFalta;
}

Dinero importeLinea(const Json &linea)
{
    return Dinero::de(linea, "precio_unitario").por(json::num(linea, "cantidad"));
}

QString textoModificadores(const Json &linea)
{
    const Json *mods = json::find(linea, "modificadores");
    if (!mods || !mods->is_array())
        return {};
    QStringList nombres;
    // An entry may be an object with a "nombre" or a plain value; both end up in the same list.
    for (const Json &m : *mods)
        nombres << (m.is_object() ? json::str(m, "nombre") : json::text(m));
    return nombres.join(u", "_s);
}

Dinero consumoLineas(const Json &cuenta)
{
    Dinero suma;
    // An empty optional differs from "anulada", so a line without a state is charged.
    for (const Json &l : lineas(cuenta))
        if (estadoLinea(l) != cocina_estados::kAnulada)
            suma += importeLinea(l);
    // Rounded to the cent once, after the sum; importeLinea asks for no rounding of its own.
    return suma.redondeado(Dinero::Unidad::centavo);
}

Dinero cargoEnvio(const Json &cuenta)
{
    // A charge stored on an order of another type is ignored, so it never reaches the total.
    return tipoPedido(cuenta) == u"domicilio"_s ? Dinero::de(cuenta, "cargo_envio") : Dinero();
}

Dinero totalParcial(const Json &cuenta)
{
    return (consumoLineas(cuenta) + cargoEnvio(cuenta)).redondeado(Dinero::Unidad::centavo);
}

MapaMesas mapaMesas(const Json &zonas)
{
    MapaMesas mapa;
    if (!zonas.is_array())
        return mapa;
    for (const Json &z : zonas) {
        const Json *mesas = json::find(z, "mesas");
        if (!mesas || !mesas->is_array())
            continue;
        for (const Json &m : *mesas)
            if (const auto id = json::intId(m, "id_mesa"))
                mapa.insert(*id, {json::str(m, "nombre"), json::str(z, "nombre")});
    }
    return mapa;
}

QString nombreMesaDe(const MapaMesas &mesas, std::optional<qint64> idMesa)
{
    if (!idMesa)
        return {};
    const auto it = mesas.constFind(*idMesa);
    // A table that is not in the map still gets a name: id 7 reads "#7".
    if (it == mesas.constEnd())
        return u"#"_s + QString::number(*idMesa);
    QString nombre = etiqueta_mesa::etiquetaMesa(it->first);
    if (!it->second.isEmpty())
        nombre += u" ("_s + it->second + u")"_s;
    return nombre;
}

QString tituloCuenta(const Json &cuenta, const MapaMesas &mesas)
{
    const QString tipo = tipoPedido(cuenta);
    const QString id = json::str(cuenta, "id_cuenta_mesa");
    if (tipo == u"llevar"_s)
        return u"Para llevar #"_s + id;
    if (tipo == u"domicilio"_s)
        return u"Domicilio #"_s + id;
    // Any type other than the two above is named by its table, which gives empty text when the
    // account has none.
    return nombreMesaDe(mesas, idMesa(cuenta));
}

QString etiquetaCuentaCorta(const Json &cuenta, const MapaMesas &mesas)
{
    const QString inicio = u"Cuenta #"_s + json::str(cuenta, "id_cuenta_mesa") + u" · "_s;
    const QString tipo = tipoPedido(cuenta);
    if (tipo == u"mesa"_s)
        return inicio + nombreMesaDe(mesas, idMesa(cuenta));
    QString texto = inicio + (tipo == u"domicilio"_s ? u"Domicilio"_s : u"Para llevar"_s);
    const QString receptor = json::str(cuenta, "nombre_receptor");
    if (!receptor.isEmpty())
        texto += u" ("_s + receptor + u")"_s;
    return texto;
}

MesasLibres mesasLibres(const QList<ZonaMapa> &zonas, std::optional<qint64> mesaPropia)
{
    MesasLibres libres;
    for (const ZonaMapa &z : zonas)
        for (const MesaMapa &m : z.mesas)
            if (m.id && m.id != mesaPropia && !m.ocupada())
                libres.append({*m.id, z.nombre + u" · "_s + m.nombre});
    return libres;
}

int lineasSinEnviar(const Json &cuenta)
{
    int n = 0;
    // puedeEnviarse refuses an absent state, so "pedida" is put in its place first; otherwise new
    // lines without a state would not be counted.
    for (const Json &l : lineas(cuenta))
        if (cocina_estados::puedeEnviarse(estadoLinea(l).value_or(cocina_estados::kPedida)))
            ++n;
    return n;
}

QList<qint64> numerosTanda(const Json &cuenta)
{
    // The set both sorts and removes repeats: lines of batches 2, 1 and 2 give 1, 2.
    std::set<qint64> numeros;
    for (const Json &l : lineas(cuenta))
        if (const Json *t = json::find(l, "numero_tanda"); t && !t->is_null())
            numeros.insert(json::integer(l, "numero_tanda"));
    return QList<qint64>(numeros.begin(), numeros.end());
}

// cuerpoEntrega compares the form's text with this one to tell whether the charge was edited, so
// the field must start with exactly this text.
QString textoCargoEnvio(const Json &cuenta)
{
    return moneda::formatoMilesEnteros(Dinero::de(cuenta, "cargo_envio"));
}

Json cuerpoEntrega(const DatosEntrega &datos, const Json &cuenta)
{
    Json cuerpo{{"nombre_receptor", json::toStd(datos.receptor.trimmed())},
                {"telefono_contacto", json::toStd(datos.telefono.trimmed())}};
    // Orders that are not deliveries send only the receiver and the telephone; the address,
    // courier and charge keys are left out altogether.
    if (!datos.domicilio)
        return cuerpo;
    cuerpo["direccion_entrega"] = json::toStd(datos.direccion.trimmed());
    // Without a courier the key is still sent, as null.
    cuerpo["id_empleado_repartidor"] = datos.repartidor ? Json(*datos.repartidor) : Json();
    // The stored charge as it is while its text was left alone; else what was typed.
    cuerpo["cargo_envio"] = datos.cargoTexto == textoCargoEnvio(cuenta) ? Dinero::de(cuenta, "cargo_envio")
                                                                        : moneda::parseDineroOCero(datos.cargoTexto);
    return cuerpo;
}

} // namespace cuenta_mesa
