#include "home_panel_screen.h"

#include "core/iso8601.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace home_panel {

namespace {

const Json kVacio = Json::array();

QString isoDia(const QDate &d)
{
    return d.toString(u"yyyy-MM-dd"_s);
}

std::optional<QDateTime> fechaDe(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    return iso8601::parse(json::toQString(value.get<std::string>()));
}

const Json &campo(const Json &obj, std::string_view key)
{
    static const Json kNull;
    const Json *v = json::find(obj, key);
    return v ? *v : kNull;
}

QString dosDigitos(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString subtitulo(const QDate &hoy)
{
    static const QStringList kDias{u"lunes"_s, u"martes"_s, u"miércoles"_s, u"jueves"_s,
                                   u"viernes"_s, u"sábado"_s, u"domingo"_s};
    static const QStringList kMeses{u"enero"_s, u"febrero"_s, u"marzo"_s, u"abril"_s,
                                    u"mayo"_s, u"junio"_s, u"julio"_s, u"agosto"_s,
                                    u"septiembre"_s, u"octubre"_s, u"noviembre"_s, u"diciembre"_s};
    if (!hoy.isValid())
        return {};
    return kDias[hoy.dayOfWeek() - 1] + u' ' + QString::number(hoy.day()) + u" de "_s + kMeses[hoy.month() - 1]
        + u" de "_s + QString::number(hoy.year());
}

Json serieDiaria(const Json &data)
{
    for (const char *key : {"ventas_mes_dias", "ventas_7dias"}) {
        const Json *serie = json::find(data, key);
        if (serie && serie->is_array())
            return *serie;
    }
    return Json::array();
}

QString numeroPlano(double valor)
{
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::abs(valor) < 1e15)
        return QString::number(qint64(valor));
    return QString::number(valor, 'g', 15);
}

// ---- Figure strip ------------------------------------------------------------------------

std::optional<double> cambioVsAyer(const Json &kpis, const Json &serie, const QDateTime &ahora)
{
    const QString ayer = isoDia(ahora.addSecs(-86400).date());
    double totalAyer = 0;
    for (const Json &p : serie)
        if (json::str(p, "fecha") == ayer)
            totalAyer += json::num(p, "total");
    const double hoy = json::num(kpis, "ventas_hoy");
    if (!(hoy > 0 && totalAyer > 0))
        return std::nullopt;
    return (hoy - totalAyer) / totalAyer * 100.0;
}

QList<double> sparklineHastaHoy(const Json &serie, const QDate &hoy)
{
    const QString tope = isoDia(hoy);
    QList<double> valores;
    for (const Json &p : serie)
        if (QString::compare(json::str(p, "fecha"), tope) <= 0)
            valores.append(json::num(p, "total"));
    if (valores.size() < 2)
        return {};
    return valores;
}

QString textoAgendadas(double agendadas)
{
    if (agendadas == 0)
        return u"Nada agendado para hoy"_s;
    if (agendadas == 1)
        return u"1 agendada para hoy"_s;
    return numeroPlano(agendadas) + u" agendadas para hoy"_s;
}

QList<Cifra> cifras(const Json &kpis, const Json &serie, const Json *servicios, const SeccionVisible &visible,
                    const QDateTime &ahora)
{
    QList<Cifra> lista;
    if (visible(u"VENTAS"_s) || visible(u"HISTORIAL_VENTAS"_s)) {
        Cifra hoy{u"ventas_hoy"_s, u"Ventas hoy"_s, json::num(kpis, "ventas_hoy")};
        hoy.cambio = cambioVsAyer(kpis, serie, ahora);
        hoy.caption = hoy.cambio ? u"vs ayer"_s : u"Corte del día"_s;
        lista.append(hoy);

        Cifra mes{u"ventas_mes"_s, u"Ventas del mes"_s, json::num(kpis, "ventas_mes")};
        mes.caption = numeroPlano(json::num(kpis, "ventas_count_mes")) + u" transacciones"_s;
        mes.sparkline = sparklineHastaHoy(serie, ahora.date());
        lista.append(mes);
    }
    if (visible(u"COMPRAS"_s) || visible(u"HISTORIAL_COMPRAS"_s)) {
        Cifra compras{u"compras_mes"_s, u"Compras del mes"_s, json::num(kpis, "compras_mes")};
        compras.caption = u"Acumulado del mes"_s;
        lista.append(compras);
    }
    if (servicios && servicios->is_object() && visible(u"ORDENES_SERVICIO"_s)) {
        Cifra ordenes{u"ordenes"_s, u"Órdenes abiertas"_s, json::num(*servicios, "ordenes_abiertas"), false};
        ordenes.caption = textoAgendadas(json::num(*servicios, "agendadas_hoy"));
        lista.append(ordenes);
    }
    const auto pendiente = [&](const char *clave, const QString &label, std::string_view key) {
        Cifra c{QString::fromLatin1(clave), label, json::num(kpis, key)};
        c.caption = c.valor > 0 ? u"Pendiente"_s : u"Al día"_s;
        lista.append(c);
    };
    if (visible(u"CUENTAS_POR_PAGAR"_s))
        pendiente("cxp", u"Por pagar"_s, "cxp_pendiente");
    if (visible(u"CUENTAS_POR_COBRAR"_s))
        pendiente("cxc", u"Por cobrar"_s, "cxc_pendiente");
    return lista;
}

Reparto reparto(int n)
{
    if (n <= 0)
        return {};
    const int filas = (n + 4) / 5;
    return {filas, (n + filas - 1) / filas};
}

// ---- Summary cards -----------------------------------------------------------------------

Tono colorMetodoPago(const QString &metodo)
{
    const QString m = metodo.toLower();
    if (m == u"efectivo"_s)
        return Tono::Success;
    if (m == u"transferencia"_s)
        return Tono::Info;
    return Tono::Accent;
}

QString fechaVenta(const Json &fecha)
{
    const auto dt = fechaDe(fecha);
    if (!dt)
        return u"-"_s;
    return dt->toLocalTime().toString(u"dd/MM HH:mm"_s);
}

QString fechaVencimiento(const Json &fecha)
{
    const auto dt = fechaDe(fecha);
    if (!dt)
        return u"-"_s;
    const QDate d = dt->date();
    return dosDigitos(d.day()) + u'/' + dosDigitos(d.month()) + u'/' + QString::number(d.year());
}

std::optional<qint64> diasParaVencer(const Json &fecha, const QDateTime &ahora)
{
    const auto dt = fechaDe(fecha);
    if (!dt)
        return std::nullopt;
    // Counted in calendar days on the local clock: a payment due tomorrow reads "Mañana" all of
    // today, not "Hoy" until the last 24 hours begin, which is what a plain difference of
    // moments cut to whole days would say.
    return ahora.toLocalTime().date().daysTo(dt->toLocalTime().date());
}

QString etiquetaUrgencia(std::optional<qint64> dias)
{
    if (!dias)
        return {};
    if (*dias < 0)
        return u"Vencida"_s;
    if (*dias == 0)
        return u"Hoy"_s;
    if (*dias == 1)
        return u"Mañana"_s;
    return u"En "_s + QString::number(*dias) + u" días"_s;
}

Tono colorUrgencia(std::optional<qint64> dias, Tono calmo)
{
    if (!dias)
        return Tono::Text3;
    if (*dias < 0)
        return Tono::Danger;
    if (*dias > 7)
        return calmo;
    return Tono::Warning;
}

QString entero(const Json &obj, std::string_view key)
{
    return QString::number(std::llround(json::num(obj, key)));
}

CifraInventario cifraExistencias(const Json &resumen)
{
    const qint64 negativos = json::integer(resumen, "en_negativo");
    if (negativos >= 1)
        return {u"EN NEGATIVO"_s, QString::number(negativos), Tono::Danger};
    const qint64 agotados = json::integer(resumen, "agotados");
    return {u"AGOTADOS"_s, QString::number(agotados), agotados >= 1 ? Tono::Warning : Tono::Text};
}

Ramas ramas(const Json &ingresoPorRama)
{
    Ramas r;
    r.producto = json::num(ingresoPorRama, "producto");
    r.servicio = json::num(ingresoPorRama, "servicio");
    const double suma = r.producto + r.servicio;
    if (suma > 0) {
        r.shareProducto = r.producto / suma;
        r.shareServicio = r.servicio / suma;
    }
    return r;
}

QString textoShare(double share)
{
    return QString::number(std::llround(share * 100)) + u"% del mes"_s;
}

// ---- Monthly income chart ----------------------------------------------------------------

namespace grafica {

double totalDe(const Json &punto)
{
    return json::num(punto, "total");
}

double maxV(const Json &serie)
{
    double m = 0.01;
    for (const Json &p : serie)
        m = std::max(m, totalDe(p));
    return m;
}

qreal xDe(int i, int n, qreal ancho)
{
    const qreal pw = ancho - kIzq - kDer;
    if (n > 1)
        return kIzq + i * pw / (n - 1);
    return kIzq + pw / 2;
}

qreal yDe(double v, double maxV, qreal alto)
{
    const qreal ph = alto - kAbajo - kArriba;
    return kArriba + ph - v / maxV * ph;
}

QList<QPointF> puntos(const Json &serie, qreal ancho, qreal alto)
{
    QList<QPointF> lista;
    if (!serie.is_array())
        return lista;
    const int n = int(serie.size());
    const double m = maxV(serie);
    for (int i = 0; i < n; ++i)
        lista.append({xDe(i, n, ancho), yDe(totalDe(serie[size_t(i)]), m, alto)});
    return lista;
}

int indiceHoy(const Json &serie, const QDate &hoy)
{
    const int n = serie.is_array() ? int(serie.size()) : 0;
    for (int i = 0; i < n; ++i) {
        const auto dt = fechaDe(campo(serie[size_t(i)], "fecha"));
        if (dt && dt->date() == hoy)
            return i;
    }
    return n - 1;
}

QString fmtY(double v)
{
    if (v >= 1000000)
        return u"$"_s + QString::number(v / 1000000, 'f', 1) + u'M';
    if (v >= 100000)
        return u"$"_s + QString::number(v / 1000, 'f', 0) + u'k';
    if (v >= 1000)
        return u"$"_s + QString::number(v / 1000, 'f', 1) + u'k';
    return u"$"_s + QString::number(v, 'f', 0);
}

QPainterPath area(const QList<QPointF> &puntos, int t, qreal base)
{
    QPainterPath path;
    if (puntos.isEmpty() || t < 0 || t >= puntos.size())
        return path;
    const auto p = [&](int i) { return puntos[std::clamp(i, 0, t)]; };
    path.moveTo(p(0).x(), base);
    path.lineTo(p(0));
    for (int j = 0; j < t; ++j) {
        const QPointF c1 = p(j) + (p(j + 1) - p(j - 1)) / 6;
        const QPointF c2 = p(j + 1) - (p(j + 2) - p(j)) / 6;
        path.cubicTo(c1, c2, p(j + 1));
    }
    path.lineTo(p(t).x(), base);
    path.closeSubpath();
    return path;
}

std::optional<int> indiceHover(qreal px, qreal ancho, int n)
{
    if (n <= 0)
        return std::nullopt;
    const qreal rel = px - kIzq;
    const qreal pw = ancho - kIzq - kDer;
    if (rel < -2 || rel > pw + 2)
        return std::nullopt;
    const int i = n > 1 && pw > 0 ? int(std::lround(rel * (n - 1) / pw)) : 0;
    return std::clamp(i, 0, n - 1);
}

qreal tooltipLeft(qreal hoverX, qreal ancho)
{
    qreal left = hoverX + 12;
    if (ancho < left + kAnchoTooltip)
        left = left - kAnchoTooltip - 24;
    // An area narrower than the box keeps it at the left edge.
    return std::max<qreal>(0, std::min(left, ancho - kAnchoTooltip));
}

QString fechaTooltip(const Json &punto)
{
    const auto dt = fechaDe(campo(punto, "fecha"));
    if (!dt)
        return u"?"_s;
    const QDate d = dt->date();
    return dosDigitos(d.day()) + u'/' + dosDigitos(d.month()) + u'/' + QString::number(d.year());
}

QString ventasTooltip(const Json &punto)
{
    const double count = json::num(punto, "count");
    if (!(count > 0))
        return {};
    return numeroPlano(count) + u" venta"_s + (count == 1 ? QString() : u"s"_s);
}

double sumaTotales(const Json &serie)
{
    double s = 0;
    for (const Json &p : serie)
        s += totalDe(p);
    return s;
}

qint64 sumaVentas(const Json &serie)
{
    qint64 s = 0;
    for (const Json &p : serie)
        s += json::integer(p, "count");
    return s;
}

namespace {

std::optional<int> diaDe(const Json &serie, int j)
{
    if (!serie.is_array() || j < 0 || j >= int(serie.size()))
        return std::nullopt;
    const auto dt = fechaDe(campo(serie[size_t(j)], "fecha"));
    if (!dt)
        return std::nullopt;
    return dt->date().day();
}

} // namespace

bool conPunto(const Json &serie, int j, int t, std::optional<int> hovered)
{
    if (j < 0 || j > t)
        return false;
    return (hovered && *hovered == j) || j == t || diaDe(serie, j) == 1;
}

EtiquetaDia etiquetaDia(const Json &serie, int j, int t, std::optional<int> hovered)
{
    const auto dia = diaDe(serie, j);
    if (!dia)
        return {};
    const bool marcado = j == t || (hovered && *hovered == j);
    if (!marcado && *dia != 1 && *dia % 7 != 0)
        return {};
    EtiquetaDia e{true, QString::number(*dia), marcado};
    if (j > t)
        e.color = EtiquetaDia::Color::DiaTenue;
    else
        e.color = marcado ? EtiquetaDia::Color::Acento : EtiquetaDia::Color::Dia;
    return e;
}

} // namespace grafica

// ---- Shortcut row ------------------------------------------------------------------------

QList<Atajo> atajos(const SeccionVisible &visible, bool cajaAbierta)
{
    static const QList<Atajo> kSecciones{
        {u"Nueva venta"_s, u"VENTAS"_s, Tono::Info},
        {u"Nueva cotización"_s, u"COTIZACIONES"_s, Tono::Accent},
        {u"Nueva orden"_s, u"ORDENES_SERVICIO"_s, Tono::Info},
        {u"Agenda"_s, u"AGENDA_SERVICIOS"_s, Tono::Accent},
        {u"Nueva compra"_s, u"COMPRAS"_s, Tono::Success},
        {u"Cuentas por cobrar"_s, u"CUENTAS_POR_COBRAR"_s, Tono::Success},
        {u"Cuentas por pagar"_s, u"CUENTAS_POR_PAGAR"_s, Tono::Danger},
        {u"Ajuste de inventario"_s, u"AJUSTE_INVENTARIO"_s, Tono::Violeta},
    };
    QList<Atajo> lista;
    if (visible(u"MOVIMIENTOS_CAJA"_s))
        lista.append(cajaAbierta ? Atajo{u"Cerrar caja"_s, {}, Tono::Danger} : Atajo{u"Abrir caja"_s, {}, Tono::Success});
    for (const Atajo &a : kSecciones)
        if (visible(a.seccion))
            lista.append(a);
    return lista;
}

QString nombreMesPendiente(const Json &mesPendiente)
{
    return json::str(mesPendiente, "nombre_mes") + u" de "_s + json::str(mesPendiente, "anio");
}

AccionCaja accionCaja(const std::optional<Json> &caja, const std::optional<Json> &mesPendiente)
{
    if (!caja) {
        if (!mesPendiente)
            return {};
        return {AccionCaja::Tipo::Rechazar,
                u"No puedes abrir caja: falta cerrar "_s + nombreMesPendiente(*mesPendiente) + u" (cierre mensual)."_s};
    }
    const double base = json::num(*caja, "base_inicial");
    return {AccionCaja::Tipo::Cerrar, {}, json::num(*caja, "saldo_esperado_actual", base)};
}

} // namespace home_panel

