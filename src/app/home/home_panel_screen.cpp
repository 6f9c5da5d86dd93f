/*
 * Shows the home page as a fixed header over a body that mostrar() replaces whole: a loader, the
 * error view, the figures, or a blank widget when there is none of these. The first showing, the
 * refresh button and "Reintentar" go through load(), which starts the coroutine cargar(). That one
 * fetches the answer, checks its figures, stores `_data` or `_error` and calls mostrar() again.
 * `_carga` numbers the loads so that only the latest one writes its result. Changes of permission
 * or mode rebuild the body from `_data` without asking the server.
 */
#include "home_panel_screen.h"

#include "cash/caja_panel.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/resultado.h"
#include "home/dashboard_service.h"
#include "home/home_panel.h"
#include "home/panel_atajos.h"
#include "home/panel_grafica.h"
#include "home/panel_piezas.h"
#include "home/panel_tarjetas.h"
#include "kit/app_button.h"
#include "kit/app_fade_slide.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace home_panel;

namespace {

// The header's refresh action: a bordered pill with the refresh icon and "Actualizar".
QWidget *botonActualizar(std::function<void()> onTap)
{
    auto *pill = new QWidget;
    auto *h = new QHBoxLayout(pill);
    h->setContentsMargins(12, 7, 14, 7);
    h->setSpacing(Metrics::kGapLabel);
    h->addWidget(new GlyphIcon(regularGlyph(icono::kRefresh), 14, &OrvaneColors::text2));
    h->addWidget(new OrvaneLabel(u"Actualizar"_s, AppType::label().withSize(12).withRole(&OrvaneColors::text2)));
    OrvanePressableOptions o;
    o.onTap = std::move(onTap);
    o.borderRadius = 999;
    o.pressedScale = 0.97;
    o.hoverSlot = &OrvaneColors::text2;
    auto *boton = new OrvanePressable(pill, o);
    boton->setObjectName(u"actualizar"_s);
    boton->setToolTip(u"Actualizar"_s);
    // The pill's border, painted under its content.
    class Borde : public QObject {
    public:
        using QObject::QObject;
        // Runs before the pill handles its own paint event; returning false lets that event
        // continue, so the content ends up on top of the border.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                auto *w = static_cast<QWidget *>(o);
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                const OrvaneColors &c = OrvaneColorsX::c(w);
                p.setPen(QPen(c.border2, 1));
                p.setBrush(c.surface);
                // Half a pixel inwards, so that the 1-pixel line falls on whole pixels and is not
                // cut at the widget's edge.
                const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
                p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            }
            return false;
        }
    };
    // The filter is a child of the pill and is destroyed with it.
    pill->installEventFilter(new Borde(pill));
    return boton;
}

// The page background under the body, painted (entrances move their blocks over it).
class Fondo : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

// The room under the header, scrolling vertically when what it holds is taller.
QScrollArea *desplazable(QWidget *interior)
{
    auto *scroll = new QScrollArea;
    // Lets the inner widget grow to the size of the visible room; the stretches in centrado and
    // construirCuerpo need that to have space to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(interior);
    return scroll;
}

// A block in the middle of that room (a long answer of the server in the error view scrolls
// instead of pushing "Reintentar" out of sight).
QWidget *centrado(QWidget *w)
{
    auto *fondo = new Fondo;
    auto *col = new QVBoxLayout(fondo);
    col->setContentsMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapGroup);
    // Equal stretches above and below centre the block; when it is taller than the room they
    // shrink to nothing and the area scrolls.
    col->addStretch(1);
    col->addWidget(w, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return desplazable(fondo);
}

} // namespace

HomePanelScreen::HomePanelScreen(AppState &state, OnNavigate onNavigate, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _onNavigate(std::move(onNavigate))
    , _layout(new QVBoxLayout(this))
{
    setObjectName(u"homePanel"_s);
    AppPageHeader::Options header;
    header.subtitle = subtitulo();
    header.actions = {botonActualizar([this] { load(); })};
    _header = new AppPageHeader(u"Dashboard"_s, header, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->addWidget(_header);
    // Gives the layout a body before any load has started.
    mostrar();

    // What the body shows depends on permissions, mode and the administrator flag: a change
    // rebuilds it from the data already loaded.
    const auto reconstruir = [this] {
        // During a load there is nothing to rebuild: cargar() ends in mostrar(), which reads the
        // permissions afresh. An error view does not depend on them.
        if (!_loading && !_error && _data)
            mostrar();
    };
    connect(&state.read<SeccionVisibleProvider>(), &Provider::changed, this, reconstruir);
    connect(&state.read<EsAdminProvider>(), &Provider::changed, this, reconstruir);
    connect(&state.read<ModoNegocioProvider>(), &Provider::changed, this, reconstruir);
}

HomePanelScreen::~HomePanelScreen() = default;

QString HomePanelScreen::subtitulo()
{
    return home_panel::subtitulo(Clock::today());
}

void HomePanelScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the page becomes visible again; only the first one loads.
    if (_iniciado)
        return;
    _iniciado = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { load(); });
}

void HomePanelScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), OrvaneColorsX::c(this).bg);
}

void HomePanelScreen::load()
{
    if (!_state.read<AuthNotifier>().haySesion())
        return;
    // The coroutine runs at once up to its first wait, so the loader is already in place when
    // load() returns. The empty callback is there because nothing is left to do at the end.
    QCoro::connect(cargar(), this, [] {});
}

QCoro::Task<> HomePanelScreen::cargar()
{
    if (!_state.read<AuthNotifier>().haySesion())
        co_return;
    // With two quick refreshes the first holds 1 and the second 2; when the first answer arrives,
    // 1 no longer equals `_carga` and it is dropped, leaving the second's loader on screen.
    const quint64 carga = ++_carga;
    _loading = true;
    _error.reset();
    mostrar();
    // The screen may be destroyed while the request is pending. From the co_await until `self` is
    // tested, only local variables may be touched.
    QPointer<HomePanelScreen> self(this);
    const std::optional<qint64> id = _state.read<AuthNotifier>().idNegocio();
    std::optional<Json> data;
    std::optional<QString> error;
    if (!id) {
        error = u"La sesión no tiene un negocio válido"_s;
    } else {
        Resultado<Json> leido = co_await DashboardService::fetchDashboard(*id);
        if (leido)
            data = std::move(leido.valor());
        else
            error = leido.mensaje();
    }
    // A figure that cannot be read would show as a 0: the answer as a whole cannot be shown.
    if (data && !figurasLegibles(*data)) {
        // Exactly one of `data` and `error` is set from here on.
        data.reset();
        error = resultado::textoFormatoInesperado();
    }
    // `self` goes first: comparing `_carga` reads a member, which needs a living screen.
    if (!self || carga != _carga)
        co_return;
    // A failed load leaves the previous answer in `_data`; mostrar() tests `_error` first, so it
    // is not displayed.
    if (data)
        _data = std::move(data);
    _error = error;
    // Must be cleared before mostrar(), which would otherwise show the loader again.
    _loading = false;
    mostrar();
}

void HomePanelScreen::mostrar()
{
    QWidget *nuevo = nullptr;
    // The order matters, since an older `_data` can coexist with a load in progress or an error.
    if (_loading)
        nuevo = centrado(new AppLoader(22));
    else if (_error)
        nuevo = construirError();
    else if (_data)
        nuevo = construirCuerpo();
    else
        nuevo = new QWidget;
    if (_contenido) {
        _layout->removeWidget(_contenido);
        // Deleted later, not now: "Reintentar" lives in the old body and its handler leads here
        // synchronously, so an immediate delete would destroy the button while its own callback is
        // running.
        _contenido->deleteLater();
    }
    _contenido = nuevo;
    _layout->addWidget(_contenido, 1);
}

// Dereferences `_error`, so it may be called only while one is set, as mostrar() does.
QWidget *HomePanelScreen::construirError()
{
    auto *col = new QWidget;
    col->setObjectName(u"errorView"_s);
    auto *v = new QVBoxLayout(col);
    v->setSpacing(Metrics::kGapInline);
    v->addWidget(new GlyphIcon(regularGlyph(icono::kError), 44, &OrvaneColors::text3), 0, Qt::AlignHCenter);
    auto *titulo = new OrvaneLabel(u"No se pudieron cargar los datos"_s, AppType::title());
    titulo->setAlignment(Qt::AlignHCenter);
    v->addWidget(titulo, 0, Qt::AlignHCenter);
    // The failure's whole text, wrapped under the title; the view grows with its lines.
    auto *detalle = new TextoParrafo(*_error, AppType::caption(), Qt::AlignHCenter);
    detalle->setObjectName(u"errorText"_s);
    detalle->setMaximumWidth(480);
    v->addWidget(detalle);
    v->addSpacing(4);
    AppButton::GhostOptions o;
    o.icon = regularGlyph(icono::kRefresh);
    o.small = true;
    o.onPressed = [this] { load(); };
    auto *reintentar = AppButton::ghost(u"Reintentar"_s, o);
    reintentar->setObjectName(u"reintentar"_s);
    v->addWidget(reintentar, 0, Qt::AlignHCenter);
    return centrado(col);
}

