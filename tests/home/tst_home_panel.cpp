// What the home panel derives from a dashboard answer, with the clock set: the date line, the
// figure strip (change against yesterday, sparkline cut at today, captions, arrangement), the
// due-date labels and colours of the cards, the chart's geometry, axis labels and hover
// mapping, and the shortcut row.
#include "core/clock.h"
#include "home/home_panel.h"
#include "support/montos.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace home_panel;

// Hand-made JSON goes straight into the home_panel functions and their results are compared; there
// is no server and no widget. The moment counted as now comes from Clock or from an argument, so
// that "today" and "yesterday" are fixed in each case. Most tests pair a _data function, which
// lists the rows, with a body that runs once per row. The types declared here are the ones that
// travel as data columns. The time zone set at the start holds for the whole run, and the clock is
// put back after every row.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(home_panel::Tono)
Q_DECLARE_METATYPE(home_panel::grafica::EtiquetaDia)
Q_DECLARE_METATYPE(home_panel::Reparto)
Q_DECLARE_METATYPE(home_panel::Tarjetas)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Text without an offset is read as local time, so the result depends on the zone set in
// initTestCase.
QDateTime local(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate);
}

// The points of March 2026, day by day, with totals 1000 × day and count = day.
Json serieMarzo(int hastaDia = 31)
{
    // Day d sits at index d - 1, which is why the 10th is index 9 in the chart cases. Beyond 31
    // QDate would be invalid and its text empty.
    Json serie = Json::array();
    for (int d = 1; d <= hastaDia; ++d)
        serie.push_back(Json{{"fecha", QDate(2026, 3, d).toString(Qt::ISODate).toStdString()},
                             {"total", 1000 * d},
                             {"count", d}});
    return serie;
}

// The list is captured by value, so the predicate can outlive the temporary it was made from.
SeccionVisible soloEstas(const QStringList &secciones)
{
    return [secciones](const QString &s) { return secciones.contains(s); };
}

QStringList labels(const QList<Cifra> &cifras)
{
    QStringList l;
    for (const Cifra &c : cifras)
        l << c.label;
    return l;
}

} // namespace

// Needs no EntornoPrueba: nothing here makes a request.
class TestHomePanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void lineaDeFecha_data();
    void lineaDeFecha();
    void serieDiariaElegida();
    void figurasLegibles_data();
    void figurasLegibles();
    void cambioContraAyer_data();
    void cambioContraAyer();
    void sparklineCortadaHoy_data();
    void sparklineCortadaHoy();
    void tarjetasPorPermiso_data();
    void tarjetasPorPermiso();
    void cifrasPorSeccion_data();
    void cifrasPorSeccion();
    void captionsDeCifras();
    void repartoPorCantidad_data();
    void repartoPorCantidad();
    void vencimientos_data();
    void vencimientos();
    void fechasDeVenta();
    void tarjetas();
    void etiquetasEjeY_data();
    void etiquetasEjeY();
    void geometriaYHoy();
    void hoverAIndice_data();
    void hoverAIndice();
    void tooltip();
    void etiquetasDeDiaYPuntos_data();
    void etiquetasDeDiaYPuntos();
    void areaHastaHoy();
    void atajosVisibles();
    void accionDeCaja();
};

void TestHomePanel::initTestCase()
{
    // Bogotá (UTC−5, no daylight saving) makes local and UTC differ in every case.
    qputenv("TZ", "America/Bogota");
    // Makes the C library read TZ again; without it, conversions could stay in the machine's own
    // zone. Qt Test runs this function once, before the rows are built, so the dates made in the
    // _data functions use Bogotá as well.
    tzset();
}

void TestHomePanel::cleanup()
{
    // Runs after each row, so a fixed time can't leak into a test that sets none.
    Clock::resetForTesting();
}

void TestHomePanel::lineaDeFecha_data()
{
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<QString>("texto");
    QTest::newRow("martes") << QDate(2026, 12, 15) << u"martes 15 de diciembre de 2026"_s;
    // The day is written without a leading zero.
    QTest::newRow("dia_sin_cero") << QDate(2026, 1, 1) << u"jueves 1 de enero de 2026"_s;
    QTest::newRow("miercoles") << QDate(2026, 3, 4) << u"miércoles 4 de marzo de 2026"_s;
    QTest::newRow("sabado") << QDate(2026, 2, 28) << u"sábado 28 de febrero de 2026"_s;
    QTest::newRow("domingo") << QDate(2025, 8, 17) << u"domingo 17 de agosto de 2025"_s;
}

void TestHomePanel::lineaDeFecha()
{
    QFETCH(QDate, fecha);
    QFETCH(QString, texto);
    // At 23:59 in Bogotá it is already 04:59 of the next day in UTC, so a date taken in UTC would
    // give the wrong weekday and day.
    Clock::setNowForTesting(QDateTime(fecha, QTime(23, 59)));
    QCOMPARE(subtitulo(Clock::today()), texto);
}

// The month's series wins when both are present. The week's is used if the month's is missing or
// null, and with neither the result is an empty list, not null.
void TestHomePanel::serieDiariaElegida()
{
    const Json mes = Json::array({Json{{"fecha", "2026-03-01"}, {"total", 1}}});
    const Json semana = Json::array({Json{{"fecha", "2026-02-25"}, {"total", 2}}});
    QCOMPARE(serieDiaria(Json{{"ventas_mes_dias", mes}, {"ventas_7dias", semana}}), mes);
    QCOMPARE(serieDiaria(Json{{"ventas_7dias", semana}}), semana);
    QCOMPARE(serieDiaria(Json{{"ventas_mes_dias", nullptr}, {"ventas_7dias", semana}}), semana);
    QCOMPARE(serieDiaria(Json{{"kpis", Json::object()}}), Json::array());
}

