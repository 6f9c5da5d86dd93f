/*
 * Shows the contracts area as a header, a two-way segmented control and a content area holding one
 * tab at a time. The constructor builds the frame and then calls setSegmento, the same path a
 * click on the control takes, to create the first tab. Tabs are not kept: each change of segment
 * discards the current one and builds another.
 */
#include "contratos_screen.h"

#include "contracts/contratos_lista_screen.h"
#include "contracts/pendientes_tab.h"
#include "kit/app_page_header.h"
#include "kit/app_segmented.h"
#include "kit/layout_builder.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kAnchoSegmentos = 440;
}

ContratosScreen::ContratosScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"contratosScreen"_s);
    AppPageHeader::Options o;
    o.subtitle = u"Acuerdos de facturación recurrente y su bandeja de aprobación"_s;
    auto *header = new AppPageHeader(u"Contratos"_s, o);
    _segmentos = new AppSegmented({{QVariant(0), u"Contratos"_s, regularGlyph(0xE23A)},
                                   {QVariant(1), u"Pendientes de aprobar"_s, regularGlyph(0xE19A)}},
                                  QVariant(0), [this](const QVariant &v) { setSegmento(v.toInt()); });
    _segmentos->setObjectName(u"segmentosContratos"_s);
    _segmentos->setFixedWidth(kAnchoSegmentos);

    auto *contenido = new QWidget;
    _contenido = new QVBoxLayout(contenido);
    _contenido->setContentsMargins(0, 0, 0, 0);

    using namespace Layouting;
    Column{Column{header, _segmentos}
               .spacing(Metrics::kGapBlock)
               .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, 0}),
           grow(contenido)}
        .spacing(0)
        .attachTo(this);
    // Needs _contenido and _segmentos in place, and _segmento holding something other than 0;
    // otherwise the early return would leave the content empty.
    setSegmento(0);
}

void ContratosScreen::setSegmento(int segmento)
{
    if (segmento == _segmento)
        return;
    // Stored before the control is updated, so if setValue calls back into this method, the
    // comparison above ends that call.
    _segmento = segmento;
    _segmentos->setValue(QVariant(segmento));
    if (_tab) {
        // Hidden at once because deleteLater waits for the event loop, and the old tab would
        // otherwise share the space with the new one.
        _tab->hide();
        _tab->deleteLater();
    }
    if (segmento == 1)
        _tab = new PendientesTab(_state);
    else
        _tab = new ContratosTab(_state);
    // Adding the tab to the layout also gives it a parent widget, which then owns it.
    _contenido->addWidget(_tab);
}