QWidget *HomePanelScreen::construirCuerpo()
{
    // Requires `_data` to hold an answer; mostrar() checks it.
    const Json &data = *_data;
    auto &secciones = _state.read<SeccionVisibleProvider>();
    const SeccionVisible visible = [&secciones](const QString &s) { return secciones.visible(s); };
    const bool admin = _state.read<EsAdminProvider>().value();
    const Json serie = serieDiaria(data);
    // For the optional parts: a missing or null one becomes the default. The result is a copy, so
    // a temporary default such as Json::object() does not dangle.
    const auto parte = [&](const char *key, const Json &porDefecto) {
        const Json *v = json::find(data, key);
        return v && !v->is_null() ? *v : porDefecto;
    };

    auto *cuerpo = new Fondo;
    auto *scroll = desplazable(cuerpo);
    scroll->setObjectName(u"homeBody"_s);
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapPage);
    col->setSpacing(0);

    col->addWidget(new BannerMesPendiente(_state));

    // The index sets the block's turn in the entrance. Cards at the same height of both columns
    // share one, such as 2 for the chart and the inventory, so the columns enter side by side.
    const auto entra = [](QWidget *w, int indice) { return new AppFadeSlide(w, AppMotion::stagger(indice)); };
    const Json *servicios = json::find(data, "servicios");
    // `kpis`, `ultimas_ventas` and `cxp_proximas` are indexed directly because
    // DashboardService::respuestaValida demands them; operator[] on a const object must not be
    // given an absent key. The strip can be null, and then its spacing is left out too.
    if (QWidget *strip = metricStrip(data["kpis"], serie, servicios && servicios->is_object() ? servicios : nullptr,
                                     visible)) {
        col->addWidget(entra(strip, 0));
        col->addSpacing(16);
    }
    auto *atajosRow = new ShortcutRow(_state, _onNavigate);
    if (!atajosRow->vacia()) {
        col->addWidget(entra(atajosRow, 1));
        col->addSpacing(16);
    } else {
        // The row has to be built before it can say whether it is empty. It has no parent at this
        // point, so nobody else would free it.
        delete atajosRow;
    }

    auto *columnas = new QHBoxLayout;
    columnas->setSpacing(Metrics::kGapBlock);
    auto *izq = new QVBoxLayout;
    auto *der = new QVBoxLayout;
    for (auto *c : {izq, der})
        c->setSpacing(Metrics::kGapBlock);
    const Tarjetas cuales = tarjetas(visible, admin);
    if (cuales.grafica)
        izq->addWidget(entra(chartCard(serie), 2));
    if (cuales.ingresoPorRama) {
        const bool restaurante = _state.read<ModoNegocioProvider>().value() == u"restaurante"_s;
        izq->addWidget(entra(ingresoPorRamaCard(parte("ingreso_por_rama", Json::object()), restaurante), 3));
    }
    if (cuales.ultimasVentas)
        izq->addWidget(entra(ultimasVentasCard(data["ultimas_ventas"]), 4));
    if (cuales.inventario)
        der->addWidget(entra(resumenInventarioCard(parte("resumen_inventario", Json::object())), 2));
    if (cuales.cxp)
        der->addWidget(entra(vencimientosCard(data["cxp_proximas"], vencimientosCxp()), 3));
    if (cuales.cxc)
        der->addWidget(entra(vencimientosCard(parte("cxc_proximas", Json::array()), vencimientosCxc()), 4));
    // Keeps the cards at the top when one column is shorter than the other.
    izq->addStretch(1);
    der->addStretch(1);
    // The left column takes three fifths of the width and the right one two: about 600 and 400 out
    // of 1000.
    columnas->addLayout(izq, 3);
    columnas->addLayout(der, 2);
    col->addLayout(columnas);
    col->addStretch(1);
    return scroll;
}
