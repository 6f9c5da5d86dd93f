#include "libro_xlsx.h"

#include "kit/documento/documento.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

struct LibroXlsx::Datos {
    QTemporaryDir carpeta;
    QString ruta;
    lxw_workbook *libro = nullptr;
    QList<lxw_worksheet *> hojas;
    QList<QPair<FormatoCelda, lxw_format *>> formatos;
    std::optional<QByteArray> escrito;

    lxw_format *formato(const FormatoCelda &f)
    {
        if (f == FormatoCelda())
            return nullptr;
        for (const auto &[clave, formato] : formatos)
            if (clave == f)
                return formato;
        lxw_format *nuevo = workbook_add_format(libro);
        if (f.negrita)
            format_set_bold(nuevo);
        if (f.cursiva)
            format_set_italic(nuevo);
        if (f.tamano)
            format_set_font_size(nuevo, *f.tamano);
        if (f.colorTexto)
            format_set_font_color(nuevo, *f.colorTexto);
        if (f.relleno) {
            format_set_pattern(nuevo, LXW_PATTERN_SOLID);
            format_set_bg_color(nuevo, *f.relleno);
        }
        if (f.alineacion & Qt::AlignLeft)
            format_set_align(nuevo, LXW_ALIGN_LEFT);
        else if (f.alineacion & Qt::AlignHCenter)
            format_set_align(nuevo, LXW_ALIGN_CENTER);
        else if (f.alineacion & Qt::AlignRight)
            format_set_align(nuevo, LXW_ALIGN_RIGHT);
        formatos.append({f, nuevo});
        return nuevo;
    }

    lxw_worksheet *de(int hoja) const { return hoja >= 0 && hoja < hojas.size() ? hojas[hoja] : nullptr; }
};

LibroXlsx::LibroXlsx()
    : _d(std::make_unique<Datos>())
{
    if (!_d->carpeta.isValid())
        return;
    _d->ruta = _d->carpeta.filePath(u"libro.xlsx"_s);
    _d->libro = workbook_new(QFile::encodeName(_d->ruta).constData());
}

LibroXlsx::~LibroXlsx()
{
    // A workbook never closed is freed unwritten.
    if (_d->libro && !_d->escrito)
        workbook_close(_d->libro);
}

int LibroXlsx::hoja(const QString &nombre)
{
    if (!_d->libro)
        return -1;
    lxw_worksheet *h = workbook_add_worksheet(_d->libro, nombre.toUtf8().constData());
    if (!h)
        return -1;
    _d->hojas.append(h);
    return int(_d->hojas.size() - 1);
}

void LibroXlsx::texto(int hoja, int fila, int columna, const QString &texto, const FormatoCelda &formato)
{
    if (lxw_worksheet *h = _d->de(hoja))
        worksheet_write_string(h, lxw_row_t(fila), lxw_col_t(columna), texto.toUtf8().constData(), _d->formato(formato));
}

void LibroXlsx::numero(int hoja, int fila, int columna, double valor, const FormatoCelda &formato)
{
    if (lxw_worksheet *h = _d->de(hoja))
        worksheet_write_number(h, lxw_row_t(fila), lxw_col_t(columna), valor, _d->formato(formato));
}

void LibroXlsx::ancho(int hoja, int desde, int hasta, double ancho)
{
    if (lxw_worksheet *h = _d->de(hoja))
        worksheet_set_column(h, lxw_col_t(desde), lxw_col_t(hasta), ancho, nullptr);
}

QByteArray LibroXlsx::bytes()
{
    if (_d->escrito)
        return *_d->escrito;
    if (!_d->libro)
        throw documento::ErrorDocumento(u"no se pudo crear el libro en la carpeta temporal"_s);
    const lxw_error error = workbook_close(_d->libro);
    _d->libro = nullptr;
    if (error != LXW_NO_ERROR)
        throw documento::ErrorDocumento(u"no se pudo escribir el libro (error %1 del escritor)"_s.arg(int(error)));
    QFile archivo(_d->ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw documento::ErrorDocumento(u"no se pudo leer el libro escrito"_s);
    _d->escrito = archivo.readAll();
    archivo.close();
    archivo.remove();
    return *_d->escrito;
}