// =========================================================================================
// Widgets
// =========================================================================================

#include "cash/caja_acciones.h"
#include "cash/caja_panel.h"
#include "cash/caja_provider.h"
#include "core/app_state.h"
#include "core/clock.h"
#include "home/dashboard_service.h"
#include "kit/app_button.h"
#include "kit/app_fade_slide.h"
#include "kit/app_kpi_card.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_shadow.h"
#include "kit/orvane_toast.h"
#include "kit/theme/fonts.h"
#include "kit/theme/glyph.h"
#include "kit/theme/theme_controller.h"
#include "orders/abrir_nueva_orden_provider.h"
#include "session/auth_provider.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace home_panel {

namespace {

// Glyphs of the panel (regular weight unless noted).
constexpr char32_t kIcRefresh = 0xE036;      // arrow-clockwise
constexpr char32_t kIcError = 0xE1B6;        // cloud-slash
constexpr char32_t kIcVentasHoy = 0xE4AE;    // trend-up
constexpr char32_t kIcVentasMes = 0xE156;    // chart-line-up
constexpr char32_t kIcCompras = 0xE416;      // shopping-bag
constexpr char32_t kIcOrden = 0xE5D4;        // wrench ("Nueva orden")
constexpr char32_t kIcPorPagar = 0xE3EC;     // receipt
constexpr char32_t kIcPorCobrar = 0xEA8C;    // hand-coins ("Cuentas por cobrar")
constexpr char32_t kIcProducto = 0xE390;     // package
constexpr char32_t kIcCarta = 0xEAA4;        // bowl-food
constexpr char32_t kIcAlDia = 0xE184;        // check-circle
constexpr char32_t kIcAbrirCaja = 0xE300;    // lock-key-open
constexpr char32_t kIcCerrarCaja = 0xE2FE;   // lock-key (filled, as the close dialog's button)
constexpr char32_t kIcVenta = 0xE41E;        // shopping-cart
constexpr char32_t kIcCotizacion = 0xE23A;   // file-text
constexpr char32_t kIcAgenda = 0xE10A;       // calendar-blank
constexpr char32_t kIcCompra = 0xE4B4;       // truck
constexpr char32_t kIcCxp = 0xE3EC;          // receipt
constexpr char32_t kIcAjuste = 0xE434;       // sliders-horizontal

const QColor kVioleta = QColor::fromRgba(0xFF6D28D9);

using Tinta = std::function<QColor(const OrvaneColors &)>;

Tinta tinta(OrvaneColors::Slot slot, qreal alpha = 1.0)
{
    return [slot, alpha](const OrvaneColors &c) { return alpha >= 1.0 ? c[slot] : withAlpha(c[slot], alpha); };
}

OrvaneColors::Slot slotDe(Tono tono)
{
    switch (tono) {
    case Tono::Text: return &OrvaneColors::text;
    case Tono::Text2: return &OrvaneColors::text2;
    case Tono::Text3: return &OrvaneColors::text3;
    case Tono::Text4: return &OrvaneColors::text4;
    case Tono::Accent: return &OrvaneColors::accent;
    case Tono::Info: return &OrvaneColors::info;
    case Tono::Success: return &OrvaneColors::success;
    case Tono::Warning: return &OrvaneColors::warning;
    case Tono::Danger: return &OrvaneColors::danger;
    case Tono::Violeta: break;
    }
    return &OrvaneColors::accent;
}

Tinta tinta(Tono tono, qreal alpha = 1.0)
{
    if (tono == Tono::Violeta)
        return [alpha](const OrvaneColors &) { return withAlpha(kVioleta, alpha); };
    return tinta(slotDe(tono), alpha);
}

TextStyle estilo(qreal size, int weight, qreal spacing = 0, QString family = AppFonts::kText)
{
    TextStyle s;
    s.family = std::move(family);
    s.size = size;
    s.weight = weight;
    s.letterSpacing = spacing;
    return s;
}

QString dinero(double v)
{
    return moneda::formatoMoneda(v);
}

// One line of text painted in a palette colour: cut with an ellipsis, or scaled down, when it
// does not fit. Server text goes through here as plain text.
class Linea : public QWidget {
public:
    enum class Ajuste { Elidir, Escalar };

