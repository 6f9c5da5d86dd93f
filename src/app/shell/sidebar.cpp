/*
 * Builds and paints the sidebar: the business's header, the scrolling menu and the user's block.
 * reconstruir() asks the providers for the visible menu and makes new tiles only when its
 * signature differs from the last; otherwise it just moves the selection, so groups the user
 * opened stay open. A click reports the entry's key and marks nothing by itself: the mark moves
 * when setSeccionActual() is called. Header and user block read the session as they paint, so a
 * repaint is enough to show its new values.
 */
#include "sidebar.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/brand_mark.h"
#include "kit/divider.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/fonts.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace shell {

// Leaves the colour unset: code that paints by hand sets its own pen, and labels add a role with
// withRole().
TextStyle estilo(qreal size, int weight, qreal spacing, qreal height)
{
    TextStyle s;
    s.family = AppFonts::kText;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    s.height = height;
    return s;
}

// Returns a reference in both cases, to the notifier's session or to one shared empty object, so
// callers can read fields without testing for a session first. The reference should be used at
// once and not kept across a change of session.
const Json &sesionDe(AppState &state)
{
    static const Json vacia = Json::object();
    const auto &s = state.read<AuthNotifier>().state();
    return s ? *s : vacia;
}

namespace {

Glyph glyphDe(NavIcon icon)
{
    return icon.bold ? boldGlyph(icon.code) : regularGlyph(icon.code);
}

QEasingCurve easeInOut()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    // The spline has to end at (1, 1), otherwise the curve would not reach its final value.
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

// Lines of `text` wrapped to `width`, at most `maxLines`, the last one cut with an ellipsis.
QStringList lineasRecortadas(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    qsizetype consumed = 0;
    // Ends at the line limit or when the text runs out, which createLine() reports with an invalid
    // line.
    while (out.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        out << text.mid(line.textStart(), line.textLength()).trimmed();
        // Counted in the original text, not in the trimmed lines, so that it marks exactly where
        // the unshown rest begins.
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (!out.isEmpty() && consumed < text.size()) {
        const QFontMetricsF fm(font);
        // The last line fits the width on its own and would be left without an ellipsis; with the
        // rest of the text joined to it, elidedText() has something to cut.
        out.last() = fm.elidedText(out.last() + text.mid(consumed), Qt::ElideRight, width);
    }
    return out;
}

} // namespace

// The header of a group: its label in small capitals and a chevron turned while open.
class NavGroupHeader : public AbstractFlatButton {
public:
    NavGroupHeader(QString label, std::function<void()> onTap, QWidget *parent)
        : AbstractFlatButton(parent)
        , _label(std::move(label))
        , _onTap(std::move(onTap))
    {
        setFixedHeight(32);
        // The label is painted by hand, so assistive tools get it only from here.
        setAccessibleName(_label);
        // By now virtual calls reach this class's isActive(); from the base constructor they would
        // not.
        refreshInteractivity();
    }

    // 0 is closed and 1 open; the group passes the values in between while it animates.
    void setTurn(qreal turn)
    {
        _turn = turn;
        update();
    }

protected:
    bool isActive() const override { return true; }
    void activate() override { _onTap(); }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const TextStyle s = estilo(10, 700, 1.2);
        p.setFont(s.font());
        p.setPen(c.navMuted);
        // In a header 260 wide the label may run from 14 to 224, and the chevron's box goes from
        // 228 to 244.
        p.drawText(QRectF(14, 0, width() - 50, height()), Qt::AlignLeft | Qt::AlignVCenter, _label);
        const QRectF chevron(width() - 32, (height() - 16) / 2.0, 16, 16);
        // Moves the origin to the chevron's centre, turns, and moves it back, so the glyph spins
        // in place; rotated alone it would swing around the widget's corner. A turn of 0.5 gives
        // 45 degrees.
        p.translate(chevron.center());
        p.rotate(90 * _turn);
        p.translate(-chevron.center());
        boldGlyph(0xE13A).paint(p, chevron, 15, c.navMuted);
    }

private:
    QString _label;
    std::function<void()> _onTap;
    qreal _turn = 0;
};

