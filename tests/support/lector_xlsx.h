#pragma once
// Reading a workbook back (the import template in the tests, the uploaded workbook in the demo):
// its sheets in order, each cell's value, kind and look (bold, italic, size, font and fill
// colours), and the column widths. The XLSX container is opened with `unzip`.
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct CeldaXlsx {
    QString valor;
    bool numero = false;
    bool negrita = false;
    bool cursiva = false;
    double tamano = 11;
    QString colorTexto;  // "FF9E9E9E"; empty: the theme's
    QString relleno;     // a solid fill's colour; empty: none
    QString alineacion;  // "left", "center", "right"; empty: the sheet's
};

class LectorXlsx {
public:
    // Nothing when the bytes are not a workbook.
    static std::optional<LectorXlsx> leer(const QByteArray &bytes);

    QStringList entradas() const { return _entradas; }
    QStringList hojas() const { return _nombres; }
    // The cell at "B2" of a sheet; nothing when it is empty.
    std::optional<CeldaXlsx> celda(const QString &hoja, const QString &referencia) const;
    // The rows of a sheet from the first: column (from 0) → cell; empty rows included up to the last.
    QList<QMap<int, CeldaXlsx>> filas(const QString &hoja) const;
    // The width of column `columna` (from 0); 0 when it has none of its own.
    double ancho(const QString &hoja, int columna) const;

private:
    struct Hoja {
        QList<QMap<int, CeldaXlsx>> filas;
        QList<std::pair<std::pair<int, int>, double>> anchos;  // (first, last) → width
    };
    QStringList _entradas;
    QStringList _nombres;
    QHash<QString, Hoja> _hojas;
};
