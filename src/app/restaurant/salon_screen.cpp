/*
 * Shows a restaurant's tables and its orders without a table, and keeps both current by polling.
 * Two independent reads, cargar and cargarPedidos, follow the same path: take a number from their
 * AreaCarga, await the service, drop an overtaken answer, store the data in _zonas or _pedidos,
 * then refresh tiles and figures. The cards are painted by hand from a copy of their record and
 * report a press through a callback, which leads to an account, a chooser or a new account. The
 * timer starts silent reads; buttons and retries start visible ones. Coroutines hold a QPointer to
 * the screen, because it can be destroyed while they wait.
 */
#include "salon_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/chip_eleccion.h"
#include "kit/app_kpi_card.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/app_status_badge.h"
#include "kit/format/moneda.h"
#include "kit/flow_layout.h"
#include "kit/layout_builder.h"
#include "kit/mosaico_virtual.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "restaurant/administrar_salon_screen.h"
#include "kit/area_carga.h"
#include "restaurant/etiqueta_mesa.h"
#include "restaurant/ir_a_cuenta_screen.h"
#include "restaurant/salon_service.h"
#include "kit/vistas_estado.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The module under which puedeAdministrar asks for permissions.
const QString kModuloSalon = u"SALON"_s;
const Glyph kIconoSalon = regularGlyph(0xE464);     // squares, the plan
const Glyph kIconoReloj = regularGlyph(0xE19A);     // clock
const Glyph kIconoPersonas = regularGlyph(0xE68E);  // people
const Glyph kIconoMas = boldGlyph(0xE3D4);          // plus
const Glyph kIconoBolsa = regularGlyph(0xE336);     // handbag, take-away
const Glyph kIconoMoto = regularGlyph(0xE4B4);      // truck, delivery
const Glyph kIconoRecibo = regularGlyph(0xE3EC);    // receipt
const Glyph kIconoMesas = regularGlyph(0xE1C2);     // coffee cup
const Glyph kIconoOcupadas = regularGlyph(0xE4C2);  // users
const Glyph kIconoLibres = regularGlyph(0xE184);    // check circle

// As wide as an order tile: "Capacidad 99" fits whole beside the "12 cuentas" badge.
constexpr QSize kTamanoMesa{200, 128};
constexpr QSize kTamanoPedido{200, 132};
// Equal to the height of an order tile, so change the two together; the strip adds its scroll bar
// room on top.
constexpr int kAltoFranja = 132;

// How one kind of order looks. The tone is a palette slot rather than a colour, so it is looked up
// in the current palette at each paint.
struct Tipo {
    QString texto;
    OrvaneColors::Slot tono;
    Glyph icono;
};

// The match is exact and case-sensitive. Any other value, an empty one included, takes the last
// branch and reads as "Mesa".
Tipo tipoDe(const PedidoAbierto &pedido)
{
    const QString &tipo = pedido.tipo;
    if (tipo == u"llevar"_s)
        return {u"Para llevar"_s, &OrvaneColors::info, kIconoBolsa};
    if (tipo == u"domicilio"_s)
        return {u"Domicilio"_s, &OrvaneColors::accent, kIconoMoto};
    return {u"Mesa"_s, &OrvaneColors::text2, kIconoRecibo};
}

// An amount in money; "—" when it came unreadable.
QString textoMonto(const std::optional<Dinero> &monto)
{
    return monto ? moneda::formatoMoneda(*monto) : u"—"_s;
}

// The half-pixel inset keeps the 1 px outline whole: the pen straddles its path, so a path on the
// edge of a 200 px box would lose half its line outside. Inset, the stroke covers exactly the
// first and the last pixel.
void pintarFondo(QPainter &p, const QRectF &caja, const QColor &fondo, const QColor &borde)
{
    p.setPen(QPen(borde, 1));
    p.setBrush(fondo);
    p.drawRoundedRect(caja.adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusSurface, Metrics::kRadiusSurface);
}

// One line of text in `caja`, cut with an ellipsis.
void pintarLinea(QPainter &p, const QRectF &caja, const TextStyle &estilo, const QColor &color, const QString &texto,
                 Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The font that paints also measures the cut, so the shortened text fits the width of the box.
    const QFont f = estilo.font();
    p.setFont(f);
    p.setPen(color);
    p.drawText(caja, alineacion, QFontMetricsF(f).elidedText(texto, Qt::ElideRight, caja.width()));
}

// A pressable card painted from the palette: a table, an order, an open account of a split table.
class TarjetaPintada : public AbstractFlatButton {
public:
    TarjetaPintada(std::function<void()> alPulsar, QWidget *parent = nullptr)
        : AbstractFlatButton(parent)
        , _alPulsar(std::move(alPulsar))
    {
        // Has to run here and not in the base constructor: isActive is virtual and reads
        // _alPulsar, and neither the override nor the callback is in place until the base part is
        // built.
        refreshInteractivity();
    }

protected:
    // A card built with an empty callback is inactive.
    bool isActive() const override { return bool(_alPulsar); }
    // The card is also the context of the timer, so the press is dropped if the card is destroyed
    // before the event loop reaches it.
    void activate() override
    {
        // The action may replace the card (a reload): run it from the event loop.
        QTimer::singleShot(0, this, _alPulsar);
    }
    bool keyActivates() const override { return true; }