// The rows separate a figure that is absent, which is fine and has a default, from one that is
// present but isn't a usable number, which makes the whole answer unreadable.
void TestHomePanel::figurasLegibles_data()
{
    QTest::addColumn<Json>("data");
    QTest::addColumn<bool>("legible");

    const Json minima{{"kpis", Json::object()}, {"ultimas_ventas", Json::array()}, {"cxp_proximas", Json::array()}};
    // Adds or replaces one part on a copy, so each row differs from the accepted minimum by just
    // that part.
    const auto con = [&](const char *parte, const Json &valor) {
        Json d = minima;
        d[parte] = valor;
        return d;
    };
    // A series of one point; the values are taken as Json so that a row can put text where a
    // number belongs.
    const auto punto = [](const Json &total, const Json &count) {
        return Json::array({Json{{"fecha", "2026-03-09"}, {"total", total}, {"count", count}}});
    };
    QTest::newRow("minima") << minima << true;
    QTest::newRow("enteros_y_reales")
        << con("kpis", Json{{"ventas_hoy", 1200000}, {"ventas_mes", 5500000.5}, {"ventas_count_mes", 55}}) << true;
    QTest::newRow("nulos_y_ausentes") << con("kpis", Json{{"ventas_hoy", nullptr}}) << true;
    QTest::newRow("kpi_texto") << con("kpis", Json{{"ventas_hoy", "abc"}}) << false;
    // Text that looks like a number is refused too: nothing is parsed out of strings.
    QTest::newRow("kpi_texto_numerico") << con("kpis", Json{{"compras_mes", "1500"}}) << false;
    QTest::newRow("kpi_booleano") << con("kpis", Json{{"cxp_pendiente", true}}) << false;
    QTest::newRow("serie_total_texto") << con("ventas_mes_dias", punto("x", 1)) << false;
    // 1e19 is past the largest signed 64-bit integer, about 9.22e18, so it can't be held as a
    // count.
    QTest::newRow("serie_count_fuera_de_rango") << con("ventas_mes_dias", punto(10, 1e19)) << false;
    QTest::newRow("serie_sin_total") << con("ventas_mes_dias", Json::array({Json{{"fecha", "2026-03-09"}}})) << true;
    // The week's series is broken but the month's is good. As serieDiaria picks the month's, the
    // broken one is never shown and must not spoil the answer.
    Json semanaMala = con("ventas_mes_dias", punto(10, 1));
    semanaMala["ventas_7dias"] = punto("x", 1);
    QTest::newRow("serie_no_usada") << semanaMala << true;
    // The same broken series is refused once it is the one the panel would use.
    QTest::newRow("semana_usada") << con("ventas_7dias", punto("x", 1)) << false;
    QTest::newRow("venta_total_texto") << con("ultimas_ventas", Json::array({Json{{"total", "5000"}}})) << false;
    QTest::newRow("productos_fuera_de_rango") << con("resumen_inventario", Json{{"productos", 1e300}}) << false;
    QTest::newRow("en_negativo_texto") << con("resumen_inventario", Json{{"en_negativo", "3"}}) << false;
    // Units may be fractional, unlike a value that doesn't fit an integer at all.
    QTest::newRow("unidades_fraccion") << con("resumen_inventario", Json{{"unidades", 45210.5}}) << true;
    QTest::newRow("cxp_saldo_texto") << con("cxp_proximas", Json::array({Json{{"saldo_pendiente", "x"}}})) << false;
    QTest::newRow("cxc_saldo_lista") << con("cxc_proximas", Json::array({Json{{"saldo_pendiente", Json::array()}}}))
                                     << false;
    QTest::newRow("rama_texto") << con("ingreso_por_rama", Json{{"producto", "300000"}}) << false;
    QTest::newRow("ordenes_texto") << con("servicios", Json{{"ordenes_abiertas", "2"}}) << false;
}

void TestHomePanel::figurasLegibles()
{
    QFETCH(Json, data);
    QFETCH(bool, legible);
    // The qualified name is needed: inside the class, the test method of the same name hides the
    // function.
    QCOMPARE(home_panel::figurasLegibles(data), legible);
}

// The change is the difference as a percentage of yesterday's total: 120000 against 100000 is
// 20000 / 100000, so 20. An empty optional means there is no change to show.
void TestHomePanel::cambioContraAyer_data()
{
    QTest::addColumn<QDateTime>("ahora");
    QTest::addColumn<Json>("kpis");
    QTest::addColumn<Json>("serie");
    QTest::addColumn<std::optional<double>>("cambio");

    const QDateTime mediodia = local(u"2026-03-10T12:00:00"_s);
    const Json ayer100k = Json::array({Json{{"fecha", "2026-03-09"}, {"total", 100000}}});
    QTest::newRow("sube_20") << mediodia << Json{{"ventas_hoy", 120000}} << ayer100k << std::optional<double>(20.0);
    QTest::newRow("baja_25") << mediodia << Json{{"ventas_hoy", 75000.0}} << ayer100k << std::optional<double>(-25.0);
    // A day without sales yet gives no change, rather than a fall of 100 %.
    QTest::newRow("hoy_cero") << mediodia << Json{{"ventas_hoy", 0}} << ayer100k << std::optional<double>();
    QTest::newRow("hoy_falta") << mediodia << Json::object() << ayer100k << std::optional<double>();
    // The days on either side of yesterday don't stand in for it.
    QTest::newRow("sin_punto_ayer")
        << mediodia << Json{{"ventas_hoy", 5000}}
        << Json::array({Json{{"fecha", "2026-03-08"}, {"total", 100}}, Json{{"fecha", "2026-03-10"}, {"total", 5000}}})
        << std::optional<double>();
    // A total of zero yesterday can't be divided by, so there is no percentage.
    QTest::newRow("ayer_en_cero") << mediodia << Json{{"ventas_hoy", 5000}}
                                  << Json::array({Json{{"fecha", "2026-03-09"}, {"total", 0}}})
                                  << std::optional<double>();
    // Two points of yesterday add up; a point without a total counts 0.
    QTest::newRow("ayer_sumado")
        << mediodia << Json{{"ventas_hoy", 30000}}
        << Json::array({Json{{"fecha", "2026-03-09"}, {"total", 10000}}, Json{{"fecha", "2026-03-09"}, {"total", 5000}},
                        Json{{"fecha", "2026-03-09"}}})
        << std::optional<double>(100.0);
    // Just after midnight "yesterday" is the day that just ended; the date text must match exactly.
    QTest::newRow("tras_medianoche")
        << local(u"2026-03-01T00:10:00"_s) << Json{{"ventas_hoy", 50}}
        << Json::array({Json{{"fecha", "2026-02-28"}, {"total", 100}}, Json{{"fecha", "2026-03-01T00:00:00"}, {"total", 1}}})
        << std::optional<double>(-50.0);
}

