/*
 * Turns the dashboard answer, with a date or moment passed in, into the texts, amounts, tones and
 * coordinates the home panel displays; nothing here paints or keeps state between calls. The
 * screen runs figurasLegibles over an answer before showing it, because the functions that read
 * figures afterwards have no way to report a bad one. serieDiaria chooses one daily series, which
 * the check, the figure strip and the chart then share. In the chart, xDe and yDe place points
 * inside fixed margins, indiceHover undoes xDe, and t is the index of today's point, which
 * indiceHoy finds.
 */
#include "home_panel.h"

#include "commerce/caja_acciones.h"
#include "core/iso8601.h"
#include "kit/format/moneda.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace home_panel {

namespace {

// Year first and zero-padded, so text order is date order: "2026-03-09" sorts before "2026-03-10".
// sparklineHastaHoy relies on that order, cambioVsAyer on the exact text.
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

// A missing field comes back as a shared null, which fechaDe rejects like a value that is not
// text. The null is static so that the returned reference stays valid.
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
    // An invalid date has day of week 0 and month 0, which would index the tables at -1.
    if (!hoy.isValid())
        return {};
    // QDate counts weekdays from Monday = 1 and months from January = 1, while the lists start at
    // 0.
    return kDias[hoy.dayOfWeek() - 1] + u' ' + QString::number(hoy.day()) + u" de "_s + kMeses[hoy.month() - 1]
        + u" de "_s + QString::number(hoy.year());
}

Json serieDiaria(const Json &data)
{
    // The order is the priority, and being a list is what counts: an empty `ventas_mes_dias` is
    // still chosen over a filled `ventas_7dias`.
    for (const char *key : {"ventas_mes_dias", "ventas_7dias"}) {
        const Json *serie = json::find(data, key);
        if (serie && serie->is_array())
            return *serie;
    }
    return Json::array();
}

namespace {

// Missing or null (the panel's default) or a finite JSON number.
bool numeroLegible(const Json &obj, std::string_view key)
{
    return json::leerNumero(obj, key).has_value();
}

// The same for a figure taken as a whole number: it must also fit one.
bool enteroLegible(const Json &obj, std::string_view key)
{
    const auto v = json::leerNumero(obj, key);
    // The bound lies just under 2^53, up to which a double holds whole numbers exactly, and well
    // inside qint64. A fraction such as 2.5 passes; only the size is judged.
    return v && std::fabs(*v) < 9.0e15;
}

bool todos(const Json &obj, std::initializer_list<std::string_view> claves, bool (*legible)(const Json &, std::string_view))
{
    return std::all_of(claves.begin(), claves.end(), [&](std::string_view k) { return legible(obj, k); });
}

// Every item of the list `key` (when there is one) has its figures readable.
bool listaLegible(const Json &data, std::string_view key, std::initializer_list<std::string_view> numeros,
                  std::initializer_list<std::string_view> enteros = {})
{
    const Json *lista = json::find(data, key);
    // A missing or non-list value passes: this judges figures, not the shape of the answer.
    if (!lista || !lista->is_array())
        return true;
    return std::all_of(lista->begin(), lista->end(), [&](const Json &item) {
        return todos(item, numeros, numeroLegible) && todos(item, enteros, enteroLegible);
    });
}

// A part that is missing or not an object is read as an empty object, so its figures count as
// missing and therefore as readable.
const Json &parte(const Json &data, std::string_view key)
{
    static const Json kNinguna = Json::object();
    const Json *v = json::find(data, key);
    return v && v->is_object() ? *v : kNinguna;
}

} // namespace

bool figurasLegibles(const Json &data)
{
    // listaLegible looks its list up by key, so the chosen series is wrapped in an object. Going
    // through serieDiaria means a bad figure in `ventas_7dias` does not reject an answer whose
    // `ventas_mes_dias` is used.
    const Json serie{{"serie", serieDiaria(data)}};
    return todos(parte(data, "kpis"),
                 {"ventas_hoy", "ventas_mes", "ventas_count_mes", "compras_mes", "cxp_pendiente", "cxc_pendiente"},
                 numeroLegible)
        && listaLegible(serie, "serie", {"total"}, {"count"}) && listaLegible(data, "ultimas_ventas", {"total"})
        && todos(parte(data, "resumen_inventario"), {"unidades", "valor_costo"}, numeroLegible)
        && todos(parte(data, "resumen_inventario"), {"productos", "en_negativo", "agotados"}, enteroLegible)
        && listaLegible(data, "cxp_proximas", {"saldo_pendiente"})
        && listaLegible(data, "cxc_proximas", {"saldo_pendiente"})
        && todos(parte(data, "ingreso_por_rama"), {"producto", "servicio"}, numeroLegible)
        && todos(parte(data, "servicios"), {"ordenes_abiertas", "agendadas_hoy"}, numeroLegible);
}

