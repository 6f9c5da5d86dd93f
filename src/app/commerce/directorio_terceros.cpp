/*
 * Holds the parts of the directory screens that do not depend on the record type, so the class
 * template can call them from one compiled place. They test the session, format the counters and
 * assemble the page header.
 */
#include "commerce/directorio_terceros.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

namespace directorio {

bool haySesion(AppState &state)
{
    return state.read<AuthNotifier>().haySesion();
}

QString textoTotal(qint64 total)
{
    return moneda::formatoConteo(total);
}

QString textoNuevos(qint64 nuevos)
{
    return u"+ "_s + moneda::formatoConteo(nuevos);
}

// The callback receives the list it acts on, so the header stores no pointer to a screen.
listas::Encabezado encabezado(const Encabezado &e, std::function<void(ListaTipadaBase &)> nuevo)
{
    return {.titulo = e.titulo,
            .subtitulo = e.subtitulo,
            .nombre = u"encabezado"_s + e.nombre,
            .boton = listas::BotonEncabezado{e.textoNuevo, e.nombreNuevo, boldGlyph(0xE3D4),  // plus
                                             {}, std::move(nuevo)}};
}

} // namespace directorio
