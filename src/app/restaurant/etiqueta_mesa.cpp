/*
 * Builds the Spanish labels for tables and diner counts. The JSON overload of etiquetaMesa turns
 * its value into text and leaves the trimming and the choice of prefix to the string overload.
 */
#include "etiqueta_mesa.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

namespace etiqueta_mesa {

namespace {

const QRegularExpression &palabra()
{
    static const QRegularExpression re(u"[A-Za-zÁÉÍÓÚÜÑáéíóúüñ]{3,}"_s);
    return re;
}

} // namespace

QString etiquetaMesa(const QString &nombre)
{
    const QString t = nombre.trimmed();
    if (t.isEmpty())
        return u"Mesa"_s;
    if (palabra().match(t).hasMatch())
        return t;
    return u"Mesa "_s + t;
}

QString etiquetaMesa(const Json &valor)
{
    return etiquetaMesa(valor.is_null() ? QString() : json::text(valor));
}

QString textoComensales(const Json &valor)
{
    if (valor.is_null())
        return u"— comensales"_s;
    const QString t = json::text(valor);
    bool esNumero = false;
    // Compared as a number, so a text of "1.0" is singular too.
    const double n = t.toDouble(&esNumero);
    if (esNumero && n == 1)
        return u"1 comensal"_s;
    return t + u" comensales"_s;
}

} // namespace etiqueta_mesa
