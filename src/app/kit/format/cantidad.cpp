#include "cantidad.h"

#include "kit/format/moneda.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace cantidad {

QString formatearCantidad(std::optional<double> valor) { return moneda::formatoNumero(valor.value_or(0), 0, 5); }

std::optional<double> parseCantidad(const QString &texto)
{
    QString limpio;
    bool hayDigito = false;
    for (const QChar c : texto) {
        const bool digito = c >= u'0' && c <= u'9';
        hayDigito = hayDigito || digito;
        if (digito || c == u',' || c == u'.' || c == u'-')
            limpio += c;
    }
    if (!hayDigito)
        return std::nullopt;
    // The sign is judged after filtering, so "$ -5" is negative although "-" is not its first
    // character.
    const bool negativo = limpio.startsWith(u'-');
    limpio.remove(u'-');
    // The dots must go before the comma becomes one, or the decimal point would be lost with them:
    // "1.234,50" turns into "1234,50" and then "1234.50".
    limpio.remove(u'.');
    limpio.replace(u',', u'.');
    // Only digits and at most one "." remain; toDouble refuses anything else ("1.2.3").
    bool ok = false;
    const double valor = limpio.toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return negativo ? -valor : valor;
}

double parseCantidadOCero(const QString &texto) { return parseCantidad(texto).value_or(0); }

QString pluralUnidad(const QString &unidad)
{
    QString nombre = unidad.trimmed();
    if (nombre.isEmpty())
        return nombre;
    // A unit written as its symbol or abbreviation ("und", "kg", "gal", "caj.") has no plural.
    static const QStringList simbolos{u"und"_s, u"un"_s, u"kg"_s, u"g"_s, u"gr"_s, u"mg"_s, u"lb"_s, u"oz"_s,
                                      u"l"_s, u"lt"_s, u"ml"_s, u"cc"_s, u"m"_s, u"cm"_s, u"mm"_s, u"km"_s,
                                      u"gal"_s, u"m2"_s, u"m3"_s};
    if (nombre.endsWith(u'.') || simbolos.contains(nombre, Qt::CaseInsensitive))
        return nombre;
    const QChar ultima = nombre.back().toLower();
    if (u"aeiouáéó"_s.contains(ultima))
        return nombre + u's';
    if (ultima == u's' || ultima == u'x')
        return nombre;
    // A consonant (or a final "í"/"ú"): the stressed vowel before it loses its accent.
    if (nombre.size() >= 2) {
        static const QString acentuadas = u"áéíóú"_s;
        static const QString planas = u"aeiou"_s;
        // The two strings match by position: in "botón" the "ó" is at index 3, where planas has
        // "o", which gives "boton" and then "botones". Only the letter just before the last is
        // looked at.
        const qsizetype i = acentuadas.indexOf(nombre.at(nombre.size() - 2));
        if (i >= 0)
            nombre[nombre.size() - 2] = planas.at(i);
    }
    return nombre + u"es"_s;
}

QString conteo(qint64 n, const QString &singular, const QString &plural)
{
    // Only 1 takes the singular here; 0 and -1 take the plural.
    const QString nombre = n == 1 ? singular : (plural.isEmpty() ? singular + u's' : plural);
    return moneda::formatoConteo(n) + u' ' + nombre;
}

QString formatearCantidadConUnidad(const QString &unidad, double valor)
{
    const QString u = unidad.trimmed();
    return u.isEmpty() ? formatearCantidad(valor) : cantidadConUnidad(valor, u);
}

QString cantidadConUnidad(double valor, const QString &unidad)
{
    // The singular branch writes the unit as given, while pluralUnidad() trims it, which is why
    // formatearCantidadConUnidad() trims beforehand.
    return formatearCantidad(valor) + u' ' + (std::abs(valor) == 1 ? unidad : pluralUnidad(unidad));
}

PorUnidad mapaPorUnidad(const Json *objeto)
{
    PorUnidad out;
    if (!objeto || !objeto->is_object())
        return out;
    for (auto it = objeto->begin(); it != objeto->end(); ++it)
        out.append({json::toQString(it.key()), it.value().is_number() ? it.value().get<double>() : 0.0});
    return out;
}

QString cantidadesPorUnidad(const PorUnidad &porUnidad, bool conSigno)
{
    // Sorted in a copy, as the caller's list is const; the stable sort keeps entries with the same
    // unit in their given order.
    PorUnidad ordenado = porUnidad;
    std::stable_sort(ordenado.begin(), ordenado.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList piezas;
    for (const auto &[nombre, v] : ordenado) {
        // Sums of decimals can leave a tiny remainder instead of 0, as 0.1 + 0.2 - 0.3 does, and
        // it must not be listed as a quantity.
        if (std::abs(v) < 1e-9)
            continue;
        const QString signo = (conSigno && v > 0) ? u"+"_s : QString();
        piezas << signo + cantidadConUnidad(v, nombre);
    }
    return piezas.isEmpty() ? u"-"_s : piezas.join(u" · "_s);
}

std::optional<TextEditValue> CantidadInputFormatter::formatear(const TextEditValue &nuevo) const
{
    if (nuevo.text.isEmpty())
        return nuevo;
    QString limpio;
    for (const QChar c : nuevo.text) {
        const QChar d = c == u'.' ? u',' : c;
        if ((d >= u'0' && d <= u'9') || d == u',')
            limpio += d;
    }
    // Only the first two pieces are used: "1,2,3" becomes "1,2", and "2,1234567" becomes
    // "2,12345".
    const QStringList partes = limpio.split(u',');
    QString texto = partes.at(0);
    if (partes.size() >= 2)
        texto += u',' + partes.at(1).left(5);
    // Typing "a" inside "12" gives "1a2" with the caret at 2; the cleaned text is one shorter, so
    // the caret goes to 1. The bounds keep it inside the text when more is removed than stood
    // before it.
    const int caret = qBound(0, nuevo.cursor + int(texto.size() - nuevo.text.size()), int(texto.size()));
    return TextEditValue{texto, caret};
}

} // namespace cantidad