void TestHomePanel::cambioContraAyer()
{
    QFETCH(QDateTime, ahora);
    QFETCH(Json, kpis);
    QFETCH(Json, serie);
    QFETCH(std::optional<double>, cambio);
    // Only today and yesterday matter here, and both are derived from this moment through the
    // argument to cifras.
    Clock::setNowForTesting(ahora);

    // With VENTAS visible the first figure is today's sales; the label check below confirms that
    // the right one was picked.
    const auto cifra = cifras(kpis, serie, nullptr, soloEstas({u"VENTAS"_s}), Clock::now()).first();
    QCOMPARE(cifra.label, u"Ventas hoy"_s);
    // Whether there is a value is compared first, so the dereference below happens only when both
    // have one.
    QCOMPARE(cifra.cambio.has_value(), cambio.has_value());
    if (cambio)
        QVERIFY(qFuzzyCompare(*cifra.cambio, *cambio));
    // The caption goes with the change: "vs ayer" would mean nothing without a percentage beside
    // it.
    QCOMPARE(cifra.caption, cambio ? u"vs ayer"_s : u"Corte del día"_s);
}

void TestHomePanel::sparklineCortadaHoy_data()
{
    QTest::addColumn<QDate>("hoy");
    QTest::addColumn<Json>("serie");
    QTest::addColumn<QList<double>>("valores");

    // The series runs to the 31st but the line stops at today, with today included: ten values out
    // of 31. Later days would otherwise draw as real sales.
    QTest::newRow("mes_hasta_el_10") << QDate(2026, 3, 10) << serieMarzo()
                                     << QList<double>{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    // On the 1st only one point is left after the cut, and a single point gives no line, so the
    // list is empty.
    QTest::newRow("un_solo_punto") << QDate(2026, 3, 1) << serieMarzo() << QList<double>{};
    QTest::newRow("serie_vacia") << QDate(2026, 3, 10) << Json::array() << QList<double>{};
    // Missing dates read as empty text, which sorts before any day; missing totals count 0.
    QTest::newRow("sin_fecha_ni_total")
        << QDate(2026, 3, 2) << Json::array({Json{{"total", 7}}, Json{{"fecha", "2026-03-02"}}, Json{{"fecha", "2026-03-03"}, {"total", 9}}})
        << QList<double>{7, 0};
}

void TestHomePanel::sparklineCortadaHoy()
{
    QFETCH(QDate, hoy);
    QFETCH(Json, serie);
    QFETCH(QList<double>, valores);
    Clock::setNowForTesting(QDateTime(hoy, QTime(18, 0)));
    // HISTORIAL_VENTAS alone is enough to bring up both sales figures, and the month's is the
    // second, hence index 1.
    const auto lista = cifras(Json::object(), serie, nullptr, soloEstas({u"HISTORIAL_VENTAS"_s}), Clock::now());
    QCOMPARE(lista.at(1).label, u"Ventas del mes"_s);
    QCOMPARE(lista.at(1).sparkline, valores);
}

// Each card needs its section, and some need an administrator as well. The flags follow the order
// of the struct's members: the chart is first, income per branch second and payables fifth.
void TestHomePanel::tarjetasPorPermiso_data()
{
    QTest::addColumn<QStringList>("secciones");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<Tarjetas>("tarjetas");

    const QStringList todas{u"VENTAS"_s, u"HISTORIAL_VENTAS"_s, u"SERVICIOS"_s, u"PRODUCTOS"_s, u"INVENTARIO"_s,
                            u"CUENTAS_POR_PAGAR"_s, u"CUENTAS_POR_COBRAR"_s};
    QTest::newRow("administrador") << todas << true << Tarjetas{true, true, true, true, true, true};
    // Not an administrator, every section visible: no chart, no income per branch, no payables.
    QTest::newRow("cajero") << todas << false << Tarjetas{false, false, true, true, false, true};
    // Removing SERVICIOS turns off only the second flag, so income per branch depends on that
    // section as well as on sales.
    QStringList sinServicios = todas;
    sinServicios.removeAll(u"SERVICIOS"_s);
    QTest::newRow("sin_servicios") << sinServicios << true << Tarjetas{true, false, true, true, true, true};
    // HISTORIAL_VENTAS is still in the list, yet the chart and the income per branch go away:
    // these cards need VENTAS itself, while the sales figures in the strip accept either.
    QStringList sinVentas = todas;
    sinVentas.removeAll(u"VENTAS"_s);
    QTest::newRow("sin_ventas") << sinVentas << true << Tarjetas{false, false, true, true, true, true};
    // Being an administrator shows nothing by itself if no relevant section is visible.
    QTest::newRow("ninguna") << QStringList{u"CLIENTES"_s} << true << Tarjetas{};
}

void TestHomePanel::tarjetasPorPermiso()
{
    QFETCH(QStringList, secciones);
    QFETCH(bool, admin);
    QFETCH(Tarjetas, tarjetas);
    QCOMPARE(home_panel::tarjetas(soloEstas(secciones), admin), tarjetas);
}

// Both the sections and the data decide which figures appear; the order of the expected labels is
// checked too.
void TestHomePanel::cifrasPorSeccion_data()
{
    QTest::addColumn<QStringList>("secciones");
    QTest::addColumn<bool>("conServicios");
    QTest::addColumn<QStringList>("esperadas");

    const QStringList todas{u"VENTAS"_s, u"COMPRAS"_s, u"ORDENES_SERVICIO"_s, u"CUENTAS_POR_PAGAR"_s,
                            u"CUENTAS_POR_COBRAR"_s};
    QTest::newRow("todas") << todas << true
                           << QStringList{u"Ventas hoy"_s, u"Ventas del mes"_s, u"Compras del mes"_s,
                                          u"Órdenes abiertas"_s, u"Por pagar"_s, u"Por cobrar"_s};
    // Without the services object there is no orders figure, even with its section visible.
    QTest::newRow("sin_objeto_servicios") << todas << false
                                          << QStringList{u"Ventas hoy"_s, u"Ventas del mes"_s, u"Compras del mes"_s,
                                                         u"Por pagar"_s, u"Por cobrar"_s};
    // The history sections bring up the same sales and purchases figures as the working ones. The
    // orders figure stays out because its section is missing, although the object is given.
    QTest::newRow("solo_historiales") << QStringList{u"HISTORIAL_VENTAS"_s, u"HISTORIAL_COMPRAS"_s} << true
                                      << QStringList{u"Ventas hoy"_s, u"Ventas del mes"_s, u"Compras del mes"_s};
    // The reverse of the row without the object: the data is there but the section isn't.
    QTest::newRow("servicios_sin_seccion") << QStringList{u"CUENTAS_POR_COBRAR"_s} << true
                                           << QStringList{u"Por cobrar"_s};
    QTest::newRow("ninguna") << QStringList{u"CLIENTES"_s} << true << QStringList{};
}

void TestHomePanel::cifrasPorSeccion()
{
    QFETCH(QStringList, secciones);
    QFETCH(bool, conServicios);
    QFETCH(QStringList, esperadas);
    const Json servicios{{"ordenes_abiertas", 4}};
    // A null pointer stands for an answer without "servicios", which is different from an empty
    // object: captionsDeCifras passes an empty one and still gets the figure.
    const auto lista = cifras(Json::object(), Json::array(), conServicios ? &servicios : nullptr,
                              soloEstas(secciones), local(u"2026-03-10T12:00:00"_s));
    QCOMPARE(labels(lista), esperadas);
}

void TestHomePanel::captionsDeCifras()
{
    const auto visible = [](const QString &) { return true; };
    const QDateTime ahora = local(u"2026-03-10T12:00:00"_s);
    // Finds the figure by its key, not its position. If none matches, the text returned equals no
    // expected caption, so the failure says what went wrong instead of reading past the list.
    const auto caption = [&](const Json &kpis, const Json &servicios, const QString &clave) {
        for (const Cifra &c : cifras(kpis, Json::array(), &servicios, visible, ahora))
            if (c.clave == clave)
                return c.caption;
        return u"(sin cifra)"_s;
    };
    // No singular for transactions.
    QCOMPARE(caption(Json{{"ventas_count_mes", 1}}, Json::object(), u"ventas_mes"_s), u"1 transacciones"_s);
    // A count that arrives as a real is written without decimals.
    QCOMPARE(caption(Json{{"ventas_count_mes", 42.0}}, Json::object(), u"ventas_mes"_s), u"42 transacciones"_s);
    QCOMPARE(caption(Json::object(), Json::object(), u"ventas_mes"_s), u"0 transacciones"_s);
    QCOMPARE(caption(Json::object(), Json::object(), u"compras_mes"_s), u"Acumulado del mes"_s);
    QCOMPARE(caption(Json::object(), Json{{"agendadas_hoy", 0}}, u"ordenes"_s), u"Nada agendado para hoy"_s);
    // A missing count reads as 0 and gives the same caption as an explicit 0.
    QCOMPARE(caption(Json::object(), Json::object(), u"ordenes"_s), u"Nada agendado para hoy"_s);
    // Unlike transactions, scheduled orders do have a singular.
    QCOMPARE(caption(Json::object(), Json{{"agendadas_hoy", 1}}, u"ordenes"_s), u"1 agendada para hoy"_s);
    QCOMPARE(caption(Json::object(), Json{{"agendadas_hoy", 2}}, u"ordenes"_s), u"2 agendadas para hoy"_s);
    QCOMPARE(caption(Json{{"cxp_pendiente", 1}}, Json::object(), u"cxp"_s), u"Pendiente"_s);
    QCOMPARE(caption(Json{{"cxp_pendiente", 0}}, Json::object(), u"cxp"_s), u"Al día"_s);
    // A balance below zero is also "Al día": only an amount above zero is pending.
    QCOMPARE(caption(Json{{"cxc_pendiente", -5}}, Json::object(), u"cxc"_s), u"Al día"_s);

    const Json servicios{{"ordenes_abiertas", 7}};
    const auto lista = cifras(Json::object(), Json::array(), &servicios, visible, ahora);
    // Every section is visible, so the orders come after today's sales, the month's sales and the
    // purchases, at index 3.
    const Cifra ordenes = lista.at(3);
    QCOMPARE(ordenes.clave, u"ordenes"_s);
    QCOMPARE(ordenes.numero, std::optional(7.0));
}

// Rows first, then columns. The expected values fit at most five to a row, with the columns evened
// out: 6 takes 2 rows of 3 rather than 5 and 1, and 11 takes 3 rows, so 4 columns.
void TestHomePanel::repartoPorCantidad_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<Reparto>("reparto");
    // Nothing to place gives the default value, with no division by zero rows.
    QTest::newRow("ninguna") << 0 << Reparto{};
    QTest::newRow("una") << 1 << Reparto{1, 1};
    QTest::newRow("cinco") << 5 << Reparto{1, 5};
    QTest::newRow("seis") << 6 << Reparto{2, 3};
    QTest::newRow("siete") << 7 << Reparto{2, 4};
    QTest::newRow("nueve") << 9 << Reparto{2, 5};
    QTest::newRow("once") << 11 << Reparto{3, 4};
}

