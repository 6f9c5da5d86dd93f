#include "reportes_screen.h"

#include "commerce/caja_acciones.h"
#include "cash/caja_panel.h"
#include "commerce/caja_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_page_header.h"
#include "kit/layout_builder.h"
#include "kit/theme/metrics.h"

#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ReportesScreen::ReportesScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(u"reportes"_s);
    AppPageHeader::Options o;
    o.subtitle = subtitulo(state.read<SeccionVisibleProvider>().visible(u"COMPRAS"_s));
    auto *encabezado = new AppPageHeader(u"Reportes"_s, o);

    auto *contenido = new QWidget;
    {
        using namespace Layouting;
        Column{new CajaPanel(state, navigator), st}
            .margins({Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapPage})
            .attachTo(contenido);
    }
    // The header stays; what is under it scrolls.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(contenido);
    scroll->viewport()->setAutoFillBackground(false);
    contenido->setAutoFillBackground(false);

    using namespace Layouting;
    Column{encabezado, grow(scroll)}.spacing(0).attachTo(this);
}

QString ReportesScreen::subtitulo(bool conCompras)
{
    return conCompras ? u"Caja, ventas, compras, inventario, cartera e impuestos"_s
                      : u"Caja, ventas, cartera, impuestos y contabilidad"_s;
}

void ReportesScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_iniciada)
        return;
    _iniciada = true;
    QTimer::singleShot(0, this, [this] { cargarCaja(); });
}

void ReportesScreen::cargarCaja()
{
    if (!_state.read<AuthNotifier>().sesion())
        return;
    QCoro::connect(_state.read<CajaNotifier>().cargar(idNegocioDe(_state)), this, [] {});
}
