#include "app_shell.h"

#include "admin/sede_provider.h"
#include "console/super_admin_provider.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/brand_mark.h"
#include "kit/divider.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/fonts.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "platform/desktop_settings.h"
#include "platform/platform_channels.h"
#include "session/auth_provider.h"
#include "session/auth_service.h"
#include "session/modo_negocio.h"
#include "session/sesion_negocio.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

constexpr NavIcon regular(char32_t code) { return {code, false}; }
constexpr NavIcon bold(char32_t code) { return {code, true}; }

NavItem top(const char16_t *key, const char16_t *label, NavIcon icon)
{
    return {QString::fromUtf16(key), icon, QString::fromUtf16(label), false};
}

NavItem sub(const char16_t *key, const char16_t *label, NavIcon icon)
{
    return {QString::fromUtf16(key), icon, QString::fromUtf16(label), true};
}

constexpr NavIcon kIconoRestaurante = regular(0xE262);

Menu construirCompleto()
{
    Menu m;
    m.top = {top(u"INICIO", u"Dashboard", regular(0xE464))};
    m.groups = {
        {u"RESTAURANTE"_s, kIconoRestaurante,
         {sub(u"SALON", u"Salón", regular(0xE31A)), sub(u"CUENTAS_MESA", u"Cuentas de Mesa", regular(0xE3EC)),
          sub(u"COCINA", u"Cocina", regular(0xED8E))}},
        {u"VENTAS"_s, regular(0xED80),
         {sub(u"CLIENTES", u"Clientes", regular(0xE6FC)), sub(u"COTIZACIONES", u"Cotizaciones", regular(0xE582)),
          sub(u"VENTAS", u"Ventas (POS)", regular(0xE420)),
          sub(u"CUENTAS_POR_COBRAR", u"Cuentas por Cobrar", regular(0xE08A)),
          sub(u"HISTORIAL_VENTAS", u"Historial de Ventas", regular(0xE1A0)),
          sub(u"HISTORIAL_COTIZACIONES", u"Historial de Cotizaciones", regular(0xE1A0)),
          sub(u"NOTAS_CREDITO", u"Notas Crédito", regular(0xE08A)),
          sub(u"NOTAS_DEBITO", u"Notas Débito", bold(0xE4AE)),
          sub(u"MOVIMIENTOS_CAJA", u"Movimientos de Caja", regular(0xE098))}},
        {u"COMPRAS"_s, bold(0xE41E),
         {sub(u"PROVEEDORES", u"Proveedores", regular(0xE4B4)), sub(u"COMPRAS", u"Compras", regular(0xE5E6)),
          sub(u"CUENTAS_POR_PAGAR", u"Cuentas por Pagar", regular(0xE2B8)),
          sub(u"HISTORIAL_COMPRAS", u"Historial de Compras", regular(0xE3EC)),
          sub(u"DEVOLUCIONES_COMPRA", u"Devoluciones de Compra", regular(0xE08A))}},
        {u"OPERACIONES"_s, regular(0xE5D4),
         {sub(u"ORDENES_SERVICIO", u"Órdenes de Servicio", regular(0xE5D4)),
          sub(u"CONTRATOS", u"Contratos", regular(0xE23A)), sub(u"AGENDA_SERVICIOS", u"Agenda", regular(0xE10A))}},
        {u"CATÁLOGO"_s, regular(0xE390),
         {sub(u"PRODUCTOS", u"Productos", regular(0xE390)), sub(u"SERVICIOS", u"Servicios", regular(0xE5D4))}},
        {u"INVENTARIO"_s, regular(0xECD4),
         {sub(u"INVENTARIO", u"Inventario", regular(0xECD4)),
          sub(u"AJUSTE_INVENTARIO", u"Ajuste de Inventario", regular(0xE434))}},
        {u"PERSONAL / RRHH"_s, regular(0xE6F6),
         {sub(u"EMPLEADOS", u"Empleados", regular(0xE68E)), sub(u"USUARIOS", u"Usuarios y Accesos", regular(0xE4CC)),
          sub(u"ROLES", u"Roles y Permisos", regular(0xEC34)), sub(u"NOMINA", u"Nómina", regular(0xEE42))}},
    };
    m.bottom = {top(u"REPORTES", u"Reportes", regular(0xE150)), top(u"AUDITORIA", u"Auditoría", regular(0xE198)),
                top(u"CONFIGURACION", u"Configuración", regular(0xE272))};
    return m;
}