    Linea(QString texto, TextStyle st, Tinta color, QWidget *parent = nullptr, Ajuste ajuste = Ajuste::Elidir,
          Qt::Alignment align = Qt::AlignLeft)
        : QWidget(parent)
        , _texto(std::move(texto))
        , _st(std::move(st))
        , _color(std::move(color))
        , _ajuste(ajuste)
        , _align(align)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(_texto);
    }

    QString texto() const { return _texto; }
    QColor color() const { return _color(OrvaneColorsX::c(this)); }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(_st.font());
        return QSize(int(std::ceil(fm.horizontalAdvance(_texto))) + 1, int(std::ceil(fm.height())));
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = _st.font();
        const QFontMetricsF fm(f);
        QString texto = _texto;
        const qreal ancho = fm.horizontalAdvance(texto);
        if (ancho > width()) {
            if (_ajuste == Ajuste::Escalar && ancho > 0) {
                f.setPointSizeF(f.pointSizeF() * width() / ancho);
            } else {
                texto = fm.elidedText(texto, Qt::ElideRight, width());
            }
        }
        p.setFont(f);
        p.setPen(color());
        p.drawText(rect(), int(_align | Qt::AlignVCenter) | Qt::TextSingleLine, texto);
    }

private:
    QString _texto;
    TextStyle _st;
    Tinta _color;
    Ajuste _ajuste;
    Qt::Alignment _align;
};

