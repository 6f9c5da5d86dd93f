/*
 * Draws the home panel's shortcut tiles and acts on their taps. The row is rebuilt whole from the
 * register's state, in the constructor and again at each change its notifier reports, so tiles are
 * replaced rather than updated. The first show queues the register's load, whose outcome comes
 * back through that same notifier. A shortcut without a section is the register's tile: its tap
 * reads the state afresh to retry, open, refuse or close, while the others navigate by their
 * section.
 */
#include "panel_atajos.h"

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "home/panel_piezas.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_shadow.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "orders/abrir_nueva_orden_provider.h"

#include <QtCore/QHash>
#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>
#include <qcoro/qcorotask.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home_panel {

namespace {

// An empty section marks the register's tile, whose icon shows what a tap would do. The retry tile
// has no section either and gets the opening icon, since it appears while no register is known.
Glyph iconoAtajo(const Atajo &a, bool cajaAbierta)
{
    if (a.seccion.isEmpty())
        return cajaAbierta ? fillGlyph(icono::kCerrarCaja) : regularGlyph(icono::kAbrirCaja);
    static const QHash<QString, char32_t> kIconos{
        {u"VENTAS"_s, icono::kVenta},          {u"COTIZACIONES"_s, icono::kCotizacion},
        {u"ORDENES_SERVICIO"_s, icono::kOrden}, {u"AGENDA_SERVICIOS"_s, icono::kAgenda},
        {u"COMPRAS"_s, icono::kCompra},        {u"CUENTAS_POR_COBRAR"_s, icono::kPorCobrar},
        {u"CUENTAS_POR_PAGAR"_s, icono::kCxp}, {u"AJUSTE_INVENTARIO"_s, icono::kAjuste},
    };
    // A section missing from the table yields code point 0, so a new shortcut needs its entry
    // above.
    return regularGlyph(kIconos.value(a.seccion));
}

// One shortcut: an icon and a label in a bordered box that takes the tile's colour, rises a
// point and casts a small shadow while hovered.
class ShortcutTile : public AbstractFlatButton {
public:
    ShortcutTile(Glyph icono, QString label, Tinta color, std::function<void()> onTap, QWidget *parent = nullptr)
        : AbstractFlatButton(parent)
        , _icono(icono)
        , _label(std::move(label))
        , _color(std::move(color))
        , _onTap(std::move(onTap))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(_label);
        refreshInteractivity();
    }

    QString label() const { return _label; }
    qreal hover() const { return _hover.value(0.0); }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(estilo(11, 600).font());
        return QSize(int(fm.horizontalAdvance(_label)) + 15 + 7 + 20, int(std::max<qreal>(15, fm.height())) + 22 + 1);
    }
    // The grid may squeeze a tile to 60: the box is then 59 wide, and 59 - 20 - 15 - 7 leaves 17
    // for the label, which paintEvent elides.
    QSize minimumSizeHint() const override { return QSize(60, sizeHint().height()); }

protected:
    bool isActive() const override { return true; }
    void activate() override
    {
        if (_onTap)
            _onTap();
    }
    void onStateChanged(States was) override
    {
        if (bool(was & Over) != isOver()) {
            // Starting from the current value avoids a jump: a pointer that leaves at 0.4 fades
            // from 0.4 back to 0.
            const qreal from = _hover.value(0.0);
            _hover.start([this] { tick(); }, from, isOver() ? 1.0 : 0.0, AppMotion::of(AppMotion::kHover),
                         AppCurves::easeOut());
        }
        update();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const qreal t = hover();
        const QColor color = _color(c);
        // The box keeps its height, two less than the tile's, and only moves: its top goes from
        // 1.5 at rest to 0.5 when hovered. The half points put the one-wide border on whole
        // pixels.
        const QRectF caja = QRectF(rect()).adjusted(0.5, 1.5 - t, -0.5, -0.5 - t);
        p.setPen(QPen(mixColor(c.border2, color, t), 1));
        p.setBrush(c.surface);
        p.drawRoundedRect(caja, 14, 14);

        const QFont f = estilo(11, 600).font();
        const QFontMetricsF fm(f);
        const qreal disponible = caja.width() - 20 - 15 - 7;
        const QString texto = fm.elidedText(_label, Qt::ElideRight, std::max<qreal>(0, disponible));
        // Icon and label are centred as one group, measured with the elided text; 22 below is the
        // icon's 15 plus the gap of 7.
        const qreal ancho = 15 + 7 + fm.horizontalAdvance(texto);
        const qreal x0 = caja.center().x() - ancho / 2;
        _icono.paint(p, QRectF(x0, caja.center().y() - 7.5, 15, 15), 15, color);
        p.setFont(f);
        p.setPen(mixColor(c.text2, color, t));
        p.drawText(QRectF(x0 + 22, caja.top(), ancho, caja.height()), Qt::AlignVCenter | Qt::TextSingleLine, texto);
    }

