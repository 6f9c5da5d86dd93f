/*
 * Builds a report's web page as one string, written strictly from top to bottom.
 * ReporteHtml::construir reads the derived blocks, then drives an Escritor that appends line after
 * line to the string; tables, breakdowns and summary boxes each have a method there.
 * Escritor::linea takes finished markup and escapes nothing, so a text from the report has to pass
 * through ReporteHtml::escapar before it is joined to the tags. The looks come from class names
 * alone, which must match between the stylesheet and the code that writes them.
 * ReporteHtml::exportar turns the string into UTF-8 and passes it on to be saved and opened.
 */
#include "reporte_html.h"

#include "commerce/logo_negocio.h"
#include "kit/documento/guardar_archivo.h"

using namespace Qt::StringLiterals;

namespace {

// The breakdown's table is nested in the main table's body, so selector weight matters here.
// `table.detalle tbody tr` outweighs the zebra rule by one element name, and `table.detalle tbody
// tr.destacado td` outweighs the main highlighted row by a class. The `>` in `tr.fila-detalle >
// td` keeps the 34px indent on the outer cell; without it the nested cells would be indented as
// well.
const QString kCss = uR"(* { box-sizing: border-box; }
body { font-family: -apple-system, Segoe UI, Roboto, Arial, sans-serif; background: #f3f4f6; margin: 0; padding: 24px; color: #111827; }
.hoja { background: #fff; max-width: 900px; margin: 0 auto; padding: 32px; border-radius: 12px; box-shadow: 0 1px 6px rgba(0,0,0,.08); }
.encabezado { border-bottom: 2px solid #000000; padding-bottom: 14px; margin-bottom: 18px; }
.negocio { color: #000000; font-weight: 800; font-size: 13px; letter-spacing: 1px; }
/* Bounded in width too: a very wide logo would otherwise run off the sheet. */
.logo { display: block; max-height: 56px; max-width: 220px; margin-bottom: 10px; }
h1 { font-size: 22px; margin: 6px 0 4px; }
.sub { color: #6B7280; font-size: 13px; }
table { width: 100%; border-collapse: collapse; font-size: 13px; }
th { background: #000000; color: #fff; padding: 8px 10px; text-align: left; white-space: nowrap; }
td { padding: 7px 10px; border-bottom: 1px solid #E5E7EB; }
tbody tr:nth-child(even) { background: #F3F4F6; }
tbody tr.destacado td { font-weight: 700; background: #E8EAF6; border-top: 1px solid #000000; }
tbody tr.informativo td { font-style: italic; color: #6B7280; }
tfoot td { font-weight: 700; border-top: 2px solid #000000; }
.titulo-tabla { font-size: 15px; margin: 20px 0 8px; }
/* The breakdown is indented and smaller: it reads as the content of the row above, not as a table of its own. */
tbody tr.fila-detalle > td { background: #FAFAFA; padding: 8px 10px 12px 34px; border-bottom: 1px solid #D1D5DB; }
.nota-detalle { font-size: 11.5px; font-weight: 700; color: #4B5563; margin-bottom: 6px; }
table.detalle { font-size: 11.5px; }
/* The breakdown's table undoes the zebra and highlighted-row rules that reach it from the main table's body, so it looks like a breakdown and not like another table of the report. */
table.detalle th { background: transparent; color: #6B7280; font-size: 10.5px; text-transform: uppercase; letter-spacing: .4px; padding: 2px 8px; border-bottom: 1px solid #E5E7EB; }
table.detalle tbody tr { background: transparent; }
table.detalle td { color: #4B5563; padding: 3px 8px; border-bottom: none; }
table.detalle tbody tr.destacado td { font-weight: 800; color: #111827; background: transparent; border-top: 1px solid #D1D5DB; }
.der { text-align: right; }
.centro { text-align: center; }
.izq { text-align: left; }
.resumen { margin-top: 14px; padding: 12px 16px; border: 1.5px solid #000000; border-radius: 8px; max-width: 380px; }
.resumen.ok { border-color: #16A34A; }
.resumen.error { border-color: #DC2626; }
.resumen-titulo { font-weight: 800; font-size: 12px; letter-spacing: .5px; text-transform: uppercase; margin-bottom: 6px; }
.linea-resumen { display: flex; justify-content: space-between; padding: 3px 0; font-size: 13px; }
.linea-resumen.fuerte { font-weight: 800; }
.linea-resumen.separador { border-top: 1px solid #E5E7EB; margin-top: 3px; padding-top: 5px; }
.pie { margin-top: 20px; color: #9CA3AF; font-size: 11px; text-align: center; }
)"_s;

// These names are the alignment classes of the stylesheet. On a `th` the class wins over the left
// alignment set for the bare element, so a header lines up with its column. A column that is
// neither right nor centred goes left.
QString clase(const ReporteColumna &c)
{
    return c.esDerecha() ? u"der"_s : (c.esCentro() ? u"centro"_s : u"izq"_s);
}

// Appends to a string it does not own: that string must outlive the writer.
class Escritor {
public:
    explicit Escritor(QString &out)
        : _o(out)
    {
    }

    void linea(const QString &t)
    {
        _o += t;
        _o += u'\n';
    }

    // Opens the table and leaves it open: the caller writes the body and the closing tag. An empty
    // `claseTabla` gives a plain table, which takes the main table's looks.
    void encabezadoTabla(const QList<ReporteColumna> &cols, const QString &claseTabla = {})
    {
        linea(claseTabla.isEmpty() ? u"<table>"_s : u"<table class=\""_s + claseTabla + u"\">"_s);
        linea(u"<thead>"_s);
        linea(u"<tr>"_s);
        for (const ReporteColumna &c : cols)
            linea(u"<th class=\""_s + clase(c) + u"\">"_s + ReporteHtml::escapar(c.etiqueta) + u"</th>"_s);
        linea(u"</tr>"_s);
        linea(u"</thead>"_s);
    }

    // Writes a whole table, closing tag included. Rows keep the order of `filas`; an empty list
    // still gives the header and an empty body.
    void tabla(const QList<ReporteColumna> &cols, const QList<Json> &filas, const Json &totales,
               const std::optional<DetallePorFila> &detalle)
    {
        encabezadoTabla(cols);
        linea(u"<tbody>"_s);
        for (const Json &f : filas) {
            // Both marks can hold for one row, which then gets the class list "destacado
            // informativo".
            QStringList clases;
            if (ReporteData::marcada(f, "destacado"))
                clases << u"destacado"_s;
            if (ReporteData::marcada(f, "informativo"))
                clases << u"informativo"_s;
            linea(clases.isEmpty() ? u"<tr>"_s : u"<tr class=\""_s + clases.join(u' ') + u"\">"_s);
            for (const ReporteColumna &c : cols)
                linea(u"<td class=\""_s + clase(c) + u"\">"_s + ReporteHtml::escapar(ReporteData::celda(f, c))
                      + u"</td>"_s);
            linea(u"</tr>"_s);
            // The breakdown is a table row of its own right after the row it explains, so the
            // stylesheet's even and odd count includes it.
            if (detalle && DetallePorFila::tiene(f))
                filaDetalle(*detalle, f, int(cols.size()));
        }
        linea(u"</tbody>"_s);
        // The callers that want no totals pass an empty object, and the footer is then left out
        // altogether.
        if (!totales.empty()) {
            linea(u"<tfoot>"_s);
            linea(u"<tr>"_s);
            for (int i = 0; i < cols.size(); ++i) {
                const Json *v = json::find(totales, json::toStd(cols[i].clave));
                QString t = v ? ReporteData::formatear(v, cols[i].tipo) : QString();
                // The first column reads TOTAL unless it has a total of its own to show. With
                // columns "nombre" and "monto" and totals for "monto" alone, the footer holds
                // TOTAL and then the formatted amount; another column without a total stays blank.
                if (i == 0 && t.isEmpty())
                    t = u"TOTAL"_s;
                linea(u"<td class=\""_s + clase(cols[i]) + u"\">"_s + ReporteHtml::escapar(t) + u"</td>"_s);
            }
            linea(u"</tr>"_s);
            linea(u"</tfoot>"_s);
        }
        linea(u"</table>"_s);
    }

    // Puts the note and the nested table into a single cell. It spans all `columnas` of the main
    // table, since otherwise it would sit in the first column and stretch it.
    void filaDetalle(const DetallePorFila &detalle, const Json &fila, int columnas)
    {
        linea(u"<tr class=\"fila-detalle\">"_s);
        linea(u"<td colspan=\""_s + QString::number(columnas) + u"\">"_s);
        if (const std::optional<QString> nota = DetallePorFila::notaDe(fila))
            linea(u"<div class=\"nota-detalle\">"_s + ReporteHtml::escapar(*nota) + u"</div>"_s);
        const QList<Json> filas = DetallePorFila::filasDe(fila);
        // A row may carry just a note; without this test an empty table with a header would follow
        // it.
        if (!filas.isEmpty()) {
            encabezadoTabla(detalle.columnas, u"detalle"_s);
            linea(u"<tbody>"_s);
            for (const Json &d : filas) {
                linea(ReporteData::marcada(d, "destacado") ? u"<tr class=\"destacado\">"_s : u"<tr>"_s);
                for (const ReporteColumna &c : detalle.columnas)
                    linea(u"<td class=\""_s + clase(c) + u"\">"_s
                          + ReporteHtml::escapar(ReporteData::valorDetalle(d, c)) + u"</td>"_s);
                linea(u"</tr>"_s);
            }
            linea(u"</tbody>"_s);
            linea(u"</table>"_s);
        }
        linea(u"</td>"_s);
        linea(u"</tr>"_s);
    }

    void seccion(const SeccionResumen &s)
    {
        // Only Ok and Error colour the border. A section with no state, or with a different one,
        // gets the plain box.
        const QString claseCaja = !s.estado ? u"resumen"_s
                                            : (*s.estado == EstadoCuadre::Error ? u"resumen error"_s
                                                                                : (*s.estado == EstadoCuadre::Ok ? u"resumen ok"_s
                                                                                                                 : u"resumen"_s));
        linea(u"<div class=\""_s + claseCaja + u"\">"_s);
        // Title and state are escaped one by one, and the result goes into the markup as it is;
        // escaping it again would show the entities as text.
        QString titulo = ReporteHtml::escapar(s.titulo);
        if (s.estadoTexto)
            titulo += u" ("_s + ReporteHtml::escapar(*s.estadoTexto) + u')';
        linea(u"<div class=\"resumen-titulo\">"_s + titulo + u"</div>"_s);
        for (const LineaResumen &l : s.lineas) {
            // The classes add up: a highlighted line with a separator ends as "linea-resumen
            // fuerte separador". The leading space in each addition keeps the names apart.
            QString c = u"linea-resumen"_s;
            if (l.destacado)
                c += u" fuerte"_s;
            if (l.separador)
                c += u" separador"_s;
            linea(u"<div class=\""_s + c + u"\"><span>"_s + ReporteHtml::escapar(l.etiqueta) + u"</span><strong>"_s
                  + ReporteHtml::escapar(l.valor) + u"</strong></div>"_s);
        }
        linea(u"</div>"_s);
    }

private:
    QString &_o;
};

} // namespace

QString ReporteHtml::escapar(const QString &texto)
{
    // The ampersand has to go first. "a<b" becomes "a&lt;b"; were "&" replaced after "<", the
    // entity's own ampersand would be replaced too, giving "a&amp;lt;b".
    QString t = texto;
    t.replace(u'&', u"&amp;"_s);
    t.replace(u'<', u"&lt;"_s);
    t.replace(u'>', u"&gt;"_s);
    t.replace(u'"', u"&quot;"_s);
    return t;
}

QString ReporteHtml::construir(const ReporteData &r, const QByteArray &logo, const QString &lineaNegocio)
{
    // Every derived block is read before anything is written: a wrong kind in meta gives no page.
    const std::optional<QString> tituloTabla = r.tituloTablaPrincipal();
    const std::optional<DetallePorFila> detalle = r.detallePorFila();
    const std::optional<TablaResumen> extra = r.tablaExtra();
    const std::optional<TablaResumen> arqueo = r.arqueoCaja();
    const QList<SeccionResumen> secciones = r.seccionesResumen();
    // Called only for the exception it may raise, so its result is dropped. Escritor::filaDetalle
    // reads the same rows again when it writes them.
    if (detalle)
        for (const Json &f : r.filas)
            DetallePorFila::filasDe(f);

    QString out;
    // A first estimate that spares repeated growth, not a limit: 100 rows of 5 columns reserve
    // 4096 + 100 * 64 * 6 = 42496 characters. Breakdowns are not counted, and the string grows
    // past the figure when it must.
    out.reserve(4096 + r.filas.size() * 64 * (r.columnas.size() + 1));
    Escritor e(out);
    e.linea(u"<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">"_s);
    e.linea(u"<title>"_s + escapar(r.titulo) + u"</title>"_s);
    e.linea(u"<style>\n"_s + kCss + u"</style></head><body>"_s);
    e.linea(u"<div class=\"hoja\">"_s);
    e.linea(u"<div class=\"encabezado\">"_s);
    // Without a data URI there is no image tag at all. The URI goes in as it comes, while the
    // business line is escaped for the `alt` attribute.
    if (const std::optional<QString> uri = logo_negocio::dataUriDeLogo(logo))
        e.linea(u"<img class=\"logo\" src=\""_s + *uri + u"\" alt=\""_s + escapar(lineaNegocio) + u"\">"_s);
    // Capitals come before escaping, so that the entities stay as escapar writes them: "Pan &
    // Vino" gives "PAN &amp; VINO", where the other order would give "PAN &AMP; VINO".
    e.linea(u"<div class=\"negocio\">"_s + escapar(lineaNegocio.toUpper()) + u"</div>"_s);
    e.linea(u"<h1>"_s + escapar(r.titulo) + u"</h1>"_s);
    if (r.subtitulo && !r.subtitulo->isEmpty())
        e.linea(u"<div class=\"sub\">"_s + escapar(*r.subtitulo) + u"</div>"_s);
    if (const std::optional<QString> p = r.periodoTexto())
        e.linea(u"<div class=\"sub\">"_s + escapar(*p) + u"</div>"_s);
    e.linea(u"</div>"_s);
    if (tituloTabla)
        e.linea(u"<h2 class=\"titulo-tabla\">"_s + escapar(*tituloTabla) + u"</h2>"_s);
    e.tabla(r.columnas, r.filas, r.totales, detalle);
    // The extra table and the cash count go through the same method as the main table, with an
    // empty object and nullopt so that they get neither footer nor breakdowns.
    if (extra) {
        e.linea(u"<h2 class=\"titulo-tabla\">"_s + escapar(extra->titulo) + u"</h2>"_s);
        e.tabla(extra->columnas, extra->filas, Json::object(), std::nullopt);
    }
    if (arqueo) {
        e.linea(u"<h2 class=\"titulo-tabla\">"_s + escapar(arqueo->titulo + u" ("_s + arqueo->estadoTexto.value_or(QString()) + u')')
                + u"</h2>"_s);
        e.tabla(arqueo->columnas, arqueo->filas, Json::object(), std::nullopt);
    }
    for (const SeccionResumen &s : secciones)
        e.seccion(s);
    e.linea(u"<div class=\"pie\">Generado por "_s + escapar(lineaNegocio) + u"</div>"_s);
    // This `div` closes the sheet opened with class "hoja"; the header's own was closed before the
    // main table.
    e.linea(u"</div></body></html>"_s);
    return out;
}

QCoro::Task<QString> ReporteHtml::exportar(ReporteData reporte, QByteArray logo, QString lineaNegocio)
{
    // The bytes must be UTF-8, because that is the charset the page declares in its head. The page
    // is complete before the first suspension, and the parameters are taken by value so that the
    // coroutine keeps its own copies.
    const QByteArray bytes = construir(reporte, logo, lineaNegocio).toUtf8();
    co_return co_await documento::guardarYAbrir(documento::nombreArchivoUnico(documento::slugArchivo(reporte.titulo), u"html"_s),
                                                bytes);
}