// A small label on a tinted, rounded fill.
class Chip : public QWidget {
public:
    Chip(QString texto, TextStyle st, Tinta fg, Tinta bg, QWidget *parent = nullptr)
        : QWidget(parent)
        , _texto(std::move(texto))
        , _st(std::move(st))
        , _fg(std::move(fg))
        , _bg(std::move(bg))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString texto() const { return _texto; }
    QColor fg() const { return _fg(OrvaneColorsX::c(this)); }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(_st.font());
        return QSize(int(std::ceil(fm.horizontalAdvance(_texto))) + 14, int(std::ceil(fm.height())) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setPen(Qt::NoPen);
        p.setBrush(_bg(c));
        p.drawRoundedRect(QRectF(rect()), 5, 5);
        p.setFont(_st.font());
        p.setPen(_fg(c));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, _texto);
    }

private:
    QString _texto;
    TextStyle _st;
    Tinta _fg, _bg;
};

// A filled rounded rectangle of fixed size (the bar of the card titles, badges).
class Bloque : public QWidget {
public:
    Bloque(QSize size, qreal radio, Tinta color, QWidget *parent = nullptr)
        : QWidget(parent)
        , _radio(radio)
        , _color(std::move(color))
    {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color(OrvaneColorsX::c(this)));
        p.drawRoundedRect(QRectF(rect()), _radio, _radio);
    }

private:
    qreal _radio;
    Tinta _color;
};

QWidget *divisor(QWidget *parent)
{
    auto *d = new Bloque(QSize(1, 1), 0, tinta(&OrvaneColors::border), parent);
    d->setMinimumWidth(0);
    d->setMaximumWidth(QWIDGETSIZE_MAX);
    d->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return d;
}

