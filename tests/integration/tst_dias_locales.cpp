// Every date the client shows is the local day, at any hour: with the clock at 10:00 and at 21:30
// in Bogotá (when the UTC day is already tomorrow), each date of the demo's documents in the
// reports (every report of the menu with its drill-downs, the cash session's detail, their PDF
// and workbook) and in a sample of the screens reads as the document's own day and time on
// Bogotá's calendar, as the service wrote it.
#include "cash/caja_movimientos_screen.h"
#include "commerce/caja_service.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/secciones.h"
#include "home/home_panel.h"
#include "home/home_panel_screen.h"
#include "kit/linea_recortada.h"
#include "kit/tabla_lista.h"
#include "orders/agenda_servicios_screen.h"
#include "reports/catalogo_reportes.h"
#include "reports/reporte_excel.h"
#include "reports/reporte_pdf.h"
#include "sales/historial_ventas_screen.h"
#include "core/dinero.h"
#include "support/await.h"
#include "support/demo_enlaces.h"
#include "support/demo_tiempo.h"
#include "support/entorno.h"
#include "support/lector_pdf.h"
#include "support/lector_xlsx.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/zona_fija.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The last evening of a year: at 21:30 its UTC day is the first of the next month and year.
const QDate kDia(2026, 12, 31);

// One date as the client shows it, beside the text the service wrote.
struct FechaMostrada {
    QString donde;
    QString mostrada;
    QString escrita;
    QString patron;  // how the view writes a date
};

// The service's text on Bogotá's clock, read apart from the client's reader: a moment with a zone
// is moved to Bogotá's offset, one without is Bogotá's wall time already.
QDateTime enBogota(const QString &escrita)
{
    QDateTime d = QDateTime::fromString(escrita, Qt::ISODateWithMs);
    if (d.isValid() && d.timeSpec() != Qt::LocalTime)
        d = d.toOffsetFromUtc(demo_tiempo::kOffsetBogota);
    return d;
}

bool esDeNoche(const QString &escrita)
{
    return escrita.size() > 10 && enBogota(escrita).time() >= QTime(19, 0);
}

const QString kCorta = u"dd/MM/yyyy"_s;
const QString kConHora = u"dd/MM/yyyy HH:mm"_s;

// The dates of a report: every cell under a date column of its main table and of the breakdown
// under its rows, as the viewer, the PDF and the workbook write them.
void fechasDeReporte(const ReporteData &r, const QString &donde, QList<FechaMostrada> &out)
{
    const auto tabla = [&](const QList<ReporteColumna> &columnas, const QList<Json> &filas, const QString &parte) {
        for (const ReporteColumna &c : columnas) {
            if (c.tipo != u"fecha"_s)
                continue;
            for (const Json &f : filas)
                if (const Json *v = json::find(f, json::toStd(c.clave)); v && v->is_string())
                    out << FechaMostrada{donde + parte, ReporteData::celda(f, c), json::text(*v), kCorta};
        }
    };
    tabla(r.columnas, r.filas, QString());
    if (const auto detalle = r.detallePorFila())
        for (const Json &f : r.filas)
            tabla(detalle->columnas, DetallePorFila::filasDe(f), u" (detalle)"_s);
}

// Every report of the menu, the cash report first.
QList<ReporteDef> todosLosReportes()
{
    QList<ReporteDef> defs{catalogo_reportes::caja()};
    for (const GrupoReportes &g : catalogo_reportes::catalogo())
        defs << g.reportes;
    return defs;
}

// The dd/MM/yyyy dates a text holds, in order.
QStringList fechasEn(const QString &texto)
{
    static const QRegularExpression fecha(u"\\d\\d/\\d\\d/\\d{4}"_s);
    QStringList out;
    for (auto it = fecha.globalMatch(texto); it.hasNext();)
        out << it.next().captured();
    return out;
}

} // namespace

class TestDiasLocales : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    void init();
    void cleanup() { soltarEntorno(); }
    void mismoDia_data();
    void mismoDia();

private:
    using Vista = void (TestDiasLocales::*)(QList<FechaMostrada> &fechas);
    struct Caso {
        const char *nombre;
        qint64 negocio;
        Vista vista;
        bool deNoche;  // at 21:30 the view holds documents of the evening
    };
    static const QList<Caso> &casos();

    void reportes(QList<FechaMostrada> &fechas);
    void exportaciones(QList<FechaMostrada> &fechas);
    void historialVentas(QList<FechaMostrada> &fechas);
    void panelInicio(QList<FechaMostrada> &fechas);
    void movimientosCaja(QList<FechaMostrada> &fechas);
    void agenda(QList<FechaMostrada> &fechas);

    // The section's screen as the shell builds it, signed in to the demo business as its
    // administrator, shown.
    QWidget *abrirSeccion(const QString &seccion);

    std::optional<ZonaFija> _zona;
    qint64 _negocio = 1;
    DemoEnlaces _enlaces;
};

