/*
 * Flattens the session object into the fields of Sesion in one pass. Missing or wrongly typed
 * parts fall back to defaults instead of failing the reading, and the steps run in order because
 * the role and the stored settings feed later fields.
 */
#include "sesion.h"

#include "core/modo_negocio.h"

using namespace Qt::StringLiterals;

namespace {

QStringList textosDe(const Json *lista)
{
    QStringList out;
    if (!lista || !lista->is_array())
        return out;
    for (const Json &v : *lista)
        out.append(json::text(v));
    return out;
}

// A site id as an integer: a JSON integer, or text that reads as one.
std::optional<qint64> sedeDe(const Json &datos)
{
    const Json *id = json::find(datos, "id_sede");
    if (!id || id->is_null())
        return std::nullopt;
    if (id->is_number_integer())
        return id->get<qint64>();
    bool ok = false;
    // Text "12" gives 12; "12a" leaves `ok` false and gives no site, rather than a site 0.
    const qint64 valor = json::text(*id).toLongLong(&ok);
    return ok ? std::optional<qint64>(valor) : std::nullopt;
}

QString modoDe(const Json &ajustes)
{
    const Json *modo = json::find(ajustes, "negocio_modo");
    if (modo && modo->is_string()) {
        const QString texto = json::text(*modo);
        // A mode that is not recognised is treated like a missing one.
        if (esModoNegocioValido(texto))
            return texto;
    }
    return u"comercio"_s;
}

} // namespace

Sesion Sesion::leer(const Json &datos)
{
    Sesion s;
    s.datos = datos.is_object() ? datos : Json::object();
    // Reading goes through the stored copy, which is an object even when `datos` was not.
    const Json &d = s.datos;
    s.idNegocio = json::intId(d, "id_negocio");
    s.idUsuario = json::intId(d, "id_usuario");
    s.idSede = sedeDe(d);
    s.rol = json::str(d, "rol").toLower();
    s.nombreCompleto = json::str(d, "nombre_completo", u"Usuario"_s);
    s.genero = json::str(d, "genero", u"otro"_s).toLower();

    // Without this map permisosCargados stays false, which tells a session with no permission data
    // from one whose map grants nothing.
    if (const Json *p = json::find(d, "permisos"); p && p->is_object()) {
        s.permisosCargados = true;
        s.esSuperusuario = json::isTrue(*p, "es_superusuario");
        s.esAdmin = json::isTrue(*p, "es_admin");
        s.secciones = textosDe(json::find(*p, "secciones"));
        if (const Json *m = json::find(*p, "permisos"); m && m->is_object())
            for (auto it = m->begin(); it != m->end(); ++it)
                s.permisos.insert(json::toQString(it.key()), textosDe(&it.value()));
    }
    // Stands outside the block above so that the role counts even without a permission map. The
    // comparison relies on `rol` having been lower-cased: "Administrador" matches too.
    s.esAdmin = s.esAdmin || s.rol == u"administrador";

    s.esSupernumerario = json::isTrue(d, "es_supernumerario");
    s.esImpersonado = json::isTrue(d, "es_impersonado");
    s.debeCambiarPassword = json::isTrue(d, "debe_cambiar_password");

    s.nombreNegocio = json::str(d, "nombre_negocio");
    s.nit = json::str(d, "nit");
    s.direccionNegocio = json::str(d, "direccion_negocio");
    s.telefonoNegocio = json::str(d, "telefono_negocio");

    if (const Json *a = json::find(d, "ajustes_operativos"); a && a->is_object())
        s.ajustesOperativos = *a;
    // Reads the stored settings, an empty object when none came, so the mode is then "comercio".
    s.modo = modoDe(s.ajustesOperativos);
    s.inventarioPermitirNegativo = json::isTrue(s.ajustesOperativos, "inventario_permitir_negativo");
    s.docPieLegal = json::str(s.ajustesOperativos, "doc_pie_legal");
    return s;
}
