#include "moneda.h"

#include "kit/format/cantidad.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "1234567" → "1.234.567".
QString agrupar(const QString &digitos)
{
    QString out;
    out.reserve(digitos.size() + digitos.size() / 3);
    const int n = int(digitos.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digitos.at(i);
    }
    return out;
}

// The sign, the prefix, the whole part grouped and the decimals after ",", trailing zeros
// dropped down to `minDecimales`; a figure that is all zeros carries no minus sign.
QString componer(bool negativo, const QString &entero, QString fraccion, int minDecimales, const QString &prefijo)
{
    while (fraccion.size() > minDecimales && fraccion.endsWith(u'0'))
        fraccion.chop(1);

    const auto esCero = [](const QString &s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; });
    };
    const bool cero = esCero(entero) && esCero(fraccion);
    QString out = (negativo && !cero) ? u"-"_s : QString();
    out += prefijo;
    out += agrupar(entero);
    if (!fraccion.isEmpty())
        out += u',' + fraccion;
    return out;
}

// A whole number of units of the last shown digit, split into its whole part and decimals.
QString escribirEscalado(bool negativo, quint64 escalado, int minDecimales, int maxDecimales, const QString &prefijo)
{
    QString s = QString::number(escalado);
    if (s.size() <= maxDecimales)
        s = QString(maxDecimales + 1 - s.size(), u'0') + s;
    return componer(negativo, s.left(s.size() - maxDecimales), s.right(maxDecimales), minDecimales, prefijo);
}

QString escribir(double valor, int minDecimales, int maxDecimales, const QString &prefijo)
{
    if (!std::isfinite(valor))
        valor = 0;
    const bool negativo = std::signbit(valor);
    const double absoluto = std::abs(valor);

    const double escalado = absoluto * std::pow(10.0, maxDecimales);
    if (escalado < 9.0e15) {
        // Exact in an integer: round half away from zero at the last digit shown.
        return escribirEscalado(negativo, quint64(std::round(escalado)), minDecimales, maxDecimales, prefijo);
    }
    const QString s = QString::number(absoluto, 'f', maxDecimales);
    const qsizetype punto = s.indexOf(u'.');
    return componer(negativo, punto < 0 ? s : s.left(punto), punto < 0 ? QString() : s.mid(punto + 1), minDecimales,
                    prefijo);
}

// An amount is exact in thousandths: its digits come from that integer, rounded half away from
// zero at the last digit shown (the third decimal at most), with no real in between.
QString escribir(Dinero monto, int minDecimales, int maxDecimales, const QString &prefijo)
{
    qint64 ultimoDigito = 1;  // in thousandths: 1000 for whole pesos, 10 for centavos
    for (int d = maxDecimales; d < 3; ++d)
        ultimoDigito *= 10;
    const qint64 milesimas = monto.redondeado(Dinero::Unidad(ultimoDigito)).enMilesimas();
    const quint64 absoluto = quint64(milesimas < 0 ? -milesimas : milesimas);
    return escribirEscalado(milesimas < 0, absoluto / quint64(ultimoDigito), minDecimales, maxDecimales, prefijo);
}

QString soloDigitos(const QString &texto)
{
    QString out;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// Text read as QString reads a number: a point as the decimal sign, no grouping ("2,5" is not one
// here); nothing when it is not a finite number.
std::optional<double> leerConPunto(const QString &texto)
{
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    return ok && std::isfinite(valor) ? std::optional<double>(valor) : std::nullopt;
}

// Digits read as a whole number; nothing when they do not fit 64 bits.
std::optional<qint64> leerEntero(const QString &digitos)
{
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = digitos.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

namespace moneda {

QString formatoMoneda(Dinero monto) { return escribir(monto, 0, 0, u"$ "_s); }
QString formatoMonedaDecimal(Dinero monto) { return escribir(monto, 2, 2, u"$ "_s); }
QString formatoMiles(Dinero monto) { return escribir(monto, 0, 3, QString()); }
QString formatoMilesDecimal(Dinero monto) { return escribir(monto, 2, 2, QString()); }
QString formatoMilesEnteros(Dinero monto) { return formatoMiles(Dinero::pesos(monto.enMilesimas() / 1000)); }

QString formatoConteo(qint64 n)
{
    const quint64 absoluto = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    return escribirEscalado(n < 0, absoluto, 0, 0, QString());
}

QString formatoNumero(double valor, int minDecimales, int maxDecimales)
{
    return escribir(valor, minDecimales, std::max(minDecimales, maxDecimales), QString());
}

QString formatoNumeroRecibido(const QString &texto)
{
    // Text that is not a plain number ("2,5" among them) stays as it came.
    const std::optional<double> valor = leerConPunto(texto);
    return valor ? formatoNumero(*valor, 0, 6) : texto;
}

std::optional<double> parsePorcentaje(const QString &texto)
{
    const QString t = texto.trimmed();
    return t.contains(u',') ? cantidad::parseCantidad(t) : leerConPunto(t);
}

std::optional<Dinero> parseDinero(const QString &texto)
{
    const std::optional<double> leido = cantidad::parseCantidad(texto);
    return leido ? Dinero::deReal(*leido) : std::nullopt;
}

Dinero parseDineroOCero(const QString &texto) { return parseDinero(texto).value_or(Dinero()); }

std::optional<TextEditValue> MonedaInputFormatter::formatear(const TextEditValue &nuevo) const
{
    const QString digitos = soloDigitos(nuevo.text);
    if (digitos.isEmpty())
        return TextEditValue{};
    const auto numero = leerEntero(digitos);
    if (!numero)
        return std::nullopt;
    const QString texto = agrupar(QString::number(*numero));

    // The caret follows the k-th digit it followed before grouping.
    const int caret = qBound(0, nuevo.cursor, int(nuevo.text.size()));
    const int k = int(soloDigitos(nuevo.text.left(caret)).size());
    int pos = int(texto.size());
    if (k == 0) {
        pos = 0;
    } else {
        int vistos = 0;
        for (int i = 0; i < texto.size(); ++i) {
            if (texto.at(i).isDigit() && ++vistos == k) {
                pos = i + 1;
                break;
            }
        }
    }
    return TextEditValue{texto, pos};
}

std::optional<TextEditValue> MonedaDecimalInputFormatter::formatear(const TextEditValue &nuevo) const
{
    if (nuevo.text.isEmpty())
        return nuevo;
    QString limpio;
    for (const QChar c : nuevo.text)
        if ((c >= u'0' && c <= u'9') || c == u',')
            limpio += c;
    const qsizetype coma = limpio.indexOf(u',');
    const QString parteEntera = coma < 0 ? limpio : limpio.left(coma);
    const auto entero = leerEntero(parteEntera);
    if (!entero)
        return std::nullopt;
    QString texto = agrupar(QString::number(*entero));
    if (coma >= 0) {
        QString decimales = limpio.mid(coma + 1);
        const qsizetype otra = decimales.indexOf(u',');
        if (otra >= 0)
            decimales.truncate(otra);
        texto += u',' + decimales.left(2);
    }
    return TextEditValue{texto, int(texto.size())};
}

} // namespace moneda