void TestHomePanel::repartoPorCantidad()
{
    QFETCH(int, n);
    QFETCH(Reparto, reparto);
    QCOMPARE(home_panel::reparto(n), reparto);
}

// The two tone columns differ only when a due date is far off: each list then uses its own calm
// tone, Text2 for payables and Info for receivables.
void TestHomePanel::vencimientos_data()
{
    QTest::addColumn<Json>("fecha");
    QTest::addColumn<std::optional<qint64>>("dias");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<Tono>("tonoCxp");
    QTest::addColumn<Tono>("tonoCxc");

    using D = std::optional<qint64>;
    // Now: 10 March 2026, 15:00 in Bogotá.
    QTest::newRow("tres_dias") << Json("2026-03-13T15:00:00") << D(3) << u"13/03/2026"_s << u"En 3 días"_s
                               << Tono::Warning << Tono::Warning;
    // Past the week of warning, so each list falls back to the tone passed in.
    QTest::newRow("diez_dias") << Json("2026-03-20T16:00:00") << D(10) << u"20/03/2026"_s << u"En 10 días"_s
                               << Tono::Text2 << Tono::Info;
    // Days are calendar days: the hour of the due date and of now don't move the count.
    QTest::newRow("fecha_sola_7") << Json("2026-03-17") << D(7) << u"17/03/2026"_s << u"En 7 días"_s
                                  << Tono::Warning << Tono::Warning;
    // Seven days still warns and eight doesn't: this row and the one before it hold the boundary.
    QTest::newRow("fecha_sola_8") << Json("2026-03-18") << D(8) << u"18/03/2026"_s << u"En 8 días"_s
                                  << Tono::Text2 << Tono::Info;
    QTest::newRow("manana") << Json("2026-03-11T15:00:00") << D(1) << u"11/03/2026"_s << u"Mañana"_s
                            << Tono::Warning << Tono::Warning;
    QTest::newRow("manana_fecha_sola") << Json("2026-03-11") << D(1) << u"11/03/2026"_s << u"Mañana"_s
                                       << Tono::Warning << Tono::Warning;
    // Only 23 hours 59 minutes away, yet one calendar day; dividing elapsed hours by 24 would give
    // 0.
    QTest::newRow("manana_antes_de_la_hora") << Json("2026-03-11T14:59:00") << D(1) << u"11/03/2026"_s
                                             << u"Mañana"_s << Tono::Warning << Tono::Warning;
    // A date alone means midnight, already 15 hours gone by now, but the debt isn't overdue until
    // the day has ended.
    QTest::newRow("hoy_ya_pasada_la_hora") << Json("2026-03-10") << D(0) << u"10/03/2026"_s << u"Hoy"_s
                                           << Tono::Warning << Tono::Warning;
    // Overdue uses the same danger tone in both lists and ignores the tone passed in.
    QTest::newRow("vencio_hace_dias") << Json("2026-03-09T10:00:00") << D(-1) << u"09/03/2026"_s << u"Vencida"_s
                                      << Tono::Danger << Tono::Danger;
    // A UTC instant: 20:00Z is 15:00 in Bogotá, and 02:00Z of the 14th is 21:00 of the 13th
    // there: the date written is the local day the days are counted to.
    QTest::newRow("utc") << Json("2026-03-13T20:00:00Z") << D(3) << u"13/03/2026"_s << u"En 3 días"_s
                         << Tono::Warning << Tono::Warning;
    QTest::newRow("utc_de_noche") << Json("2026-03-14T02:00:00Z") << D(3) << u"13/03/2026"_s
                                  << u"En 3 días"_s << Tono::Warning << Tono::Warning;
    // Without a readable date the count is an empty optional, not 0, which would read as "Hoy".
    // The label is empty and the tone is Text3 whatever fallback is given.
    QTest::newRow("falta") << Json() << D() << u"-"_s << QString() << Tono::Text3 << Tono::Text3;
    QTest::newRow("ilegible") << Json("pronto") << D() << u"-"_s << QString() << Tono::Text3 << Tono::Text3;
    // Digits that look like a date are still refused, because the value is not text.
    QTest::newRow("no_texto") << Json(20260313) << D() << u"-"_s << QString() << Tono::Text3 << Tono::Text3;
}