    // Fills the whole card, so subclasses call it before painting anything else. It also leaves
    // antialiasing on for the rest of their painting. The pressed tint is a second, translucent
    // layer over the normal fill.
    void pintarMarco(QPainter &p, const QColor &fondo)
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setRenderHint(QPainter::Antialiasing);
        pintarFondo(p, rect(), fondo, isOver() ? c.border3 : c.border);
        if (isDown())
            pintarFondo(p, rect(), withAlpha(c.accent, 0.06), Qt::transparent);
    }

private:
    std::function<void()> _alPulsar;
};

// One table on the plan. It paints from its own copy of the table and has no way to update it: new
// data means a new tile. The row positions and texts come from static methods of SalonScreen.
class TileMesa final : public TarjetaPintada {
public:
    TileMesa(const MesaMapa &mesa, std::function<void()> alPulsar)
        : TarjetaPintada(std::move(alPulsar))
        , _mesa(mesa)
    {
        setFixedSize(kTamanoMesa);
        // A table without an id is named plain "mesa", so object names are unique only among
        // tables that have one.
        setObjectName(u"mesa"_s + (mesa.id ? QString::number(*mesa.id) : QString()));
        setAccessibleName(etiqueta_mesa::etiquetaMesa(mesa.nombre) + (mesa.ocupada() ? u", ocupada"_s : u", libre"_s));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const bool ocupada = _mesa.ocupada();
        pintarMarco(p, ocupada ? withAlpha(c.warning, 0.06) : c.surface);
        constexpr qreal r = 14;
        const qreal ancho = width() - 2 * r;
        // First row: the name and the state.
        const QString estado = ocupada ? u"Ocupada"_s : u"Libre"_s;
        // The badge is measured first because the name gets what is left of the row. With 172 px
        // between the margins and a badge of 60, the name has 172 - 60 - 6 = 106 px before it is
        // cut.
        const QSizeF insignia = AppStatusBadge::naturalSize(estado);
        const QColor tono = ocupada ? c.warning : c.success;
        AppStatusBadge::paint(p, QRectF(width() - r - insignia.width(), r, insignia.width(), insignia.height()), estado,
                              tono, withAlpha(tono, 0.12));
        pintarLinea(p, QRectF(r, r, ancho - insignia.width() - 6, insignia.height()), AppType::heading().withWeight(700),
                    c.text, _mesa.nombre);
        const SalonScreen::FilasMesa filas = SalonScreen::filasMesa(int(_mesa.cuentas.size()));
        pintarLinea(p, filas.capacidad, AppType::caption(), c.text3, SalonScreen::lineaCapacidad(_mesa));
        // The foot is anchored to the bottom edge: on a tile 128 px high it runs from 128 - 14 -
        // 20 = 94 to 114, whatever the rows above take.
        const QRectF pie(r, height() - r - 20, ancho, 20);
        // A free table ends with the invitation to open an account; the rows below need at least
        // one account to say anything.
        if (!ocupada) {
            kIconoMas.paint(p, QRectF(pie.left(), pie.top() + 2, 16, 16), 14, c.success);
            pintarLinea(p, pie.adjusted(22, 0, 0, 0), AppType::title(), c.success, u"Abrir cuenta"_s);
            return;
        }
        // filasMesa leaves this rectangle empty for fewer than two accounts, so a single account
        // gets no badge.
        if (!filas.cuentas.isEmpty())
            AppStatusBadge::paint(p, filas.cuentas, moneda::formatoConteo(_mesa.cuentas.size()) + u" cuentas"_s, c.info,
                                  withAlpha(c.info, 0.12));
        kIconoReloj.paint(p, QRectF(r, filas.hora.top() + 1, 16, 16), 14, c.text2);
        const CuentaAbiertaMapa *primera = _mesa.primera();
        // A table with no first account is treated like one whose opening time is missing: horaHM
        // turns both into the dash.
        const QString desde = u"Desde "_s + SalonScreen::horaHM(primera ? primera->abiertaEn : std::nullopt);
        pintarLinea(p, filas.hora, AppType::caption().withRole(&OrvaneColors::text2), c.text2, desde);
        kIconoPersonas.paint(p, QRectF(pie.left(), pie.top() + 2, 16, 16), 14, c.text2);
        const SalonScreen::PieMesa cifras = SalonScreen::pieMesa(_mesa);
        const QFont fuerte = AppType::title().withWeight(700).font();
        // The total is measured before the guests are painted, so a long amount shortens their
        // space instead of running over it. A total of 70 px leaves 172 - 20 - 70 - 6 = 76 px for
        // the guests. The 2 px of slack keep rounding from cutting the amount itself.
        const qreal anchoTotal = QFontMetricsF(fuerte).horizontalAdvance(cifras.total) + 2;
        pintarLinea(p, pie.adjusted(20, 0, -anchoTotal - 6, 0), AppType::title(), c.text, cifras.comensales);
        pintarLinea(p, pie, AppType::title().withWeight(700), c.accent, cifras.total,
                    Qt::AlignRight | Qt::AlignVCenter);
    }

private:
    MesaMapa _mesa;
};

