/*
 * Shows administrators a single tappable row that leads to the import wizard, and everyone else a
 * notice that they may not change the settings. The constructor reads role and business mode once
 * from the state and lays out the page accordingly; tapping the row goes through abrirMigracion,
 * which has the page registry build the wizard and pushes it on the navigator.
 */
#include "entrada_migracion.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/paginas.h"
#include "inventory/importacion_service.h"
#include "inventory/plantilla_importacion.h"
#include "kit/app_page_header.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kIconoMigracion = regularGlyph(0xE1DE);  // database
const Glyph kIconoAbrir = boldGlyph(0xE13A);         // caret right

} // namespace

// The labels come from entidadesDelModo, which the wizard's own header reads too, so the row
// promises the same entities that the wizard then offers.
QString EntradaMigracion::subtitulo(const QString &modo)
{
    QStringList etiquetas;
    for (const auto &[clave, etiqueta] : entidadesDelModo(modo))
        etiquetas << etiqueta;
    return u"Importa "_s + PlantillaImportacion::enumerar(etiquetas) + u" desde un Excel de otro software"_s;
}

EntradaMigracion::EntradaMigracion(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"entradaMigracion"_s);
    auto *encabezado = new AppPageHeader(u"Configuración"_s, {.subtitle = u"Ajustes del negocio, documentos y caja"_s});
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(encabezado);

    auto *cuerpo = new QWidget;
    auto *grupos = new QVBoxLayout(cuerpo);
    grupos->setContentsMargins(Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter);
    grupos->setSpacing(Metrics::kGapInline);
    // Either role is enough. Both are read while the page is being built, so a later change of
    // role does not alter a page already on screen.
    const bool puedeEditar = state.read<EsAdminProvider>().value() || state.read<EsSuperProvider>().value();
    if (puedeEditar) {
        auto *titulo = new OrvaneLabel(u"Migración de datos"_s, AppType::title());
        auto *sub = new OrvaneLabel(subtitulo(state.read<ModoNegocioProvider>().value()), AppType::caption());
        sub->setObjectName(u"subtituloMigracion"_s);
        sub->setWordWrap(true);
        auto *fila = Row{new GlyphIcon(kIconoMigracion, 20, &OrvaneColors::accent),
                         grow(Column{titulo, sub}.spacing(2)), new GlyphIcon(kIconoAbrir, 14, &OrvaneColors::text3)}
                         .spacing(Metrics::kGapRow)
                         .emerge();
        // The tap handler holds a guarded pointer, not a bare this, so a call after the page has
        // gone does nothing.
        const QPointer<EntradaMigracion> self(this);
        auto *pulsable = new OrvanePressable(fila, {.onTap = [self] {
                                                        if (self)
                                                            self->abrirMigracion();
                                                    },
                                                    .semanticLabel = u"Migración de datos"_s,
                                                    .padding = Metrics::kTilePadding});
        pulsable->setObjectName(u"filaMigracion"_s);
        grupos->addWidget(new OrvaneLabel(u"SISTEMA"_s, AppType::labelMuted()));
        // The card has no margins of its own because the pressable brings the padding; the tap
        // area therefore reaches the card's edges.
        grupos->addWidget(new AppCard(pulsable, QMargins()));
    } else {
        auto *aviso = new OrvaneLabel(u"Solo un administrador puede modificar la configuración del negocio."_s,
                                      AppType::caption());
        aviso->setWordWrap(true);
        grupos->addWidget(aviso);
    }
    grupos->addStretch(1);
    col->addWidget(cuerpo, 1);
}

// Does nothing without a navigator. The wizard is made by the registry, so its page must have been
// registered first, and it receives the same navigator in order to pop itself.
void EntradaMigracion::abrirMigracion()
{
    if (_navigator)
        _navigator->push(Paginas::crear(Pagina::Importacion, _state, _navigator));
}
