/*
 * Turns the raw parts of a request into what the demo's routes work with, folds text for searching
 * and numbers new codes. The four functions keep no state; RespuestasPorClave does, and remembers
 * its answers for as long as the object lives.
 */
#include "demo_peticiones.h"

#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

QMap<QString, QString> leerConsultaDemo(const QByteArray &raw)
{
    QMap<QString, QString> out;
    for (const QByteArray &par : raw.split('&')) {
        if (par.isEmpty())
            continue;
        const qsizetype eq = par.indexOf('=');
        QByteArray k = eq < 0 ? par : par.left(eq);
        QByteArray v = eq < 0 ? QByteArray() : par.mid(eq + 1);
        // Blanks are restored before the percent escapes are decoded, so an escaped plus stays a
        // plus: "a%2Bb+c" becomes "a+b c".
        k.replace('+', ' ');
        v.replace('+', ' ');
        out.insert(QUrl::fromPercentEncoding(k), QUrl::fromPercentEncoding(v));
    }
    return out;
}

qint64 segmentoFinalDemo(const RecordedRequest &request, int desdeElFinal)
{
    const QStringList partes = request.path.split(u'/', Qt::SkipEmptyParts);
    // An index outside the path yields an empty string, hence 0. In /api/x/7/y with desdeElFinal 1
    // the index is 4 - 1 - 1 = 2, which gives 7.
    return partes.value(partes.size() - 1 - desdeElFinal).toLongLong();
}

QString textoLlanoDemo(const QString &texto)
{
    QString out;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toCaseFolded();
    return out;
}

QString siguienteCodigoDemo(const QString &prefijo, const QStringList &codigos)
{
    qint64 mayor = 0;
    qsizetype ancho = 4;
    for (const QString &codigo : codigos) {
        if (!codigo.startsWith(prefijo))
            continue;
        bool esNumero = false;
        const QStringView cifras = QStringView(codigo).mid(prefijo.size());
        const qint64 n = cifras.toLongLong(&esNumero);
        if (!esNumero)
            continue;
        mayor = std::max(mayor, n);
        ancho = std::max(ancho, cifras.size());
    }
    return prefijo + u"%1"_s.arg(mayor + 1, int(ancho), 10, QChar(u'0'));
}

ScriptedReply RespuestasPorClave::unaVez(const RecordedRequest &request, const std::function<ScriptedReply()> &hacer)
{
    const QByteArray clave = request.header("Idempotency-Key");
    if (clave.isEmpty())
        return ScriptedReply::json(400, Json{{"error", "Falta el encabezado Idempotency-Key"}});
    if (const auto it = _respondidas.constFind(clave); it != _respondidas.cend())
        return *it;
    const ScriptedReply respuesta = hacer();
    // Whatever `hacer` answers is stored, a refusal included, so a repeated key does not run it
    // again.
    _respondidas.insert(clave, respuesta);
    return respuesta;
}
