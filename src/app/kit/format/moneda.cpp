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

QString escribir(double valor, int minDecimales, int maxDecimales, const QString &prefijo)
{
    if (!std::isfinite(valor))
        valor = 0;
    const bool negativo = std::signbit(valor);
    const double absoluto = std::abs(valor);

    QString entero;
    QString fraccion;
    const double escalado = absoluto * std::pow(10.0, maxDecimales);
    if (escalado < 9.0e15) {
        // Exact in an integer: round half away from zero at the last digit shown.
        QString s = QString::number(qint64(std::round(escalado)));
        if (s.size() <= maxDecimales)
            s = QString(maxDecimales + 1 - s.size(), u'0') + s;
        entero = s.left(s.size() - maxDecimales);
        fraccion = s.right(maxDecimales);
    } else {
        const QString s = QString::number(absoluto, 'f', maxDecimales);
        const qsizetype punto = s.indexOf(u'.');
        entero = punto < 0 ? s : s.left(punto);
        fraccion = punto < 0 ? QString() : s.mid(punto + 1);
    }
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

QString soloDigitos(const QString &texto)
{
    QString out;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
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

QString formatoMoneda(double valor) { return escribir(valor, 0, 0, u"$ "_s); }
QString formatoMonedaDecimal(double valor) { return escribir(valor, 2, 2, u"$ "_s); }
QString formatoMiles(double valor) { return escribir(valor, 0, 3, QString()); }
QString formatoMilesDecimal(double valor) { return escribir(valor, 2, 2, QString()); }

QString formatoNumero(double valor, int minDecimales, int maxDecimales)
{
    return escribir(valor, minDecimales, std::max(minDecimales, maxDecimales), QString());
}

double parseMonedaOCero(const QString &texto) { return cantidad::parseCantidad(texto).value_or(0); }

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