void TestHomePanel::vencimientos()
{
    QFETCH(Json, fecha);
    QFETCH(std::optional<qint64>, dias);
    QFETCH(QString, texto);
    QFETCH(QString, etiqueta);
    QFETCH(Tono, tonoCxp);
    QFETCH(Tono, tonoCxc);
    // The moment all the day counts in the rows are worked out from.
    Clock::setNowForTesting(local(u"2026-03-10T15:00:00"_s));

    // The count feeds both the label and the tone, so the two can't disagree about the day.
    const auto d = diasParaVencer(fecha, Clock::now());
    QCOMPARE(d, dias);
    QCOMPARE(fechaVencimiento(fecha), texto);
    QCOMPARE(etiquetaUrgencia(d), etiqueta);
    // The second argument is the tone for dates that are not urgent; these two calls play the part
    // of the payables and the receivables lists.
    QCOMPARE(colorUrgencia(d, Tono::Text2), tonoCxp);
    QCOMPARE(colorUrgencia(d, Tono::Info), tonoCxc);
}

void TestHomePanel::fechasDeVenta()
{
    QCOMPARE(fechaVenta(Json("2026-03-05T14:07:00")), u"05/03 14:07"_s);
    // Seconds and fractions are read without trouble and left out of the text.
    QCOMPARE(fechaVenta(Json("2026-03-05T14:07:09.123456")), u"05/03 14:07"_s);
    // A zoned moment is shown in local time: 03:30Z is the evening before in Bogotá.
    QCOMPARE(fechaVenta(Json("2026-03-05T03:30:00Z")), u"04/03 22:30"_s);
    // 09:30 at UTC−3 is 12:30Z, which is 07:30 in Bogotá.
    QCOMPARE(fechaVenta(Json("2026-03-05T09:30:00-03:00")), u"05/03 07:30"_s);
    QCOMPARE(fechaVenta(Json()), u"-"_s);
    QCOMPARE(fechaVenta(Json("ayer")), u"-"_s);
}