// One entry of the menu.
class NavTile : public AbstractFlatButton {
public:
    NavTile(NavItem item, bool selected, std::function<void(const QString &)> onTap, QWidget *parent)
        : AbstractFlatButton(parent)
        , _item(std::move(item))
        , _selected(selected)
        , _onTap(std::move(onTap))
    {
        setObjectName(u"nav_"_s + _item.key);
        setAccessibleName(_item.label);
        setFixedHeight(36);
        // The margins shape the painted box, not a layout. In a tile 260 wide the box goes from 5
        // to 250, or from 25 for an indented entry, while the whole tile still takes the click.
        setContentsMargins(_item.indented ? 25 : 5, 0, 10, 0);
        refreshInteractivity();
    }

    const NavItem &item() const { return _item; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected)
    {
        // setSeccionActual() calls this on every tile, so those whose state stays the same must
        // not start a fade.
        if (selected == _selected)
            return;
        _selected = selected;
        animar();
    }

protected:
    bool isActive() const override { return true; }
    void activate() override { _onTap(_item.key); }
    void onStateChanged(States was) override
    {
        // `was` holds the state before the change and isOver() the one after; other changes, such
        // as a press, do not alter the background and start no fade.
        if (bool(was & Over) != isOver())
            animar();
    }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).marginsRemoved(contentsMargins());
        const qreal t = _anim.value(1.0);
        // Read from the theme at each paint, so a finished fade follows a change of theme without
        // any stored colour to refresh.
        const QColor destino = fondo(c);
        p.setPen(Qt::NoPen);
        p.setBrush(t >= 1.0 ? destino : mixColor(_desde, destino, t));
        p.drawRoundedRect(box, 9, 9);
        if (_selected) {
            p.setBrush(c.navBar);
            p.drawRoundedRect(QRectF(box.left(), box.center().y() - 9, 3, 18), 2, 2);
        }
        const QRectF icono(box.left() + 12, box.center().y() - 9, 18, 18);
        glyphDe(_item.icon).paint(p, icono, 16, _selected ? QColor(0xFF60A5FA) : c.navMuted);
        const TextStyle s = estilo(13, _selected ? 600 : 500, 0, 1.4);
        p.setFont(s.font());
        p.setPen(_selected ? c.navTextSel : c.navText);
        // Leaves 10 points after the icon and 8 before the box's edge. For a top entry 260 wide
        // the icon ends at 35, and the text starts at 45 with 197 points, up to 242.
        const QRectF texto(icono.right() + 10, box.top(), box.right() - icono.right() - 18, box.height());
        p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(s.font()).elidedText(_item.label, Qt::ElideRight, texto.width()));
    }

private:
    // Selection is tested first, so the current entry does not change its background under the
    // pointer.
    QColor fondo(const OrvaneColors &c) const
    {
        if (_selected)
            return c.navSelBg;
        if (isOver())
            return c.navHover;
        return Qt::transparent;
    }

    void animar()
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        // Starts from the colour last shown, so a pointer that leaves halfway through a fade turns
        // back from there without a jump.
        _desde = _mostrado.isValid() ? _mostrado : fondo(c);
        _anim.start(
            [this] {
                // Records the colour at each tick, since it is the starting point if another
                // change interrupts this fade.
                _mostrado = mixColor(_desde, fondo(OrvaneColorsX::c(this)), _anim.value());
                update();
            },
            0, 1, AppMotion::of(AppMotion::kHover), AppCurves::easeOut());
    }

    NavItem _item;
    bool _selected;
    std::function<void(const QString &)> _onTap;
    QColor _desde, _mostrado;
    Anim _anim{this};
};

// A group of the menu: header, then (while open) its entries along a thin guide line.
class NavGroupTile : public QWidget {
public:
    NavGroupTile(const NavGroup &group, const QString &seccionActual, std::function<void(const QString &)> onTap,
                 QWidget *parent)
        : QWidget(parent)
        , _label(group.label)
    {
        setObjectName(u"grupo_"_s + group.label);
        // The header only reports the tap; the group holds the open state and sends the turn back
        // through aplicar().
        _header = new NavGroupHeader(group.label, [this] { setExpanded(!_expanded); }, this);
        _items = new QWidget(this);
        auto *v = new QVBoxLayout(_items);
        v->setContentsMargins(0, 0, 0, Metrics::kGapTight);
        v->setSpacing(Metrics::kGapHair);
        for (const NavItem &item : group.items) {
            auto *tile = new NavTile(item, item.key == seccionActual, onTap, _items);
            _tiles << tile;
            v->addWidget(tile);
        }
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        outer->addWidget(_header);
        outer->addWidget(_items);
        // Comes after the tiles are added, because both contiene() and the height measured in
        // aplicar() depend on them. The state is applied directly, so a group built around the
        // current section appears open without animating.
        _expanded = contiene(seccionActual);
        aplicar(_expanded ? 1.0 : 0.0);
    }

