#pragma once
// Reading a generated PDF back as a person would: its text (pdftotext, laid out as on the page),
// its page sizes (pdfinfo), its pages as pictures (pdftoppm) and the QR codes on them (zbarimg).
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace lector_pdf {

// The text of every page, each run of blanks (line breaks included) made one space.
QString texto(const QByteArray &pdf);
// The text line by line as laid out on the page, blanks inside a line made one space and empty
// lines dropped.
QStringList lineas(const QByteArray &pdf);
// The text in the order it was drawn, every blank and line break taken out: a value the page
// wrapped inside its cell ("05/12/20", "26") reads whole again.
QString textoSeguido(const QByteArray &pdf);
// Page sizes in points, as pdfinfo reads them.
QList<QSizeF> paginas(const QByteArray &pdf);
// The document's title, as pdfinfo reads it (what a viewer shows in its title bar).
QString titulo(const QByteArray &pdf);
// Page `pagina` (from 1) rendered in grey at `dpi`.
QImage imagen(const QByteArray &pdf, int dpi, int pagina = 1);
// The data of every QR code zbarimg finds on the first page.
QStringList codigosQr(const QByteArray &pdf);
// The images drawn in the document (pdfimages -list), as width × height in pixels.
QList<QSize> imagenes(const QByteArray &pdf);

} // namespace lector_pdf