void TestHomePanel::tarjetas()
{
    // Cash and transfer have tones of their own, and the upper-case spelling is recognised. The
    // other names tried, and an empty one, take the accent.
    QCOMPARE(colorMetodoPago(u"Efectivo"_s), Tono::Success);
    QCOMPARE(colorMetodoPago(u"TRANSFERENCIA"_s), Tono::Info);
    QCOMPARE(colorMetodoPago(u"Datáfono"_s), Tono::Accent);
    QCOMPARE(colorMetodoPago(u"Mixto"_s), Tono::Accent);
    QCOMPARE(colorMetodoPago(QString()), Tono::Accent);

    // Rounded to the nearest whole, with a point between thousands: 1234.5 gives 1.235. The stock
    // figures below cut the fraction instead.
    QCOMPARE(entero(Json{{"productos", 1234.5}}, "productos"), u"1.235"_s);
    QCOMPARE(entero(Json{{"productos", 12}}, "productos"), u"12"_s);
    QCOMPARE(entero(Json::object(), "productos"), u"0"_s);

    QCOMPARE(cifraExistencias(Json::object()), (CifraInventario{u"AGOTADOS"_s, u"0"_s, Tono::Text}));
    // 2.9 shows as 2: here the fraction is cut, not rounded.
    QCOMPARE(cifraExistencias(Json{{"agotados", 2.9}}), (CifraInventario{u"AGOTADOS"_s, u"2"_s, Tono::Warning}));
    // Negative stock is the more serious state and takes the place of the sold-out count when both
    // are present.
    QCOMPARE(cifraExistencias(Json{{"en_negativo", 3}, {"agotados", 5}}),
             (CifraInventario{u"EN NEGATIVO"_s, u"3"_s, Tono::Danger}));
    // 0.7 is cut to 0 before it is tested, so it doesn't count as negative stock and the sold-out
    // figure is shown.
    QCOMPARE(cifraExistencias(Json{{"en_negativo", 0.7}, {"agotados", 0}}),
             (CifraInventario{u"AGOTADOS"_s, u"0"_s, Tono::Text}));

    // 300000 of 400000 is 0.75. The shares are fractions, and textoShare turns them into whole
    // percentages.
    const Ramas r = ramas(Json{{"producto", 300000}, {"servicio", 100000.0}});
    QCOMPARE(textoShare(r.shareProducto), u"75% del mes"_s);
    QCOMPARE(textoShare(r.shareServicio), u"25% del mes"_s);
    // With no income at all both shares are 0, although the total can't be divided by.
    const Ramas cero = ramas(Json::object());
    QCOMPARE(textoShare(cero.shareProducto), u"0% del mes"_s);
    QCOMPARE(textoShare(cero.shareServicio), u"0% del mes"_s);
    // 66.67 rounds up to 67.
    QCOMPARE(textoShare(2.0 / 3.0), u"67% del mes"_s);
}

// Below a thousand the amount is whole; from there on it is shortened, with one decimal after a
// comma.
void TestHomePanel::etiquetasEjeY_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << 0.0 << u"$ 0"_s;
    QTest::newRow("pesos") << 999.0 << u"$ 999"_s;
    QTest::newRow("miles_decimal") << 2500.0 << u"$ 2,5k"_s;
    QTest::newRow("mil") << 1000.0 << u"$ 1,0k"_s;
    // From 100k the decimal is dropped, which keeps the label narrow enough to stay short beside
    // the axis.
    QTest::newRow("cien_mil") << 100000.0 << u"$ 100k"_s;
    QTest::newRow("ciento_cincuenta_mil") << 150000.0 << u"$ 150k"_s;
    QTest::newRow("millon") << 1000000.0 << u"$ 1,0M"_s;
    QTest::newRow("millones") << 3400000.0 << u"$ 3,4M"_s;
    // The first grid line above zero in an all-zero chart: a third of the 0.01 that maxV returns.
    // It has to read as zero, not as a fraction of a peso.
    QTest::newRow("tercio_de_minimo") << 0.01 / 3 << u"$ 0"_s;
}

void TestHomePanel::etiquetasEjeY()
{
    QFETCH(double, v);
    QFETCH(QString, texto);
    QCOMPARE(grafica::fmtY(v), texto);
}

void TestHomePanel::geometriaYHoy()
{
    using namespace grafica;
    // Width 400, height 160: plot from x 52 to 392 (340 wide), from y 20 to the baseline 132.
    const QList<QPointF> tres = puntos(Json::array({Json{{"total", 0}}, Json{{"total", 50}}, Json{{"total", 100}}}), 400, 160);
    // The middle point is halfway along, 52 + 170 = 222, and 50 of 100 is half the height of 112:
    // 132 - 56 = 76. Heights grow downwards, so the largest total has the smallest y.
    QCOMPARE(tres, (QList<QPointF>{{52, 132}, {222, 76}, {392, 20}}));
    // A lone point is centred, since there is no spacing to divide by, and being its own maximum
    // it sits at the top.
    QCOMPARE(puntos(Json::array({Json{{"total", 10}}}), 400, 160), (QList<QPointF>{{222, 20}}));
    // All totals zero: maxV is 0.01, every point lies on the baseline and the grid labels read $ 0.
    const Json ceros = Json::array({Json{{"total", 0}}, Json{{"total", 0}}});
    // The floor of 0.01 keeps the divisor above zero when nothing was sold.
    QCOMPARE(maxV(ceros), 0.01);
    QCOMPARE(puntos(ceros, 400, 160), (QList<QPointF>{{52, 132}, {392, 132}}));
    for (int k = 0; k <= 3; ++k)
        QCOMPARE(fmtY(k * maxV(ceros) / 3), u"$ 0"_s);
    QCOMPARE(maxV(Json::array()), 0.01);

    QCOMPARE(indiceHoy(serieMarzo(), QDate(2026, 3, 10)), 9);
    // Today lies past the end of the series, so the last index is used and the whole month is
    // drawn as past.
    QCOMPARE(indiceHoy(serieMarzo(), QDate(2026, 4, 2)), 30);
    QCOMPARE(indiceHoy(Json::array({Json{{"fecha", "2026-01-01"}, {"total", 1}}}), QDate(2026, 3, 10)), 0);
    // The two points belong to the same day and the first wins, although only its text carries an
    // hour.
    QCOMPARE(indiceHoy(Json::array({Json{{"fecha", "2026-03-10T08:00:00"}}, Json{{"fecha", "2026-03-10"}}}),
                       QDate(2026, 3, 10)), 0);

    QCOMPARE(sumaTotales(serieMarzo(3)), 6000);
    // 2.7 + 0 + 3 is 5.7 and the expected result is 5: fractions are cut, not rounded up, and a
    // point without a count adds nothing.
    QCOMPARE(sumaVentas(Json::array({Json{{"count", 2.7}}, Json::object(), Json{{"count", 3}}})), qint64(5));
    QCOMPARE(sumaVentas(Json::array()), qint64(0));
}