    const QString &label() const { return _label; }
    bool isExpanded() const { return _expanded; }
    const QList<NavTile *> &tiles() const { return _tiles; }

    void setSeccionActual(const QString &seccion)
    {
        for (NavTile *t : std::as_const(_tiles))
            t->setSelected(t->item().key == seccion);
        // A group holding the current section opens; it never closes by itself.
        if (contiene(seccion))
            setExpanded(true);
    }

    void setExpanded(bool expanded)
    {
        if (expanded == _expanded)
            return;
        _expanded = expanded;
        // A tap during the animation reverses it from where it is: a group opened to 0.4 closes
        // from 0.4 and not from 1. At rest it starts from the opposite end.
        const qreal from = _anim.animating() ? _anim.value() : (expanded ? 0.0 : 1.0);
        _anim.start([this] { aplicar(_anim.value()); }, from, expanded ? 1.0 : 0.0, AppMotion::of(180), easeInOut());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A closed group has entries of height 0, so the guide line is left out.
        if (_items->height() <= 0)
            return;
        QPainter p(this);
        // Painted by the group itself, beneath the entries' container, at 15 points from the left
        // and so clear of the indented boxes, which start at 25. With entries 120 high it runs
        // from 2 to 116.
        p.fillRect(QRectF(15, _items->y() + 2, 1, _items->height() - 6), OrvaneColorsX::c(this).divider);
    }

private:
    bool contiene(const QString &seccion) const
    {
        for (NavTile *t : _tiles)
            if (t->item().key == seccion)
                return true;
        return false;
    }

    void aplicar(qreal t)
    {
        // The size hint comes from the inner layout and is not affected by the fixed height set
        // below, so it gives the full height even when the group is half open. With 120 in full,
        // 0.25 gives 30.
        const int full = _items->sizeHint().height();
        _items->setFixedHeight(int(std::round(full * t)));
        // At 0 the entries are hidden as well as flattened, which also keeps keyboard focus out of
        // a closed group.
        _items->setVisible(t > 0);
        _header->setTurn(t);
        update();
    }

    QString _label;
    NavGroupHeader *_header;
    QWidget *_items;
    QList<NavTile *> _tiles;
    bool _expanded = false;
    Anim _anim{this};
};

namespace {

// The business's name and tax id under the brand mark.
class BrandHeader : public QWidget {
public:
    BrandHeader(AppState &state, QWidget *parent)
        : QWidget(parent)
        , _state(state)
    {
        setObjectName(u"BrandHeader"_s);
        setFixedHeight(72);
    }

    QString nombre() const { return json::str(sesionDe(_state), "nombre_negocio", u"Orvane Vek"_s); }
    // A tax id that is missing, is not a string or is empty gives no value, and the header then
    // leaves out its line and centres the name alone.
    std::optional<QString> nit() const
    {
        const Json *n = json::find(sesionDe(_state), "nit");
        if (!n || !n->is_string() || n->get<std::string>().empty())
            return std::nullopt;
        return json::text(*n);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF marca(18, (height() - 32) / 2.0, 32, 32);
        BrandMark::paint(p, marca, 8);
        // In a header 260 wide the mark ends at 50, so the text starts at 60 and has 186 points,
        // with 14 left free on the right.
        const qreal x = marca.right() + 10, w = width() - x - 14;
        const TextStyle ns = estilo(13, 600);
        const TextStyle nits = estilo(10, 500);
        const QStringList lineas = lineasRecortadas(nombre(), ns.font(), w, 2);
        const auto n = nit();
        const qreal lh = ns.lineHeight(), nh = nits.lineHeight();
        // Centres the name's lines and the tax id as one block. With two lines of 18 and a tax id
        // line of 14 plus its gap of 2, a height of 72 leaves 20, so the block starts at 10.
        qreal y = (height() - lh * lineas.size() - (n ? nh + 2 : 0)) / 2.0;
        p.setFont(ns.font());
        p.setPen(c.navTextSel);
        for (const QString &l : lineas) {
            p.drawText(QRectF(x, y, w, lh), Qt::AlignLeft | Qt::AlignVCenter, l);
            y += lh;
        }
        if (n) {
            p.setFont(nits.font());
            p.setPen(c.navMuted);
            p.drawText(QRectF(x, y + 2, w, nh), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(nits.font()).elidedText(u"NIT "_s + *n, Qt::ElideRight, w));
        }
    }

private:
    AppState &_state;
};

// The sign-out button of the user block: red while the pointer is over it.
class BotonSalir : public AbstractFlatButton {
public:
    BotonSalir(std::function<void()> onTap, QWidget *parent)
        : AbstractFlatButton(parent)
        , _onTap(std::move(onTap))
    {
        setObjectName(u"cerrarSesion"_s);
        setFixedSize(30, 30);
        setToolTip(u"Cerrar sesión"_s);
        setAccessibleName(u"Cerrar sesión"_s);
        refreshInteractivity();
    }

protected:
    bool isActive() const override { return true; }
    void activate() override { _onTap(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        regularGlyph(0xE42A).paint(p, QRectF(rect()), 15, isOver() ? QColor(0xFFF87171) : OrvaneColorsX::c(this).navMuted);
    }

private:
    std::function<void()> _onTap;
};

// The user's block: avatar, name and user name, and the sign-out button.
class UserFooter : public QWidget {
public:
    UserFooter(AppState &state, std::function<void()> onLogout, QWidget *parent)
        : QWidget(parent)
        , _state(state)
    {
        setObjectName(u"UserFooter"_s);
        setFixedHeight(62);
        setAttribute(Qt::WA_Hover);
        _salir = new BotonSalir(std::move(onLogout), this);
    }