void TestDiasLocales::init()
{
    prepararEntorno({.token = kTokenDemo, .ventana = {1280, 900}});
}

const QList<TestDiasLocales::Caso> &TestDiasLocales::casos()
{
    static const QList<Caso> casos{
        {"reportes de la ferretería", 1, &TestDiasLocales::reportes, true},
        {"reportes del restaurante", 2, &TestDiasLocales::reportes, true},
        {"reportes de servicios", 3, &TestDiasLocales::reportes, true},
        {"PDF y libro de reportes", 1, &TestDiasLocales::exportaciones, true},
        {"historial de ventas", 1, &TestDiasLocales::historialVentas, true},
        {"panel de inicio", 1, &TestDiasLocales::panelInicio, false},
        {"movimientos de caja", 1, &TestDiasLocales::movimientosCaja, true},
        {"agenda", 3, &TestDiasLocales::agenda, false},
    };
    return casos;
}

void TestDiasLocales::mismoDia_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QTime>("hora");
    for (const QTime hora : {QTime(10, 0), QTime(21, 30)})
        for (int i = 0; i < casos().size(); ++i)
            QTest::addRow("%s a las %s", casos()[i].nombre, qPrintable(hora.toString(u"HH:mm"_s))) << i << hora;
}

void TestDiasLocales::mismoDia()
{
    QFETCH(int, caso);
    QFETCH(QTime, hora);
    const Caso &c = casos()[caso];
    Clock::setNowForTesting(demo_tiempo::enBogota(kDia, hora));
    _negocio = c.negocio;
    instalarDemo(_enlaces, _negocio);
    if (QTest::currentTestFailed())
        return;

    QList<FechaMostrada> fechas;
    (this->*c.vista)(fechas);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!fechas.isEmpty());
    int deLaNoche = 0;
    for (const FechaMostrada &f : fechas) {
        const QDateTime bogota = enBogota(f.escrita);
        QVERIFY2(bogota.isValid(), qPrintable(f.donde + u": "_s + f.escrita));
        QVERIFY2(f.mostrada == bogota.toString(f.patron),
                 qPrintable(u"%1: %2 written as %3, shown as %4"_s.arg(f.donde, f.escrita, bogota.toString(f.patron), f.mostrada)));
        deLaNoche += esDeNoche(f.escrita) ? 1 : 0;
    }
    if (c.deNoche && hora.hour() >= 19)
        QVERIFY2(deLaNoche > 0, "no document of an evening: the view shows nothing the UTC day would move");
}

void TestDiasLocales::reportes(QList<FechaMostrada> &fechas)
{
    const PeriodoReporte mes{Clock::today().addDays(-30), Clock::today()};
    const QList<ReporteDef> defs = todosLosReportes();
    for (const ReporteDef &def : defs) {
        QList<std::optional<QString>> agrupaciones{std::nullopt};
        if (def.agrupaciones) {
            agrupaciones.clear();
            for (const auto &[clave, etiqueta] : *def.agrupaciones)
                agrupaciones << clave;
        }
        for (const std::optional<QString> &agrupar : agrupaciones) {
            const QString nombre = def.titulo + (agrupar ? u" por "_s + *agrupar : QString());
            const auto r = awaitTask(def.cargar(_negocio, mes, std::nullopt, agrupar, std::nullopt));
            if (!r)
                continue;  // a report of another kind of business
            fechasDeReporte(*r, nombre, fechas);
            // The drill-down of each row: a day's or a method's sales, a supplier's purchases, a
            // cash session's movements.
            for (const Json &fila : r->filas) {
                std::optional<ReporteData> detalle;
                if (def.drill == TipoDrill::caja) {
                    if (const auto id = json::intId(fila, "id_caja_sesion")) {
                        const auto d = awaitTask(CajaService::detalle(*id));
                        QVERIFY2(d, qPrintable(nombre));
                        detalle = d.valor();
                    }
                } else if (const auto pedido = catalogo_reportes::pedidoDetalle(def.drill, agrupar.value_or(QString()), fila)) {
                    detalle = def.drill == TipoDrill::ventas
                                  ? awaitTask(ReporteService::ventasDetalle(_negocio, pedido->clave, pedido->valor, mes, std::nullopt))
                                  : awaitTask(ReporteService::comprasDetalle(_negocio, pedido->clave, pedido->valor, mes, std::nullopt));
                    QVERIFY2(detalle, qPrintable(nombre));
                }
                if (detalle)
                    fechasDeReporte(*detalle, nombre + u" → "_s + detalle->titulo, fechas);
            }
        }
    }
}

