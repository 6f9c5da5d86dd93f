/*
 * Decides which sections exist in each business mode by joining fixed key lists, and answers
 * visibility questions from the joined result. The table in etiquetasModoNegocio() settles which
 * keys count as modes: validation and the fallback for unknown modes both walk it.
 * descripcionModoNegocio() and seccionesPorModo() compare the keys on their own, so a new mode has
 * to be added in all three places. The role catalogue filter builds on the rest, testing each
 * entry for visibility and then asking whether its label changes.
 */
#include "modo_negocio.h"

using namespace Qt::StringLiterals;

namespace {

const QStringList &seccionesComunes()
{
    static const QStringList s{
        u"INICIO"_s,           u"CLIENTES"_s,       u"COTIZACIONES"_s,  u"VENTAS"_s,
        u"MOVIMIENTOS_CAJA"_s, u"CUENTAS_POR_COBRAR"_s, u"EMPLEADOS"_s, u"USUARIOS"_s,
        u"ROLES"_s,            u"NOMINA"_s,         u"HISTORIAL_COTIZACIONES"_s, u"HISTORIAL_VENTAS"_s,
        u"NOTAS_CREDITO"_s,    u"NOTAS_DEBITO"_s,   u"REPORTES"_s,      u"CONFIGURACION"_s,
        u"TARIFAS_ICA"_s,      u"AUDITORIA"_s,
    };
    return s;
}

const QStringList &seccionesDeBienes()
{
    static const QStringList s{
        u"PRODUCTOS"_s,         u"PROVEEDORES"_s,          u"COMPRAS"_s,    u"CUENTAS_POR_PAGAR"_s,
        u"HISTORIAL_COMPRAS"_s, u"DEVOLUCIONES_COMPRA"_s,  u"INVENTARIO"_s, u"AJUSTE_INVENTARIO"_s,
    };
    return s;
}

const QStringList &seccionesDeServicios()
{
    static const QStringList s{u"SERVICIOS"_s, u"ORDENES_SERVICIO"_s, u"AGENDA_SERVICIOS"_s, u"CONTRATOS"_s};
    return s;
}

const QStringList &seccionesDeRestaurante()
{
    // The menu is the restaurant's "SERVICIOS"; it has no service orders, agenda or contracts.
    static const QStringList s{u"SALON"_s, u"CUENTAS_MESA"_s, u"COCINA"_s, u"SERVICIOS"_s};
    return s;
}

} // namespace

const QList<QPair<QString, QString>> &etiquetasModoNegocio()
{
    static const QList<QPair<QString, QString>> etiquetas{
        {u"comercio"_s, u"Comercio"_s},
        {u"servicios"_s, u"Servicios"_s},
        {u"comercio_servicios"_s, u"Comercio y Servicios"_s},
        {u"restaurante"_s, u"Restaurante"_s},
    };
    return etiquetas;
}

QString etiquetaModoNegocio(const QString &modo)
{
    for (const auto &[clave, etiqueta] : etiquetasModoNegocio())
        if (clave == modo)
            return etiqueta;
    return {};
}

QString descripcionModoNegocio(const QString &modo)
{
    if (modo == u"comercio")
        return u"Vende productos: mercancía que se compra, se almacena y se despacha. Ferreterías, tiendas, "
               u"distribuidoras, papelerías."_s;
    if (modo == u"servicios")
        return u"Vende trabajo: se agenda, se ejecuta y se factura. Talleres, salones de belleza, consultorios, "
               u"mantenimiento técnico."_s;
    if (modo == u"comercio_servicios")
        return u"Las dos cosas a la vez: vende mercancía y además presta servicios sobre ella. Talleres con "
               u"repuestos, tiendas con instalación."_s;
    if (modo == u"restaurante")
        return u"Atiende en salón: mesas, cuentas abiertas, comandas a cocina, para llevar y domicilio. "
               u"Restaurantes, bares, cafeterías, comidas rápidas."_s;
    return {};
}

// No key comes out twice: "SERVICIOS" is in both the services list and the restaurant list, but no
// mode joins those two. Each call builds a new list.
QStringList seccionesPorModo(const QString &modo)
{
    if (modo == u"comercio")
        return seccionesComunes() + seccionesDeBienes();
    if (modo == u"servicios")
        return seccionesComunes() + seccionesDeServicios();
    if (modo == u"comercio_servicios")
        return seccionesComunes() + seccionesDeBienes() + seccionesDeServicios();
    if (modo == u"restaurante")
        return seccionesComunes() + seccionesDeBienes() + seccionesDeRestaurante();
    return {};
}

bool esModoNegocioValido(const std::optional<QString> &modo)
{
    // An absent mode is refused here; an empty string is compared like any other text and matches
    // no key.
    if (!modo)
        return false;
    for (const auto &[clave, etiqueta] : etiquetasModoNegocio())
        if (clave == *modo)
            return true;
    return false;
}

bool visiblePorModoNegocio(const QString &seccion, const QString &modo)
{
    if (esModoNegocioValido(modo))
        return seccionesPorModo(modo).contains(seccion);
    // An unknown or empty mode does not hide everything: with "" as the mode, "COCINA" is still
    // visible because "restaurante" lists it, while a key in none of the lists stays hidden.
    for (const auto &[clave, etiqueta] : etiquetasModoNegocio())
        if (seccionesPorModo(clave).contains(seccion))
            return true;
    return false;
}

std::optional<QString> rotuloSeccionEnModo(const QString &seccion, const QString &modo)
{
    if (seccion == u"SERVICIOS" && modo == u"restaurante")
        return u"Carta"_s;
    return std::nullopt;
}

Json catalogoRolesDelModo(const Json &catalogo, const QString &modo)
{
    Json resultado = Json::array();
    // A catalogue that is not an array gives an empty array, so callers can iterate the result
    // without checking it.
    if (!catalogo.is_array())
        return resultado;
    for (const Json &entrada : catalogo) {
        const QString codigo = json::str(entrada, "codigo");
        if (!visiblePorModoNegocio(codigo, modo))
            continue;
        Json copia = entrada;
        // Only the label changes; `codigo` stays "SERVICIOS", so permissions keep the same key in
        // every mode. The object check matters because indexing a JSON value of another kind by
        // name throws.
        if (const auto rotulo = rotuloSeccionEnModo(codigo, modo); rotulo && copia.is_object())
            copia["label"] = json::toStd(*rotulo);
        resultado.push_back(std::move(copia));
    }
    return resultado;
}