    QString inicial() const { return shell::inicialDe(sesionDe(_state)); }
    QString nombreCorto() const { return shell::nombreCortoDe(sesionDe(_state)); }
    // The "@" is added even when the session has no user name.
    QString usuario() const { return u"@"_s + json::str(sesionDe(_state), "username"); }

protected:
    // Qt sends no leave event to a parent when the pointer enters its child, so the block stays
    // highlighted while the pointer is over the sign-out button.
    void enterEvent(QEnterEvent *) override { hover(true); }
    void leaveEvent(QEvent *) override { hover(false); }
    // There is no layout here, so the button is placed by hand: in a block 260 by 62 it sits at
    // (216, 16). paintEvent() takes the width of the texts from this position.
    void resizeEvent(QResizeEvent *) override { _salir->move(width() - 14 - _salir->width(), (height() - 30) / 2); }

    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF caja = QRectF(rect()).adjusted(8, 8, -8, -8);
        p.setPen(Qt::NoPen);
        p.setBrush(mixColor(Qt::transparent, c.navHover, _anim.value(_over ? 1.0 : 0.0)));
        p.drawRoundedRect(caja, 10, 10);

        const QRectF avatar(caja.left() + 8, caja.center().y() - 15, 30, 30);
        QLinearGradient g(avatar.topLeft(), avatar.bottomRight());
        g.setColorAt(0, c.brand);
        g.setColorAt(1, c.violet);
        p.setBrush(g);
        p.drawEllipse(avatar);
        p.setFont(estilo(13, 600).font());
        p.setPen(c.onAccent);
        p.drawText(avatar, Qt::AlignCenter, inicial());

        // With the button at 216 and the avatar ending at 46, the texts start at 56 and have 154
        // points, which stops them 6 short of the button.
        const qreal x = avatar.right() + 10, w = _salir->x() - x - 6;
        const TextStyle ns = estilo(12, 600), us = estilo(10, 400);
        const qreal nh = ns.lineHeight(), uh = us.lineHeight();
        const qreal top = caja.center().y() - (nh + uh) / 2.0;
        p.setFont(ns.font());
        // The name uses the pen already set for the avatar's letter; only the user name changes
        // it.
        p.drawText(QRectF(x, top, w, nh), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(ns.font()).elidedText(nombreCorto(), Qt::ElideRight, w));
        p.setFont(us.font());
        p.setPen(c.navMuted);
        p.drawText(QRectF(x, top + nh, w, uh), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(us.font()).elidedText(usuario(), Qt::ElideRight, w));
    }

private:
    void hover(bool over)
    {
        if (over == _over)
            return;
        _over = over;
        // The tick only asks for a repaint; paintEvent() reads the progress from the animation and
        // mixes the colour there.
        _anim.start([this] { update(); }, over ? 0.0 : 1.0, over ? 1.0 : 0.0, AppMotion::of(AppMotion::kHover),
                    AppCurves::easeOut());
    }