// The reports with dates as the PDF and the workbook write them: the dates of their pages and
// cells, in order, against those of the rows (the page's own period and print date left aside).
void TestDiasLocales::exportaciones(QList<FechaMostrada> &fechas)
{
    const PeriodoReporte mes{Clock::today().addDays(-30), Clock::today()};
    const QList<ReporteDef> defs = todosLosReportes();
    // The cash report, and all operations of the sales, the withholdings and the support documents.
    const QList<std::pair<QString, QString>> reportes{{u"Movimientos de caja"_s, QString()},
                                                      {u"Ventas"_s, u"general"_s},
                                                      {u"Retenciones"_s, u"general"_s},
                                                      {u"Documentos soporte"_s, u"general"_s}};
    for (const auto &[titulo, agrupar] : reportes) {
        const auto def = *std::find_if(defs.begin(), defs.end(), [&t = titulo](const ReporteDef &d) { return d.titulo == t; });
        const auto r = awaitTask(def.cargar(_negocio, mes, std::nullopt,
                                            agrupar.isEmpty() ? std::nullopt : std::optional(agrupar), std::nullopt));
        QVERIFY2(r, qPrintable(def.titulo));
        QList<FechaMostrada> filas;
        fechasDeReporte(*r, def.titulo, filas);
        QVERIFY2(!filas.isEmpty(), qPrintable(def.titulo));

        QStringList libro;
        const auto xlsx = LectorXlsx::leer(ReporteExcel::construir(*r));
        QVERIFY(xlsx);
        for (const QString &hoja : xlsx->hojas())
            for (const auto &fila : xlsx->filas(hoja))
                for (const CeldaXlsx &celda : fila)
                    if (fechasEn(celda.valor) == QStringList{celda.valor})
                        libro << celda.valor;
        QCOMPARE(libro.size(), filas.size());

        // The PDF's dates between its period, first, and its print date, last.
        QStringList pdf = fechasEn(lector_pdf::textoSeguido(ReportePdf::construir(*r, {}, u"Ferretería"_s)));
        const QStringList periodo = fechasEn(r->periodoTexto().value_or(QString()));
        QCOMPARE(pdf.mid(0, periodo.size()), periodo);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdf.last(), Clock::today().toString(kCorta));
        pdf = pdf.mid(periodo.size(), pdf.size() - periodo.size() - 1);
        // A report wider than the page is printed as one table after another, each led by its
        // first column: the dates of a leading date column come once per table, in the same order.
        QVERIFY(!filas.isEmpty() && pdf.size() % filas.size() == 0);
        for (qsizetype i = filas.size(); i < pdf.size(); ++i)
            QCOMPARE(pdf[i], pdf[i % filas.size()]);
        pdf.resize(filas.size());

        for (qsizetype i = 0; i < filas.size(); ++i) {
            fechas << FechaMostrada{def.titulo + u" (libro)"_s, libro[i], filas[i].escrita, kCorta};
            fechas << FechaMostrada{def.titulo + u" (PDF)"_s, pdf[i], filas[i].escrita, kCorta};
        }
    }
}

QWidget *TestDiasLocales::abrirSeccion(const QString &seccion)
{
    state->read<AuthNotifier>().setState(sesionPrueba({.negocio = _negocio, .rol = "Administrador", .admin = true,
                                                       .secciones = {json::toStd(seccion), "HISTORIAL_VENTAS"}}));
    const ContextoSeccion contexto{*state, nullptr, {}};
    QWidget *screen = Secciones::crear(seccion, contexto);
    if (!screen)
        return nullptr;
    screen->setParent(window.get());
    screen->setGeometry(0, 0, 1280, 900);
    window->show();
    return screen;
}

