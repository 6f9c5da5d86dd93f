/*
 * Builds an XLSX workbook in a temporary folder and returns it as bytes, using libxlsxwriter
 * loaded at run time. Sheets are added first and addressed by the index hoja() gives, then cells
 * and widths are written, and bytes() comes last, because closing the workbook frees its sheets
 * and formats. A missing library or folder does not fail the constructor: hoja() then gives -1,
 * writes to that index do nothing, and bytes() throws the reason.
 */
#include "libro_xlsx.h"

#include "kit/documento/biblioteca_diferida.h"
#include "kit/documento/documento.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

#include <optional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// The writer's functions, from libxlsxwriter loaded when the first workbook is made: linked in,
// it and the OpenSSL library it brings were a sizeable share of the program's start.
struct EscritorXlsx {
    // decltype does not evaluate its operand, so the header supplies each pointer's type without
    // the program needing the symbol at link time.
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_italic) format_set_italic = nullptr;
    decltype(&::format_set_font_size) format_set_font_size = nullptr;
    decltype(&::format_set_font_color) format_set_font_color = nullptr;
    decltype(&::format_set_pattern) format_set_pattern = nullptr;
    decltype(&::format_set_bg_color) format_set_bg_color = nullptr;
    decltype(&::format_set_align) format_set_align = nullptr;
};

// Null when the library, or a function of it, is missing.
const EscritorXlsx *escritorXlsx()
{
    // Initialised once, on the first call, and the outcome is kept: a library that failed to load
    // is not tried again while the program runs.
    static const std::optional<EscritorXlsx> escritor = []() -> std::optional<EscritorXlsx> {
        static BibliotecaDiferida biblioteca("xlsxwriter", 4);
        EscritorXlsx e;
        bool completo = true;
        // Takes the pointer type from the member it fills, stripping the reference that decltype
        // adds for the parameter. The compiler cannot check the name against the member, so the
        // two must match in each call below. One missing function leaves the whole writer empty.
        auto tomar = [&](auto &funcion, const char *nombre) {
            funcion = biblioteca.funcion<std::remove_reference_t<decltype(funcion)>>(nombre);
            completo = completo && funcion;
        };
        tomar(e.workbook_new, "workbook_new");
        tomar(e.workbook_add_worksheet, "workbook_add_worksheet");
        tomar(e.workbook_add_format, "workbook_add_format");
        tomar(e.workbook_close, "workbook_close");
        tomar(e.worksheet_write_string, "worksheet_write_string");
        tomar(e.worksheet_write_number, "worksheet_write_number");
        tomar(e.worksheet_set_column, "worksheet_set_column");
        tomar(e.format_set_bold, "format_set_bold");
        tomar(e.format_set_italic, "format_set_italic");
        tomar(e.format_set_font_size, "format_set_font_size");
        tomar(e.format_set_font_color, "format_set_font_color");
        tomar(e.format_set_pattern, "format_set_pattern");
        tomar(e.format_set_bg_color, "format_set_bg_color");
        tomar(e.format_set_align, "format_set_align");
        return completo ? std::optional(e) : std::nullopt;
    }();
    return escritor ? &*escritor : nullptr;
}

} // namespace

// The workbook owns the sheets and formats pointed to here. The folder is deleted along with this
// struct, after the destructor's body has closed any open workbook, so the path is still there for
// that close.
struct LibroXlsx::Datos {
    QTemporaryDir carpeta;
    QString ruta;
    lxw_workbook *libro = nullptr;
    QList<lxw_worksheet *> hojas;
    QList<QPair<FormatoCelda, lxw_format *>> formatos;
    std::optional<QByteArray> escrito;