private:
    void tick()
    {
        const qreal t = hover();
        auto *sombra = ShadowCaster::of(this);
        const bool dark = OrvaneColorsX::isDark(this);
        const QColor base = dark ? QColor(0, 0, 0) : QColor(20, 18, 15);
        // The margins repeat the insets of paintEvent's box so that the shadow rises with it;
        // change both together. At t = 0 both alphas are 0 and nothing shows.
        sombra->setShadows({BoxShadow{withAlpha(base, 0.06 * t), {0, 1}, 2, 0},
                            BoxShadow{withAlpha(base, 0.08 * t), {0, 4}, 10, -2}},
                           14, QMarginsF(0.5, 1.5 - t, 0.5, 0.5 + t));
        update();
    }

    Glyph _icono;
    QString _label;
    Tinta _color;
    std::function<void()> _onTap;
    Anim _hover{this};
};

} // namespace

ShortcutRow::ShortcutRow(AppState &state, OnNavigate onNavigate, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _onNavigate(std::move(onNavigate))
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    setObjectName(u"shortcutRow"_s);
    construir();
    connect(&state.read<CajaNotifier>(), &Provider::changed, this, [this] { construir(); });
}

void ShortcutRow::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (_cargado)
        return;
    // Marks that the load was asked for, so later shows do not repeat it. The timer lets the show
    // event finish first.
    _cargado = true;
    QTimer::singleShot(0, this, [this] { cargarCaja(); });
}

void ShortcutRow::cargarCaja()
{
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        return;
    // The empty callback is enough: the result reaches the row through the notifier's change
    // signal.
    QCoro::connect(_state.read<CajaNotifier>().cargar(*idNegocio), this, [] {});
}

namespace {

// The register could not be read: whether one is open is unknown, so the tile offers the retry
// instead of opening one.
bool cajaSinConsultar(const CajaState &caja)
{
    // An error while a register is still held does not count, so closing it stays on offer.
    return caja.error && !caja.hayCaja();
}

} // namespace

void ShortcutRow::construir()
{
    const CajaState &caja = _state.read<CajaNotifier>().state();
    auto &visible = _state.read<SeccionVisibleProvider>();
    QList<Atajo> lista = atajos([&](const QString &s) { return visible.visible(s); }, caja.hayCaja());
    // The first shortcut is replaced only if it is the register's. The new one keeps its section
    // empty, so tocar still sends it to accionCajaTocada, which finds the same condition and loads
    // again.
    if (cajaSinConsultar(caja) && !lista.isEmpty() && lista.first().seccion.isEmpty())
        lista.first() = Atajo{u"Reintentar caja"_s, {}, Tono::Danger};
    if (_grid) {
        // The old grid is hidden now and deleted later, because a rebuild may be reached from the
        // tap of one of its own tiles, which must outlive its handler.
        _layout->removeWidget(_grid);
        _grid->hide();
        _grid->deleteLater();
        _grid = nullptr;
    }
    _n = int(lista.size());
    // A row not yet placed in the panel shows with it: shown on its own it would be a window of
    // its own, and the program's window would lose the keyboard.
    if (_n == 0 || parentWidget())
        setVisible(_n > 0);
    if (lista.isEmpty())
        return;
    QList<QWidget *> tiles;
    for (const Atajo &a : lista) {
        // The shortcut is captured by value, as the list ends with this call.
        const auto onTap = [this, a] { tocar(a); };
        auto *tile = new ShortcutTile(iconoAtajo(a, caja.hayCaja()), a.label, tinta(a.tono), onTap);
        tile->setObjectName(a.seccion.isEmpty() ? u"atajo_caja"_s : u"atajo_"_s + a.seccion);
        tiles.append(tile);
    }
    _grid = rejilla(tiles, 8);
    _layout->addWidget(_grid);
}

void ShortcutRow::tocar(const Atajo &a)
{
    if (a.seccion.isEmpty()) {
        accionCajaTocada();
        return;
    }
    // The request for a new order is set before navigating, so it is already in place when the
    // callback runs.
    if (a.seccion == u"ORDENES_SERVICIO"_s)
        _state.read<AbrirNuevaOrdenProvider>().set(true);
    if (_onNavigate)
        _onNavigate(a.seccion);
}

void ShortcutRow::accionCajaTocada()
{
    const CajaState &caja = _state.read<CajaNotifier>().state();
    // This comes before accionCaja, which is given only the register and the pending month and so
    // could not tell an unread register from a closed one.
    if (cajaSinConsultar(caja)) {
        cargarCaja();
        return;
    }
    const AccionCaja accion = accionCaja(caja.caja, caja.mesPendiente);
    switch (accion.tipo) {
    case AccionCaja::Tipo::Abrir:
        QCoro::connect(abrirCajaModal(this, _state), this, [] {});
        break;
    case AccionCaja::Tipo::Rechazar:
        OrvaneToast::error(this, accion.mensaje);
        break;
    case AccionCaja::Tipo::Cerrar:
        // The dereference relies on Cerrar being chosen only when there is a register.
        cerrarCajaModal(this, _state, *caja.caja, accion.saldoEsperado);
        break;
    }
}

} // namespace home_panel
