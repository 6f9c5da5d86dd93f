/*
 * Lets the user step through days or weeks and shows the matching orders as cards. Each control
 * changes _modo or _referencia, or leaves both alone, then calls mostrar() and recargar(). The
 * load in cargar() collects the pages of the window into _items and sets the error flags, and
 * mostrar() turns that state into one page of a stacked layout. Loads may overlap, so _generacion
 * decides which one may write its result. Pressing a row goes through verDetalle(), which opens
 * the order in a modal and leaves the agenda's state untouched.
 */
#include "agenda_servicios_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/pagina_registros.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/layout_builder.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_shadow.h"
#include "kit/paginador_compacto.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "orders/agenda_lista.h"
#include "orders/orden_detalle_view.h"
#include "orders/orden_servicio_service.h"
#include "kit/recuadro.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoAnteriorAgenda = boldGlyph(0xE138);   // caret left
const Glyph kIconoSiguienteAgenda = boldGlyph(0xE13A);  // caret right
const Glyph kIconoSinRed = regularGlyph(0xE4F2);        // wifi crossed out
const Glyph kIconoFalloServidor = regularGlyph(0xE1B6);  // cloud warning
const Glyph kIconoAgendaVacia = regularGlyph(0xE108);   // calendar

// ---- Mode switch -------------------------------------------------------------------------------

// One tab of the mode switch. A press always acts, also on the selected tab (it reloads).
class PestanaModo : public AbstractFlatButton {
public:
    PestanaModo(const QString &texto, std::function<void()> accion, QWidget *parent)
        : AbstractFlatButton(parent)
        , _texto(texto)
        , _accion(std::move(accion))
    {
        setAccessibleName(texto);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        refreshInteractivity();
    }

    void setSeleccionada(bool s)
    {
        _seleccionada = s;
        update();
    }
    bool seleccionada() const { return _seleccionada; }

    // The width is measured in the bold selected style even for an unselected tab, so selecting
    // one never shifts its neighbour and setSeleccionada() needs only a repaint. The height gives
    // up kInset at top and bottom, which the selector's layout adds back as margins, so the framed
    // pair ends up kButtonHeightSmall tall.
    QSize sizeHint() const override
    {
        const int ancho = QFontMetrics(estilo(true).font()).horizontalAdvance(_texto) + 2 * Metrics::kGapRowLoose;
        return {ancho, Metrics::kButtonHeightSmall - 2 * kInset};
    }

    static constexpr int kInset = 3;

protected:
    bool isActive() const override { return true; }
    void activate() override
    {
        // The callable is copied to the stack first: if the action leads to this tab being
        // destroyed, the member dies with it, but the copy lives until the call returns.
        const auto accion = _accion;
        accion();
    }
    bool keyActivates() const override { return true; }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caja = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Selection wins over hover: a selected tab keeps its raised surface under the pointer,
        // and only an unselected one gets the faint accent tint.
        if (_seleccionada) {
            const BoxShadow sombra{OrvaneColorsX::theme(this).metrics.cardShadow, QPointF(0, 1), 2, 0};
            ShadowPainter::paint(p, caja, Metrics::kRadiusInner, {sombra});
            p.setPen(Qt::NoPen);
            p.setBrush(c.surface);
            p.drawRoundedRect(caja, Metrics::kRadiusInner, Metrics::kRadiusInner);
        } else if (isOver()) {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(c.accent, 0.05));
            p.drawRoundedRect(caja, Metrics::kRadiusInner, Metrics::kRadiusInner);
        }
        p.setFont(OrvaneColorsX::ts(this, estilo(_seleccionada)).font());
        p.setPen(_seleccionada ? c.accent : c.text3);
        p.drawText(rect(), Qt::AlignCenter, _texto);
    }

private:
    static TextStyle estilo(bool seleccionada)
    {
        return AppType::title().withWeight(seleccionada ? 700 : 500);
    }

    QString _texto;
    std::function<void()> _accion;
    bool _seleccionada = false;
};

} // namespace