void TestDiasLocales::historialVentas(QList<FechaMostrada> &fechas)
{
    auto *screen = qobject_cast<HistorialVentasScreen *>(abrirSeccion(seccion::kHistorialVentas));
    if (!screen)
        QFAIL("the section has no screen");
    QTRY_VERIFY_WITH_TIMEOUT(!screen->cargando() && screen->tabla()->filas() > 0, 10000);
    for (int i = 0; i < screen->tabla()->filas(); ++i)
        fechas << FechaMostrada{u"venta %1"_s.arg(screen->registros()[i].numero), screen->tabla()->celda(i, 1).texto,
                                json::str(screen->registros()[i].registro(), "fecha"), kConHora};
    // Today's figures, where the answer leaves them out, count the page's sales of the local today.
    qint64 deHoy = 0;
    for (const FilaVenta &v : screen->registros())
        deHoy += enBogota(json::str(v.registro(), "fecha")).date() == kDia ? 1 : 0;
    QCOMPARE(HistorialVentasScreen::figurasHoy(ResumenHoy{}, screen->registros(), Clock::today()).ventas, deHoy);
}

void TestDiasLocales::panelInicio(QList<FechaMostrada> &fechas)
{
    auto *panel = qobject_cast<HomePanelScreen *>(abrirSeccion(seccion::kInicio));
    if (!panel)
        QFAIL("the section has no screen");
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isLoading(), 10000);
    QVERIFY(panel->data());
    QStringList mostradas;
    QWidget *tarjeta = panel->findChild<QWidget *>(u"ultimasVentas"_s);
    QVERIFY(tarjeta);
    static const QRegularExpression diaYHora(u"^\\d\\d/\\d\\d \\d\\d:\\d\\d$"_s);
    for (LineaRecortada *l : tarjeta->findChildren<LineaRecortada *>())
        if (diaYHora.match(l->texto()).hasMatch())
            mostradas << l->texto();
    const Json ventas = panel->data()->value("ultimas_ventas", Json::array());
    QCOMPARE(qsizetype(ventas.size()), mostradas.size());
    for (size_t i = 0; i < ventas.size(); ++i)
        fechas << FechaMostrada{json::str(ventas[i], "codigo_comercial"), mostradas[qsizetype(i)], json::str(ventas[i], "fecha"),
                                u"dd/MM HH:mm"_s};
    // The heading names the local today.
    QCOMPARE(HomePanelScreen::subtitulo(), home_panel::subtitulo(kDia));
}

// The register opened now, with an exit written a minute later.
void TestDiasLocales::movimientosCaja(QList<FechaMostrada> &fechas)
{
    const auto abierta = awaitTask(CajaService::abrir(_negocio, std::nullopt, QString(), Dinero(200000)));
    QVERIFY2(abierta, qPrintable(abierta.mensaje()));
    Clock::advanceForTesting(60);
    const auto id = json::intId(abierta.valor().value("caja", Json::object()), "id_caja_sesion");
    QVERIFY(id);
    QVERIFY(awaitTask(CajaService::registrarMovimiento(*id, u"gasto"_s, u"Domicilio"_s, u"salida"_s, Dinero(8000))));
    auto *screen = qobject_cast<CajaMovimientosScreen *>(abrirSeccion(seccion::kMovimientosCaja));
    if (!screen)
        QFAIL("the section has no screen");
    QTRY_COMPARE_WITH_TIMEOUT(screen->vista(), CajaMovimientosScreen::Vista::Tabla, 10000);
    const QList<Json> &filas = screen->detalle()->filas;
    for (int i = 0; i < screen->tabla()->filas(); ++i)
        fechas << FechaMostrada{json::str(filas[i], "concepto"), screen->tabla()->celda(i, 0).texto,
                                json::str(filas[i], "fecha"), kConHora};
}

// Today's agenda: the orders programmed for the local today, each at its local time.
void TestDiasLocales::agenda(QList<FechaMostrada> &fechas)
{
    auto *screen = qobject_cast<AgendaServiciosScreen *>(abrirSeccion(seccion::kAgendaServicios));
    if (!screen)
        QFAIL("the section has no screen");
    QTRY_VERIFY_WITH_TIMEOUT(!screen->cargando(), 10000);
    QCOMPARE(screen->ventanaActual().primerDia(), kDia);
    QStringList esperadas;
    for (const Json &o : screen->items())
        if (json::str(o, "estado") != u"anulada"_s && enBogota(json::str(o, "fecha_programada")).date() == kDia)
            esperadas << json::str(o, "codigo_comercial");
    QStringList mostradas;
    for (const GrupoAgenda &g : screen->grupos())
        for (const Json &o : g.ordenes) {
            mostradas << json::str(o, "codigo_comercial");
            fechas << FechaMostrada{json::str(o, "codigo_comercial"), agenda::momentoProgramado(o)->toString(kConHora),
                                    json::str(o, "fecha_programada"), kConHora};
        }
    esperadas.sort();
    mostradas.sort();
    QCOMPARE(mostradas, esperadas);
}

ORVANE_TEST(TestDiasLocales)
#include "tst_dias_locales.moc"