QString conteo(double valor)
{
    // The size limit keeps the cast within qint64; converting a double beyond its range is
    // undefined. 1234.0 takes this branch, 2.5 the one below.
    if (std::isfinite(valor) && valor == std::trunc(valor) && std::abs(valor) < 1e15)
        return moneda::formatoConteo(qint64(valor));
    return moneda::formatoNumero(valor, 0, 6);
}

Tarjetas tarjetas(const SeccionVisible &visible, bool admin)
{
    Tarjetas t;
    t.grafica = admin && visible(u"VENTAS"_s);
    // Built on t.grafica, so it must be set after it and carries its two conditions, administrator
    // and sales section.
    t.ingresoPorRama = t.grafica && visible(u"SERVICIOS"_s) && visible(u"PRODUCTOS"_s);
    t.ultimasVentas = visible(u"HISTORIAL_VENTAS"_s);
    t.inventario = visible(u"INVENTARIO"_s);
    t.cxp = admin && visible(u"CUENTAS_POR_PAGAR"_s);
    t.cxc = visible(u"CUENTAS_POR_COBRAR"_s);
    return t;
}

// ---- Figure strip ------------------------------------------------------------------------

std::optional<double> cambioVsAyer(const Json &kpis, const Json &serie, const QDateTime &ahora)
{
    const QString ayer = isoDia(ahora.addSecs(-86400).date());
    Dinero totalAyer;
    // Points are matched by the whole text of `fecha`, and several points with yesterday's date
    // add up.
    for (const Json &p : serie)
        if (json::str(p, "fecha") == ayer)
            totalAyer += Dinero::de(p, "total");
    const Dinero hoy = Dinero::de(kpis, "ventas_hoy");
    // Also keeps the division below away from zero; without a point for yesterday the total stays
    // 0 and there is no change to show. With 120 today and 100 yesterday the result is (120 - 100)
    // / 100 * 100 = 20.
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
    return conteo(agendadas) + u" agendadas para hoy"_s;
}