    AppState &_state;
    BotonSalir *_salir;
    bool _over = false;
    Anim _anim{this};
};

// A 1-point divider in the sidebar's divider colour.
Divider *divisorLateral(QWidget *parent)
{
    auto *d = new Divider(parent);
    // Passes the colour's role in the theme and not a fixed colour.
    d->setColor(&OrvaneColors::divider);
    return d;
}

// Condenses the menu into a text that reconstruir() can compare. Keys and labels are part of it,
// so "SERVICIOS" relabelled as "Carta" counts as a different menu; icons are not. Anything new
// that a tile shows and that can change on its own has to be added here, or the old tiles would
// stay.
QString firmaMenu(const Menu &m)
{
    QStringList partes;
    for (const auto &i : m.top + m.bottom)
        partes << i.key + i.label;
    for (const auto &g : m.groups) {
        // The bracket marks where a group starts, so an entry that moves between groups changes
        // the text too.
        partes << u"["_s + g.label;
        for (const auto &i : g.items)
            partes << i.key + i.label;
    }
    return partes.join(u'|');
}

} // namespace

Sidebar::Sidebar(AppState &state, std::function<void(const QString &)> onSeleccionar, std::function<void()> onLogout,
                 QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _onSeleccionar(std::move(onSeleccionar))
{
    setObjectName(u"Sidebar"_s);
    _header = new BrandHeader(state, this);
    _lista = new QScrollArea(this);
    _lista->setObjectName(u"menuLateral"_s);
    _lista->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the visible area, so long labels are cut by their tiles and not
    // scrolled sideways.
    _lista->setWidgetResizable(true);
    _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lista->viewport()->setAutoFillBackground(false);
    _footer = new UserFooter(state, std::move(onLogout), this);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(_header);
    v->addWidget(divisorLateral(this));
    // Only the list stretches, which keeps the user's block at the bottom; the menu stays empty
    // until reconstruir() is first called.
    v->addWidget(_lista, 1);
    v->addWidget(divisorLateral(this));
    v->addWidget(_footer);
}

void Sidebar::reconstruir(const QString &seccion)
{
    const auto &visible = _state.read<SeccionVisibleProvider>();
    const Menu menu = menuVisible([&](const QString &k) { return visible.visible(k); },
                                  _state.read<ModoNegocioProvider>().value());
    const QString firma = firmaMenu(menu);
    if (firma == _firma) {
        setSeccionActual(seccion);
        // The menu is the same, but the business's name, the tax id or the user may not be: the
        // repaint covers the children, which read them again.
        update();
        return;
    }
    _firma = firma;
    // Both lists are emptied before setWidget() deletes the old tiles, so neither keeps pointers
    // to deleted widgets.
    _tiles.clear();
    _grupos.clear();
    auto *lista = new QWidget;
    auto *v = new QVBoxLayout(lista);
    v->setContentsMargins(0, Metrics::kGapIcon, 0, Metrics::kGapIcon);
    v->setSpacing(Metrics::kGapHair);
    const auto onTap = [this](const QString &k) { _onSeleccionar(k); };
    for (const NavItem &item : menu.top) {
        // A new tile gets its selection through the constructor and so appears marked without a
        // fade.
        auto *t = new NavTile(item, item.key == seccion, onTap, lista);
        _tiles << t;
        v->addWidget(t);
    }
    for (const NavGroup &g : menu.groups) {
        // A group built anew starts open only if it holds the current section; what the user had
        // opened is not carried over to a different menu.
        auto *gt = new NavGroupTile(g, seccion, onTap, lista);
        _grupos << gt;
        v->addWidget(gt);
    }
    for (const NavItem &item : menu.bottom) {
        auto *t = new NavTile(item, item.key == seccion, onTap, lista);
        _tiles << t;
        v->addWidget(t);
    }
    // Takes up the spare height, so in a tall window the entries stay together at the top.
    v->addStretch();
    _lista->setWidget(lista);  // the previous list is deleted
    lista->setAutoFillBackground(false);  // setWidget() turns it on; the sidebar paints the background
    update();
}

// Moves the mark by comparing keys. The key of a section without an entry in this menu leaves
// everything unmarked, and groups open as needed to show the marked entry.
void Sidebar::setSeccionActual(const QString &seccion)
{
    for (NavTile *t : std::as_const(_tiles))
        t->setSelected(t->item().key == seccion);
    for (NavGroupTile *g : std::as_const(_grupos))
        g->setSeccionActual(seccion);
}

void Sidebar::paintEvent(QPaintEvent *)
{
    // Paints the background for the whole sidebar; the list and its viewport have their own fill
    // turned off so that it shows through.
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).sidebarBg);
}

} // namespace shell