QList<NavItem> filtrar(const QList<NavItem> &items, const std::function<bool(const QString &)> &visible,
                       const QString &modo)
{
    QList<NavItem> out;
    for (const NavItem &item : items) {
        if (!visible(item.key))
            continue;
        NavItem copia = item;
        if (const auto rotulo = rotuloSeccionEnModo(item.key, modo)) {
            copia.label = *rotulo;
            copia.icon = kIconoRestaurante;
        }
        out.append(copia);
    }
    return out;
}

} // namespace

const Menu &menuCompleto()
{
    static const Menu m = construirCompleto();
    return m;
}

QString inicialDe(const Json &sesion)
{
    const QString nombre = json::str(sesion, "nombre_completo", u"Usuario"_s).trimmed();
    return nombre.isEmpty() ? u"O"_s : nombre.left(1).toUpper();
}

QString nombreCortoDe(const Json &sesion)
{
    return json::str(sesion, "nombre_completo", u"Usuario"_s).split(u' ').mid(0, 2).join(u' ');
}

Menu menuVisible(const std::function<bool(const QString &)> &visible, const QString &modo)
{
    const Menu &todo = menuCompleto();
    Menu m;
    m.top = filtrar(todo.top, visible, modo);
    for (const NavGroup &g : todo.groups) {
        NavGroup copia{g.label, g.icon, filtrar(g.items, visible, modo)};
        if (!copia.items.isEmpty())
            m.groups.append(copia);
    }
    m.bottom = filtrar(todo.bottom, visible, modo);
    return m;
}

} // namespace shell

// =================================================================================================
// The shell's views

namespace {

using shell::NavGroup;
using shell::NavIcon;
using shell::NavItem;

Glyph glyphDe(NavIcon icon)
{
    return icon.bold ? boldGlyph(icon.code) : regularGlyph(icon.code);
}

TextStyle estilo(qreal size, int weight, qreal spacing = 0, qreal height = 0)
{
    TextStyle s;
    s.family = AppFonts::kText;
    s.size = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    s.height = height;
    return s;
}

QEasingCurve easeInOut()
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

const Json &sesionDe(AppState &state)
{
    static const Json vacia = Json::object();
    const auto &s = state.read<AuthNotifier>().state();
    return s ? *s : vacia;
}

// Lines of `text` wrapped to `width`, at most `maxLines`, the last one cut with an ellipsis.
QStringList lineasRecortadas(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    qsizetype consumed = 0;
    while (out.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        out << text.mid(line.textStart(), line.textLength()).trimmed();
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (!out.isEmpty() && consumed < text.size()) {
        const QFontMetricsF fm(font);
        out.last() = fm.elidedText(out.last() + text.mid(consumed), Qt::ElideRight, width);
    }
    return out;
}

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
        setContentsMargins(_item.indented ? 25 : 5, 0, 10, 0);
        refreshInteractivity();
    }

    const NavItem &item() const { return _item; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected)
    {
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
        const QRectF texto(icono.right() + 10, box.top(), box.right() - icono.right() - 18, box.height());
        p.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(s.font()).elidedText(_item.label, Qt::ElideRight, texto.width()));
    }