// One order of the strip, painted from its own copy. Its kind sets the colour of the frame, the
// icon and the badge.
class TilePedido final : public TarjetaPintada {
public:
    TilePedido(const PedidoAbierto &pedido, std::function<void()> alPulsar)
        : TarjetaPintada(std::move(alPulsar))
        , _pedido(pedido)
    {
        setFixedSize(kTamanoPedido);
        setObjectName(u"pedido"_s + (pedido.id ? QString::number(*pedido.id) : QString()));
        setAccessibleName(tipoDe(pedido).texto + (pedido.receptor.isEmpty() ? QString() : u" · "_s + pedido.receptor));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const Tipo tipo = tipoDe(_pedido);
        // The slot becomes a real colour here, against the palette of this paint.
        const QColor tono = c[tipo.tono];
        pintarMarco(p, withAlpha(tono, 0.06));
        constexpr qreal r = 12;
        const qreal ancho = width() - 2 * r;
        const QSizeF insignia = AppStatusBadge::naturalSize(tipo.texto);
        tipo.icono.paint(p, QRectF(r, r + (insignia.height() - 18) / 2, 18, 18), 16, tono);
        AppStatusBadge::paint(p, QRectF(r + 24, r, insignia.width(), insignia.height()), tipo.texto, tono,
                              withAlpha(tono, 0.12));
        // A running position for the rows that follow. With a badge 22 px high the name starts at
        // 12 + 22 + 6 = 40, the address at 60 and the courier at 77, ending at 94, above the total
        // at 132 - 12 - 20 = 100.
        qreal y = r + insignia.height() + 6;
        pintarLinea(p, QRectF(r, y, ancho, 20), AppType::title().withWeight(700), c.text,
                    _pedido.receptor.isEmpty() ? u"Sin nombre"_s : _pedido.receptor);
        y += 20;
        // Address and courier are shown for deliveries only. Each takes a row only when it has
        // text, so the courier moves up when there is no address.
        if (_pedido.tipo == u"domicilio"_s) {
            if (!_pedido.direccion.isEmpty()) {
                pintarLinea(p, QRectF(r, y, ancho, 17), AppType::caption(), c.text2, _pedido.direccion);
                y += 17;
            }
            if (!_pedido.repartidor.isEmpty())
                pintarLinea(p, QRectF(r, y, ancho, 17), AppType::caption(), c.text3, u"Repartidor: "_s + _pedido.repartidor);
        }
        pintarLinea(p, QRectF(r, height() - r - 20, ancho, 20), AppType::title().withWeight(700), c.accent,
                    textoMonto(_pedido.total));
    }

private:
    PedidoAbierto _pedido;
};

// An open account of a split table, in the chooser.
class TarjetaCuentaAbierta final : public TarjetaPintada {
public:
    TarjetaCuentaAbierta(const CuentaAbiertaMapa &cuenta, std::function<void()> alPulsar)
        : TarjetaPintada(std::move(alPulsar))
        , _cuenta(cuenta)
    {
        // The card grows from 52 to 68 px when there is a waiter to name on a second line.
        // paintEvent makes the same test, so the two have to stay in step.
        setFixedHeight(cuenta.mesero.isEmpty() ? 52 : 68);
        setMinimumWidth(300);
        setObjectName(u"cuentaAbierta"_s + (cuenta.id ? QString::number(*cuenta.id) : QString()));
    }

    // A missing guest count is passed on as an empty Json, which leaves its wording to
    // textoComensales instead of inventing a zero here.
    QString linea() const
    {
        return u"Desde "_s + SalonScreen::horaHM(_cuenta.abiertaEn) + u" · "_s
            + etiqueta_mesa::textoComensales(_cuenta.comensales ? Json(*_cuenta.comensales) : Json());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarMarco(p, c.surface);
        constexpr qreal r = 14;
        kIconoRecibo.paint(p, QRectF(r, (height() - 20) / 2.0, 20, 20), 18, c.text2);
        const QString total = textoMonto(_cuenta.total);
        const qreal anchoTotal = QFontMetricsF(AppType::title().withWeight(700).font()).horizontalAdvance(total) + 2;
        const qreal izquierda = r + 30;
        // What remains for the text between the icon and the amount. At the minimum width of 300
        // with a total of 72 px: 300 - 44 - 14 - 72 - 10 = 160.
        const qreal ancho = width() - izquierda - r - anchoTotal - 10;
        // A lone line is centred: (52 - 20) / 2 = 16. With a waiter the lines start at 12 and 34,
        // and the second ends at 52 of the 68 px.
        const qreal arriba = _cuenta.mesero.isEmpty() ? (height() - 20) / 2.0 : 12;
        pintarLinea(p, QRectF(izquierda, arriba, ancho, 20), AppType::title(), c.text, linea());
        if (!_cuenta.mesero.isEmpty())
            pintarLinea(p, QRectF(izquierda, arriba + 22, ancho, 18), AppType::caption(), c.text3, _cuenta.mesero);
        pintarLinea(p, QRectF(width() - r - anchoTotal, 0, anchoTotal, height()), AppType::title().withWeight(700),
                    c.accent, total, Qt::AlignRight | Qt::AlignVCenter);
    }

private:
    CuentaAbiertaMapa _cuenta;
};

