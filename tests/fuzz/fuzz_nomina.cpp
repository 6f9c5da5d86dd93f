// The payroll readers on any answer: the periods, a period's detail with its payslips, the
// month's parameters, the employees' page, each employee's novelties and the payslip's rows, name
// and A4 sheet. Novelties that read are written for the liquidation and read back the same.
#include "aplicacion_grafica.h"
#include "objetos_json.h"
#include "payroll/comprobante_nomina_pdf.h"
#include "commerce/empleado_service.h"
#include "payroll/nomina_service.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::crearAplicacionGrafica(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto json = fuzz::leerJson(data, size);
    if (!json)
        return 0;
    (void)PaginaEmpleados::leer(*json);
    (void)ParametrosNomina::leer(*json);
    fuzz::cadaRegistro(*json, [](const Json &registro) {
        if (const auto p = PeriodoNomina::leer(registro))
            (void)p->titulo();
        if (const auto n = NovedadesNomina::leer(registro)) {
            const auto otra = NovedadesNomina::leer(n->aJson());
            if (!otra || *otra != *n)
                std::abort();
        }
        (void)ComprobanteNomina::leer(registro);
        (void)ComprobanteNominaPdf::filasDevengados(registro);
        (void)ComprobanteNominaPdf::filasDeducciones(registro);
        (void)ComprobanteNominaPdf::baseArchivo(registro, registro);
    });
    const auto detalle = DetallePeriodoNomina::leer(*json);
    if (detalle && !detalle->comprobantes.isEmpty()) {
        // One sheet per input: laying out is what takes the time.
        const Json comprobante = detalle->comprobantes.first().registro();
        (void)ComprobanteNominaPdf::nombreTrabajo(comprobante, detalle->registro);
        (void)ComprobanteNominaPdf::construir(comprobante, detalle->registro, detalle->registro);
    }
    return 0;
}
