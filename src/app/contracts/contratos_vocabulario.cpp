/*
 * Turns a contract's raw words and ISO dates into what the screens show. Matches are exact, so a
 * differently cased state counts as unknown. The one thing kept between calls is the fixed list of
 * periodicities, which the label function also checks its input against.
 */
#include "contratos_vocabulario.h"

#include "core/iso8601.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace contratos {

EstadoContrato estadoContrato(const QString &estado)
{
    if (estado == u"borrador"_s)
        return {&OrvaneColors::text3, u"Borrador"_s};
    if (estado == u"activo"_s)
        return {&OrvaneColors::success, u"Activo"_s};
    if (estado == u"suspendido"_s)
        return {&OrvaneColors::warning, u"Suspendido"_s};
    if (estado == u"terminado"_s)
        return {&OrvaneColors::text3, u"Terminado"_s};
    return {&OrvaneColors::text3, estado};
}

bool contratoEditable(const QString &estado)
{
    return estado != u"terminado"_s;
}

const QStringList &periodicidades()
{
    static const QStringList lista{u"mensual"_s, u"bimestral"_s, u"trimestral"_s, u"semestral"_s, u"anual"_s};
    return lista;
}

QString etiquetaPeriodicidad(const QString &periodicidad)
{
    if (!periodicidades().contains(periodicidad))
        return u"-"_s;
    // Past the check only known lower-case words remain: "anual" becomes "A" + "nual".
    return periodicidad.left(1).toUpper() + periodicidad.mid(1);
}

std::optional<QString> fechaContrato(const QString &iso)
{
    return iso8601::mostrar(iso, u"dd/MM/yyyy"_s);
}

std::optional<QString> fechaHoraContrato(const QString &iso)
{
    return iso8601::mostrar(iso, u"dd/MM/yyyy HH:mm"_s);
}

} // namespace contratos