// A frameless area that scrolls one way only. It is returned without a parent, so the caller has
// to place it in a layout or another owner.
QScrollArea *areaDesplazable(Qt::Orientation sentido)
{
    auto *a = new QScrollArea;
    a->setFrameShape(QFrame::NoFrame);
    // The content follows the size of the viewport; without this it would keep its own size when
    // the window changes.
    a->setWidgetResizable(true);
    a->viewport()->setAutoFillBackground(false);
    if (sentido == Qt::Horizontal)
        a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return a;
}

} // namespace

QString SalonScreen::horaHM(const std::optional<QString> &valor)
{
    // A missing time reads as it does everywhere else in the program.
    if (!valor)
        return u"—"_s;
    // A time that cannot be shown as hours and minutes gives the same dash as a missing one.
    return iso8601::mostrar(*valor, u"HH:mm"_s).value_or(u"—"_s);
}

// An unknown guest count gives a dash and a known zero gives "0", so the two stay distinguishable
// on the tile. The total follows the same rule through textoMonto.
SalonScreen::PieMesa SalonScreen::pieMesa(const MesaMapa &mesa)
{
    const std::optional<qint64> comensales = mesa.comensales();
    return {comensales ? QString::number(*comensales) : u"—"_s, textoMonto(mesa.total())};
}

// Two marks with different meanings: the long dash for a capacity that came unreadable, the short
// hyphen for a table that has none. The unreadable case is tested first, so it wins whatever the
// capacity holds.
QString SalonScreen::lineaCapacidad(const MesaMapa &mesa)
{
    if (mesa.capacidadIlegible)
        return u"Capacidad —"_s;
    return u"Capacidad "_s + (mesa.capacidad ? QString::number(*mesa.capacidad) : u"-"_s);
}

// Works out the middle rows of a table tile without needing a tile. With a badge 22 px high the
// capacity row starts at 14 + 22 + 4 = 40 and ends at 58, and the time runs from 64 to 82, clear
// of the foot at 94.
SalonScreen::FilasMesa SalonScreen::filasMesa(int cuentas)
{
    // The time has its own row, whole; the accounts badge sits at the right end of the capacity
    // row above it (beside the time it cut "Desde 12:40" to "Des…").
    constexpr qreal r = 14;
    const qreal ancho = kTamanoMesa.width() - 2 * r;
    // The height is taken from the "Ocupada" badge for free tables too, so the rows do not depend
    // on the state of the table.
    const qreal filaCapacidad = r + AppStatusBadge::naturalSize(u"Ocupada"_s).height() + 4;
    FilasMesa f;
    f.capacidad = QRectF(r, filaCapacidad, ancho, 18);
    // The 20 px on the left are for the clock that the tile paints beside the time.
    f.hora = QRectF(r + 20, filaCapacidad + 24, ancho - 20, 18);
    // The badge is placed from the right margin and the capacity is cut to end 6 px before it. A
    // badge of 70 px starts at 200 - 14 - 70 = 116, so the capacity ends at 110 and keeps 96 px.
    if (cuentas >= 2) {
        const QSizeF t = AppStatusBadge::naturalSize(moneda::formatoConteo(cuentas) + u" cuentas"_s);
        f.cuentas = QRectF(kTamanoMesa.width() - r - t.width(), filaCapacidad + (18 - t.height()) / 2, t.width(),
                           t.height());
        f.capacidad.setRight(f.cuentas.left() - 6);
    }
    return f;
}