// The pointer goes to the nearest point: its distance from x 52, divided by the spacing, is
// rounded. Two units of slack are allowed at each end of the plot; beyond that nothing is hovered.
void TestHomePanel::hoverAIndice_data()
{
    QTest::addColumn<qreal>("px");
    QTest::addColumn<qreal>("ancho");
    QTest::addColumn<int>("n");
    QTest::addColumn<std::optional<int>>("indice");
    using I = std::optional<int>;
    // Width 400: the plot spans 340 points, 31 points stand 340/30 apart.
    QTest::newRow("inicio") << 52.0 << 400.0 << 31 << I(0);
    QTest::newRow("uno_a_la_izquierda") << 51.0 << 400.0 << 31 << I(0);
    QTest::newRow("dos_a_la_izquierda") << 50.0 << 400.0 << 31 << I(0);
    QTest::newRow("tres_a_la_izquierda") << 49.0 << 400.0 << 31 << I();
    // 9.4 spacings from the start is nearer to the tenth point, index 9; the next row, at 9.6,
    // goes on to index 10.
    QTest::newRow("redondeo_abajo") << 52.0 + 9.4 * 340 / 30 << 400.0 << 31 << I(9);
    QTest::newRow("redondeo_arriba") << 52.0 + 9.6 * 340 / 30 << 400.0 << 31 << I(10);
    QTest::newRow("final") << 392.0 << 400.0 << 31 << I(30);
    QTest::newRow("dos_tras_el_final") << 394.0 << 400.0 << 31 << I(30);
    QTest::newRow("tres_tras_el_final") << 395.0 << 400.0 << 31 << I();
    // With one point any position inside the plot gives index 0; there is no spacing to divide by.
    QTest::newRow("un_punto") << 300.0 << 400.0 << 1 << I(0);
    // Inside the plot, but with no points there is no index to return.
    QTest::newRow("sin_puntos") << 200.0 << 400.0 << 0 << I();
}

void TestHomePanel::hoverAIndice()
{
    QFETCH(qreal, px);
    QFETCH(qreal, ancho);
    QFETCH(int, n);
    QFETCH(std::optional<int>, indice);
    QCOMPARE(grafica::indiceHover(px, ancho, n), indice);
}

void TestHomePanel::tooltip()
{
    using namespace grafica;
    // The box starts 12 to the right of the pointer.
    QCOMPARE(tooltipLeft(100, 400), 112.0);
    QCOMPARE(tooltipLeft(240, 400), 252.0);        // 252 + 148 = 400 still fits
    // 253 + 148 would be 401, one too many. The 160 is the gap of 12 plus the box's width of 148,
    // so the gap is the same on both sides.
    QCOMPARE(tooltipLeft(241, 400), 241.0 - 160);  // flips to the pointer's left
    QCOMPARE(tooltipLeft(390, 400), 230.0);
    // 62 + 148 is 210 and doesn't fit in 200, and flipping gives 50 - 160 = -110, which is brought
    // up to 0.
    QCOMPARE(tooltipLeft(50, 200), 0.0);           // flipped past the left edge: clamped
    // The flip gives 399 - 160 = 239, still too far right; the last position that fits is 300 -
    // 148 = 152.
    QCOMPARE(tooltipLeft(399, 300), 152.0);        // never beyond the right edge
    QCOMPARE(tooltipLeft(40, 100), 0.0);           // narrower than the box

    QCOMPARE(fechaTooltip(Json{{"fecha", "2026-03-05"}}), u"05/03/2026"_s);
    // An unreadable date and a missing one both show "?", so the box never repeats raw text from
    // the answer.
    QCOMPARE(fechaTooltip(Json{{"fecha", "5 de marzo"}}), u"?"_s);
    QCOMPARE(fechaTooltip(Json::object()), u"?"_s);
    QCOMPARE(ventasTooltip(Json{{"count", 1}}), u"1 venta"_s);
    QCOMPARE(ventasTooltip(Json{{"count", 3}}), u"3 ventas"_s);
    // No sales gives empty text rather than "0 ventas", the same as a missing count.
    QCOMPARE(ventasTooltip(Json{{"count", 0}}), QString());
    QCOMPARE(ventasTooltip(Json::object()), QString());
}

// The label's fields are whether it is shown, its text, bold and colour. The labelled days in the
// rows are the 1st, some multiples of 7, today and the hovered one. Being after today is what
// fades a colour.
void TestHomePanel::etiquetasDeDiaYPuntos_data()
{
    using E = grafica::EtiquetaDia;
    using C = E::Color;
    using I = std::optional<int>;
    QTest::addColumn<int>("dia");
    QTest::addColumn<I>("hovered");
    QTest::addColumn<E>("etiqueta");
    QTest::addColumn<bool>("punto");
    // A March series through the 31st, today the 10th (index 9).
    QTest::newRow("primero") << 1 << I() << E{true, u"1"_s, false, C::Dia} << true;
    // Labelled but without a dot: the two are decided separately.
    QTest::newRow("siete") << 7 << I() << E{true, u"7"_s, false, C::Dia} << false;
    // An ordinary day: the default value means no label at all, and there is no dot either.
    QTest::newRow("cinco") << 5 << I() << E{} << false;
    QTest::newRow("hoy") << 10 << I() << E{true, u"10"_s, true, C::Acento} << true;
    QTest::newRow("catorce_tenue") << 14 << I() << E{true, u"14"_s, false, C::DiaTenue} << false;
    QTest::newRow("veintiocho_tenue") << 28 << I() << E{true, u"28"_s, false, C::DiaTenue} << false;
    QTest::newRow("treinta") << 30 << I() << E{} << false;
    // The hovered value is an index, so 4 is the 5th. Hovering brings out both the label and the
    // dot of a day that otherwise has neither.
    QTest::newRow("cinco_hover") << 5 << I(4) << E{true, u"5"_s, true, C::Acento} << true;
    // A hovered point after today: bold but faded, and no dot.
    QTest::newRow("veinte_hover") << 20 << I(19) << E{true, u"20"_s, true, C::DiaTenue} << false;
}

