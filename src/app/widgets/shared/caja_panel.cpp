/*
 * Builds the Spanish texts of the pending-month banner and the monthly close, and decides whether
 * a difference balances. The functions read only their arguments. The close subtitle and the
 * uncounted-sessions note share one helper, so number and noun agree the same way in both.
 */
#include "caja_panel.h"

using namespace Qt::StringLiterals;

namespace caja_panel {

namespace {

QString sesionesDeCaja(qint64 n)
{
    return QString::number(n) + (n == 1 ? u" sesión"_s : u" sesiones"_s) + u" de caja"_s;
}

} // namespace

QString tituloBanner(const Json &mesPendiente)
{
    return u"Cierre mensual pendiente: "_s + json::str(mesPendiente, "nombre_mes") + u" de "_s
        + json::str(mesPendiente, "anio");
}

QString lineaBanner(bool admin)
{
    return admin ? u"Cierra el mes para que los usuarios puedan abrir caja en el mes actual."_s
                 : u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s;
}

QString tituloCierre(const QString &nombreMes, int anio)
{
    return u"Cierre mensual — "_s + nombreMes + u' ' + QString::number(anio);
}

QString subtituloCierre(qint64 sesiones)
{
    return sesionesDeCaja(sesiones);
}

QString notaSinArquear(qint64 sesiones)
{
    // The verb has to agree separately from the helper's noun: 1 gives "1 sesión de caja se
    // cerró", 3 gives "3 sesiones de caja se cerraron".
    return sesionesDeCaja(sesiones) + u" se "_s + (sesiones == 1 ? u"cerró"_s : u"cerraron"_s)
        + u" automáticamente a medianoche sin que nadie contara el efectivo (el cajero no cerró su turno a "
          u"tiempo). El contado y la diferencia del mes quedan pendientes hasta resolverlas."_s;
}

QString notaCajasAbiertas(const Json &meta)
{
    const Json *cajas = json::find(meta, "cajas_sin_cerrar");
    const bool una = cajas && cajas->is_number() && cajas->get<double>() == 1;
    // A null count is treated like an absent one, and 0 takes the plural wording.
    const QString valor = cajas && !cajas->is_null() ? json::text(*cajas) : u"0"_s;
    const QString inicio = una ? u"Hay 1 caja diaria todavía abierta"_s
                               : u"Hay "_s + valor + u" cajas diarias todavía abiertas"_s;
    return inicio + u" este mes. Deben cerrarse antes de continuar con el cierre mensual."_s;
}

bool diferenciaCuadra(const std::optional<double> &diferencia)
{
    // An unknown difference does not count as balanced, and there is no tolerance: 0.01 is already
    // a mismatch.
    return diferencia && *diferencia == 0;
}

} // namespace caja_panel
