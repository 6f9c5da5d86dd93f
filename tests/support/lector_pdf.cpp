/*
 * Hands a PDF's bytes to command-line tools and turns their output into Qt values. Each call
 * writes the bytes to its own temporary folder, waits up to 30 seconds for the tool and parses the
 * result, so calls share no files. Tools that print go through one common runner, while page
 * rendering goes through an image file, which the QR reader then saves again for its own tool. A
 * tool that cannot start or does not finish in time gives an empty result, not an error.
 */
#include "lector_pdf.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtTest/QtTest>

namespace lector_pdf {

namespace {

// The PDF written into `dir` as "documento.pdf"; its path, or empty when it could not be written.
QString escribir(const QTemporaryDir &dir, const QByteArray &pdf)
{
    const QString ruta = dir.filePath(QStringLiteral("documento.pdf"));
    // The file is closed, and so flushed, when this function returns, which is before the tool is
    // started on it.
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    return ruta;
}

// Runs a tool on the PDF written to a temporary file; gives what it printed.
QByteArray correr(const QString &programa, QStringList argumentos, const QByteArray &pdf)
{
    // The folder is deleted with this object, so it has to live until the tool has finished
    // reading.
    QTemporaryDir dir;
    const QString ruta = escribir(dir, pdf);
    if (ruta.isEmpty())
        return {};
    // Callers cannot know the temporary path, so they put {pdf} where it belongs among the
    // arguments.
    for (QString &a : argumentos)
        a.replace(QStringLiteral("{pdf}"), ruta);
    QProcess p;
    p.start(programa, argumentos);
    // Only a timeout, a failed start or a crash counts as failure here; with a non-zero exit code
    // the output is still returned.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish", qPrintable(programa));
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace

QStringList lineas(const QByteArray &pdf)
{
    const QString salida = QString::fromUtf8(correr(QStringLiteral("pdftotext"),
                                                    {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                     QStringLiteral("UTF-8"), QStringLiteral("{pdf}"),
                                                     QStringLiteral("-")},
                                                    pdf));
    QStringList out;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    for (QString l : salida.split(u'\n')) {
        // A line such as "Total     12.50" becomes "Total 12.50". The form feed pdftotext puts
        // between pages is a blank too, so it does not stick to a page's first line.
        l = l.replace(blancos, QStringLiteral(" ")).trimmed();
        if (!l.isEmpty())
            out << l;
    }
    return out;
}

QString texto(const QByteArray &pdf)
{
    return lineas(pdf).join(u' ');
}

QString textoSeguido(const QByteArray &pdf)
{
    // With -raw the text follows the content stream, not the columns of the page, so the pieces of
    // a wrapped cell come one after another and join once the blanks go.
    QString salida = QString::fromUtf8(correr(QStringLiteral("pdftotext"),
                                              {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                               QStringLiteral("{pdf}"), QStringLiteral("-")},
                                              pdf));
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    return salida.remove(blancos);
}

QList<QSizeF> paginas(const QByteArray &pdf)
{
    // pdfinfo prints a size for each page only when given a range; the upper end of 1000 is also
    // the most pages this can return.
    const QString salida = QString::fromUtf8(correr(QStringLiteral("pdfinfo"),
                                                    {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                     QStringLiteral("1000"), QStringLiteral("{pdf}")},
                                                    pdf));
    QList<QSizeF> out;
    // The page number is required, so the single "Page size:" line does not match. "Page    1
    // size: 595.28 x 841.89 pts" gives 595.28 × 841.89.
    static const QRegularExpression tamano(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    auto it = tamano.globalMatch(salida);
    while (it.hasNext()) {
        const auto m = it.next();
        out << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

QString titulo(const QByteArray &pdf)
{
    const QString salida = QString::fromUtf8(correr(QStringLiteral("pdfinfo"), {QStringLiteral("{pdf}")}, pdf));
    // Multiline mode lets ^ and $ match at each line of the output; without it the title would be
    // found only on the first line.
    static const QRegularExpression linea(QStringLiteral("^Title:\\s*(.*)$"), QRegularExpression::MultilineOption);
    const auto m = linea.match(salida);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QImage imagen(const QByteArray &pdf, int dpi, int pagina)
{
    QTemporaryDir dir;
    const QString ruta = escribir(dir, pdf);
    if (ruta.isEmpty())
        return {};
    // This does not use correr because the result is a file, which must be read before the folder
    // is removed.
    QProcess p;
    // First and last page are the same number, and -singlefile keeps that number out of the file
    // name, so the output is exactly pagina.png.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina),
             QStringLiteral("-singlefile"), ruta, dir.filePath(QStringLiteral("pagina"))});
    if (!p.waitForFinished(30000))
        return {};
    // If the tool wrote no picture, for instance for a page past the end, the load fails and the
    // image is null.
    return QImage(dir.filePath(QStringLiteral("pagina.png")));
}

QStringList codigosQr(const QByteArray &pdf)
{
    // The folder used for rendering is gone once imagen returns, so the page is saved again in a
    // folder of this function.
    const QImage pagina = imagen(pdf, 200);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("pagina.png"));
    if (pagina.isNull() || !pagina.save(ruta))
        return {};
    QProcess p;
    // With --raw the output holds the data alone, without the symbol type in front.
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), ruta});
    if (!p.waitForFinished(30000))
        return {};
    QStringList out;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out;
}

QList<QSize> imagenes(const QByteArray &pdf)
{
    const QString salida = QString::fromUtf8(correr(QStringLiteral("pdfimages"),
                                                    {QStringLiteral("-list"), QStringLiteral("{pdf}")}, pdf));
    QList<QSize> out;
    const QStringList filas = salida.split(u'\n');
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    // The first two lines are the column titles and a rule of dashes. A row "1 0 image 300 120
    // ..." gives 300 × 120; other types, such as smask, are passed over so that a transparency
    // mask is not counted as a picture.
    for (int i = 2; i < filas.size(); ++i) {
        const QStringList c = filas.at(i).trimmed().split(blancos);
        if (c.size() > 4 && c.at(2) == QStringLiteral("image"))
            out << QSize(c.at(3).toInt(), c.at(4).toInt());
    }
    return out;
}

} // namespace lector_pdf