// Builds the widgets first, then connects, draws the starting state and reads. The order matters:
// seguirPermisos, mostrar and mostrarPedidos use the buttons, cards and areas without testing them
// for null.
SalonScreen::SalonScreen(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo, QWidget *parent)
    : PantallaEnVivo(state, navigator, ritmo, u"salon"_s, u"refrescoSalon"_s, parent)
{
    // The button callbacks take this guarded pointer instead of the bare one, so a late press
    // finds null once the screen is gone.
    QPointer<SalonScreen> self(this);

    auto *actualizar = AppButton::secondary(u"Actualizar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                   if (self)
                                                                       self->actualizarTodo();
                                                               },
                                                               .small = true});
    actualizar->setObjectName(u"actualizarSalon"_s);
    auto *nuevoPedido = AppButton::secondary(u"Nuevo pedido"_s, {.icon = kIconoMas, .onPressed = [self] {
                                                                     if (self)
                                                                         QCoro::connect(self->abrirPedidoSinMesa(), self.data(), [] {});
                                                                 },
                                                                 .small = true});
    nuevoPedido->setObjectName(u"nuevoPedido"_s);
    _administrar = AppButton::primary(u"Administrar zonas y mesas"_s, {.icon = kIconoSalon, .onPressed = [self] {
                                                                          if (self)
                                                                              self->abrirAdministracion();
                                                                      },
                                                                      .small = true});
    _administrar->setObjectName(u"administrarSalon"_s);

    // Four cards side by side on a window 1280 px wide.
    const AppKpiCardOptions kpi{.width = 168};
    _kpiMesas = new AppKpiCard(u"Mesas"_s, QString(), kIconoMesas, kpi);
    _kpiMesas->setObjectName(u"kpiMesas"_s);
    _kpiOcupadas = new AppKpiCard(u"Ocupadas"_s, QString(), kIconoOcupadas, kpi);
    _kpiOcupadas->setObjectName(u"kpiOcupadas"_s);
    _kpiLibres = new AppKpiCard(u"Libres"_s, QString(), kIconoLibres, kpi);
    _kpiLibres->setObjectName(u"kpiLibres"_s);
    _kpiPedidos = new AppKpiCard(u"Para llevar / domicilio"_s, QString(), kIconoBolsa, kpi);
    _kpiPedidos->setObjectName(u"kpiPedidos"_s);

    AppPageHeaderOptions o;
    o.subtitle = u"Plano de zonas y mesas en vivo"_s;
    o.actions = {actualizar, nuevoPedido, _administrar};
    o.metrics = {_kpiMesas, _kpiOcupadas, _kpiLibres, _kpiPedidos};
    auto *encabezado = new AppPageHeader(u"Salón"_s, o, this);

    // The order strip.
    using namespace Layouting;
    auto *tituloPedidos = new OrvaneLabel(u"PARA LLEVAR Y DOMICILIO"_s, AppType::labelMuted());
    QWidget *esperaPedidos = Row{st, new AppLoader(20), st}.emerge();
    QWidget *sinPedidos =
        Row{new OrvaneLabel(u"No hay pedidos para llevar ni domicilios abiertos"_s, AppType::bodyMuted()), st}.emerge();
    sinPedidos->setObjectName(u"sinPedidos"_s);
    _listaPedidos = areaDesplazable(Qt::Horizontal);
    _listaPedidos->setObjectName(u"listaPedidos"_s);
    _filaPedidos = new MosaicoVirtual(MosaicoVirtual::Modo::Fila, {.tile = kTamanoPedido, .espacio = 12});
    _filaPedidos->setObjectName(u"filaPedidos"_s);
    _listaPedidos->setWidget(_filaPedidos);
    _filaPedidos->setAutoFillBackground(false);  // setWidget turns it on; the page shows through
    // Tells the row which scroll area it is seen through, which it needs in order to make only the
    // tiles in sight.
    _filaPedidos->setVisor(_listaPedidos);
    // Builds a fresh failure view each time it is called. The error itself is ignored: the text is
    // fixed, and the retry reads the orders alone, leaving the plan as it is.
    const auto falloPedidos = [self](const Resultado<Json> &) {
        auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                      if (self)
                                                                          self->recargarPedidos(false);
                                                                  },
                                                                  .small = true});
        reintentar->setObjectName(u"reintentarPedidos"_s);
        QWidget *vista = Row{new OrvaneLabel(u"No se pudo consultar los pedidos sin mesa"_s, AppType::bodyMuted()),
                             reintentar, st}
                             .spacing(Metrics::kGapRow)
                             .emerge();
        vista->setObjectName(u"errorPedidos"_s);
        return vista;
    };
    _franja = new AreaCarga(esperaPedidos, sinPedidos, _listaPedidos, falloPedidos);
    // The height is fixed at 132 + 14 = 146, so the chips and the plan below do not jump when the
    // strip goes from waiting to empty, failed or full.
    _franja->setFixedHeight(kAltoFranja + 14);  // room for the sideways scroll bar

    _chips = new QWidget;
    _chips->setObjectName(u"chipsZonas"_s);
    // The chips wrap: a restaurant of many zones never widens the page past the window.
    _filaChips = new FlowLayout(_chips, Metrics::kGapInline);
    _filaChips->setContentsMargins(0, 0, 0, 0);

    // The plan.
    _crearPrimera = AppButton::primary(u"Crear la primera zona"_s, {.icon = kIconoMas, .onPressed = [self] {
                                                                        if (self)
                                                                            self->abrirAdministracion();
                                                                    }});
    _crearPrimera->setObjectName(u"crearPrimeraZona"_s);
    QWidget *vacio = Column{vistas_estado::vacia(kIconoSalon, u"Todavía no hay zonas ni mesas"_s),
                            align(_crearPrimera, Qt::AlignHCenter), st}
                         .emerge();
    vacio->setObjectName(u"sinZonas"_s);
    // The plan makes its headings late, so it needs their height beforehand as a number. The
    // sample has an accented capital and a descender, and the throwaway label is measured in the
    // same style as the real headings.
    const int altoEncabezado = OrvaneLabel(u"Ág"_s, AppType::heading()).sizeHint().height();
    const int altoVacio = OrvaneLabel(u"Ág"_s, AppType::bodyMuted()).sizeHint().height();
    _plano = new MosaicoVirtual(MosaicoVirtual::Modo::Secciones, {.tile = kTamanoMesa,
                                                                  .espacio = 14,
                                                                  .altoEncabezado = altoEncabezado,
                                                                  .espacioEncabezado = Metrics::kGapRow,
                                                                  .altoVacio = altoVacio,
                                                                  .espacioSecciones = Metrics::kGapGroup});
    _plano->setObjectName(u"planoSalon"_s);
    _area = new AreaCarga(new TableSkeleton({1, 1, 1, 1}), vacio, _plano,
                          AreaCarga::falloCentrado(u"No se pudo cargar el salón"_s, u"errorSalon"_s, u"reintentarSalon"_s,
                                                   [self] {
                                                       // The orders went down with the plan: they
                                                       // come back with it.
                                                       if (self && self->_franja->fallida())
                                                           self->recargarPedidos(false);
                                                       // Tested apart from the condition above because the
                                                       // plan is read again whether or not the orders had
                                                       // failed.
                                                       if (self)
                                                           self->recargar(false);
                                                   }));

    // Below the header everything scrolls together: the strip, the chips and the plan.
    _desplazable = areaDesplazable(Qt::Vertical);
    _desplazable->setObjectName(u"desplazableSalon"_s);
    auto *contenido = Column{tituloPedidos, _franja, _chips, _area, st}.spacing(Metrics::kGapBlock).emerge();
    _desplazable->setWidget(contenido);
    contenido->setAutoFillBackground(false);  // setWidget turns it on; the page shows through
    // The plan has no scroll area of its own: it is seen through the one that scrolls the whole
    // page, so that is the one it has to follow.
    _plano->setVisor(_desplazable);
    Column{encabezado, grow(_desplazable)}
        .spacing(Metrics::kGapBlock)
        .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter})
        .attachTo(this);

    connect(_refresco, &QTimer::timeout, this, [this] { alPulso(); });
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, [this] { seguirPermisos(); });
    // The signal reports later changes only, so the buttons need this first call to match the
    // permissions already in force.
    seguirPermisos();
    // The starting state is drawn here because both reads return at once, without touching the
    // screen, when there is no business id.
    mostrar();
    mostrarPedidos();
    actualizarTodo();
    // The first tick does not double the opening reads: alPulso skips each kind while one is still
    // on its way.
    _refresco->start();
}