// The two tabs "Día" and "Semana" in a rounded frame.
class ModoAgendaSelector : public QWidget {
public:
    // A press only reports the chosen mode; it does not mark the tab. The mark changes when the
    // screen calls mostrar() with its own _modo, so the tabs cannot disagree with the window being
    // shown.
    ModoAgendaSelector(std::function<void(ModoAgenda)> elegir, QWidget *parent = nullptr)
        : QWidget(parent)
        , _dia(new PestanaModo(u"Día"_s, [elegir] { elegir(ModoAgenda::dia); }, this))
        , _semana(new PestanaModo(u"Semana"_s, [elegir] { elegir(ModoAgenda::semana); }, this))
    {
        _dia->setObjectName(u"modoDia"_s);
        _semana->setObjectName(u"modoSemana"_s);
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(PestanaModo::kInset, PestanaModo::kInset, PestanaModo::kInset, PestanaModo::kInset);
        fila->setSpacing(Metrics::kGapHair);
        fila->addWidget(_dia);
        fila->addWidget(_semana);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void mostrar(ModoAgenda modo)
    {
        _dia->setSeleccionada(modo == ModoAgenda::dia);
        _semana->setSeleccionada(modo == ModoAgenda::semana);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c.border, OrvaneColorsX::isDark(this) ? c.bg : c.surface2, Metrics::kRadiusControl);
    }

private:
    PestanaModo *_dia;
    PestanaModo *_semana;
};

// ---- Screen ------------------------------------------------------------------------------------

AgendaServiciosScreen::AgendaServiciosScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _referencia(Clock::now())
{
    setObjectName(u"agendaServicios"_s);
    // The callbacks below hold the screen through this guarded pointer, which turns null once the
    // screen is destroyed, so a late press does nothing instead of reaching a dead object.
    QPointer<AgendaServiciosScreen> self(this);

    AppPageHeaderOptions ho;
    ho.subtitle = u"Órdenes programadas, agrupadas por técnico"_s;
    auto *encabezado = new AppPageHeader(u"Agenda de servicios"_s, ho);

    _selector = new ModoAgendaSelector([self](ModoAgenda m) {
        if (self)
            self->setModo(m);
    });
    auto *previo = new NavIconBtn(kIconoAnteriorAgenda);
    previo->setObjectName(u"agendaAnterior"_s);
    previo->setAccessibleName(u"Anterior"_s);
    previo->setAccion([self] {
        if (self)
            self->anterior();
    });
    auto *proximo = new NavIconBtn(kIconoSiguienteAgenda);
    proximo->setObjectName(u"agendaSiguiente"_s);
    proximo->setAccessibleName(u"Siguiente"_s);
    proximo->setAccion([self] {
        if (self)
            self->siguiente();
    });
    auto *hoyBoton = AppButton::ghost(u"Hoy"_s, {.onPressed = [self] {
                                                     if (self)
                                                         self->hoy();
                                                 },
                                                 .small = true});
    hoyBoton->setObjectName(u"agendaHoy"_s);
    _titulo = new LineaRecortada(QString(), AppType::heading());
    _titulo->setObjectName(u"tituloVentana"_s);
    auto *actualizar = AppButton::secondary(u"Actualizar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                 if (self)
                                                                     self->recargar();
                                                             },
                                                             .small = true});
    actualizar->setObjectName(u"agendaActualizar"_s);

    // Body: the placeholder, the error, the empty window, the cards.
    _esqueleto = new TableSkeleton({10, 20, 20, 14, 16}, 8, 48);
    _esqueleto->setObjectName(u"esqueletoAgenda"_s);

    _iconoError = new GlyphIcon(kIconoSinRed, 64, &OrvaneColors::text3);
    _textoError = new OrvaneLabel(QString(), AppType::heading());
    _textoError->setObjectName(u"textoErrorAgenda"_s);
    _textoError->setAlignment(Qt::AlignHCenter);
    _textoError->setWordWrap(true);
    auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                 if (self)
                                                                     self->recargar();
                                                             }});
    reintentar->setObjectName(u"reintentarAgenda"_s);

    auto *iconoVacio = new GlyphIcon(kIconoAgendaVacia, 56, &OrvaneColors::text3);
    // The muted tone, fainter.
    iconoVacio->setOpacity(80.0 / 255.0);
    _textoVacio = new OrvaneLabel(QString(), AppType::bodyMuted());
    _textoVacio->setObjectName(u"textoAgendaVacia"_s);
    _textoVacio->setAlignment(Qt::AlignHCenter);
    _textoVacio->setWordWrap(true);

    _lista = new AgendaLista;
    _lista->setObjectName(u"listaAgenda"_s);
    _lista->setAlPulsar([self](const Json &orden) {
        if (self)
            self->verDetalle(orden);
    });

    using namespace Layouting;
    _vistaError = Column{st, align(_iconoError, Qt::AlignHCenter), _textoError, space(Metrics::kGapTight),
                         align(reintentar, Qt::AlignHCenter), st}
                      .spacing(Metrics::kGapIcon)
                      .emerge();
    _vistaError->setObjectName(u"errorAgenda"_s);
    _vistaVacia = Column{st, align(iconoVacio, Qt::AlignHCenter), _textoVacio, st}.spacing(Metrics::kGapRow).emerge();
    _vistaVacia->setObjectName(u"agendaVacia"_s);
    auto *esqueleto = Column{_esqueleto, st}.emerge();

    auto *cuerpo = new QWidget;
    _cuerpo = new QStackedLayout(cuerpo);
    // This page must stay first. mostrar() selects the placeholder by index 0, because the stack
    // holds the column wrapped around _esqueleto and not _esqueleto itself; the other three pages
    // are selected by pointer and may change order.
    _cuerpo->addWidget(esqueleto);
    _cuerpo->addWidget(_vistaError);
    _cuerpo->addWidget(_vistaVacia);
    _cuerpo->addWidget(_lista);

    // The header spans the width with its own margins; the bar and the body sit inside the page's.
    Column{encabezado,
           grow(Column{Row{_selector, space(Metrics::kGapTight), previo, hoyBoton, proximo, space(Metrics::kGapTight),
                      grow(_titulo), actualizar}
                      .spacing(Metrics::kGapInline),
                  grow(cuerpo)}
               .spacing(Metrics::kGapBlock)
               .margins({Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapGutter}))}
        .spacing(0)
        .attachTo(this);

    // _cargando starts out true, so this first call shows the title and the placeholder before any
    // request is made.
    mostrar();
    recargar();
}