// The order of the appends is the order of the strip. Either of two sections is enough for the
// sales pair and for purchases, so someone who sees just the history still gets the figures.
QList<Cifra> cifras(const Json &kpis, const Json &serie, const Json *servicios, const SeccionVisible &visible,
                    const QDateTime &ahora)
{
    QList<Cifra> lista;
    if (visible(u"VENTAS"_s) || visible(u"HISTORIAL_VENTAS"_s)) {
        Cifra hoy{u"ventas_hoy"_s, u"Ventas hoy"_s, Dinero::de(kpis, "ventas_hoy")};
        hoy.cambio = cambioVsAyer(kpis, serie, ahora);
        // "vs ayer" appears only beside a computed percentage; without one the caption names the
        // day's figure instead.
        hoy.caption = hoy.cambio ? u"vs ayer"_s : u"Corte del día"_s;
        lista.append(hoy);

        Cifra mes{u"ventas_mes"_s, u"Ventas del mes"_s, Dinero::de(kpis, "ventas_mes")};
        mes.caption = conteo(json::num(kpis, "ventas_count_mes")) + u" transacciones"_s;
        mes.sparkline = sparklineHastaHoy(serie, ahora.date());
        lista.append(mes);
    }
    if (visible(u"COMPRAS"_s) || visible(u"HISTORIAL_COMPRAS"_s)) {
        Cifra compras{u"compras_mes"_s, u"Compras del mes"_s, Dinero::de(kpis, "compras_mes")};
        compras.caption = u"Acumulado del mes"_s;
        lista.append(compras);
    }
    if (servicios && servicios->is_object() && visible(u"ORDENES_SERVICIO"_s)) {
        // The amount is left empty and `numero` is set, which is what marks this figure as a count
        // and not money.
        Cifra ordenes{u"ordenes"_s, u"Órdenes abiertas"_s, {}, json::num(*servicios, "ordenes_abiertas")};
        ordenes.caption = textoAgendadas(json::num(*servicios, "agendadas_hoy"));
        lista.append(ordenes);
    }
    // A balance of zero or below reads "Al día"; only a positive one is "Pendiente".
    const auto pendiente = [&](const char *clave, const QString &label, std::string_view key) {
        Cifra c{QString::fromLatin1(clave), label, Dinero::de(kpis, key)};
        c.caption = c.monto.esPositivo() ? u"Pendiente"_s : u"Al día"_s;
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
    // Both divisions round up. For n = 7, (7 + 4) / 5 = 2 rows and (7 + 1) / 2 = 4 per row, so 4
    // and 3; for n = 11, 3 rows of at most 4. The early return keeps `filas` from being 0 as a
    // divisor.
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
    // No zone conversion happens here: the hour shown is the one iso8601::parse gives. In the
    // pattern "MM" is the month and "mm" the minutes.
    return dt->toString(u"dd/MM HH:mm"_s);
}

QString fechaVencimiento(const Json &fecha)
{
    const auto dt = fechaDe(fecha);
    if (!dt)
        return u"-"_s;
    const QDate d = dt->date();
    return dosDigitos(d.day()) + u'/' + dosDigitos(d.month()) + u'/' + QString::number(d.year());
}

// Negative once the date has passed: on the 15th, a payment due the 12th gives -3 and one due the
// 15th gives 0 at any hour. etiquetaUrgencia and colorUrgencia take this value.
std::optional<qint64> diasParaVencer(const Json &fecha, const QDateTime &ahora)
{
    const auto dt = fechaDe(fecha);
    if (!dt)
        return std::nullopt;
    // Counted in calendar days on the local clock: a payment due tomorrow reads "Mañana" all of
    // today, not "Hoy" until the last 24 hours begin, which is what a plain difference of
    // moments cut to whole days would say.
    return ahora.toLocalTime().date().daysTo(dt->date());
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
    // Day 7 is still a warning and day 8 is the first calm one; today, at 0, is a warning too,
    // since only negative values are overdue.
    if (*dias > 7)
        return calmo;
    return Tono::Warning;
}

QString entero(const Json &obj, std::string_view key)
{
    // llround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return moneda::formatoConteo(std::llround(json::num(obj, key)));
}

CifraInventario cifraExistencias(const Json &resumen)
{
    const qint64 negativos = json::integer(resumen, "en_negativo");
    // One product in the negative hides the out-of-stock count: with 2 negative and 5 out of stock
    // the card shows "EN NEGATIVO" 2.
    if (negativos >= 1)
        return {u"EN NEGATIVO"_s, moneda::formatoConteo(negativos), Tono::Danger};
    const qint64 agotados = json::integer(resumen, "agotados");
    return {u"AGOTADOS"_s, moneda::formatoConteo(agotados), agotados >= 1 ? Tono::Warning : Tono::Text};
}

Ramas ramas(const Json &ingresoPorRama)
{
    Ramas r;
    r.producto = Dinero::de(ingresoPorRama, "producto");
    r.servicio = Dinero::de(ingresoPorRama, "servicio");
    const Dinero suma = r.producto + r.servicio;
    // Without income both shares stay 0 instead of dividing by zero. Products 300 and services 100
    // give 0.75 and 0.25.
    if (suma > 0) {
        r.shareProducto = r.producto / suma;
        r.shareServicio = r.servicio / suma;
    }
    return r;
}

QString textoShare(double share)
{
    // Each share is rounded by itself, so a pair need not add up to 100: 0.125 and 0.875 read 13%
    // and 88%.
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
    // The floor keeps the divisor of yDe above zero when the series is empty or has no sales.
    double m = 0.01;
    for (const Json &p : serie)
        m = std::max(m, totalDe(p));
    return m;
}

// Points are spread evenly from margin to margin. At width 360 the plot is 360 - 52 - 8 = 300
// wide, so four points stand at 52, 152, 252 and 352. A single point has no step to divide by and
// goes in the middle, at 202.
qreal xDe(int i, int n, qreal ancho)
{
    const qreal pw = ancho - kIzq - kDer;
    if (n > 1)
        return kIzq + i * pw / (n - 1);
    return kIzq + pw / 2;
}

// y grows downwards, so the value is subtracted from the plot's bottom. At height 160 the plot is
// 112 high: the maximum lands at 20, half of it at 76 and zero at 132.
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
    // The scale comes from the whole series, points after today included.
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
    // An empty or non-list series gives -1, which area and conPunto accept as "nothing to draw".
    return n - 1;
}