// The card frame of the panel: surface, a 1-point border, radius 14, no inner margin; its rows
// stand in a column.
class Tile : public QWidget {
public:
    explicit Tile(QWidget *parent = nullptr)
        : QWidget(parent)
        , _col(new QVBoxLayout(this))
    {
        _col->setContentsMargins(1, 1, 1, 1);
        _col->setSpacing(0);
    }
    QVBoxLayout *col() const { return _col; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setPen(QPen(c.border, 1));
        p.setBrush(c.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    QVBoxLayout *_col;
};

constexpr int kPadX = 16;

// The card title: a 3 × 13 bar in the card's colour, the title in small caps-like text and, at
// the right end, an optional trailing element; a divider under it.
QWidget *sectionLabel(const QString &titulo, Tinta color, QWidget *trailing = nullptr)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *fila = new QHBoxLayout;
    fila->setContentsMargins(kPadX, 13, kPadX, 12);
    fila->setSpacing(0);
    fila->addWidget(new Bloque(QSize(3, 13), 2, std::move(color)));
    fila->addSpacing(8);
    fila->addWidget(new Linea(titulo, estilo(10, 600, 0.5), tinta(&OrvaneColors::text2)), 1);
    if (trailing) {
        fila->addSpacing(8);
        fila->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    col->addLayout(fila);
    col->addWidget(divisor(w));
    return w;
}

Linea *textoFinal(const QString &texto)
{
    return new Linea(texto, estilo(9, 400, 0.4), tinta(&OrvaneColors::text3));
}

// ---- Figure strip ------------------------------------------------------------------------

Glyph iconoCifra(const QString &clave)
{
    if (clave == u"ventas_hoy"_s)
        return regularGlyph(kIcVentasHoy);
    if (clave == u"ventas_mes"_s)
        return regularGlyph(kIcVentasMes);
    if (clave == u"compras_mes"_s)
        return regularGlyph(kIcCompras);
    if (clave == u"ordenes"_s)
        return regularGlyph(kIcOrden);
    if (clave == u"cxp"_s)
        return regularGlyph(kIcPorPagar);
    return regularGlyph(kIcPorCobrar);
}

// Equal slots in rows of at most five; the last row keeps the widths of the others.
QWidget *rejilla(const QList<QWidget *> &items, int espacio)
{
    const Reparto r = reparto(int(items.size()));
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(espacio);
    grid->setVerticalSpacing(espacio);
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(items[i], i / r.porFila, i % r.porFila);
    for (int c = 0; c < r.porFila; ++c)
        grid->setColumnStretch(c, 1);
    return w;
}

QWidget *metricStrip(const Json &kpis, const Json &serie, const Json *servicios, const SeccionVisible &visible)
{
    const QList<Cifra> lista = cifras(kpis, serie, servicios, visible, Clock::now());
    if (lista.isEmpty())
        return nullptr;
    QList<QWidget *> cards;
    for (const Cifra &c : lista) {
        AppKpiCard::Options o;
        o.width = std::nullopt;
        o.delta = c.cambio;
        o.caption = c.caption;
        o.sparkline = c.sparkline;
        auto *card = new AppKpiCard(c.label, c.dinero ? dinero(c.valor) : numeroPlano(c.valor), iconoCifra(c.clave), o);
        card->setObjectName(u"cifra_"_s + c.clave);
        cards.append(card);
    }
    auto *strip = rejilla(cards, 12);
    strip->setObjectName(u"metricStrip"_s);
    return strip;
}

// ---- Summary cards -----------------------------------------------------------------------

QWidget *filaConDivisor(QVBoxLayout *col, QWidget *fila, bool divisorDespues)
{
    col->addWidget(fila);
    if (divisorDespues)
        col->addWidget(divisor(nullptr));
    return fila;
}

QWidget *textoVacio(const QString &texto, Tinta color, Glyph icono = {})
{
    auto *w = new QWidget;
    auto *fila = new QHBoxLayout(w);
    fila->setContentsMargins(kPadX, 18, kPadX, 18);
    fila->setSpacing(8);
    fila->addStretch(1);
    if (!icono.isNull()) {
        auto *ic = new GlyphIcon(icono, 16, nullptr);
        ic->setColor(color(OrvaneColors::light()));
        fila->addWidget(ic);
    }
    fila->addWidget(new Linea(texto, AppType::body(), std::move(color)));
    fila->addStretch(1);
    return w;
}

QWidget *ultimasVentasCard(const Json &ventas)
{
    auto *tile = new Tile;
    tile->setObjectName(u"ultimasVentas"_s);
    tile->col()->addWidget(sectionLabel(u"ÚLTIMAS 5 VENTAS"_s, tinta(&OrvaneColors::info)));
    if (ventas.empty()) {
        tile->col()->addWidget(textoVacio(u"Sin ventas registradas"_s, tinta(&OrvaneColors::text2)));
        return tile;
    }
    for (size_t i = 0; i < ventas.size(); ++i) {
        const Json &v = ventas[i];
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(kPadX, 10, kPadX, 10);
        h->setSpacing(10);
        h->addWidget(new Chip(json::str(v, "codigo_comercial", u"-"_s), estilo(9, 700, 0.3),
                              tinta(&OrvaneColors::accent), tinta(&OrvaneColors::accentSoft)),
                     0, Qt::AlignVCenter);
        auto *medio = new QVBoxLayout;
        medio->setSpacing(2);
        const Json *cliente = json::find(v, "nombre_cliente");
        const QString nombre = cliente && !cliente->is_null() ? json::text(*cliente) : u"Consumidor Final"_s;
        medio->addWidget(new Linea(nombre, AppType::body().withWeight(600), tinta(&OrvaneColors::text)));
        const Json *fecha = json::find(v, "fecha");
        medio->addWidget(new Linea(fechaVenta(fecha ? *fecha : Json()), estilo(11, 400), tinta(&OrvaneColors::text3)));
        h->addLayout(medio, 1);
        auto *der = new QVBoxLayout;
        der->setSpacing(3);
        der->addWidget(new Linea(dinero(json::num(v, "total")), estilo(12, 700, 0, AppFonts::kMono),
                                 tinta(&OrvaneColors::text), nullptr, Linea::Ajuste::Elidir, Qt::AlignRight),
                       0, Qt::AlignRight);
        const QString metodo = json::str(v, "metodo_pago");
        const Tono tono = colorMetodoPago(metodo);
        if (!metodo.isEmpty())
            der->addWidget(new Chip(metodo, estilo(9, 700, 0.3), tinta(tono), tinta(tono, 18.0 / 255)), 0, Qt::AlignRight);
        h->addLayout(der);
        filaConDivisor(tile->col(), fila, i + 1 < ventas.size());
    }
    return tile;
}

QWidget *cifraInventario(const QString &label, const QString &valor, Tinta color)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(new Linea(label, estilo(9, 600), tinta(&OrvaneColors::text3)));
    col->addWidget(new Linea(valor, estilo(17, 600, -0.52, AppFonts::kMono), std::move(color), nullptr,
                             Linea::Ajuste::Escalar));
    return w;
}

QWidget *resumenInventarioCard(const Json &resumen)
{
    auto *tile = new Tile;
    tile->setObjectName(u"resumenInventario"_s);
    tile->col()->addWidget(sectionLabel(u"RESUMEN DE INVENTARIO"_s, tinta(&OrvaneColors::accent), textoFinal(u"AL COSTO"_s)));
    auto *cuerpo = new QWidget;
    auto *grid = new QGridLayout(cuerpo);
    grid->setContentsMargins(kPadX, 14, kPadX, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    const Json *unidades = json::find(resumen, "unidades");
    const std::optional<double> u = unidades && unidades->is_number() ? std::optional<double>(unidades->get<double>())
                                                                      : std::nullopt;
    grid->addWidget(cifraInventario(u"PRODUCTOS"_s, entero(resumen, "productos"), tinta(&OrvaneColors::text)), 0, 0);
    grid->addWidget(cifraInventario(u"UNIDADES EN STOCK"_s, cantidad::formatearCantidad(u), tinta(&OrvaneColors::text)), 0, 1);
    grid->addWidget(cifraInventario(u"VALOR DEL INVENTARIO"_s, dinero(json::num(resumen, "valor_costo")),
                                    tinta(&OrvaneColors::text)), 1, 0);
    const CifraInventario cuarta = cifraExistencias(resumen);
    grid->addWidget(cifraInventario(cuarta.label, cuarta.valor, tinta(cuarta.tono)), 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    tile->col()->addWidget(cuerpo);
    return tile;
}

struct Vencimientos {
    const char *objeto;
    QString titulo;
    Tinta barra;
    QString vacio;
    const char *nombre;
    Tono calmo;
};

QWidget *vencimientosCard(const Json &items, const Vencimientos &v)
{
    auto *tile = new Tile;
    tile->setObjectName(QString::fromLatin1(v.objeto));
    tile->col()->addWidget(sectionLabel(v.titulo, v.barra, textoFinal(u"30 DÍAS"_s)));
    if (items.empty()) {
        tile->col()->addWidget(textoVacio(v.vacio, tinta(&OrvaneColors::success), regularGlyph(kIcAlDia)));
        return tile;
    }
    const size_t n = std::min<size_t>(items.size(), 5);
    const QDateTime ahora = Clock::now();
    for (size_t i = 0; i < n; ++i) {
        const Json &item = items[i];
        const Json *vence = json::find(item, "fecha_vencimiento");
        const Json fecha = vence ? *vence : Json();
        const auto dias = diasParaVencer(fecha, ahora);
        const Tono tono = colorUrgencia(dias, v.calmo);
        auto *fila = new QWidget;
        auto *h = new QHBoxLayout(fila);
        h->setContentsMargins(kPadX, 10, kPadX, 10);
        h->setSpacing(10);
        auto *izq = new QVBoxLayout;
        izq->setSpacing(2);
        izq->addWidget(new Linea(json::str(item, v.nombre, u"-"_s), AppType::body().withWeight(600),
                                 tinta(&OrvaneColors::text)));
        izq->addWidget(new Linea(fechaVencimiento(fecha), estilo(11, 400), tinta(&OrvaneColors::text3)));
        h->addLayout(izq, 1);
        auto *der = new QVBoxLayout;
        der->setSpacing(3);
        der->addWidget(new Linea(dinero(json::num(item, "saldo_pendiente")), estilo(11, 800, 0, AppFonts::kMono),
                                 tinta(tono), nullptr, Linea::Ajuste::Elidir, Qt::AlignRight),
                       0, Qt::AlignRight);
        const QString etiqueta = etiquetaUrgencia(dias);
        if (!etiqueta.isEmpty())
            der->addWidget(new Chip(etiqueta, estilo(8, 700), tinta(tono), tinta(tono, 14.0 / 255)), 0, Qt::AlignRight);
        h->addLayout(der);
        filaConDivisor(tile->col(), fila, i + 1 < n);
    }
    return tile;
}

QWidget *ramaCifra(Glyph icono, const QString &label, const QString &valor, double share, Tono tono)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *badge = new Bloque(QSize(34, 34), 9, tinta(tono, 0.12));
    auto *ic = new GlyphIcon(icono, 16, slotDe(tono), badge);
    ic->setGeometry(0, 0, 34, 34);
    h->addWidget(badge, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new Linea(label, estilo(9, 600), tinta(&OrvaneColors::text3)));
    col->addWidget(new Linea(valor, estilo(15, 600, 0, AppFonts::kMono), tinta(&OrvaneColors::text)));
    col->addWidget(new Linea(textoShare(share), estilo(9, 400), tinta(&OrvaneColors::text4)));
    h->addLayout(col, 1);
    return w;
}

QWidget *ingresoPorRamaCard(const Json &ingreso, bool restaurante)
{
    const Ramas r = ramas(ingreso);
    auto *tile = new Tile;
    tile->setObjectName(u"ingresoPorRama"_s);
    tile->col()->addWidget(sectionLabel(u"INGRESO DEL MES POR RAMA"_s, tinta(&OrvaneColors::accent)));
    auto *cuerpo = new QWidget;
    auto *h = new QHBoxLayout(cuerpo);
    h->setContentsMargins(kPadX, 14, kPadX, 16);
    h->setSpacing(16);
    h->addWidget(ramaCifra(regularGlyph(kIcProducto), u"PRODUCTOS"_s, dinero(r.producto), r.shareProducto, Tono::Accent), 1);
    h->addWidget(ramaCifra(regularGlyph(restaurante ? kIcCarta : kIcOrden), restaurante ? u"CARTA"_s : u"SERVICIOS"_s,
                           dinero(r.servicio), r.shareServicio, Tono::Info),
                 1);
    tile->col()->addWidget(cuerpo);
    return tile;
}

QWidget *chartCard(const Json &serie)
{
    auto *tile = new Tile;
    tile->setObjectName(u"graficaIngresos"_s);
    const QString resumen = dinero(grafica::sumaTotales(serie)) + u" · "_s + QString::number(grafica::sumaVentas(serie))
        + u" ventas"_s;
    tile->col()->addWidget(sectionLabel(u"INGRESOS — MES ACTUAL"_s, tinta(&OrvaneColors::accent),
                                        new Linea(resumen, estilo(10, 400), tinta(&OrvaneColors::text3))));
    auto *area = new QWidget;
    auto *h = new QVBoxLayout(area);
    h->setContentsMargins(18, 14, 18, 14);
    h->addWidget(new GraficaIngresos(serie));
    tile->col()->addWidget(area);
    return tile;
}

// ---- Shortcut row ------------------------------------------------------------------------

Glyph iconoAtajo(const Atajo &a, bool cajaAbierta)
{
    if (a.seccion.isEmpty())
        return cajaAbierta ? fillGlyph(kIcCerrarCaja) : regularGlyph(kIcAbrirCaja);
    static const QHash<QString, char32_t> kIconos{
        {u"VENTAS"_s, kIcVenta},          {u"COTIZACIONES"_s, kIcCotizacion},
        {u"ORDENES_SERVICIO"_s, kIcOrden}, {u"AGENDA_SERVICIOS"_s, kIcAgenda},
        {u"COMPRAS"_s, kIcCompra},        {u"CUENTAS_POR_COBRAR"_s, kIcPorCobrar},
        {u"CUENTAS_POR_PAGAR"_s, kIcCxp}, {u"AJUSTE_INVENTARIO"_s, kIcAjuste},
    };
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
        const QRectF caja = QRectF(rect()).adjusted(0.5, 1.5 - t, -0.5, -0.5 - t);
        p.setPen(QPen(mixColor(c.border2, color, t), 1));
        p.setBrush(c.surface);
        p.drawRoundedRect(caja, 14, 14);

        const QFont f = estilo(11, 600).font();
        const QFontMetricsF fm(f);
        const qreal disponible = caja.width() - 20 - 15 - 7;
        const QString texto = fm.elidedText(_label, Qt::ElideRight, std::max<qreal>(0, disponible));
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

// The register tile and the section shortcuts the user may use. It loads the register state
// once shown, and follows it: opening or closing a register anywhere changes the tile at once.
class ShortcutRow : public QWidget {
public:
    ShortcutRow(AppState &state, HomePanelScreen::OnNavigate onNavigate, QWidget *parent = nullptr)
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

    bool vacia() const { return _n == 0; }

protected:
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        if (_cargado)
            return;
        _cargado = true;
        QTimer::singleShot(0, this, [this] { cargarCaja(); });
    }

private:
    void cargarCaja()
    {
        const auto &sesion = _state.read<AuthNotifier>().sesion();
        if (!sesion || !sesion->idNegocio)
            return;
        QCoro::connect(_state.read<CajaNotifier>().cargar(*sesion->idNegocio), this, [] {});
    }

    // The register could not be read: whether one is open is unknown, so the tile offers the
    // retry instead of opening one.
    static bool cajaSinConsultar(const CajaState &caja) { return caja.error && !caja.hayCaja(); }

    void construir()
    {
        const CajaState &caja = _state.read<CajaNotifier>().state();
        auto &visible = _state.read<SeccionVisibleProvider>();
        QList<Atajo> lista = atajos([&](const QString &s) { return visible.visible(s); }, caja.hayCaja());
        if (cajaSinConsultar(caja) && !lista.isEmpty() && lista.first().seccion.isEmpty())
            lista.first() = Atajo{u"Reintentar caja"_s, {}, Tono::Danger};
        if (_grid) {
            _layout->removeWidget(_grid);
            _grid->hide();
            _grid->deleteLater();
            _grid = nullptr;
        }
        _n = int(lista.size());
        setVisible(_n > 0);
        if (lista.isEmpty())
            return;
        QList<QWidget *> tiles;
        for (const Atajo &a : lista) {
            const auto onTap = [this, a] { tocar(a); };
            auto *tile = new ShortcutTile(iconoAtajo(a, caja.hayCaja()), a.label, tinta(a.tono), onTap);
            tile->setObjectName(a.seccion.isEmpty() ? u"atajo_caja"_s : u"atajo_"_s + a.seccion);
            tiles.append(tile);
        }
        _grid = rejilla(tiles, 8);
        _layout->addWidget(_grid);
    }

    void tocar(const Atajo &a)
    {
        if (a.seccion.isEmpty()) {
            accionCajaTocada();
            return;
        }
        if (a.seccion == u"ORDENES_SERVICIO"_s)
            _state.read<AbrirNuevaOrdenProvider>().set(true);
        if (_onNavigate)
            _onNavigate(a.seccion);
    }

    void accionCajaTocada()
    {
        const CajaState &caja = _state.read<CajaNotifier>().state();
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
            cerrarCajaModal(this, _state, *caja.caja, accion.saldoEsperado);
            break;
        }
    }

    AppState &_state;
    HomePanelScreen::OnNavigate _onNavigate;
    QVBoxLayout *_layout;
    QWidget *_grid = nullptr;
    int _n = 0;
    bool _cargado = false;
};

} // namespace