void TestHomePanel::etiquetasDeDiaYPuntos()
{
    QFETCH(int, dia);
    QFETCH(std::optional<int>, hovered);
    QFETCH(grafica::EtiquetaDia, etiqueta);
    QFETCH(bool, punto);
    const Json serie = serieMarzo();
    // Gives 9, so day 10 is the row treated as today.
    const int t = grafica::indiceHoy(serie, QDate(2026, 3, 10));
    // The rows speak of days of the month, and dia - 1 turns them into indexes of the series.
    QCOMPARE(grafica::etiquetaDia(serie, dia - 1, t, hovered), etiqueta);
    QCOMPARE(grafica::conPunto(serie, dia - 1, t, hovered), punto);
}

// The filled area closes down to the baseline at today's point, so the days to come stay unfilled.
void TestHomePanel::areaHastaHoy()
{
    using namespace grafica;
    const Json serie = serieMarzo();
    const auto pts = puntos(serie, 400, 160);
    const int t = indiceHoy(serie, QDate(2026, 3, 10));
    const QPainterPath path = area(pts, t, 132);
    const QRectF box = path.boundingRect();
    QCOMPARE(box.left(), 52.0);
    // Ends exactly under today's point, not at the edge of the plot.
    QCOMPARE(box.right(), pts[t].x());
    QCOMPARE(box.bottom(), 132.0);
    // Probed one unit above the baseline, where any filled stretch must be, whatever the sales.
    // Index 5 is before today's index 9 and inside; index 12 is after it and outside.
    QVERIFY(path.contains(QPointF(pts[5].x(), 131)));
    QVERIFY(!path.contains(QPointF(pts[12].x(), 131)));
    // Without a point for today the area covers the whole series.
    QCOMPARE(area(pts, int(pts.size()) - 1, 132).boundingRect().right(), 392.0);
    // With no points, index 0 is already out of range, so the function must return before reading
    // it.
    QVERIFY(area({}, 0, 132).isEmpty());
}

void TestHomePanel::atajosVisibles()
{
    const auto labelsDe = [](const QList<Atajo> &lista) {
        QStringList l;
        for (const Atajo &a : lista)
            l << a.label;
        return l;
    };
    const auto todas = [](const QString &) { return true; };
    QCOMPARE(labelsDe(atajos(todas, false)),
             (QStringList{u"Abrir caja"_s, u"Nueva venta"_s, u"Nueva cotización"_s, u"Nueva orden"_s, u"Agenda"_s,
                          u"Nueva compra"_s, u"Cuentas por cobrar"_s, u"Cuentas por pagar"_s,
                          u"Ajuste de inventario"_s}));
    // Ties the row to the layout rule: nine shortcuts take two rows of up to five.
    QCOMPARE(reparto(int(atajos(todas, false).size())), (Reparto{2, 5}));
    // The flag says whether a till is open, and the first shortcut changes its label and tone with
    // it. The middle field is empty, unlike a shortcut that leads to a section.
    QCOMPARE(atajos(todas, true).first(), (Atajo{u"Cerrar caja"_s, {}, Tono::Danger}));
    QCOMPARE(atajos(todas, false).first(), (Atajo{u"Abrir caja"_s, {}, Tono::Success}));
    QCOMPARE(atajos(todas, false).last().tono, Tono::Violeta);
    // Visible sections that have no shortcut add nothing, and the till's needs a section of its
    // own, so the row is empty.
    QVERIFY(atajos(soloEstas({u"CLIENTES"_s, u"INICIO"_s}), false).isEmpty());
    // The order is the row's own, not that of the sections given: the agenda is named first and
    // still comes second. The till's shortcut is absent although the flag is set, as its section
    // isn't visible.
    QCOMPARE(labelsDe(atajos(soloEstas({u"AGENDA_SERVICIOS"_s, u"VENTAS"_s}), true)),
             (QStringList{u"Nueva venta"_s, u"Agenda"_s}));
}

// Two optional inputs decide what the till button does: the open session, then the month still to
// be closed. The session is looked at first.
void TestHomePanel::accionDeCaja()
{
    using T = AccionCaja::Tipo;
    const Json mes{{"anio", 2026}, {"mes", 11}, {"nombre_mes", "noviembre"}};
    // No session and no month pending: the till can be opened.
    QCOMPARE(accionCaja(std::nullopt, std::nullopt).tipo, T::Abrir);

    // With no session, a pending month blocks the opening, and the message names that month and
    // its year.
    const AccionCaja rechazo = accionCaja(std::nullopt, mes);
    QCOMPARE(rechazo.tipo, T::Rechazar);
    QCOMPARE(rechazo.mensaje, u"No puedes abrir caja: falta cerrar noviembre de 2026 (cierre mensual)."_s);

    // The same pending month doesn't stop a till that is already open from being closed.
    const AccionCaja conSaldo = accionCaja(Json{{"id_caja_sesion", 3}, {"base_inicial", 100000}, {"saldo_esperado_actual", 180500.5}}, mes);
    QCOMPARE(conSaldo.tipo, T::Cerrar);
    // Compared through dineroDe, so the test follows the program's own conversion of 180500.5
    // instead of fixing a rounding here.
    QCOMPARE(conSaldo.saldoEsperado, dineroDe(180500.5));
    // Without a current balance, the amount the session began with is what is expected.
    QCOMPARE(accionCaja(Json{{"base_inicial", 50000}}, std::nullopt).saldoEsperado, 50000);
    // A null balance counts as missing and not as 0, so the opening amount is used again.
    QCOMPARE(accionCaja(Json{{"base_inicial", 50000}, {"saldo_esperado_actual", nullptr}}, std::nullopt).saldoEsperado, 50000);
    // With neither amount the expected balance is 0.
    QCOMPARE(accionCaja(Json::object(), std::nullopt).saldoEsperado, 0);
}

ORVANE_TEST(TestHomePanel)
#include "tst_home_panel.moc"
