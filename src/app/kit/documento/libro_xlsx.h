#pragma once
// A workbook written as XLSX bytes: named sheets in the order they are added, text and number
// cells by row and column (from 0) with their look (bold, italic, size, font and fill colours),
// and column widths. The writer works on a file of its own in the temporary folder, removed once
// the bytes are read.
//
//   LibroXlsx libro;
//   const int hoja = libro.hoja(u"Clientes"_s);
//   libro.texto(hoja, 0, 0, u"nombre"_s, {.negrita = true, .relleno = 0xFFE0B2});
//   libro.ancho(hoja, 0, 9, 20);
//   const QByteArray bytes = libro.bytes();   // throws documento::ErrorDocumento when it cannot be written
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/Qt>
#include <QtCore/QString>

#include <memory>
#include <optional>

struct ORVANE_APP_EXPORT FormatoCelda {
    bool negrita = false;
    bool cursiva = false;
    std::optional<double> tamano;
    std::optional<quint32> colorTexto;  // 0xRRGGBB
    std::optional<quint32> relleno;     // a solid fill, 0xRRGGBB
    Qt::Alignment alineacion = {};      // Qt::AlignLeft, AlignHCenter or AlignRight; none: the sheet's

    bool operator==(const FormatoCelda &) const = default;
};

class ORVANE_APP_EXPORT LibroXlsx {
public:
    LibroXlsx();
    ~LibroXlsx();
    LibroXlsx(const LibroXlsx &) = delete;
    LibroXlsx &operator=(const LibroXlsx &) = delete;

    // A new sheet at the end; its index.
    int hoja(const QString &nombre);
    void texto(int hoja, int fila, int columna, const QString &texto, const FormatoCelda &formato = {});
    void numero(int hoja, int fila, int columna, double valor, const FormatoCelda &formato = {});
    // Columns `desde`..`hasta` this many characters wide.
    void ancho(int hoja, int desde, int hasta, double ancho);

    // Closes the workbook and gives its bytes; a second call gives the same bytes.
    QByteArray bytes();

private:
    struct Datos;
    std::unique_ptr<Datos> _d;
};