// ---- Chart -------------------------------------------------------------------------------

GraficaIngresos::GraficaIngresos(Json serie, QWidget *parent)
    : QWidget(parent)
    , _serie(serie.is_array() ? std::move(serie) : Json::array())
{
    setObjectName(u"graficaArea"_s);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(grafica::kAlto));
    _anim.start([this] { update(); }, 0, 1, AppMotion::of(700), AppCurves::easeOut());
}

QSize GraficaIngresos::sizeHint() const
{
    return QSize(400, int(grafica::kAlto));
}

QSize GraficaIngresos::minimumSizeHint() const
{
    return QSize(120, int(grafica::kAlto));
}

qreal GraficaIngresos::progreso() const
{
    return std::clamp<qreal>(_anim.value(1.0), 0, 1);
}

namespace {

QFont fuenteSinEscala(const QString &family, qreal px, int weight)
{
    QFont f(family);
    f.setPointSizeF(pointsForPixels(px, 1.0));
    f.setWeight(QFont::Weight(weight));
    return f;
}

struct LineasTooltip {
    QString fecha, total, ventas;
};

LineasTooltip lineasTooltip(const Json &punto)
{
    return {grafica::fechaTooltip(punto), dinero(grafica::totalDe(punto)), grafica::ventasTooltip(punto)};
}

qreal altoTooltip(const LineasTooltip &l)
{
    const qreal fecha = QFontMetricsF(fuenteSinEscala(AppFonts::kText, 10, 600)).height();
    const qreal total = QFontMetricsF(fuenteSinEscala(AppFonts::kText, 13, 700)).height();
    const qreal ventas = l.ventas.isEmpty() ? 0 : QFontMetricsF(fuenteSinEscala(AppFonts::kText, 9, 400)).height();
    return 9 + fecha + 4 + total + ventas + 9;
}

} // namespace

