#pragma once
// What the demo's routes share in reading requests: a query as the client encodes it, an id in
// the path, search text, and the one answer a creating request gets per idempotency key.
#include "stand_in_service.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// Query values as the client encodes them: "+" or "%20" for a blank, UTF-8 percent escapes.
QMap<QString, QString> leerConsultaDemo(const QByteArray &raw);

// The number in a path segment counted from the end (0: the last one); 0 when it is not one.
qint64 segmentoFinalDemo(const RecordedRequest &request, int desdeElFinal = 0);

// Text for a search: lower case, without accents.
QString textoLlanoDemo(const QString &texto);

// The code that follows `codigos` in their kind ("NC-0012" → "NC-0013"): each kind of document is
// numbered in one sequence per business, from the highest code the business has, as wide as its
// codes (four digits when it has none). Codes of another prefix are not counted.
QString siguienteCodigoDemo(const QString &prefijo, const QStringList &codigos);

// Creating requests carry an Idempotency-Key: the first request with a key is carried out, a
// repeated one gets the answer the first got, one without a key is refused.
class RespuestasPorClave {
public:
    ScriptedReply unaVez(const RecordedRequest &request, const std::function<ScriptedReply()> &hacer);

private:
    QHash<QByteArray, ScriptedReply> _respondidas;
};
