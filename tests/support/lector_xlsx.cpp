/*
 * Reads a workbook by unpacking its XML parts with unzip and walking each with a stream reader.
 * The relationships give each sheet's path, and the styles and shared strings are loaded before
 * the sheets because cells refer to both by index. Everything is parsed in leer while the
 * temporary file exists; the lookups afterwards work on the stored rows and widths alone. Rows and
 * columns are counted from 0 inside, whereas the XML and cell references count from 1.
 */
#include "lector_xlsx.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Prints one entry of the archive to standard output. An absent entry gives empty bytes, which the
// XML loops read as no elements, so a workbook without shared strings still loads.
QByteArray extraer(const QString &zip, const QString &entrada)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, zip, entrada});
    if (!p.waitForFinished(20000))
        return {};
    return p.readAllStandardOutput();
}

// Reads the leading letters as a number in base 26 whose digits run from 1 to 26, then takes one
// off. "B2" gives 1; "AA1" goes 1, then 1 * 26 + 1 = 27, and gives 26. A reference without leading
// letters gives -1, which callers treat as no column.
int columnaDe(const QString &referencia)
{
    int c = 0;
    for (const QChar ch : referencia) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
    }
    return c - 1;
}

struct Estilo {
    bool negrita = false;
    bool cursiva = false;
    double tamano = 11;
    QString color;
    QString relleno;
    QString alineacion;
};

// Gives one entry for each xf in cellXfs, in file order, because a cell's s attribute is an index
// into that list. Fonts and fills come earlier in the part, so their indexes can be resolved as
// soon as an xf is met.
QList<Estilo> leerEstilos(const QByteArray &xml)
{
    struct Fuente {
        bool b = false, i = false;
        double sz = 11;
        QString color;
    };
    QList<Fuente> fuentes;
    QList<QString> rellenos;
    QList<Estilo> estilos;
    QXmlStreamReader r(xml);
    QString seccion;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QString n = r.name().toString();
        // The same element names recur in other sections, so the current one is tracked. Counting
        // the xf entries of cellStyleXfs would shift every cell's style index, and a border's
        // color must not overwrite the last font's.
        if (n == u"fonts"_s || n == u"fills"_s || n == u"cellXfs"_s || n == u"cellStyleXfs"_s)
            seccion = n;
        else if (n == u"font"_s && seccion == u"fonts"_s)
            fuentes.append(Fuente());
        else if (n == u"b"_s && seccion == u"fonts"_s && !fuentes.isEmpty())
            fuentes.last().b = true;
        else if (n == u"i"_s && seccion == u"fonts"_s && !fuentes.isEmpty())
            fuentes.last().i = true;
        else if (n == u"sz"_s && seccion == u"fonts"_s && !fuentes.isEmpty())
            fuentes.last().sz = r.attributes().value(u"val"_s).toDouble();
        else if (n == u"color"_s && seccion == u"fonts"_s && !fuentes.isEmpty())
            fuentes.last().color = r.attributes().value(u"rgb"_s).toString();
        else if (n == u"fill"_s && seccion == u"fills"_s)
            rellenos.append(QString());
        else if (n == u"fgColor"_s && seccion == u"fills"_s && !rellenos.isEmpty())
            rellenos.last() = r.attributes().value(u"rgb"_s).toString();
        else if (n == u"xf"_s && seccion == u"cellXfs"_s) {
            // A missing attribute reads as 0, which selects the first font or fill.
            const int f = r.attributes().value(u"fontId"_s).toInt();
            const int l = r.attributes().value(u"fillId"_s).toInt();
            Estilo e;
            if (f >= 0 && f < fuentes.size()) {
                e.negrita = fuentes[f].b;
                e.cursiva = fuentes[f].i;
                e.tamano = fuentes[f].sz;
                e.color = fuentes[f].color;
            }
            if (l >= 0 && l < rellenos.size())
                e.relleno = rellenos[l];
            estilos.append(e);
        } else if (n == u"alignment"_s && seccion == u"cellXfs"_s && !estilos.isEmpty()) {
            estilos.last().alineacion = r.attributes().value(u"horizontal"_s).toString();
        }
    }
    return estilos;
}

// Each si adds exactly one text, even an empty one, so that positions keep matching the indexes in
// the cells. Formatted text is split over several t elements, which are joined: "Hola " and
// "mundo" become "Hola mundo".
QStringList leerCompartidos(const QByteArray &xml)
{
    QStringList textos;
    QXmlStreamReader r(xml);
    bool enSi = false;
    QString actual;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si"_s) {
            enSi = true;
            actual.clear();
        } else if (r.isStartElement() && r.name() == u"t"_s && enSi) {
            actual += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si"_s) {
            enSi = false;
            textos << actual;
        }
    }
    return textos;
}

} // namespace

