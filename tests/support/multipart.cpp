/*
 * Cuts a recorded request's body at the boundary named in its Content-Type and returns the parts
 * in the order they were sent. The framing is read strictly: a body that does not open with the
 * delimiter, or a part without its blank line or a delimiter after it, gives nothing instead of a
 * partial list. Part headers are read loosely, and unknown ones are passed over.
 */
#include "multipart.h"

using namespace Qt::StringLiterals;

namespace {

// The quoted value of `clave` in a Content-Disposition header.
std::optional<QByteArray> parametro(const QByteArray &encabezado, const QByteArray &clave)
{
    // The leading "; " keeps `name` from matching inside `filename`: in `form-data;
    // filename="b.txt"; name="a"` the search for `; name="` skips the file name and gives a.
    const QByteArray buscado = "; " + clave + "=\"";
    const qsizetype i = encabezado.indexOf(buscado);
    if (i < 0)
        return std::nullopt;
    const qsizetype desde = i + buscado.size();
    const qsizetype hasta = encabezado.indexOf('"', desde);
    if (hasta < 0)
        return std::nullopt;
    return encabezado.mid(desde, hasta - desde);
}

} // namespace

std::optional<QList<ParteMultipart>> partesMultipart(const RecordedRequest &request)
{
    const QByteArray tipo = request.header("Content-Type");
    const qsizetype b = tipo.indexOf("boundary=");
    if (!tipo.startsWith("multipart/form-data") || b < 0)
        return std::nullopt;
    QByteArray limite = tipo.mid(b + 9);
    if (const qsizetype fin = limite.indexOf(';'); fin >= 0)
        limite.truncate(fin);
    const QByteArray separador = "--" + limite;
    const QByteArray &cuerpo = request.body;
    QList<ParteMultipart> partes;
    qsizetype pos = cuerpo.indexOf(separador);
    if (pos != 0)
        return std::nullopt;
    // At the top of each round `pos` stands on the first byte of a delimiter.
    while (true) {
        pos += separador.size();
        // Two dashes after a delimiter close the body, so "--X--" alone gives an empty list, not a
        // failure.
        if (cuerpo.mid(pos, 2) == "--")
            return partes;
        if (cuerpo.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype finEncabezados = cuerpo.indexOf("\r\n\r\n", pos);
        if (finEncabezados < 0)
            return std::nullopt;
        ParteMultipart parte;
        for (const QByteArray &linea : cuerpo.mid(pos, finEncabezados - pos).split('\n')) {
            const QByteArray l = linea.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                // A part without a name is kept with an empty `campo`; without a file name
                // `archivo` stays unset, which tells a plain field from a file whose name is
                // empty.
                parte.campo = parametro(l, "name").value_or(QByteArray());
                if (const auto archivo = parametro(l, "filename")) {
                    QByteArray nombre = *archivo;
                    nombre.replace("%22", "\"").replace("%0D", "\r").replace("%0A", "\n");
                    parte.archivo = QString::fromUtf8(nombre);
                }
            } else if (l.toLower().startsWith("content-type:")) {
                parte.tipo = l.mid(13).trimmed();
            }
        }
        const qsizetype inicioDatos = finEncabezados + 4;
        // The line break before a delimiter belongs to the delimiter, so it is searched for with
        // it and left out of `datos`; line breaks within the data stay.
        const qsizetype siguiente = cuerpo.indexOf(QByteArray("\r\n" + separador), inicioDatos);
        if (siguiente < 0)
            return std::nullopt;
        parte.datos = cuerpo.mid(inicioDatos, siguiente - inicioDatos);
        partes.append(std::move(parte));
        pos = siguiente + 2;
    }
}