SalonScreen::~SalonScreen() = default;

bool SalonScreen::cargando() const
{
    return _area->cargando();
}

bool SalonScreen::cargaFallida() const
{
    return _area->fallida();
}

bool SalonScreen::cargandoPedidos() const
{
    return _franja->cargando();
}

bool SalonScreen::pedidosFallidos() const
{
    return _franja->fallida();
}

// Either permission is enough, since the same administration screen serves both editing and
// creating.
bool SalonScreen::puedeAdministrar() const
{
    const PuedeProvider &p = _state.read<PuedeProvider>();
    return p.puede(kModuloSalon, u"editar"_s) || p.puede(kModuloSalon, u"crear"_s);
}

// Both ways into the administration, in the header and in the empty plan, appear and vanish
// together.
void SalonScreen::seguirPermisos()
{
    _administrar->setVisible(puedeAdministrar());
    _crearPrimera->setVisible(puedeAdministrar());
}

// Starts the read and returns without waiting; the result arrives later through _zonas and the
// area. A silent read leaves the present plan on screen meanwhile, a visible one puts up the
// loading state.
void SalonScreen::recargar(bool silencioso)
{
    QCoro::connect(cargar(silencioso), this, [] {});
}

void SalonScreen::recargarPedidos(bool silencioso)
{
    QCoro::connect(cargarPedidos(silencioso), this, [] {});
}

// The two reads run side by side, each with its own area, so one can fail while the other shows
// its data.
void SalonScreen::actualizarTodo()
{
    recargar(false);
    recargarPedidos(false);
}

void SalonScreen::alPulso()
{
    // A read still on its way is waited for: a service that does not answer gets one read of
    // each, which ends in its time-out and the failure view.
    if (_lecturasPlano == 0)
        recargar(true);
    if (_lecturasPedidos == 0)
        recargarPedidos(true);
}

// Reads the plan. Without a business it returns before taking a number, so whatever is on screen
// stays.
QCoro::Task<> SalonScreen::cargar(bool silencioso)
{
    QPointer<SalonScreen> self(this);
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    // The number identifies this read. After the wait, vigente(g) tells whether a later read has
    // taken its place, so a slow old answer cannot overwrite a newer one.
    const quint64 g = _area->empezar(!silencioso);
    if (!silencioso)
        mostrar();
    // A count and not a flag, because only the pulse waits its turn: pressing "Actualizar" during
    // a silent read makes it 2, and the pulse holds back until both have ended and it is 0 again.
    ++_lecturasPlano;
    // Lowers the count on every way out, the early returns included; a missed one would stop the
    // pulse from ever reading the plan again. The pointer is tested because the screen may be gone
    // by then.
    const auto terminada = qScopeGuard([self] {
        if (self)
            --self->_lecturasPlano;
    });
    Resultado<QList<ZonaMapa>> r = co_await SalonService::fetchMapa(*negocio);
    // The pointer goes first: _area belongs to the screen and cannot be touched once the screen is
    // destroyed.
    if (!self || !_area->vigente(g))
        co_return;
    // A failed silent read also shows the failure: the plan on screen may no longer be true.
    if (r) {
        // The plan shown is the one that came: nothing is built, laid out or painted again.
        if (!_area->cargando() && !_area->fallida() && r.valor() == _zonas)
            co_return;
        // Equal data also gets here after a visible read or a failure, because acierto then has to
        // take the loading or failure view away. The zones are stored before construirPlano, which
        // reads them.
        _zonas = std::move(r.valor());
        _area->acierto();
        construirPlano();
    } else {
        // The old zones are kept, but mostrarCifras shows dashes instead of their counts while the
        // area is in failure.
        _area->fallo(Resultado<Json>::falloDe(r));
    }
    mostrar();
}