std::optional<LectorXlsx> LectorXlsx::leer(const QByteArray &bytes)
{
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        return std::nullopt;
    const QString zip = carpeta.filePath(u"libro.xlsx"_s);
    QFile f(zip);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return std::nullopt;
    // Closing flushes the buffered bytes; unzip, a separate process, could otherwise find a
    // truncated archive.
    f.close();
    QProcess lista;
    // -Z1 lists the entry names alone, one to a line. A non-zero exit code is how bytes that are
    // not a ZIP archive are told apart.
    lista.start(u"unzip"_s, {u"-Z1"_s, zip});
    if (!lista.waitForFinished(20000) || lista.exitCode() != 0)
        return std::nullopt;
    LectorXlsx libro;
    libro._entradas = QString::fromUtf8(lista.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (!libro._entradas.contains(u"xl/workbook.xml"_s))
        return std::nullopt;

    // Sheet names and where each one lives.
    QHash<QString, QString> destinos;
    {
        QXmlStreamReader r(extraer(zip, u"xl/_rels/workbook.xml.rels"_s));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship"_s)
                destinos.insert(r.attributes().value(u"Id"_s).toString(), r.attributes().value(u"Target"_s).toString());
    }
    QList<std::pair<QString, QString>> hojas;
    {
        QXmlStreamReader r(extraer(zip, u"xl/workbook.xml"_s));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"sheet"_s) {
                const QString nombre = r.attributes().value(u"name"_s).toString();
                QString destino;
                // The relationship is in r:id, whose prefix may vary, so the attribute is matched
                // by its local name; sheetId has a different local name and is not taken for it.
                for (const auto &a : r.attributes())
                    if (a.name() == u"id"_s)
                        destino = destinos.value(a.value().toString());
                // Targets are relative to xl/ unless they start with a slash:
                // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
                // "/xl/worksheets/sheet1.xml" only loses its slash, as entry names have none.
                if (destino.startsWith(u'/'))
                    destino = destino.mid(1);
                else
                    destino = u"xl/"_s + destino;
                hojas.append({nombre, destino});
                libro._nombres << nombre;
            }
    }
    const QList<Estilo> estilos = leerEstilos(extraer(zip, u"xl/styles.xml"_s));
    const QStringList compartidos = leerCompartidos(extraer(zip, u"xl/sharedStrings.xml"_s));

    for (const auto &[nombre, destino] : hojas) {
        Hoja h;
        QXmlStreamReader r(extraer(zip, destino));
        int fila = -1;
        CeldaXlsx celda;
        int columna = -1;
        QString tipo;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"col"_s) {
                // One col element covers a range, both ends included: min 2 and max 4 are stored
                // as columns 1 to 3.
                h.anchos.append({{r.attributes().value(u"min"_s).toInt() - 1, r.attributes().value(u"max"_s).toInt() - 1},
                                 r.attributes().value(u"width"_s).toDouble()});
            } else if (r.isStartElement() && r.name() == u"row"_s) {
                // Files may leave out empty rows. If row 4 follows row 1, two empty maps are added
                // for rows 2 and 3, so the position in filas remains the row number.
                fila = r.attributes().value(u"r"_s).toInt() - 1;
                while (h.filas.size() <= fila)
                    h.filas.append(QMap<int, CeldaXlsx>());
            } else if (r.isStartElement() && r.name() == u"c"_s) {
                celda = CeldaXlsx();
                const QString ref = r.attributes().value(u"r"_s).toString();
                columna = columnaDe(ref);
                tipo = r.attributes().value(u"t"_s).toString();
                const int s = r.attributes().value(u"s"_s).toInt();
                if (s >= 0 && s < estilos.size()) {
                    celda.negrita = estilos[s].negrita;
                    celda.cursiva = estilos[s].cursiva;
                    celda.tamano = estilos[s].tamano;
                    celda.colorTexto = estilos[s].color;
                    celda.relleno = estilos[s].relleno;
                    celda.alineacion = estilos[s].alineacion;
                }
                // A cell without a type is numeric by default, so a cell that has only a style
                // also counts as a number.
                celda.numero = tipo.isEmpty() || tipo == u"n"_s;
            } else if (r.isStartElement() && (r.name() == u"v"_s || r.name() == u"t"_s) && columna >= 0) {
                const QString v = r.readElementText();
                // For type s the value is an index into the shared strings, and one out of range
                // gives an empty text. Appending joins the parts of an inline text with
                // formatting.
                celda.valor += tipo == u"s"_s ? compartidos.value(v.toInt()) : v;
            } else if (r.isEndElement() && r.name() == u"c"_s && fila >= 0 && columna >= 0) {
                h.filas[fila].insert(columna, celda);
                columna = -1;
            }
        }
        libro._hojas.insert(nombre, h);
    }
    return libro;
}

// Splits the reference into its digits for the row and its letters for the column: "AB12" is row
// 11, column 27. An unknown sheet yields an empty one, so it ends in the same empty result as a
// missing cell.
std::optional<CeldaXlsx> LectorXlsx::celda(const QString &hoja, const QString &referencia) const
{
    const Hoja h = _hojas.value(hoja);
    QString digitos;
    for (const QChar c : referencia)
        if (c.isDigit())
            digitos += c;
    const int fila = digitos.toInt() - 1;
    if (fila < 0 || fila >= h.filas.size() || !h.filas[fila].contains(columnaDe(referencia)))
        return std::nullopt;
    return h.filas[fila].value(columnaDe(referencia));
}

// An unknown sheet gives an empty list, just like a sheet without rows.
QList<QMap<int, CeldaXlsx>> LectorXlsx::filas(const QString &hoja) const
{
    return _hojas.value(hoja).filas;
}

double LectorXlsx::ancho(const QString &hoja, int columna) const
{
    // The ranges are tried in file order and the first that holds the column decides.
    for (const auto &[rango, ancho] : _hojas.value(hoja).anchos)
        if (columna >= rango.first && columna <= rango.second)
            return ancho;
    return 0;
}
