/*
 * Lays a report out on the rows of one sheet, from top to bottom, with a row counter that starts
 * at zero. ReporteExcel::construir reads the report's derived blocks, creates the workbook and
 * hands each table to Hoja, which writes it and returns the next free row. That returned row is
 * what ties one block to the next, so code that writes rows has to move the counter past them.
 * ReporteExcel::exportar builds the bytes first and then passes them on to be saved and opened.
 */
#include "reporte_excel.h"

#include "kit/documento/guardar_archivo.h"
#include "kit/documento/libro_xlsx.h"

using namespace Qt::StringLiterals;

namespace {

Qt::Alignment alinear(const ReporteColumna &c)
{
    if (c.esDerecha())
        return Qt::AlignRight;
    if (c.esCentro())
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Writes into the sheet that its constructor adds to the workbook. It holds the workbook by
// reference, so the workbook must outlive it.
class Hoja {
public:
    explicit Hoja(LibroXlsx &libro)
        : _libro(libro)
        , _hoja(libro.hoja(u"Reporte"_s))
    {
    }

    void texto(int fila, int col, const QString &t, FormatoCelda f = {}) { _libro.texto(_hoja, fila, col, t, f); }

    // One report value in its cell: figures as numbers, dates as the short date, the rest as text.
    void valor(int fila, int col, const Json *v, const QString &tipo, const FormatoCelda &f)
    {
        // An absent or null value is still written, as an empty text, so that the cell is given
        // the format of its row.
        if (!v || v->is_null()) {
            texto(fila, col, QString(), f);
            return;
        }
        if (tipo == u"moneda"_s || tipo == u"numero"_s || tipo == u"porcentaje"_s) {
            if (const std::optional<double> n = ReporteData::numero(*v)) {
                _libro.numero(_hoja, fila, col, *n, f);
                return;
            }
            // A text that is no plain number ("n/a") goes in as the text it is.
        }
        if (tipo == u"fecha"_s) {
            texto(fila, col, ReporteData::formatear(v, tipo), f);
            return;
        }
        texto(fila, col, json::text(*v), f);
    }

    // Writes header, rows and totals from `fila` on and returns the first row after them. A table
    // at row 4 with three rows, totals and no breakdown takes rows 4 to 8 and returns 9.
    int tabla(int fila, const QList<ReporteColumna> &cols, const QList<Json> &filas, const Json &totales,
              const std::optional<DetallePorFila> &detalle)
    {
        for (int c = 0; c < cols.size(); ++c)
            texto(fila, c, cols[c].etiqueta, {.negrita = true, .alineacion = alinear(cols[c])});
        ++fila;
        for (const Json &f : filas) {
            const bool negrita = ReporteData::marcada(f, "destacado");
            const bool cursiva = ReporteData::marcada(f, "informativo");
            for (int c = 0; c < cols.size(); ++c)
                valor(fila, c, json::find(f, json::toStd(cols[c].clave)), cols[c].tipo,
                      {.negrita = negrita, .cursiva = cursiva, .alineacion = alinear(cols[c])});
            ++fila;
            // The parameter `detalle` hides the method of the same name, hence the `this->`. The
            // row it returns is where the next main row goes.
            if (detalle && DetallePorFila::tiene(f))
                fila = this->detalle(fila, *detalle, f);
        }
        if (!totales.empty()) {
            for (int c = 0; c < cols.size(); ++c) {
                const FormatoCelda negrita{.negrita = true, .alineacion = alinear(cols[c])};
                // A key that is present goes through valor even when it holds null. An absent one
                // gives TOTAL in the first column and an empty bold cell in the others.
                const Json *v = json::find(totales, json::toStd(cols[c].clave));
                if (v)
                    valor(fila, c, v, cols[c].tipo, negrita);
                else
                    texto(fila, c, c == 0 ? u"TOTAL"_s : QString(), negrita);
            }
            ++fila;
        }
        return fila;
    }

    // Writes one column to the right of the main table, so that the breakdown reads as indented
    // under its row. A note and two breakdown rows take four rows: note, header and the two; with
    // neither, `fila` comes back unchanged.
    int detalle(int fila, const DetallePorFila &d, const Json &principal)
    {
        if (const std::optional<QString> nota = DetallePorFila::notaDe(principal))
            texto(fila++, 1, *nota, {.cursiva = true});
        const QList<Json> filas = DetallePorFila::filasDe(principal);
        if (filas.isEmpty())
            return fila;
        for (int c = 0; c < d.columnas.size(); ++c)
            texto(fila, c + 1, d.columnas[c].etiqueta, {.cursiva = true, .alineacion = alinear(d.columnas[c])});
        ++fila;
        for (const Json &f : filas) {
            const bool negrita = ReporteData::marcada(f, "destacado");
            for (int c = 0; c < d.columnas.size(); ++c)
                valor(fila, c + 1, json::find(f, json::toStd(d.columnas[c].clave)), d.columnas[c].tipo,
                      {.negrita = negrita, .alineacion = alinear(d.columnas[c])});
            ++fila;
        }
        return fila;
    }

private:
    LibroXlsx &_libro;
    int _hoja;
};

} // namespace

QByteArray ReporteExcel::construir(const ReporteData &r)
{
    const std::optional<QString> tituloTabla = r.tituloTablaPrincipal();
    const std::optional<DetallePorFila> detalle = r.detallePorFila();
    const std::optional<TablaResumen> extra = r.tablaExtra();
    const std::optional<TablaResumen> arqueo = r.arqueoCaja();
    const QList<SeccionResumen> secciones = r.seccionesResumen();
    // The result is dropped on purpose: a breakdown that cannot be read raises here, before the
    // workbook is begun. Hoja::detalle reads the rows again when it writes them.
    if (detalle)
        for (const Json &f : r.filas)
            DetallePorFila::filasDe(f);

    LibroXlsx libro;
    Hoja h(libro);
    const FormatoCelda negrita{.negrita = true};
    int fila = 0;
    h.texto(fila++, 0, r.titulo);
    if (r.subtitulo && !r.subtitulo->isEmpty())
        h.texto(fila++, 0, *r.subtitulo);
    if (const std::optional<QString> p = r.periodoTexto())
        h.texto(fila++, 0, *p);
    // Leaves a blank row under the heading. With title, subtitle and period on rows 0 to 2 and no
    // table title, the table's header falls on row 4.
    ++fila;
    if (tituloTabla)
        h.texto(fila++, 0, *tituloTabla, negrita);
    fila = h.tabla(fila, r.columnas, r.filas, r.totales, detalle);
    if (extra) {
        ++fila;
        h.texto(fila++, 0, extra->titulo, negrita);
        fila = h.tabla(fila, extra->columnas, extra->filas, Json::object(), std::nullopt);
    }
    if (arqueo) {
        ++fila;
        h.texto(fila++, 0, arqueo->titulo + u" ("_s + arqueo->estadoTexto.value_or(QString()) + u')', negrita);
        fila = h.tabla(fila, arqueo->columnas, arqueo->filas, Json::object(), std::nullopt);
    }
    for (const SeccionResumen &s : secciones) {
        ++fila;
        h.texto(fila++, 0, s.estadoTexto ? s.titulo + u" ("_s + *s.estadoTexto + u')' : s.titulo, negrita);
        for (const LineaResumen &l : s.lineas) {
            // A separator becomes a blank row above its line.
            if (l.separador)
                ++fila;
            const FormatoCelda f{.negrita = l.destacado};
            h.texto(fila, 0, l.etiqueta, f);
            h.texto(fila, 1, l.valor, f);
            ++fila;
        }
    }
    return libro.bytes();
}

// The report is taken by value because a coroutine keeps its own copy of such a parameter, while a
// reference could dangle once it suspends.
QCoro::Task<QString> ReporteExcel::exportar(ReporteData reporte)
{
    const QByteArray bytes = construir(reporte);
    co_return co_await documento::guardarYAbrir(
        documento::nombreArchivoUnico(documento::slugArchivo(reporte.titulo), u"xlsx"_s), bytes);
}