// The counterpart of cargar for the orders, with its own number and count. The tiles are built by
// mostrarPedidos instead of here.
QCoro::Task<> SalonScreen::cargarPedidos(bool silencioso)
{
    QPointer<SalonScreen> self(this);
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    const quint64 g = _franja->empezar(!silencioso);
    if (!silencioso)
        mostrarPedidos();
    ++_lecturasPedidos;
    const auto terminada = qScopeGuard([self] {
        if (self)
            --self->_lecturasPedidos;
    });
    Resultado<QList<PedidoAbierto>> r = co_await SalonService::fetchPedidos(*negocio);
    if (!self || !_franja->vigente(g))
        co_return;
    if (r) {
        // Until the first answer _pedidos holds nothing, which differs even from an empty list, so
        // the first answer is always stored.
        if (!_franja->cargando() && !_franja->fallida() && _pedidos == r.valor())
            co_return;
        _pedidos = std::move(r.valor());
        _franja->acierto();
    } else {
        _franja->fallo(Resultado<Json>::falloDe(r));
    }
    mostrarPedidos();
}

// Filters the zones already in memory, with no new read; no value means all of them. The plan is
// rebuilt for its tiles, and mostrar renews the chips so the chosen one is lit.
void SalonScreen::setFiltroZona(std::optional<qint64> idZona)
{
    _filtroZona = idZona;
    construirPlano();
    mostrar();
}

// Called from both reads, since the four cards mix their data. The counts cover all the zones
// whatever the filter: 12 tables with 5 occupied give 12, 5 and 7 even when one zone is on screen.
void SalonScreen::mostrarCifras()
{
    qint64 mesas = 0, ocupadas = 0;
    for (const ZonaMapa &zona : std::as_const(_zonas))
        for (const MesaMapa &mesa : zona.mesas) {
            ++mesas;
            if (mesa.ocupada())
                ++ocupadas;
        }
    const QString raya = u"—"_s;
    const bool fallida = _area->fallida();
    _kpiMesas->setValue(fallida ? raya : moneda::formatoConteo(mesas));
    _kpiOcupadas->setValue(fallida ? raya : moneda::formatoConteo(ocupadas));
    _kpiLibres->setValue(fallida ? raya : moneda::formatoConteo(mesas - ocupadas));
    // Orders that have not arrived yet count as 0; the dash is kept for a failed read.
    _kpiPedidos->setValue(_franja->fallida() ? raya : moneda::formatoConteo(_pedidos ? _pedidos->size() : 0));
}

// Refreshes everything around the plan but not its tiles, which are the work of construirPlano.
// Emptiness is judged on all the zones, so a filter never brings up the invitation to create the
// first one.
void SalonScreen::mostrar()
{
    mostrarCifras();
    construirChips();
    _area->mostrar(_zonas.empty());
}

void SalonScreen::mostrarPedidos()
{
    mostrarCifras();
    const bool vacia = !_pedidos || _pedidos->isEmpty();
    // The last condition also protects construirPedidos, which reads the list without testing that
    // there is one. While loading, failed or empty, the old tiles are left alone because another
    // view covers them.
    if (!_franja->cargando() && !_franja->fallida() && !vacia)
        construirPedidos();
    _franja->mostrar(vacia);
}

// Needs _pedidos to hold a list; mostrarPedidos makes sure of it.
void SalonScreen::construirPedidos()
{
    QPointer<SalonScreen> self(this);
    // The strip makes the tiles in sight only; each reads its order when it is made.
    const QList<PedidoAbierto> pedidos = *_pedidos;
    // The builder keeps its own copy of the list because the row may call it much later, on
    // scrolling, when _pedidos already holds another answer. The count and the positions thus stay
    // those of the same list.
    _filaPedidos->setSecciones({pedidos.size()}, [self, pedidos](qsizetype, qsizetype i) -> QWidget * {
        const PedidoAbierto &pedido = pedidos.at(i);
        // Only the id is kept for the press. An order that came without one does nothing when
        // pressed.
        return new TilePedido(pedido, [self, id = pedido.id] {
            if (self && id)
                self->irACuenta(*id);
        });
    });
}

