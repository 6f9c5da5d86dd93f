/*
 * Builds the session object a superuser works with inside one business. The business's identity is
 * copied from the given record, the user and role values are fixed, and the permitted sections are
 * exactly the keys in seccionesImpersonacion.
 */
#include "super_admin_provider.h"

using namespace Qt::StringLiterals;

const QStringList &seccionesImpersonacion()
{
    // Built on the first call and then shared by reference. A section key missing from this list
    // is also missing from the session's permissions, so a new section has to be added here.
    static const QStringList secciones{
        u"INICIO"_s,           u"PRODUCTOS"_s,          u"SERVICIOS"_s,          u"ORDENES_SERVICIO"_s,
        u"CONTRATOS"_s,        u"SALON"_s,              u"CUENTAS_MESA"_s,       u"COCINA"_s,
        u"CLIENTES"_s,         u"PROVEEDORES"_s,        u"COTIZACIONES"_s,       u"VENTAS"_s,
        u"COMPRAS"_s,          u"INVENTARIO"_s,         u"AJUSTE_INVENTARIO"_s,  u"MOVIMIENTOS_CAJA"_s,
        u"CUENTAS_POR_COBRAR"_s, u"CUENTAS_POR_PAGAR"_s, u"EMPLEADOS"_s,         u"USUARIOS"_s,
        u"ROLES"_s,            u"NOMINA"_s,             u"HISTORIAL_COTIZACIONES"_s, u"HISTORIAL_VENTAS"_s,
        u"NOTAS_CREDITO"_s,    u"NOTAS_DEBITO"_s,       u"HISTORIAL_COMPRAS"_s,  u"DEVOLUCIONES_COMPRA"_s,
        u"REPORTES"_s,         u"CONFIGURACION"_s,      u"TARIFAS_ICA"_s,        u"AUDITORIA"_s,
    };
    return secciones;
}

Json contextoImpersonacion(const Json &negocio)
{
    // Copied values go as they are; a missing one becomes null.
    const auto copiar = [&negocio](std::string_view key) {
        const Json *v = json::find(negocio, key);
        return v ? *v : Json();
    };
    // An absent mode and a JSON null are treated alike: both become "comercio", so the session's
    // mode is never null.
    const Json *modo = json::find(negocio, "negocio_modo");
    const QString modoTexto = modo && !modo->is_null() ? json::text(*modo) : u"comercio"_s;

    Json secciones = Json::array();
    for (const QString &s : seccionesImpersonacion())
        secciones.push_back(json::toStd(s));

    Json permisos = Json::object();
    permisos["rol"] = "superusuario";
    permisos["rol_canonico"] = "superusuario";
    permisos["es_superusuario"] = true;
    permisos["es_admin"] = true;
    permisos["secciones"] = std::move(secciones);
    permisos["permisos"] = Json::object();

    Json sesion = Json::object();
    sesion["id_usuario"] = -1;
    sesion["id_negocio"] = copiar("id_negocio");
    sesion["username"] = "root";
    sesion["nombre_completo"] = "Superusuario";
    sesion["nombre_negocio"] = copiar("nombre_negocio");
    sesion["nit"] = copiar("nit");
    sesion["tipo_persona"] = copiar("tipo_persona");
    sesion["es_impersonado"] = true;
    // The double braces matter: nlohmann reads a list of pairs whose first element is a string as
    // an object, here with the single key negocio_modo.
    sesion["ajustes_operativos"] = Json{{"negocio_modo", json::toStd(modoTexto)}};
    sesion["permisos"] = std::move(permisos);
    return sesion;
}
