/*
 * Decides which kitchen moves an order line may make by looking its state up in one table of
 * allowed destinations. The serve and send checks are that lookup with a fixed destination; the
 * editing and waste checks compare the state directly.
 */
#include "cocina_estados.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace cocina_estados {

namespace {

const QHash<QString, QStringList> &transiciones()
{
    static const QHash<QString, QStringList> tabla{
        {kPedida, {kEnPreparacion, kAnulada}},
        {kEnPreparacion, {kLista, kServida, kAnulada}},
        {kLista, {kServida, kEnPreparacion, kAnulada}},
        {kServida, {kAnulada}},
        {kAnulada, {}},
    };
    return tabla;
}

} // namespace

bool transicionLineaValida(const Estado &estado, const QString &destino)
{
    if (!estado)
        return false;
    const auto it = transiciones().constFind(*estado);
    // An unknown state ends at constEnd and gives false. "servida" to "lista" is false too, as its
    // list holds only "anulada".
    return it != transiciones().constEnd() && it->contains(destino);
}

bool puedeServirse(const Estado &estado)
{
    return transicionLineaValida(estado, kServida);
}

bool puedeEnviarse(const Estado &estado)
{
    // The table alone would also pass "lista", which may return to "en_preparacion"; esEditable
    // narrows the answer to "pedida".
    return transicionLineaValida(estado, kEnPreparacion) && esEditable(estado);
}

bool esEditable(const Estado &estado)
{
    return estado.value_or(kPedida) == kPedida;
}

bool yaFueACocina(const Estado &estado)
{
    return estado && (*estado == kEnPreparacion || *estado == kLista || *estado == kServida);
}

QString etiquetaEstadoLinea(const QString &estado)
{
    static const QHash<QString, QString> etiquetas{
        {kPedida, u"Pedida"_s},   {kEnPreparacion, u"En preparación"_s}, {kLista, u"Lista"_s},
        {kServida, u"Servida"_s}, {kAnulada, u"Anulada"_s},
    };
    if (estado.isEmpty())
        return u"—"_s;
    return etiquetas.value(estado, estado);
}

} // namespace cocina_estados
