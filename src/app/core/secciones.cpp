/*
 * Keeps one table from section key to screen factory, which registrar fills and crear consults.
 */
#include "secciones.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

namespace {

QHash<QString, Secciones::Fabrica> &fabricasSeccion()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static QHash<QString, Secciones::Fabrica> tabla;
    return tabla;
}

} // namespace

void Secciones::registrar(const QString &seccion, Fabrica fabrica)
{
    fabricasSeccion().insert(seccion, std::move(fabrica));
}

bool Secciones::tienePantalla(const QString &seccion)
{
    return fabricasSeccion().contains(seccion);
}

QWidget *Secciones::crear(const QString &seccion, const ContextoSeccion &contexto)
{
    const auto &tabla = fabricasSeccion();
    auto it = tabla.constFind(seccion);
    if (it == tabla.constEnd())
        it = tabla.constFind(seccion::kInicio);
    // The fallback lookup can fail too, hence the second test.
    return it == tabla.constEnd() ? new QWidget : (*it)(contexto);
}
