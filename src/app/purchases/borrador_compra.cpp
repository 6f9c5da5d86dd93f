/*
 * Holds one purchase draft per account in a process-wide hash, which the static methods read,
 * replace or drop by key.
 */
#include "borrador_compra.h"

#include <QtCore/QHash>

namespace {

QHash<QString, BorradorCompra> &porCuenta()
{
    static QHash<QString, BorradorCompra> borradores;
    return borradores;
}

QString parteDeClave(const Sesion &sesion, const char *clave)
{
    // A missing field and a null one both give "null": with business 7 and no user the key is
    // "7-null".
    const Json *v = json::find(sesion.datos, clave);
    return v && !v->is_null() ? json::text(*v) : QStringLiteral("null");
}

} // namespace

QString BorradorCompra::clave(const std::optional<Sesion> &sesion)
{
    if (!sesion)
        return QStringLiteral("null-null");
    return parteDeClave(*sesion, "id_negocio") + u'-' + parteDeClave(*sesion, "id_usuario");
}

std::optional<BorradorCompra> BorradorCompra::de(const QString &clave)
{
    const auto it = porCuenta().constFind(clave);
    if (it == porCuenta().cend())
        return std::nullopt;
    // Returns a copy; the stored draft stays until guardar() replaces it or quitar() drops it.
    return *it;
}

void BorradorCompra::guardar(const QString &clave, BorradorCompra borrador)
{
    porCuenta().insert(clave, std::move(borrador));
}

void BorradorCompra::quitar(const QString &clave)
{
    porCuenta().remove(clave);
}

void BorradorCompra::olvidarTodos()
{
    porCuenta().clear();
}
