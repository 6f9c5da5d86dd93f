#include "kit/format/fecha_tecleada.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace app_date_field {

namespace {

// Day `dia` counted from the first of the month, carried forward as a calendar does
// (31 April → 1 May, day 0 → the last day of the previous month).
QDate desbordar(int dia, int mes, int anio)
{
    const QDate primero(anio, mes, 1);
    if (!primero.isValid())
        return {};
    return primero.addDays(qint64(dia) - 1);
}

} // namespace

QString formatear(const std::optional<QDate> &fecha)
{
    if (!fecha || !fecha->isValid())
        return {};
    return u"%1/%2/%3"_s.arg(fecha->day(), 2, 10, QChar(u'0'))
        .arg(fecha->month(), 2, 10, QChar(u'0'))
        .arg(fecha->year());
}

std::optional<QString> aplicarMascara(const QString &nuevo)
{
    QString digitos = nuevo;
    digitos.remove(u'/');
    if (digitos.size() > 8)
        return std::nullopt;
    QString out;
    for (int i = 0; i < digitos.size(); ++i) {
        if (i == 2 || i == 4)
            out += u'/';
        out += digitos.at(i);
    }
    return out;
}

LecturaFecha leerTexto(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {LecturaFecha::Tipo::Vacia, {}};
    const QStringList partes = t.split(u'/');
    if (partes.size() != 3)
        return {};
    int valores[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        valores[i] = partes.at(i).trimmed().toInt(&ok);
        if (!ok)
            return {};
    }
    const int dia = valores[0], mes = valores[1], anio = valores[2];
    if (anio <= 1900)
        return {};
    if (mes < 1 || mes > 12)
        return {};
    const QDate fecha = desbordar(dia, mes, anio);
    // Only a date that stays in the typed month is real: this refuses day 0 and impossible days.
    if (!fecha.isValid() || fecha.month() != mes)
        return {};
    return {LecturaFecha::Tipo::Valida, fecha};
}

} // namespace app_date_field
