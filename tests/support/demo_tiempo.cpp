/*
 * Reads the client's clock in one place, ahora, and turns it into Bogotá days and ISO text for the
 * rest.
 */
#include "demo_tiempo.h"

#include "core/clock.h"

#include <QtCore/QTimeZone>

namespace demo_tiempo {

QDateTime ahora()
{
    return Clock::now().toTimeZone(QTimeZone(kOffsetBogota));
}

QDate hoy()
{
    return ahora().date();
}

QDateTime enBogota(const QDate &dia, const QTime &hora)
{
    return QDateTime(dia, hora, QTimeZone(kOffsetBogota));
}

std::string momento(const QDateTime &cuando)
{
    // A moment held in another zone keeps its instant; only its wall-clock reading changes.
    return cuando.toTimeZone(QTimeZone(kOffsetBogota)).toString(Qt::ISODate).toStdString();
}

std::string momentoAhora()
{
    return momento(ahora());
}

std::string fecha(const QDate &dia)
{
    return dia.toString(Qt::ISODate).toStdString();
}

} // namespace demo_tiempo
