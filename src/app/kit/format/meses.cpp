/*
 * Looks a month's Spanish name up in a fixed list, built on the first call and kept for later
 * ones.
 */
#include "meses.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace meses {

QString nombreMes(int mes)
{
    static const QStringList kNombres{u"Enero"_s, u"Febrero"_s, u"Marzo"_s,     u"Abril"_s,   u"Mayo"_s,      u"Junio"_s,
                                      u"Julio"_s, u"Agosto"_s,  u"Septiembre"_s, u"Octubre"_s, u"Noviembre"_s, u"Diciembre"_s};
    // The list counts from 0, so month 12 reads index 11.
    return mes >= 1 && mes <= 12 ? kNombres.at(mes - 1) : QString();
}

} // namespace meses
