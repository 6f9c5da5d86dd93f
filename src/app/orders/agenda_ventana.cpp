/*
 * Computes the agenda's window of local calendar days, its Spanish titles, and the orders that
 * fall inside it, grouped by technician. The functions keep no state of their own: a mode and a
 * reference date give a window, and that window then serves both the title and the filter.
 */
#include "agenda_ventana.h"

#include "core/iso8601.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kSinAsignarAgenda = QStringLiteral("Sin asignar");

const QStringList &diasSemanaAgenda()
{
    static const QStringList dias{u"Lunes"_s, u"Martes"_s, u"Miércoles"_s, u"Jueves"_s,
                                  u"Viernes"_s, u"Sábado"_s, u"Domingo"_s};
    return dias;
}

const QStringList &mesesAgenda()
{
    static const QStringList meses{u"enero"_s, u"febrero"_s, u"marzo"_s,      u"abril"_s,   u"mayo"_s,      u"junio"_s,
                                   u"julio"_s, u"agosto"_s,  u"septiembre"_s, u"octubre"_s, u"noviembre"_s, u"diciembre"_s};
    return meses;
}

QString nombreDiaAgenda(const QDate &d)
{
    // Qt numbers days from Monday as 1 to Sunday as 7. An invalid date gives 0, and value()
    // answers the resulting index -1 with an empty string instead of failing.
    return diasSemanaAgenda().value(d.dayOfWeek() - 1);
}

QString nombreMesAgenda(const QDate &d)
{
    return mesesAgenda().value(d.month() - 1);
}

QString diaMesAgenda(const QDate &d)
{
    return QString::number(d.day()) + u' ' + nombreMesAgenda(d).left(3);
}

} // namespace

QString diaCortoAgenda(const QDate &dia)
{
    return nombreDiaAgenda(dia).left(3) + u' ' + QString::number(dia.day());
}

namespace agenda {

VentanaAgenda ventana(ModoAgenda modo, const QDate &referencia)
{
    // Calendar days, not 24-hour steps: a day with a clock change still ends at the next midnight.
    const bool semana = modo == ModoAgenda::semana;
    // Weeks start on Monday. A Thursday is day 4, so 1 - 4 steps back three days; a Sunday steps
    // back six and closes its week rather than opening the next.
    const QDate primero = semana ? referencia.addDays(1 - referencia.dayOfWeek()) : referencia;
    const QDate siguiente = primero.addDays(semana ? 7 : 1);
    return {QDateTime(primero, QTime(0, 0)), QDateTime(siguiente, QTime(0, 0))};
}

QString tituloVentana(ModoAgenda modo, const VentanaAgenda &v)
{
    const QDate primero = v.primerDia();
    if (modo == ModoAgenda::dia)
        return nombreDiaAgenda(primero) + u' ' + QString::number(primero.day()) + u" de "_s + nombreMesAgenda(primero) + u" de "_s
            + QString::number(primero.year());
    const QDate ultimo = v.ultimoDia();
    // The year is written once, from the last day: a week running from 29 December to 4 January
    // carries January's year.
    return diaMesAgenda(primero) + u" — "_s + diaMesAgenda(ultimo) + u" de "_s + QString::number(ultimo.year());
}

std::optional<QDateTime> momentoProgramado(const Json &orden)
{
    const Json *v = json::find(orden, "fecha_programada");
    if (!v || !v->is_string())
        return std::nullopt;
    // A moment written with a zone is placed and shown on the local clock.
    return iso8601::parse(json::text(*v));
}

QList<GrupoAgenda> agrupadasPorTecnico(const Json &items, const VentanaAgenda &v)
{
    struct Programada {
        QDateTime momento;
        // Points into items, which outlives this list; the order is copied only when it joins its
        // group.
        const Json *orden;
    };
    QList<Programada> enVentana;
    if (items.is_array()) {
        for (const Json &o : items) {
            if (json::str(o, "estado") == u"anulada"_s)
                continue;
            const auto momento = momentoProgramado(o);
            if (momento && v.contiene(*momento))
                enVentana.append({*momento, &o});
        }
    }
    // Sorting before grouping leaves each technician's orders in time order. The sort is stable,
    // so two orders at 09:00 keep the order they had in items.
    std::stable_sort(enVentana.begin(), enVentana.end(),
                     [](const Programada &a, const Programada &b) { return a.momento < b.momento; });
    // QString's order compares character codes: upper case before lower case, accented letters
    // after every unaccented one.
    QMap<QString, QList<Json>> porNombre;
    for (const Programada &p : std::as_const(enVentana)) {
        // Names are trimmed, so stray spaces do not split a technician in two, but "Ana" and "ANA"
        // remain separate groups. The unassigned group is sorted by its label like any other name,
        // not placed last.
        const QString tecnico = json::str(*p.orden, "nombre_empleado_responsable").trimmed();
        porNombre[tecnico.isEmpty() ? kSinAsignarAgenda : tecnico].append(*p.orden);
    }
    QList<GrupoAgenda> grupos;
    for (auto it = porNombre.cbegin(); it != porNombre.cend(); ++it)
        grupos.append({it.key(), it.value()});
    return grupos;
}

} // namespace agenda