std::optional<QRectF> GraficaIngresos::tooltipRect() const
{
    if (!_hovered || !_hoverX || *_hovered >= int(_serie.size()))
        return std::nullopt;
    const qreal left = grafica::tooltipLeft(*_hoverX, width());
    return QRectF(left, 4, grafica::kAnchoTooltip, altoTooltip(lineasTooltip(_serie[size_t(*_hovered)])));
}

void GraficaIngresos::paintEvent(QPaintEvent *)
{
    using namespace grafica;
    const int n = int(_serie.size());
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const qreal W = width();
    const qreal H = height();
    const qreal pw = W - kIzq - kDer;
    const qreal base = H - kAbajo;
    const qreal ph = base - kArriba;
    const double m = maxV(_serie);
    const int t = indiceHoy(_serie, Clock::today());
    const QList<QPointF> pts = puntos(_serie, W, H);

    // Grid and money labels, always whole.
    const QFont fuenteY = fuenteSinEscala(AppFonts::kMono, 9, 400);
    p.setFont(fuenteY);
    const QFontMetricsF fmY(fuenteY);
    for (int k = 0; k <= 3; ++k) {
        const qreal y = kArriba + (1.0 - k / 3.0) * ph;
        p.setPen(QPen(c.border, 1));
        p.drawLine(QPointF(kIzq, y), QPointF(W - kDer, y));
        p.setPen(c.text4);
        const QString label = fmtY(k * m / 3);
        const qreal w = fmY.horizontalAdvance(label);
        p.drawText(QRectF(kIzq - 5 - w - 2, y - fmY.height() / 2, w + 2, fmY.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }

    // Everything else is revealed from left to right. The clip takes in the margins beside the
    // plot so the dots and day labels of the first and last points are not cut in half.
    p.save();
    p.setClipRect(QRectF(0, 0, kIzq + progreso() * (pw + kDer), H));

    QLinearGradient relleno(0, kArriba, 0, base);
    relleno.setColorAt(0, withAlpha(c.accent, 31.0 / 255));
    relleno.setColorAt(1, withAlpha(c.accent, 0));
    p.fillPath(area(pts, t, base), relleno);

    if (t != n - 1) {
        QPen guion(withAlpha(c.accent, 80.0 / 255), 1);
        guion.setCapStyle(Qt::FlatCap);
        p.setPen(guion);
        for (qreal y = kArriba; y < base; y += 8)
            p.drawLine(QPointF(pts[t].x(), y), QPointF(pts[t].x(), std::min(y + 4, base)));
    }
    if (_hovered && *_hovered < n) {
        p.setPen(QPen(withAlpha(c.accent, 50.0 / 255), 1));
        p.drawLine(QPointF(pts[*_hovered].x(), kArriba), QPointF(pts[*_hovered].x(), base));
    }
    p.setPen(Qt::NoPen);
    for (int j = 0; j <= t; ++j) {
        if (!conPunto(_serie, j, t, _hovered))
            continue;
        const bool hov = _hovered && *_hovered == j;
        p.setBrush(c.accent);
        p.drawEllipse(pts[j], hov ? 5.0 : 3.5, hov ? 5.0 : 3.5);
        p.setBrush(c.surface);
        p.drawEllipse(pts[j], hov ? 3.5 : 2.0, hov ? 3.5 : 2.0);
    }
    for (int j = 0; j < n; ++j) {
        const EtiquetaDia e = etiquetaDia(_serie, j, t, _hovered);
        if (!e.visible)
            continue;
        const QFont f = fuenteSinEscala(AppFonts::kText, 9, e.negrita ? 700 : 400);
        p.setFont(f);
        switch (e.color) {
        case EtiquetaDia::Color::Acento: p.setPen(c.accent); break;
        case EtiquetaDia::Color::Dia: p.setPen(c.text3); break;
        case EtiquetaDia::Color::DiaTenue: p.setPen(withAlpha(c.text3, 70.0 / 255)); break;
        }
        const qreal ancho = QFontMetricsF(f).horizontalAdvance(e.texto) + 2;
        p.drawText(QRectF(pts[j].x() - ancho / 2, base + 6, ancho, QFontMetricsF(f).height()),
                   Qt::AlignHCenter | Qt::AlignTop, e.texto);
    }
    p.restore();

    if (_hovered && *_hovered < n)
        pintarTooltip(p, *_hovered);
}

void GraficaIngresos::pintarTooltip(QPainter &p, int i)
{
    const auto caja = tooltipRect();
    if (!caja)
        return;
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const LineasTooltip l = lineasTooltip(_serie[size_t(i)]);
    ShadowPainter::paint(p, *caja, 9, {BoxShadow{QColor(0, 0, 0, 40), {0, 4}, 14, 0}});
    p.setPen(Qt::NoPen);
    p.setBrush(c.text);
    p.drawRoundedRect(*caja, 9, 9);
    const QRectF dentro = caja->adjusted(11, 9, -11, -9);
    qreal y = dentro.top();
    const auto linea = [&](const QString &texto, const QFont &f, qreal opacidad) {
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(withAlpha(c.bg, opacidad));
        p.drawText(QRectF(dentro.left(), y, dentro.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(texto, Qt::ElideRight, dentro.width()));
        y += fm.height();
    };
    linea(l.fecha, fuenteSinEscala(AppFonts::kText, 10, 600), 0.6);
    y += 4;
    linea(l.total, fuenteSinEscala(AppFonts::kText, 13, 700), 1.0);
    if (!l.ventas.isEmpty())
        linea(l.ventas, fuenteSinEscala(AppFonts::kText, 9, 400), 0.45);
}

void GraficaIngresos::mouseMoveEvent(QMouseEvent *e)
{
    const int n = int(_serie.size());
    if (n == 0)
        return;
    const qreal px = e->position().x();
    const auto indice = grafica::indiceHover(px, width(), n);
    const auto x = indice ? std::optional<qreal>(px) : std::nullopt;
    // Only the hovered point and the tooltip's place change what is painted.
    if (indice == _hovered && x == _hoverX)
        return;
    _hovered = indice;
    _hoverX = x;
    update();
}

void GraficaIngresos::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    _hovered.reset();
    _hoverX.reset();
    update();
}

} // namespace home_panel

// ---- The panel ---------------------------------------------------------------------------

using namespace home_panel;

namespace {

// The header's refresh action: a bordered pill with the refresh icon and "Actualizar".
QWidget *botonActualizar(std::function<void()> onTap)
{
    auto *pill = new QWidget;
    auto *h = new QHBoxLayout(pill);
    h->setContentsMargins(12, 7, 14, 7);
    h->setSpacing(6);
    h->addWidget(new GlyphIcon(regularGlyph(kIcRefresh), 14, &OrvaneColors::text2));
    h->addWidget(new OrvaneLabel(u"Actualizar"_s, AppType::label().withSize(12).withColor(OrvaneColors::light().text2)));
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
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                auto *w = static_cast<QWidget *>(o);
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                const OrvaneColors &c = OrvaneColorsX::c(w);
                p.setPen(QPen(c.border2, 1));
                p.setBrush(c.surface);
                const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
                p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            }
            return false;
        }
    };
    pill->installEventFilter(new Borde(pill));
    return boton;
}