private:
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
        _desde = _mostrado.isValid() ? _mostrado : fondo(c);
        _anim.start(
            [this] {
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

// The header of a group: its label in small capitals and a chevron turned while open.
class NavGroupHeader : public AbstractFlatButton {
public:
    NavGroupHeader(QString label, std::function<void()> onTap, QWidget *parent)
        : AbstractFlatButton(parent)
        , _label(std::move(label))
        , _onTap(std::move(onTap))
    {
        setFixedHeight(32);
        setAccessibleName(_label);
        refreshInteractivity();
    }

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
        p.setPen(QColor(0xFF8C857A));
        p.drawText(QRectF(14, 0, width() - 50, height()), Qt::AlignLeft | Qt::AlignVCenter, _label);
        const QRectF chevron(width() - 32, (height() - 16) / 2.0, 16, 16);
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

// A group of the menu: header, then (while open) its entries along a thin guide line.
class NavGroupTile : public QWidget {
public:
    NavGroupTile(const NavGroup &group, const QString &seccionActual, std::function<void(const QString &)> onTap,
                 QWidget *parent)
        : QWidget(parent)
        , _label(group.label)
    {
        setObjectName(u"grupo_"_s + group.label);
        _header = new NavGroupHeader(group.label, [this] { setExpanded(!_expanded); }, this);
        _items = new QWidget(this);
        auto *v = new QVBoxLayout(_items);
        v->setContentsMargins(0, 0, 0, 4);
        v->setSpacing(2);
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
        const qreal from = _anim.animating() ? _anim.value() : (expanded ? 0.0 : 1.0);
        _anim.start([this] { aplicar(_anim.value()); }, from, expanded ? 1.0 : 0.0, AppMotion::of(180), easeInOut());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (_items->height() <= 0)
            return;
        QPainter p(this);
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
        const int full = _items->sizeHint().height();
        _items->setFixedHeight(int(std::round(full * t)));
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
        const qreal x = marca.right() + 10, w = width() - x - 14;
        const TextStyle ns = estilo(13, 600);
        const TextStyle nits = estilo(10, 500);
        const QStringList lineas = lineasRecortadas(nombre(), ns.font(), w, 2);
        const auto n = nit();
        const qreal lh = ns.lineHeight(), nh = nits.lineHeight();
        qreal y = (height() - lh * lineas.size() - (n ? nh + 2 : 0)) / 2.0;
        p.setFont(ns.font());
        p.setPen(Qt::white);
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
    QString usuario() const { return u"@"_s + json::str(sesionDe(_state), "username"); }

protected:
    void enterEvent(QEnterEvent *) override { hover(true); }
    void leaveEvent(QEvent *) override { hover(false); }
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
        g.setColorAt(0, QColor(0xFF2563EB));
        g.setColorAt(1, QColor(0xFF6D28D9));
        p.setBrush(g);
        p.drawEllipse(avatar);
        p.setFont(estilo(13, 600).font());
        p.setPen(Qt::white);
        p.drawText(avatar, Qt::AlignCenter, inicial());

        const qreal x = avatar.right() + 10, w = _salir->x() - x - 6;
        const TextStyle ns = estilo(12, 600), us = estilo(10, 400);
        const qreal nh = ns.lineHeight(), uh = us.lineHeight();
        const qreal top = caja.center().y() - (nh + uh) / 2.0;
        p.setFont(ns.font());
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
        _anim.start([this] { update(); }, over ? 0.0 : 1.0, over ? 1.0 : 0.0, AppMotion::of(AppMotion::kHover),
                    AppCurves::easeOut());
    }

    AppState &_state;
    BotonSalir *_salir;
    bool _over = false;
    Anim _anim{this};
};

// A one-line text cut with an ellipsis, shown as plain text.
class TextoRecortado : public QWidget {
public:
    TextoRecortado(TextStyle style, QColor color, QWidget *parent)
        : QWidget(parent)
        , _style(std::move(style))
        , _color(color)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMinimumWidth(40);
    }

    void setText(const QString &text)
    {
        _text = text;
        update();
    }
    const QString &text() const { return _text; }
    QSize sizeHint() const override { return {200, int(std::ceil(_style.lineHeight()))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(_style.font());
        p.setPen(_color);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(_style.font()).elidedText(_text, Qt::ElideRight, width()));
    }

private:
    TextStyle _style;
    QColor _color;
    QString _text;
};

// The band across the top while a console operator acts inside a business.
class BandaImpersonacion : public QWidget {
public:
    BandaImpersonacion(std::function<void()> onVolver, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"bandaImpersonacion"_s);
        setFixedHeight(38);
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(16, 0, 10, 0);
        h->setSpacing(8);
        auto *icono = new GlyphIcon(regularGlyph(0xEAE8), 16, nullptr, this);
        icono->setColor(QColor(Qt::white));
        _texto = new TextoRecortado(estilo(12, 600), Qt::white, this);
        _texto->setObjectName(u"textoImpersonacion"_s);

        auto *volver = new QWidget;
        auto *vh = new QHBoxLayout(volver);
        vh->setContentsMargins(0, 0, 0, 0);
        vh->setSpacing(6);
        auto *flecha = new GlyphIcon(boldGlyph(0xE058), 14, nullptr, volver);
        flecha->setColor(QColor(Qt::white));
        vh->addWidget(flecha);
        TextStyle s = estilo(12, 600);
        s.color = Qt::white;
        vh->addWidget(new OrvaneLabel(u"Volver a consola"_s, s, volver));
        auto *boton = new OrvanePressable(volver, {.onTap = std::move(onVolver), .borderRadius = 8,
                                                   .hoverColor = QColor(Qt::white),
                                                   .padding = QMargins(10, 5, 10, 5)},
                                          this);
        boton->setObjectName(u"volverConsola"_s);
        boton->setToolTip(u"Volver a consola"_s);

        h->addWidget(icono);
        h->addWidget(_texto, 1);
        h->addWidget(boton);
    }

    void setNegocio(const QString &nombre) { _texto->setText(u"Modo superusuario · Operando en "_s + nombre); }
    QString texto() const { return _texto->text(); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0xFF6D28D9)); }

