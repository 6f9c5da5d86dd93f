/*
 * Maps page identifiers to factories in one table shared by the whole program: registrar() fills
 * it, a second registration replacing the first, and crear() calls the factory it finds.
 */
#include "paginas.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

namespace {

QHash<int, Paginas::Fabrica> &fabricasPagina()
{
    static QHash<int, Paginas::Fabrica> tabla;
    return tabla;
}

} // namespace

void Paginas::registrar(Pagina pagina, Fabrica fabrica)
{
    fabricasPagina().insert(int(pagina), std::move(fabrica));
}

QWidget *Paginas::crear(Pagina pagina, AppState &state, Navigator *navigator, const Json &argumentos)
{
    const auto it = fabricasPagina().constFind(int(pagina));
    return it == fabricasPagina().constEnd() ? new QWidget : (*it)(state, navigator, argumentos);
}