void SalonScreen::construirChips()
{
    // The layout gives up the item but does not delete its widget. The widget is deleted later,
    // not at once, because the press of a chip can lead here through setFiltroZona, with that chip
    // still running its own handler.
    while (QLayoutItem *item = _filaChips->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // With a single zone there is nothing to choose between, so the chips need at least two. They
    // are also hidden while a visible read is under way.
    const bool visibles = _zonas.size() >= 2 && !_area->cargando();
    _chips->setVisible(visibles);
    if (!visibles)
        return;
    QPointer<SalonScreen> self(this);
    auto *todas = new ChipEleccion(u"Todas"_s, !_filtroZona, [self] {
        if (self)
            self->setFiltroZona(std::nullopt);
    });
    todas->setObjectName(u"chipTodas"_s);
    _filaChips->addWidget(todas);
    for (const ZonaMapa &zona : std::as_const(_zonas)) {
        const auto id = zona.id;
        // The filter is tested before comparing because a zone without an id would equal an absent
        // filter and be lit together with "Todas".
        auto *chip = new ChipEleccion(zona.nombre, _filtroZona && id == _filtroZona, [self, id] {
            if (self && id)
                self->setFiltroZona(id);
        });
        chip->setObjectName(u"chipZona"_s + (id ? QString::number(*id) : QString()));
        _filaChips->addWidget(chip);
    }
}

// Hands the plan a number of tiles per zone and three builders: for a tile, for a heading and for
// the line of a zone without tables. Runs when the zones or the filter change.
void SalonScreen::construirPlano()
{
    QPointer<SalonScreen> self(this);
    // The zones shown, in the answer's order; the plan makes the headings and tiles in sight only.
    QList<ZonaMapa> zonas;
    for (const ZonaMapa &zona : std::as_const(_zonas))
        if (!_filtroZona || zona.id == _filtroZona)
            zonas.append(zona);
    // One count per zone shown, zeros included: zones of 8, 0 and 5 tables give 8, 0, 5, and the
    // middle one keeps its heading.
    QList<qsizetype> tiles;
    for (const ZonaMapa &zona : std::as_const(zonas))
        tiles.append(zona.mesas.size());
    // The positions received by the builders refer to the filtered list, not to _zonas: with only
    // the third zone shown, z is 0. That is why they capture that list.
    _plano->setSecciones(
        std::move(tiles),
        [self, zonas](qsizetype z, qsizetype i) -> QWidget * {
            const MesaMapa &mesa = zonas.at(z).mesas.at(i);
            // The press carries the table as it was painted, so tocarMesa decides on the accounts
            // that the user was seeing.
            return new TileMesa(mesa, [self, mesa] {
                if (self)
                    QCoro::connect(self->tocarMesa(mesa), self.data(), [] {});
            });
        },
        [zonas](qsizetype z) -> QWidget * {
            auto *titulo = new OrvaneLabel(zonas.at(z).nombre, AppType::heading());
            titulo->setObjectName(u"zona"_s + (zonas.at(z).id ? QString::number(*zonas.at(z).id) : QString()));
            return titulo;
        },
        [](qsizetype) -> QWidget * { return new OrvaneLabel(u"Sin mesas en esta zona"_s, AppType::bodyMuted()); });
}

// Chooses by the number of accounts: none opens one, a single one is entered directly, two or more
// ask which. The table comes by value because the coroutine outlives the call, and the tile that
// held the original may be gone.
QCoro::Task<> SalonScreen::tocarMesa(MesaMapa mesa)
{
    QPointer<SalonScreen> self(this);
    if (mesa.cuentas.isEmpty()) {
        co_await abrirCuenta(std::move(mesa));
        co_return;
    }
    if (mesa.cuentas.size() == 1) {
        if (const auto id = mesa.cuentas.front().id)
            irACuenta(*id);
        co_return;
    }
    const std::optional<qint64> elegida = co_await elegirCuenta(std::move(mesa));
    // The screen may have been destroyed while the chooser was open, so it is tested before any
    // member is used.
    if (self && elegida)
        irACuenta(*elegida);
}

// Asks which account of a split table to enter. Gives its id, or nothing when the user cancels or
// the screen is gone.
QCoro::Task<std::optional<qint64>> SalonScreen::elegirCuenta(MesaMapa mesa)
{
    QPointer<SalonScreen> self(this);
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"elegirCuenta"_s);
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapInline);
    // The body is not inside any modal yet, so the callbacks keep the body and look for its modal
    // at the moment of the press.
    QPointer<QWidget> dentro(cuerpo);
    for (const CuentaAbiertaMapa &cuenta : std::as_const(mesa.cuentas)) {
        const auto id = cuenta.id;
        // The modal closes with the id as its result. An account without one closes it with an
        // invalid value, which ends the same way as cancelling.
        col->addWidget(new TarjetaCuentaAbierta(cuenta, [dentro, id] {
            if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
                m->close(id ? QVariant(*id) : QVariant());
        }));
    }
    AppModalOptions o;
    o.width = 420;
    o.subtitle = u"Esta mesa se dividió: elige la cuenta"_s;
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [dentro] {
                                                      if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
                                                          m->close();
                                                  }})};
    const QString titulo = etiqueta_mesa::etiquetaMesa(mesa.nombre);
    const QVariant elegida = co_await AppModal::show(cuerpo, this, titulo, std::move(o));
    // An invalid result means that nothing was chosen. It has to be told apart here, since
    // converting it to a number would give 0 and pass for an id.
    if (!self || !elegida.isValid())
        co_return std::nullopt;
    co_return elegida.toLongLong();
}

// The callback reads both the plan and the orders again, because the account may belong to a table
// or to an order without one.
void SalonScreen::irACuenta(qint64 idCuenta)
{
    QPointer<SalonScreen> self(this);
    irAPaginaCuenta(_state, _navigator, idCuenta, [self] {
        if (self)
            self->actualizarTodo();
    });
}

// Reached from the header button and from the one in the empty plan.
void SalonScreen::abrirAdministracion()
{
    // Back from the administration: only the plan may have changed.
    abrirEncima([this] { return new AdministrarSalonScreen(_state, _navigator); }, [this] { recargar(false); });
}
