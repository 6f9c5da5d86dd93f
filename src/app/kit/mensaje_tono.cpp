/*
 * Builds a row from a tinted icon tile and a text paragraph and returns it as a new widget, with
 * no parent set here.
 */
#include "mensaje_tono.h"

#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

QWidget *mensajeConTono(Glyph icono, OrvaneColors::Slot tono, const QString &texto)
{
    using namespace Layouting;
    GlyphTile::Estilo estilo;
    estilo.lado = 40;
    estilo.radio = Metrics::kRadiusControl;
    estilo.tamanoIcono = 22;
    // Background and ink share one slot; at 0.12 alpha the background stays a pale version of the
    // icon's colour.
    estilo.fondo = [tono](const OrvaneColors &c) { return withAlpha(c[tono], 0.12); };
    estilo.tinta = [tono](const OrvaneColors &c) { return c[tono]; };
    auto *cuadro = new GlyphTile(icono, std::move(estilo));
    auto *parrafo = new TextoParrafo(texto, AppType::body());
    return Row{align(cuadro, Qt::AlignTop), grow(align(parrafo, Qt::AlignTop))}
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}