private:
    TextoRecortado *_texto;
};

// A 1-point divider in the sidebar's divider colour.
Divider *divisorLateral(QWidget *parent)
{
    auto *d = new Divider(parent);
    d->setColor(&OrvaneColors::divider);
    return d;
}

QString firmaMenu(const shell::Menu &m)
{
    QStringList partes;
    for (const auto &i : m.top + m.bottom)
        partes << i.key + i.label;
    for (const auto &g : m.groups) {
        partes << u"["_s + g.label;
        for (const auto &i : g.items)
            partes << i.key + i.label;
    }
    return partes.join(u'|');
}

} // namespace

// The dark sidebar: brand header, menu, user block.
class AppShell::Sidebar : public QWidget {
public:
    Sidebar(AppShell *shell, AppState &state)
        : QWidget(shell)
        , _shell(shell)
        , _state(state)
    {
        setObjectName(u"Sidebar"_s);
        setFixedWidth(kAnchoSidebar);
        _header = new BrandHeader(state, this);
        _lista = new QScrollArea(this);
        _lista->setObjectName(u"menuLateral"_s);
        _lista->setFrameShape(QFrame::NoFrame);
        _lista->setWidgetResizable(true);
        _lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _lista->viewport()->setAutoFillBackground(false);
        _footer = new UserFooter(state, [shell] { QCoro::connect(shell->logout(), shell, [] {}); }, this);

        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(_header);
        v->addWidget(divisorLateral(this));
        v->addWidget(_lista, 1);
        v->addWidget(divisorLateral(this));
        v->addWidget(_footer);
    }

    void reconstruir(const QString &seccion)
    {
        const auto &visible = _state.read<SeccionVisibleProvider>();
        const shell::Menu menu = shell::menuVisible([&](const QString &k) { return visible.visible(k); },
                                                    _state.read<ModoNegocioProvider>().value());
        const QString firma = firmaMenu(menu);
        if (firma == _firma) {
            setSeccionActual(seccion);
            update();
            return;
        }
        _firma = firma;
        _tiles.clear();
        _grupos.clear();
        auto *lista = new QWidget;
        auto *v = new QVBoxLayout(lista);
        v->setContentsMargins(0, 10, 0, 10);
        v->setSpacing(2);
        const auto onTap = [this](const QString &k) { _shell->_onSeleccionar(k); };
        for (const NavItem &item : menu.top) {
            auto *t = new NavTile(item, item.key == seccion, onTap, lista);
            _tiles << t;
            v->addWidget(t);
        }
        for (const NavGroup &g : menu.groups) {
            auto *gt = new NavGroupTile(g, seccion, onTap, lista);
            _grupos << gt;
            v->addWidget(gt);
        }
        for (const NavItem &item : menu.bottom) {
            auto *t = new NavTile(item, item.key == seccion, onTap, lista);
            _tiles << t;
            v->addWidget(t);
        }
        v->addStretch();
        _lista->setWidget(lista);  // the previous list is deleted
        lista->setAutoFillBackground(false);  // setWidget() turns it on; the sidebar paints the background
        update();
    }

    void setSeccionActual(const QString &seccion)
    {
        for (NavTile *t : std::as_const(_tiles))
            t->setSelected(t->item().key == seccion);
        for (NavGroupTile *g : std::as_const(_grupos))
            g->setSeccionActual(seccion);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).sidebarBg); }

private:
    AppShell *_shell;
    AppState &_state;
    BrandHeader *_header;
    QScrollArea *_lista;
    UserFooter *_footer;
    QString _firma;
    QList<NavTile *> _tiles;
    QList<NavGroupTile *> _grupos;
};