AgendaServiciosScreen::~AgendaServiciosScreen() = default;

void AgendaServiciosScreen::anterior()
{
    mover(-1);
}

void AgendaServiciosScreen::siguiente()
{
    mover(1);
}

void AgendaServiciosScreen::mover(int sentido)
{
    // The reference moves by whole windows and keeps its weekday: in week mode a Wednesday the
    // 10th becomes Wednesday the 17th, and agenda::ventana() finds the Monday from there. In day
    // mode the step is a single day.
    _referencia = _referencia.addDays(sentido * (_modo == ModoAgenda::semana ? 7 : 1));
    mostrar();
    recargar();
}

void AgendaServiciosScreen::hoy()
{
    // The clock is read again on each press, so a screen left open past midnight goes to the new
    // day. The mode stays as it was.
    _referencia = Clock::now();
    mostrar();
    recargar();
}

void AgendaServiciosScreen::setModo(ModoAgenda modo)
{
    // The reference day survives a mode change. With Thursday the 8th as reference, the week shown
    // is 5 to 11, and going back to day mode returns to the 8th, not to the Monday. The same mode
    // is not filtered out, which is what makes a press on the selected tab reload.
    _modo = modo;
    mostrar();
    recargar();
}

void AgendaServiciosScreen::recargar()
{
    // The continuation is empty because cargar() stores its result and refreshes the view by
    // itself; nothing is left to do when the task ends.
    QCoro::connect(cargar(), this, [] {});
}

