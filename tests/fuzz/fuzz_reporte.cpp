// A report as the server could send it, read and then written every way the program shows or
// exports it: the model with each block `meta` asks for and every cell's text, the web page, the
// workbook, the A4 PDF and the 80 mm roll. A report that does not read raises ReporteInvalido and
// nothing else; one that reads writes without failing, and reads back unchanged from what the
// program hands to another page.
#include "aplicacion_grafica.h"
#include "commerce/reporte_data.h"
#include "kit/documento/documento.h"
#include "reports/reporte_excel.h"
#include "reports/reporte_html.h"
#include "reports/reporte_pdf.h"


#include <cstdint>
#include <cstdlib>

namespace {

void leerBloques(const ReporteData &r)
{
    (void)r.periodoTexto();
    (void)r.tituloTablaPrincipal();
    const auto detalle = r.detallePorFila();
    for (const Json &fila : r.filas) {
        for (const ReporteColumna &c : r.columnas) {
            (void)ReporteData::celda(fila, c);
            (void)ReporteData::valorDetalle(fila, c);
        }
        if (detalle)
            for (const Json &sub : DetallePorFila::filasDe(fila))
                for (const ReporteColumna &c : detalle->columnas)
                    (void)ReporteData::valorDetalle(sub, c);
        (void)DetallePorFila::notaDe(fila);
    }
    for (const ReporteColumna &c : r.columnas) {
        (void)ReporteData::formatear(json::find(r.totales, json::toStd(c.clave)), c.tipo);
        (void)ReportePdf::pesoColumna(c, r.filas);
    }
    for (const auto &tabla : {r.tablaExtra(), r.arqueoCaja()})
        if (tabla)
            for (const Json &fila : tabla->filas)
                for (const ReporteColumna &c : tabla->columnas)
                    (void)ReporteData::celda(fila, c);
    (void)r.seccionesResumen();
    if (!r.columnas.isEmpty())
        (void)r.sinColumnas({r.columnas.first().clave});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::crearAplicacionGrafica(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto json = json::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!json)
        return 0;
    ReporteData r;
    try {
        r = ReporteData::fromJson(*json);
        leerBloques(r);
    } catch (const ReporteInvalido &) {
        return 0;
    }
    const Json enviado = r.toJson();
    if (ReporteData::fromJson(enviado).toJson() != enviado)
        std::abort();
    // The blocks read once, every writer takes the report.
    (void)ReporteHtml::construir(r, {}, QStringLiteral("Ferretería <La 14> & Cía"));
    try {
        (void)ReporteExcel::construir(r);
    } catch (const documento::ErrorDocumento &) {
        // A workbook the writer library refuses (a sheet past its limits) is said in a toast.
    }
    (void)ReportePdf::construir(r, {}, QStringLiteral("Ferretería La 14"));
    (void)ReportePdf::documento(r, {}, {}, true).maquetar();
    return 0;
}
