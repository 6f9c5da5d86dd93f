// The e-invoicing configuration and the settings it sits in, on any answer: the configuration,
// the provider's numbering ranges and each picker's choices, the ICA rates, the accounting
// accounts and the settings screen's summaries. A configuration that reads, put in the form and
// saved unchanged, reads back with the same ranges and switch.
#include "admin/ajustes_negocio.h"
#include "commerce/facturacion_electronica_service.h"
#include "objetos_json.h"
#include "tax/contabilidad_service.h"
#include "tax/documentos_fe.h"
#include "tax/facturacion_config_modal.h"
#include "tax/tarifas_ica_service.h"

#include <cstdlib>

namespace {

void guardarYLeer(const ConfiguracionFe &config)
{
    const FormularioFe formulario = FormularioFe::desde(config);
    const auto otra = ConfiguracionFe::leer(formulario.cuerpo());
    if (!otra || otra->rangos != config.rangos || otra->activa != config.activa)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto json = fuzz::leerJson(data, size);
    if (!json)
        return 0;
    (void)ajustes_negocio::resumenes(*json);
    (void)ajustes_negocio::modo(*json);
    (void)ContabilidadService::cuerpo(ContabilidadService::filas(MapeoCuentas::leer(*json)));
    QList<RangoNumeracion> rangos;
    std::optional<ConfiguracionFe> config;
    fuzz::cadaRegistro(*json, [&](const Json &registro) {
        if (auto r = RangoNumeracion::leer(registro))
            rangos.append(std::move(*r));
        if (const auto c = ConfiguracionFe::leer(registro)) {
            guardarYLeer(*c);
            if (!config)
                config = c;
        }
        (void)TarifaIca::leer(registro);
        for (auto it = registro.begin(); it != registro.end(); ++it)
            (void)ajustes_negocio::numeroComoTexto(*it);
    });
    for (const RangoNumeracion &r : rangos)
        (void)documentos_fe::etiqueta(r);
    for (const DocumentoFE &documento : documentos_fe::todos())
        (void)documentos_fe::opciones(documento, rangos, config ? config->rango(documento.claveConfig) : std::nullopt);
    return 0;
}