QString fmtY(double v)
{
    // Money as the rest of the panel writes it ("$ " and es_CO decimals), shortened to thousands
    // and millions.
    const QString signo = u"$ "_s;
    // Limits are tested from the largest down. 2500 is written with one decimal of a thousand,
    // 150000 with none.
    if (v >= 1000000)
        return signo + moneda::formatoNumero(v / 1000000, 1, 1) + u'M';
    if (v >= 100000)
        return signo + moneda::formatoNumero(v / 1000, 0, 0) + u'k';
    if (v >= 1000)
        return signo + moneda::formatoNumero(v / 1000, 1, 1) + u'k';
    return moneda::formatoMoneda(Dinero::deReal(v).value_or(Dinero()));
}

QPainterPath area(const QList<QPointF> &puntos, int t, qreal base)
{
    QPainterPath path;
    if (puntos.isEmpty() || t < 0 || t >= puntos.size())
        return path;
    // Neighbours beyond either end repeat the end point, so the first and last segments need no
    // special case. The upper limit is t, not the end of the list, so later points do not bend the
    // curve.
    const auto p = [&](int i) { return puntos[std::clamp(i, 0, t)]; };
    path.moveTo(p(0).x(), base);
    path.lineTo(p(0));
    for (int j = 0; j < t; ++j) {
        // Catmull-Rom tangents written as Bézier control points: half the distance between
        // neighbours, divided by three, gives the 6. With x at 0, 30 and 60, the first segment's
        // controls fall at 0 + 30 / 6 = 5 and 30 - 60 / 6 = 20.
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
    // The inverse of xDe, rounded to the nearest point: at width 360 with 4 points, px 190 gives
    // 138 * 3 / 300 = 1.38, index 1. A plot without width yields 0 rather than a division by zero.
    const int i = n > 1 && pw > 0 ? int(std::lround(rel * (n - 1) / pw)) : 0;
    // Needed for the 2-unit tolerance: with 200 points over 300, rel 302 rounds to 200, one past
    // the last index.
    return std::clamp(i, 0, n - 1);
}

qreal tooltipLeft(qreal hoverX, qreal ancho)
{
    qreal left = hoverX + 12;
    // The 24 undoes the 12 already added and leaves 12 on the other side. At width 360, hoverX 300
    // gives 312, which overflows, so the box moves to 140 and ends at 288.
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
    return conteo(count) + u" venta"_s + (count == 1 ? QString() : u"s"_s);
}

Dinero sumaTotales(const Json &serie)
{
    Dinero s;
    for (const Json &p : serie)
        s += Dinero::de(p, "total");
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

// Nothing for an index outside the series or an unreadable date, so callers may pass any j.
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
    // An empty day never equals 1, so an undated point gets a dot only when it is hovered or is t
    // itself.
    return (hovered && *hovered == j) || j == t || diaDe(serie, j) == 1;
}

EtiquetaDia etiquetaDia(const Json &serie, int j, int t, std::optional<int> hovered)
{
    const auto dia = diaDe(serie, j);
    if (!dia)
        return {};
    const bool marcado = j == t || (hovered && *hovered == j);
    // Multiples of 7 give 7, 14, 21 and 28; day 1 is added by hand.
    if (!marcado && *dia != 1 && *dia % 7 != 0)
        return {};
    EtiquetaDia e{true, QString::number(*dia), marcado};
    // After today the faded colour wins even over the hovered point, which then stands out by its
    // bold text alone.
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
    // The register tile has no section of its own in `seccion`, though its presence depends on
    // one; its label and tone follow the register's state.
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

// A pending month blocks opening only. With a register open, `mesPendiente` is not looked at, so
// it can still be closed.
AccionCaja accionCaja(const std::optional<Json> &caja, const std::optional<Json> &mesPendiente)
{
    if (!caja) {
        if (!mesPendiente)
            return {};
        return {AccionCaja::Tipo::Rechazar,
                u"No puedes abrir caja: falta cerrar "_s + nombreMesPendiente(*mesPendiente) + u" (cierre mensual)."_s};
    }
    return {AccionCaja::Tipo::Cerrar, {}, esperadoEnCaja(*caja)};
}

} // namespace home_panel