QCoro::Task<> AgendaServiciosScreen::cargar()
{
    // This copy lives in the coroutine's frame. The screen can be destroyed while a request is
    // awaited, so after every co_await self has to be tested before any member is read,
    // _generacion included.
    QPointer<AgendaServiciosScreen> self(this);
    // Without a business there is nothing to ask for. The return comes before the generation is
    // raised, so a load already on its way keeps its right to finish.
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        co_return;
    const qint64 negocio = *idNegocio;
    // Each load takes the next number before its first wait. If "Siguiente" is pressed twice,
    // loads 2 and 3 overlap; when load 2 resumes it finds 3 in _generacion and leaves without
    // touching the state, whichever answer arrives first.
    const quint64 generacion = ++_generacion;
    _cargando = true;
    mostrar();

    const VentanaAgenda v = ventanaActual();
    ConsultaOrdenes consulta;
    consulta.perPage = kPorPagina;
    consulta.programadaDesde = v.primerDia();
    consulta.programadaHasta = v.ultimoDia();
    const QString orden = u"fecha_programada"_s;
    // Every page of the window: a busy week must not lose the orders past the first page.
    Json ordenes = Json::array();
    std::optional<Resultado<HistorialOrdenes>> fallo;
    // The page count starts at 1 so that the first request is always made, and every answer then
    // replaces it. With 1200 orders and 500 per page, a reported total of 3 leads to three
    // requests, one after another, which keeps the server's order in the joined array.
    for (qint64 pagina = 1, paginas = 1; pagina <= paginas; ++pagina) {
        Resultado<HistorialOrdenes> r =
            co_await OrdenServicioService::fetchHistorialPaginado(negocio, int(pagina), orden, true, consulta);
        // A later load (another window, "Actualizar") owns the screen now.
        if (!self || generacion != _generacion)
            co_return;
        if (!r) {
            // A failure on any page fails the whole load. The pages already read stay in the local
            // array and are dropped, so part of a week is never shown as if it were all of it.
            fallo = std::move(r);
            break;
        }
        const HistorialOrdenes &p = r.valor();
        for (const OrdenServicio &o : p.registros)
            ordenes.push_back(o.mapa);
        // An empty page ends the reading whatever the page count says.
        if (p.registros.empty())
            break;
        paginas = p.totalPaginas;
    }

    // From here to mostrar() there is no wait, so the flags and the items change together and no
    // other load can slip in between.
    _cargando = false;
    _error = fallo.has_value();
    // The two flags exclude each other: an answer that came but could not be read counts as
    // unreadable even if errorRed() also holds. With both false, _error alone stands for any other
    // failure.
    _errorRed = fallo && fallo->errorRed() && !VistaError::esIlegible(fallo->tipoFallo(), fallo->mensaje());
    _errorIlegible = fallo && VistaError::esIlegible(fallo->tipoFallo(), fallo->mensaje());
    // A failed load shows the error, never what an earlier window held.
    _items = fallo ? Json::array() : std::move(ordenes);
    mostrar();
}

// Redraws everything from the members and requests nothing, so it may be called after any change
// of state. The order of the checks is the priority: loading hides an earlier error, an error
// hides the orders, and the empty message appears only after a load that succeeded.
void AgendaServiciosScreen::mostrar()
{
    _selector->mostrar(_modo);
    _titulo->setTexto(agenda::tituloVentana(_modo, ventanaActual()));
    if (_cargando) {
        _cuerpo->setCurrentIndex(0);
        return;
    }
    if (_error) {
        // Only a connection failure gets the network icon; an unreadable answer shares the
        // server's icon but has its own text.
        _iconoError->setGlyph(_errorRed ? kIconoSinRed : kIconoFalloServidor);
        _textoError->setText(_errorRed        ? u"No se pudo conectar con el servidor"_s
                             : _errorIlegible ? VistaError::ilegible().titulo
                                              : u"El servidor no pudo procesar la solicitud"_s);
        _grupos.clear();
        _cuerpo->setCurrentWidget(_vistaError);
        return;
    }
    // The orders are filtered against the window as it is now, and emptiness is judged afterwards:
    // an answer holding nothing but annulled orders also shows the empty message.
    _grupos = agenda::agrupadasPorTecnico(_items, ventanaActual());
    if (_grupos.isEmpty()) {
        _textoVacio->setText(_modo == ModoAgenda::dia ? u"Sin órdenes programadas para este día"_s
                                                      : u"Sin órdenes programadas para esta semana"_s);
        _cuerpo->setCurrentWidget(_vistaVacia);
        return;
    }
    _lista->mostrar(_grupos, _modo);
    _cuerpo->setCurrentWidget(_lista);
}

void AgendaServiciosScreen::verDetalle(Json mapa)
{
    // The agenda keeps the orders as the history read them; each one read then.
    const std::optional<OrdenServicio> orden = OrdenServicio::leer(mapa);
    // A record that cannot be read as an order opens nothing.
    if (!orden)
        return;
    auto *cuerpo = new OrdenDetalleView(*orden);
    const QString titulo = tituloOrdenDetalle(*orden);
    auto *cerrar = AppButton::primary(u"Cerrar"_s, {.small = true});
    cerrar->setObjectName(u"cerrarDetalleOrden"_s);
    const QPointer<QWidget> guardia(cuerpo);
    // The button is built before the modal that will hold it, so the modal is looked up from the
    // content at the moment of the press. If the content is already gone, the press does nothing.
    cerrar->setOnPressed([guardia] {
        if (guardia)
            if (AppModal *m = AppModal::of(guardia))
                m->close();
    });
    AppModalOptions o;
    o.subtitle = orden->cliente.value_or(QString());
    o.actions = {cerrar};
    o.accionPrincipal = cerrar;
    o.width = 640;
    // Closing changes nothing: the agenda is not read again.
    QCoro::connect(AppModal::show(cuerpo, this, titulo, std::move(o)), this, [](const QVariant &) {});
}