// The page background under the body, painted (entrances move their blocks over it).
class Fondo : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

QWidget *centrado(QWidget *w)
{
    auto *holder = new QWidget;
    auto *col = new QVBoxLayout(holder);
    col->addStretch(1);
    col->addWidget(w, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return holder;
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
    mostrar();

    // What the body shows depends on permissions, mode and the administrator flag: a change
    // rebuilds it from the data already loaded.
    const auto reconstruir = [this] {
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
    QCoro::connect(cargar(), this, [] {});
}

QCoro::Task<> HomePanelScreen::cargar()
{
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    if (!sesion)
        co_return;
    const quint64 carga = ++_carga;
    _loading = true;
    _error.reset();
    mostrar();
    QPointer<HomePanelScreen> self(this);
    const std::optional<qint64> id = sesion->idNegocio;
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
    if (!self || carga != _carga)
        co_return;
    if (data)
        _data = std::move(data);
    _error = error;
    _loading = false;
    mostrar();
}

void HomePanelScreen::mostrar()
{
    QWidget *nuevo = nullptr;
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
        _contenido->deleteLater();
    }
    _contenido = nuevo;
    _layout->addWidget(_contenido, 1);
}

QWidget *HomePanelScreen::construirError()
{
    auto *col = new QWidget;
    col->setObjectName(u"errorView"_s);
    auto *v = new QVBoxLayout(col);
    v->setSpacing(8);
    v->addWidget(new GlyphIcon(regularGlyph(kIcError), 44, &OrvaneColors::text3), 0, Qt::AlignHCenter);
    auto *titulo = new OrvaneLabel(u"No se pudieron cargar los datos"_s, AppType::title());
    titulo->setAlignment(Qt::AlignHCenter);
    v->addWidget(titulo, 0, Qt::AlignHCenter);
    auto *detalle = new OrvaneLabel(*_error, AppType::caption());
    detalle->setObjectName(u"errorText"_s);
    detalle->setAlignment(Qt::AlignHCenter);
    detalle->setWordWrap(true);
    detalle->setMaximumWidth(480);
    v->addWidget(detalle, 0, Qt::AlignHCenter);
    v->addSpacing(4);
    AppButton::GhostOptions o;
    o.icon = regularGlyph(kIcRefresh);
    o.small = true;
    o.onPressed = [this] { load(); };
    auto *reintentar = AppButton::ghost(u"Reintentar"_s, o);
    reintentar->setObjectName(u"reintentar"_s);
    v->addWidget(reintentar, 0, Qt::AlignHCenter);
    return centrado(col);
}

QWidget *HomePanelScreen::construirCuerpo()
{
    const Json &data = *_data;
    auto &secciones = _state.read<SeccionVisibleProvider>();
    const SeccionVisible visible = [&secciones](const QString &s) { return secciones.visible(s); };
    const bool admin = _state.read<EsAdminProvider>().value();
    const Json serie = serieDiaria(data);
    const auto parte = [&](const char *key, const Json &porDefecto) {
        const Json *v = json::find(data, key);
        return v && !v->is_null() ? *v : porDefecto;
    };

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"homeBody"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cuerpo = new Fondo;
    scroll->setWidget(cuerpo);
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(28, 20, 28, 28);
    col->setSpacing(0);

    col->addWidget(new BannerMesPendiente(_state));

    const auto entra = [](QWidget *w, int indice) { return new AppFadeSlide(w, AppMotion::stagger(indice)); };
    const Json *servicios = json::find(data, "servicios");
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
        delete atajosRow;
    }

    auto *columnas = new QHBoxLayout;
    columnas->setSpacing(16);
    auto *izq = new QVBoxLayout;
    auto *der = new QVBoxLayout;
    for (auto *c : {izq, der})
        c->setSpacing(16);
    const bool ventasAdmin = admin && visible(u"VENTAS"_s);
    if (ventasAdmin)
        izq->addWidget(entra(chartCard(serie), 2));
    if (ventasAdmin && visible(u"SERVICIOS"_s) && visible(u"PRODUCTOS"_s))
        izq->addWidget(entra(ingresoPorRamaCard(parte("ingreso_por_rama", Json::object()),
                                                _state.read<ModoNegocioProvider>().value() == u"restaurante"_s),
                             3));
    if (visible(u"HISTORIAL_VENTAS"_s))
        izq->addWidget(entra(ultimasVentasCard(data["ultimas_ventas"]), 4));
    if (visible(u"INVENTARIO"_s))
        der->addWidget(entra(resumenInventarioCard(parte("resumen_inventario", Json::object())), 2));
    if (admin && visible(u"CUENTAS_POR_PAGAR"_s))
        der->addWidget(entra(vencimientosCard(data["cxp_proximas"],
                                              {"cxpProximas", u"CXP PRÓXIMAS A VENCER"_s, tinta(&OrvaneColors::danger),
                                               u"Sin vencimientos próximos"_s, "nombre_proveedor", Tono::Text2}),
                             3));
    if (visible(u"CUENTAS_POR_COBRAR"_s))
        der->addWidget(entra(vencimientosCard(parte("cxc_proximas", Json::array()),
                                              {"cxcProximas", u"CXC PRÓXIMAS A VENCER"_s, tinta(&OrvaneColors::success),
                                               u"Sin cobros próximos a vencer"_s, "nombre_cliente", Tono::Info}),
                             4));
    izq->addStretch(1);
    der->addStretch(1);
    columnas->addLayout(izq, 3);
    columnas->addLayout(der, 2);
    col->addLayout(columnas);
    col->addStretch(1);
    return scroll;
}