    lxw_format *formato(const FormatoCelda &f)
    {
        // A null format means the library's default cell style, so plain cells add no format to
        // the workbook.
        if (f == FormatoCelda())
            return nullptr;
        // Equal styles share one format: a thousand cells in the same bold style create a single
        // entry. The search is linear, which suits a small number of distinct styles.
        for (const auto &[clave, formato] : formatos)
            if (clave == f)
                return formato;
        const EscritorXlsx &x = *escritorXlsx();  // a workbook was made: the writer is there
        lxw_format *nuevo = x.workbook_add_format(libro);
        if (f.negrita)
            x.format_set_bold(nuevo);
        if (f.cursiva)
            x.format_set_italic(nuevo);
        if (f.tamano)
            x.format_set_font_size(nuevo, *f.tamano);
        if (f.colorTexto)
            x.format_set_font_color(nuevo, *f.colorTexto);
        if (f.relleno) {
            x.format_set_pattern(nuevo, LXW_PATTERN_SOLID);
            x.format_set_bg_color(nuevo, *f.relleno);
        }
        // The first matching flag wins, in the order left, centre, right; with none of them the
        // alignment stays unset.
        if (f.alineacion & Qt::AlignLeft)
            x.format_set_align(nuevo, LXW_ALIGN_LEFT);
        else if (f.alineacion & Qt::AlignHCenter)
            x.format_set_align(nuevo, LXW_ALIGN_CENTER);
        else if (f.alineacion & Qt::AlignRight)
            x.format_set_align(nuevo, LXW_ALIGN_RIGHT);
        formatos.append({f, nuevo});
        return nuevo;
    }

    // An index out of range, including the -1 of a failed hoja(), gives null, which the writing
    // methods take as nothing to do.
    lxw_worksheet *de(int hoja) const { return hoja >= 0 && hoja < hojas.size() ? hojas[hoja] : nullptr; }
};

LibroXlsx::LibroXlsx()
    : _d(std::make_unique<Datos>())
{
    // Leaves the workbook null; bytes() later works out which of the two causes to report.
    if (!_d->carpeta.isValid() || !escritorXlsx())
        return;
    _d->ruta = _d->carpeta.filePath(u"libro.xlsx"_s);
    _d->libro = escritorXlsx()->workbook_new(QFile::encodeName(_d->ruta).constData());
}

LibroXlsx::~LibroXlsx()
{
    // A workbook never closed is freed unwritten.
    if (_d->libro && !_d->escrito)
        escritorXlsx()->workbook_close(_d->libro);
}

// Indexes follow the order of successful calls. A name the library refuses, such as a duplicate,
// gives -1 and uses up no index.
int LibroXlsx::hoja(const QString &nombre)
{
    if (!_d->libro)
        return -1;
    lxw_worksheet *h = escritorXlsx()->workbook_add_worksheet(_d->libro, nombre.toUtf8().constData());
    if (!h)
        return -1;
    _d->hojas.append(h);
    return int(_d->hojas.size() - 1);
}

// Rows and columns count from zero, so fila 0 and columna 0 is cell A1.
void LibroXlsx::texto(int hoja, int fila, int columna, const QString &texto, const FormatoCelda &formato)
{
    if (lxw_worksheet *h = _d->de(hoja))
        escritorXlsx()->worksheet_write_string(h, lxw_row_t(fila), lxw_col_t(columna), texto.toUtf8().constData(), _d->formato(formato));
}

void LibroXlsx::numero(int hoja, int fila, int columna, double valor, const FormatoCelda &formato)
{
    if (lxw_worksheet *h = _d->de(hoja))
        escritorXlsx()->worksheet_write_number(h, lxw_row_t(fila), lxw_col_t(columna), valor, _d->formato(formato));
}

// Both ends are included and the width is in character units, not points: ancho(0, 0, 2, 15) makes
// columns A to C of the first sheet 15 characters wide.
void LibroXlsx::ancho(int hoja, int desde, int hasta, double ancho)
{
    if (lxw_worksheet *h = _d->de(hoja))
        escritorXlsx()->worksheet_set_column(h, lxw_col_t(desde), lxw_col_t(hasta), ancho, nullptr);
}

// The first successful call closes the workbook and keeps its bytes, so later calls return the
// same content without touching the library or the disk.
QByteArray LibroXlsx::bytes()
{
    if (_d->escrito)
        return *_d->escrito;
    if (!escritorXlsx())
        throw documento::ErrorDocumento(u"no se encontró el escritor de libros XLSX (libxlsxwriter)"_s);
    if (!_d->libro)
        throw documento::ErrorDocumento(u"no se pudo crear el libro en la carpeta temporal"_s);
    const lxw_error error = escritorXlsx()->workbook_close(_d->libro);
    // workbook_close frees the workbook even when it reports an error, so the pointer is cleared
    // before the result is checked. Otherwise the destructor would close it a second time after a
    // failure.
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