// Band (while impersonating) above a row of the sidebar and the content.
class AppShell::Marco : public QWidget {
public:
    Marco(AppShell *shell, AppState &state, QWidget *contenido)
        : QWidget(shell)
    {
        setObjectName(u"marcoShell"_s);
        banda = new BandaImpersonacion([shell] { shell->_navigator->pop(); }, this);
        sidebar = new Sidebar(shell, state);
        sidebar->setParent(this);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(sidebar);
        row->addWidget(contenido, 1);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(banda);
        v->addLayout(row, 1);
    }

    BandaImpersonacion *banda;
    Sidebar *sidebar;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

AppShell::AppShell(AppState &state, Navigator *navigator, QWidget *contenido, QString seccionActual,
                   std::function<void(const QString &)> onSeleccionar, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _contenido(contenido)
    , _seccion(std::move(seccionActual))
    , _onSeleccionar(std::move(onSeleccionar))
    , _scroll(new QScrollArea(this))
{
    setObjectName(u"AppShell"_s);
    _scroll->setObjectName(u"desplazamientoShell"_s);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(false);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _marco = new Marco(this, state, contenido);
    _scroll->setWidget(_marco);

    connect(&_state.read<AuthNotifier>(), &Provider::changed, this, [this] { reconstruir(); });
    connect(&_state.read<SeccionVisibleProvider>(), &Provider::changed, this, [this] { reconstruir(); });
    connect(&_state.read<ModoNegocioProvider>(), &Provider::changed, this, [this] { reconstruir(); });
    connect(&DesktopSettings::instance(), &DesktopSettings::appActiveChanged, this, [this](bool active) {
        if (active)
            QCoro::connect(revalidarSesion(), this, [] {});
    });
    reconstruir();
}

AppShell::~AppShell() = default;

QWidget *AppShell::banda() const
{
    return _marco->banda->isHidden() ? nullptr : _marco->banda;
}

QString AppShell::textoBanda() const
{
    return _marco->banda->texto();
}

QWidget *AppShell::sidebar() const
{
    return _marco->sidebar;
}

void AppShell::reconstruir()
{
    const Json &sesion = sesionDe(_state);
    const bool impersonado = json::isTrue(sesion, "es_impersonado");
    _marco->banda->setVisible(impersonado);
    if (impersonado)
        _marco->banda->setNegocio(json::str(sesion, "nombre_negocio", u"negocio"_s));
    _marco->sidebar->reconstruir(_seccion);
    _marco->update();
}

void AppShell::setSeccionActual(const QString &seccion)
{
    _seccion = seccion;
    _marco->sidebar->setSeccionActual(seccion);
}

bool AppShell::scrollsHorizontally() const
{
    return _scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn && _scroll->horizontalScrollBar()->maximum() > 0;
}

void AppShell::ajustarAncho()
{
    _scroll->setGeometry(rect());
    const bool estrecho = width() < kAnchoMinimo;
    _scroll->setHorizontalScrollBarPolicy(estrecho ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int alto = estrecho ? height() - _scroll->horizontalScrollBar()->sizeHint().height() : height();
    _marco->resize(estrecho ? kAnchoMinimo : width(), std::max(alto, 0));
}

void AppShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ajustarAncho();
}

void AppShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ajustarAncho();
    if (_sedesPedidas)
        return;
    _sedesPedidas = true;
    // Once, right after the first frame.
    QTimer::singleShot(0, this, [this] { cargarSedes(); });
}

void AppShell::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg);
}

void AppShell::cargarSedes()
{
    const std::optional<qint64> idNegocio = json::intId(sesionDe(_state), "id_negocio");
    SedeNotifier &sedes = _state.read<SedeNotifier>();
    if (!idNegocio || sedes.state().cargado)
        return;
    QCoro::connect(sedes.cargar(*idNegocio), &sedes, [] {});
}

QCoro::Task<> AppShell::revalidarSesion()
{
    return _revalidacion.revalidar(_state, this);
}

QCoro::Task<> AppShell::logout()
{
    QPointer<AppShell> self(this);
    AppState &state = _state;
    Navigator *navigator = _navigator;
    try {
        co_await TokenService::deleteToken();
    } catch (const PlatformError &) {
        // The cached tokens are already gone for this run; the sign-out goes on.
    }
    AuthNotifier &auth = state.read<AuthNotifier>();
    QCoro::connect(auth.logout(), &auth, [] {});
    reiniciarEstadoDelNegocio(state);
    if (!self)
        co_return;
    // No dialog follows, and nothing of the signed-in pages remains to go back to.
    navigator->pushRemovingAll(Paginas::crear(Pagina::InicioSesion, state, navigator));
}
