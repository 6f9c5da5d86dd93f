// The reports menu against the stand-in: the groups, cards and header of each business mode and
// the administrators' entrance to the accounting accounts; the filter dialog of a single- and a
// multi-site business (what it offers, its validations, the cashier list, cancelling); the
// business label of the reports; the drill-down of each grouping and handler, a row without the
// value it needs sending nothing; and a report or a detail whose answer comes after the user left
// for another section or page, dropped.
#include "commerce/caja_acciones.h"
#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/secciones.h"
#include "kit/app_button.h"
#include "kit/app_date_field.h"
#include "kit/app_modal.h"
#include "kit/form_fields.h"
#include "kit/theme/fonts.h"
#include "reports/filtros_reporte.h"
#include "reports/reporte_viewer_screen.h"
#include "reports/reportes_screen.h"
#include "reports/tabla_reporte.h"
#include "shell/dashboard_screen.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"
#include "support/wait.h"
#include "support/zona_fija.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <optional>

using namespace Qt::StringLiterals;
using app_date_field::AppDateField;

namespace {

// A report of one row, with the columns the viewer needs to show it.
Json reporteDeUnaFila(const Json &fila, const char *titulo = "Reporte")
{
    Json columnas = Json::array();
    for (auto it = fila.begin(); it != fila.end(); ++it)
        columnas.push_back(Json{{"clave", it.key()}, {"etiqueta", it.key()}});
    if (columnas.empty())
        columnas.push_back(Json{{"clave", "x"}, {"etiqueta", "X"}});
    return Json{{"titulo", titulo}, {"columnas", columnas}, {"filas", Json::array({fila})}};
}

// The client's request to `ruta` still under way, or null.
QNetworkReply *peticionEnCurso(const QString &ruta)
{
    for (const auto *m : qApp->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly))
        for (QNetworkReply *r : m->findChildren<QNetworkReply *>())
            if (r->url().path() == ruta)
                return r;
    return nullptr;
}

// Waits for `pred` while the window's thread takes its events in the order they were posted, as
// the program's own loop does (waitUntil also deletes, after each pass, what was left for
// deletion, ahead of what was posted before it).
bool esperarEnOrden(const std::function<bool()> &pred, const char *que,
                    std::source_location donde = std::source_location::current())
{
    QElapsedTimer reloj;
    reloj.start();
    while (!pred()) {
        if (reloj.hasExpired(tiempoDeEspera(5000))) {
            QTest::qFail(que, donde.file_name(), int(donde.line()));
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Runs `antes`, takes in the finished answer of `respuesta` and runs `despues`, all at once as the
// answer finishes: the client resumes whoever awaited it from a call it queues on the reply then,
// and that call is delivered here instead of later from the event loop.
void alTerminar(QNetworkReply *respuesta, std::function<void()> antes, std::function<void()> despues)
{
    QVERIFY2(respuesta, "no request under way");
    QObject::connect(respuesta, &QNetworkReply::finished, respuesta, [respuesta, antes, despues] {
        antes();
        QCoreApplication::sendPostedEvents(respuesta, QEvent::MetaCall);
        despues();
    });
}

// A row tapped in a viewer whose detail is answered only once the user has gone back.
struct DetalleTardio {
    QString tarjeta;     // the card's title
    QString agrupacion;  // the grouping's label in the dialog; empty: the dialog as it opens
    Json fila;           // the row tapped
    QString ruta;        // the detail's path, held
    Json respuesta;      // what it answers
};

struct Drill {
    QString tarjeta;     // the card's title
    QString agrupacion;  // the grouping's label in the dialog
    bool conSede;        // a site chosen in the filter
    Json fila;           // the row tapped
    QString pedido;      // the detail asked for, path and query; empty: nothing is sent
    bool tocable = true;
};

} // namespace

Q_DECLARE_METATYPE(Drill)
Q_DECLARE_METATYPE(DetalleTardio)

class TestReportesScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { _zona.emplace(); }
    void cleanupTestCase() { _zona.reset(); }
    void init();
    void cleanup() { soltarEntorno(); }

    void menuPorModo_data();
    void menuPorModo();
    void cuentasContablesSoloAdministradores();
    void filtrosSegunSedes();
    void validacionesDelPeriodo();
    void cancelarNoEnviaNada();
    void cajeroParaAdministradores();
    void reporteNoDisponible();
    void cifrasEnormesIlegibles_data();
    void cifrasEnormesIlegibles();
    void etiquetaDelNegocio_data();
    void etiquetaDelNegocio();
    void detalleDeVentasYCompras_data();
    void detalleDeVentasYCompras();
    void detalleDeCaja();
    void certificadoDelProveedor();
    void salirAlLlegarLaRespuesta();
    void detalleTrasVolver_data();
    void detalleTrasVolver();
    void respuestaLargaSinCongelar();
    void reporteAnchoSinCongelar();

private:
    void sesion(const char *modo, bool admin = true);
    void sedes(bool multisede);
    ReportesScreen *abrirPantalla();
    void pulsarTarjeta(const QString &titulo);
    FiltrosReporteBody *filtros() { return enDialogoAbierto<FiltrosReporteBody>(window.get(), u"filtrosReporte"_s); }
    AppDropdownField *desplegable(const QString &nombre) { return enDialogoAbierto<AppDropdownField>(window.get(), nombre); }
    AppDateField *fecha(const QString &etiqueta) { return enDialogoAbierto<AppDateField>(window.get(), etiqueta); }
    static void teclearFecha(AppDateField *campo, const std::optional<QDate> &dia);
    ReporteViewerScreen *visorArriba() const { return qobject_cast<ReporteViewerScreen *>(_nav->top()); }
    // Back to the menu, between the two reports a benchmark compares.
    void cerrarVisor()
    {
        _nav->pop();
        waitUntil([this] { return _nav->depth() == 1; }, "the report does not close");
        QTest::qWait(50);
    }
    void tocarFila(ReporteViewerScreen *visor, int fila);
    int pedidosA(const QString &prefijo) const;

    std::optional<ZonaFija> _zona;
    Navigator *_nav = nullptr;
    ReportesScreen *_pantalla = nullptr;
};

void TestReportesScreen::init()
{
    prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
    // Late in the evening: the period must still end on this very day.
    Clock::setNowForTesting(QDateTime(QDate(2024, 3, 20), QTime(23, 59)));
    sesion("comercio");
    _nav = new Navigator(window.get());
    _nav->setGeometry(window->rect());
    static_cast<QWidget *>(_nav)->show();
    _pantalla = nullptr;
}

void TestReportesScreen::sesion(const char *modo, bool admin)
{
    state->read<AuthNotifier>().setState(
        sesionPrueba({.rol = admin ? "Administrador" : "Cajero", .modo = modo, .admin = admin}));
}

void TestReportesScreen::sedes(bool multisede)
{
    server->on("GET", u"/api/sedes/5"_s,
               ScriptedReply::json(200, Json{{"multisede", multisede},
                                             {"sedes", Json::array({Json{{"id_sede", 1}, {"nombre", "Centro"}, {"activo", true}},
                                                                    Json{{"id_sede", 2}, {"nombre", "Norte"}, {"activo", true}},
                                                                    Json{{"id_sede", 3}, {"nombre", "Cerrada"}, {"activo", false}}})}}));
    QCoro::waitFor(state->read<SedeNotifier>().cargar(5));
}

ReportesScreen *TestReportesScreen::abrirPantalla()
{
    _pantalla = new ReportesScreen(*state, _nav);
    _nav->push(_pantalla);
    asentar();
    // What the screen asks for as it opens (the register, the business settings) is not what a
    // test looks at.
    waitUntil([this] {
        return server->count("GET", u"/api/caja/5/actual"_s) > 0 && server->count("GET", u"/api/negocio/5/config"_s) > 0;
    }, "the screen's first loads");
    waitUntilClientIdle();
    server->clearRequests();
    return _pantalla;
}

void TestReportesScreen::pulsarTarjeta(const QString &titulo)
{
    pulsar(hijoVisible<QWidget>(_pantalla, u"reporte_"_s + titulo));
    asentar();
}

void TestReportesScreen::teclearFecha(AppDateField *campo, const std::optional<QDate> &dia)
{
    campo->input()->setFocus();
    campo->input()->selectAll();
    if (dia)
        QTest::keyClicks(campo->input(), dia->toString(u"ddMMyyyy"_s));
    else
        QTest::keyClick(campo->input(), Qt::Key_Backspace);
    QTest::keyClick(campo->input(), Qt::Key_Return);
}

void TestReportesScreen::tocarFila(ReporteViewerScreen *visor, int fila)
{
    asentar();
    TablaReporte *t = visor->tablaPrincipal();
    QTest::mouseClick(t, Qt::LeftButton, {}, t->rectFila(fila).center());
}

int TestReportesScreen::pedidosA(const QString &prefijo) const
{
    int n = 0;
    for (const RecordedRequest &r : server->requests())
        if (r.target().startsWith(prefijo))
            ++n;
    return n;
}

void TestReportesScreen::menuPorModo_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QStringList>("grupos");
    QTest::addColumn<int>("tarjetas");
    QTest::addColumn<bool>("conCompras");
    const QStringList todos{u"CAJA"_s, u"VENTAS"_s, u"COMPRAS E INVENTARIO"_s, u"CARTERA E IMPUESTOS"_s, u"CONTABILIDAD"_s};
    QTest::newRow("comercio") << u"comercio"_s << todos << 14 << true;
    QTest::newRow("restaurante") << u"restaurante"_s << todos << 14 << true;
    QTest::newRow("comercio_servicios") << u"comercio_servicios"_s << todos << 14 << true;
    QTest::newRow("servicios") << u"servicios"_s
                               << QStringList{u"CAJA"_s, u"VENTAS"_s, u"CARTERA E IMPUESTOS"_s, u"CONTABILIDAD"_s} << 9
                               << false;
}

void TestReportesScreen::menuPorModo()
{
    QFETCH(QString, modo);
    QFETCH(QStringList, grupos);
    QFETCH(int, tarjetas);
    QFETCH(bool, conCompras);
    // Built for a hardware store, then the mode changes under it: the menu follows.
    abrirPantalla();
    sesion(modo.toUtf8().constData());
    asentar();

    QStringList vistos;
    int cartas = 0;
    for (QWidget *w : _pantalla->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (w->objectName().startsWith(u"grupo_"_s))
            vistos << w->objectName().mid(6);
        if (w->objectName().startsWith(u"reporte_"_s))
            ++cartas;
    }
    QCOMPARE(vistos, grupos);
    QCOMPARE(cartas, tarjetas);
    QCOMPARE(bool(hijoVisible<QWidget>(_pantalla, u"reporte_Cuentas por pagar"_s)), conCompras);
    QVERIFY(hijoVisible<QWidget>(_pantalla, u"reporte_Movimientos de caja"_s));
    QVERIFY(textosDe(_pantalla).contains(ReportesScreen::subtitulo(conCompras)));
    // Every card's description reads whole, the longest one's too.
    QList<ReporteDef> defs{catalogo_reportes::caja()};
    for (const GrupoReportes &g : catalogo_reportes::delModo(modo))
        defs << g.reportes;
    const auto sinBlancos = [](QString t) { return t.remove(u' '); };  // a line may break after "/"
    for (const ReporteDef &def : defs)
        QCOMPARE(sinBlancos(_pantalla->lineasDeTarjeta(def.titulo).join(QString())), sinBlancos(def.descripcion));
}

void TestReportesScreen::cuentasContablesSoloAdministradores()
{
    sesion("comercio", false);
    abrirPantalla();
    QVERIFY(!boton(_pantalla, u"Cuentas contables"_s));

    // An administrator's session: the entrance appears and opens the mapping.
    sesion("comercio", true);
    server->on("GET", u"/api/contabilidad/5/cuentas"_s, ScriptedReply::json(200, Json{{"cuentas", Json::array()}}));
    pulsar(botonAsentado(_pantalla, u"Cuentas contables"_s));
    QVERIFY(waitUntil([this] { return modalAbierto(window.get()) != nullptr; }, "the accounts dialog"));
    QCOMPARE(server->count("GET", u"/api/contabilidad/5/cuentas"_s), 1);
    QVERIFY(textosDe(modalAbierto(window.get())).contains(u"Cuentas contables (PUC)"_s));
}

void TestReportesScreen::filtrosSegunSedes()
{
    server->on("GET", u"/api/reportes/inventario"_s, ScriptedReply::json(200, reporteDeUnaFila(Json{{"x", 1}})));
    // One site: the inventory reports open at once, and sales are never offered "Por sede".
    sedes(false);
    abrirPantalla();
    pulsarTarjeta(u"Kardex de inventario"_s);
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    QCOMPARE(server->requests().last().target(), u"/api/reportes/inventario?id_negocio=5&tipo=kardex"_s);
    _nav->pop();
    asentar();
    pulsarTarjeta(u"Ventas"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    QVERIFY(!desplegable(u"agrupar"_s)->items().contains(qMakePair(QVariant(u"sede"_s), u"Por sede"_s)));
    QCOMPARE(desplegable(u"agrupar"_s)->items().size(), 7);
    QVERIFY(!desplegable(u"sede"_s));
    pulsar(boton(window.get(), u"Cancelar"_s));
    QVERIFY(waitUntil([this] { return !modalAbierto(window.get()); }, "the dialog closes"));

    // Several sites: a dialog with only the site for the inventory, which then goes along.
    sedes(true);
    pulsarTarjeta(u"Kardex de inventario"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    QVERIFY(textosDe(modalAbierto(window.get())).contains(u"Filtros del reporte"_s));
    QVERIFY(!fecha(u"FECHA INICIO"_s));
    QVERIFY(!desplegable(u"agrupar"_s));
    AppDropdownField *sede = desplegable(u"sede"_s);
    QVERIFY(sede);
    QCOMPARE(sede->shownText(), u"Todas las sedes"_s);
    QCOMPARE(sede->items().size(), 3);  // "Todas las sedes" and the two active sites
    elegir(sede, u"Norte"_s);
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    QCOMPARE(server->requests().last().target(), u"/api/reportes/inventario?id_negocio=5&tipo=kardex&id_sede=2"_s);
    _nav->pop();
    asentar();

    // Sales in a multi-site business: the period, every grouping, the site.
    pulsarTarjeta(u"Ventas"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    QVERIFY(textosDe(modalAbierto(window.get())).contains(u"Seleccionar período"_s));
    QCOMPARE(desplegable(u"agrupar"_s)->items().size(), 8);
    QCOMPARE(desplegable(u"agrupar"_s)->shownText(), u"Por día"_s);
    QCOMPARE(fecha(u"FECHA INICIO"_s)->value(), QDate(2024, 3, 1));
    QCOMPARE(fecha(u"FECHA FIN"_s)->value(), QDate(2024, 3, 20));
    QVERIFY(desplegable(u"sede"_s));
    QVERIFY(!desplegable(u"cajero"_s));
}

void TestReportesScreen::validacionesDelPeriodo()
{
    abrirPantalla();
    server->on("GET", u"/api/reportes/ventas"_s, ScriptedReply::json(200, reporteDeUnaFila(Json{{"x", 1}})));
    pulsarTarjeta(u"Ventas"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));

    struct Paso {
        std::optional<QDate> inicio, fin;
        QString error;
    };
    const QList<Paso> pasos{
        {std::nullopt, QDate(2024, 3, 20), u"Selecciona ambas fechas"_s},
        {QDate(2024, 3, 21), QDate(2024, 3, 20), u"La fecha de inicio no puede ser posterior a la de fin"_s},
        {QDate(2024, 3, 10), std::nullopt, u"Selecciona ambas fechas"_s},
    };
    for (const Paso &p : pasos) {
        teclearFecha(fecha(u"FECHA INICIO"_s), p.inicio);
        teclearFecha(fecha(u"FECHA FIN"_s), p.fin);
        pulsar(boton(window.get(), u"Aplicar"_s));
        QCOMPARE(filtros()->error(), p.error);
        QCOMPARE(textoDe(window.get(), u"errorFiltros"_s), p.error);
        // Changing either date takes the message away.
        teclearFecha(fecha(u"FECHA FIN"_s), QDate(2024, 3, 18));
        QCOMPARE(filtros()->error(), QString());
    }
    waitUntilClientIdle();
    QCOMPARE(pedidosA(u"/api/reportes/"_s), 0);

    // The same day at both ends is a period.
    teclearFecha(fecha(u"FECHA INICIO"_s), QDate(2024, 3, 18));
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    QCOMPARE(server->requests().last().target(),
             u"/api/reportes/ventas?id_negocio=5&agrupar=periodo&desde=2024-03-18&hasta=2024-03-18"_s);
}

void TestReportesScreen::cancelarNoEnviaNada()
{
    abrirPantalla();
    for (const QString &tarjeta : {u"Ventas"_s, u"Libro auxiliar"_s}) {
        pulsarTarjeta(tarjeta);
        QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
        pulsar(boton(window.get(), u"Cancelar"_s));
        QVERIFY(waitUntil([this] { return !modalAbierto(window.get()); }, "the dialog closes"));
        QVERIFY(!_pantalla->cargando());
        QVERIFY(!hijoVisible<QWidget>(_pantalla, u"cubiertaCarga"_s));
    }
    waitUntilClientIdle();
    QCOMPARE(server->requests().size(), 0);
    QCOMPARE(_nav->depth(), 1);
}

void TestReportesScreen::cajeroParaAdministradores()
{
    server->on("GET", u"/api/reportes/caja"_s, ScriptedReply::json(200, reporteDeUnaFila(Json{{"x", 1}})));
    server->on("GET", u"/api/usuarios/5"_s,
               ScriptedReply::json(200, Json{{"usuarios", Json::array({Json{{"id_usuario", 9}, {"nombre_completo", "Ana Ruiz"}},
                                                                       Json{{"id_usuario", 10}, {"username", "lmora"}},
                                                                       Json{{"id_usuario", 11}}})},
                                             {"total", 3}}));
    abrirPantalla();
    pulsarTarjeta(u"Movimientos de caja"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().first().target(), u"/api/usuarios/5?page=1&limit=200&estado=TODOS"_s);
    AppDropdownField *cajero = desplegable(u"cajero"_s);
    QVERIFY(cajero);
    QStringList nombres;
    for (const auto &item : cajero->items())
        nombres << item.second;
    QCOMPARE(nombres, (QStringList{u"Todos los cajeros"_s, u"Ana Ruiz"_s, u"lmora"_s, u"-"_s}));
    QCOMPARE(cajero->shownText(), u"Todos los cajeros"_s);
    elegir(cajero, u"lmora"_s);
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    QCOMPARE(server->requests().last().target(),
             u"/api/reportes/caja?id_negocio=5&desde=2024-03-01&hasta=2024-03-20&id_usuario=10"_s);
    _nav->pop();
    asentar();

    // The list cannot be had: said in the cashier's place, never as a business whose only choice
    // is every cashier; "Reintentar" reads it again and offers them.
    server->on("GET", u"/api/usuarios/5"_s, ScriptedReply::json(500, Json{{"error", "x"}}));
    pulsarTarjeta(u"Movimientos de caja"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    QVERIFY(!desplegable(u"cajero"_s));
    QCOMPARE(textoDe(filtros(), u"tituloError"_s), u"No se pudieron cargar los cajeros"_s);
    QCOMPARE(textoDe(filtros(), u"ayudaError"_s), u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s);
    server->on("GET", u"/api/usuarios/5"_s,
               ScriptedReply::json(200, Json{{"usuarios", Json::array({Json{{"id_usuario", 9}, {"nombre_completo", "Ana Ruiz"}}})},
                                             {"total", 1}}));
    pulsar(hijoVisible<AppButton>(filtros(), u"reintentarCajeros"_s));
    QVERIFY(waitUntil([this] { return desplegable(u"cajero"_s) != nullptr; }, "the cashiers after Reintentar"));
    QCOMPARE(desplegable(u"cajero"_s)->items().size(), 2);
    pulsar(boton(window.get(), u"Cancelar"_s));
    QVERIFY(waitUntil([this] { return !modalAbierto(window.get()); }, "the dialog closes"));

    // Not an administrator: no cashier to choose, no list asked for.
    sesion("comercio", false);
    server->clearRequests();
    pulsarTarjeta(u"Movimientos de caja"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    QVERIFY(!desplegable(u"cajero"_s));
    QCOMPARE(pedidosA(u"/api/usuarios"_s), 0);
}

void TestReportesScreen::reporteNoDisponible()
{
    server->on("GET", u"/api/reportes/cartera"_s, ScriptedReply::json(500, Json{{"error", "x"}}));
    abrirPantalla();
    pulsarTarjeta(u"Cuentas por cobrar"_s);
    QVERIFY(esperarToast(u"No se pudo generar el reporte"_s));
    QCOMPARE(server->requests().last().target(), u"/api/reportes/cartera?id_negocio=5&tipo=cxc"_s);
    QCOMPARE(_nav->depth(), 1);
    QVERIFY(!_pantalla->cargando());
    QVERIFY(!hijoVisible<QWidget>(_pantalla, u"cubiertaCarga"_s));
}

void TestReportesScreen::cifrasEnormesIlegibles_data()
{
    // One figure past ±2^53 anywhere in a report (a cell, the totals, a breakdown, as a number or
    // as a figure column's text) makes the report not available; 2^53 itself is shown.
    QTest::addColumn<Json>("reporte");
    QTest::addColumn<bool>("legible");
    const auto con = [](Json fila, Json totales = Json::object(), Json meta = Json::object()) {
        return Json{{"titulo", "Cartera"},
                    {"columnas", Json::array({Json{{"clave", "cliente"}, {"etiqueta", "Cliente"}},
                                              Json{{"clave", "saldo"}, {"etiqueta", "Saldo"}, {"tipo", "moneda"}},
                                              Json{{"clave", "cantidad"}, {"etiqueta", "Cantidad"}, {"tipo", "numero"}}})},
                    {"filas", Json::array({std::move(fila)})},
                    {"totales", std::move(totales)},
                    {"meta", std::move(meta)}};
    };
    const Json detalle{{"detalle_por_fila", {{"columnas", Json::array({Json{{"clave", "v"}, {"tipo", "moneda"}}})}}}};
    QTest::newRow("celda_numero") << con(Json{{"cliente", "Ana"}, {"cantidad", 8.428381156694721e23}}) << false;
    QTest::newRow("celda_texto") << con(Json{{"cliente", "Ana"}, {"saldo", "842838115669472000000000"}}) << false;
    QTest::newRow("celda_2^53_mas_1") << con(Json{{"cliente", "Ana"}, {"saldo", 9007199254740993LL}}) << false;
    QTest::newRow("celda_texto_2^53_mas_1") << con(Json{{"cliente", "Ana"}, {"saldo", "9007199254740993"}}) << false;
    QTest::newRow("celda_texto_2^53") << con(Json{{"cliente", "Ana"}, {"cantidad", "-9007199254740992"}}) << true;
    QTest::newRow("totales") << con(Json{{"cliente", "Ana"}}, Json{{"saldo", -1e20}}) << false;
    QTest::newRow("desglose_texto")
        << con(Json{{"cliente", "Ana"}, {"detalle", Json::array({Json{{"v", "1000000000000000000000000000000"}}})}}, Json::object(), detalle)
        << false;
    QTest::newRow("id_en_texto") << con(Json{{"cliente", "90071992547409930"}, {"saldo", 9007199254740992LL}}) << true;
}

void TestReportesScreen::cifrasEnormesIlegibles()
{
    QFETCH(Json, reporte);
    QFETCH(bool, legible);
    server->on("GET", u"/api/reportes/cartera"_s, ScriptedReply::json(200, reporte));
    abrirPantalla();
    pulsarTarjeta(u"Cuentas por cobrar"_s);
    if (legible) {
        QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the report"));
        return;
    }
    QVERIFY(esperarToast(u"No se pudo generar el reporte"_s));
    QCOMPARE(_nav->depth(), 1);
}

void TestReportesScreen::etiquetaDelNegocio_data()
{
    QTest::addColumn<bool>("usarDatos");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("nit");
    QTest::addColumn<QString>("etiqueta");
    QTest::newRow("ajuste_apagado") << false << u"Ferretería Sol"_s << u"900123"_s << u"Orvane Vek"_s;
    QTest::newRow("con_nit") << true << u" Ferretería Sol "_s << u"900123-4"_s << u"Ferretería Sol · NIT 900123-4"_s;
    QTest::newRow("sin_nit") << true << u"Ferretería Sol"_s << u"  "_s << u"Ferretería Sol"_s;
    QTest::newRow("nombre_en_blanco") << true << u"   "_s << u"900123"_s << u"Orvane Vek"_s;
}

void TestReportesScreen::etiquetaDelNegocio()
{
    QFETCH(bool, usarDatos);
    QFETCH(QString, nombre);
    QFETCH(QString, nit);
    QFETCH(QString, etiqueta);
    server->on("GET", u"/api/negocio/5/config"_s, ScriptedReply::json(200, Json{{"doc_usar_datos_negocio", usarDatos}}));
    server->on("GET", u"/api/negocio/5"_s,
               ScriptedReply::json(200, Json{{"nombre_negocio", json::toStd(nombre)}, {"nit", json::toStd(nit)}}));
    server->on("GET", u"/api/negocio/5/logo"_s, ScriptedReply::json(200, Json{{"logo", nullptr}}));
    _pantalla = new ReportesScreen(*state, _nav);
    _nav->push(_pantalla);
    // The last step of the way: the settings when they say no, else the logo.
    const QString ultimo = usarDatos ? u"/api/negocio/5/logo"_s : u"/api/negocio/5/config"_s;
    QVERIFY(waitUntil([&] { return server->count("GET", ultimo) > 0; }, "the business identity"));
    waitUntilClientIdle();
    QTRY_COMPARE(_pantalla->etiquetaNegocio(), etiqueta);
    QCOMPARE(server->count("GET", u"/api/negocio/5"_s), usarDatos ? 1 : 0);
}

void TestReportesScreen::detalleDeVentasYCompras_data()
{
    QTest::addColumn<Drill>("c");
    const QString ventas = u"/api/reportes/ventas/detalle?id_negocio=5&desde=2024-03-01&hasta=2024-03-20&"_s;
    const QString compras = u"/api/reportes/compras/detalle?id_negocio=5&desde=2024-03-01&hasta=2024-03-20&"_s;
    const auto fila = [](const char *nombre, Drill d) { QTest::newRow(nombre) << d; };
    fila("item_servicio", {u"Ventas"_s, u"Por ítem"_s, false,
                           Json{{"tipo_item", "servicio"}, {"id_servicio", 7}, {"id_producto", 8}}, ventas + u"id_servicio=7"_s});
    fila("item_producto", {u"Ventas"_s, u"Por ítem"_s, false, Json{{"tipo_item", "producto"}, {"id_producto", 8}},
                           ventas + u"id_producto=8"_s});
    fila("cliente", {u"Ventas"_s, u"Por cliente"_s, false, Json{{"id_cliente", 3}}, ventas + u"id_cliente=3"_s});
    fila("metodo", {u"Ventas"_s, u"Por método de pago"_s, false, Json{{"metodo", "Datáfono"}},
                    ventas + u"metodo=Dat%C3%A1fono"_s});
    fila("vendedor", {u"Ventas"_s, u"Por vendedor"_s, true, Json{{"id_usuario", 9}}, ventas + u"id_usuario=9&id_sede=2"_s});
    fila("sede_sin_segunda_sede", {u"Ventas"_s, u"Por sede"_s, true, Json{{"id_sede", 1}}, ventas + u"id_sede=1"_s});
    fila("dia_con_sede", {u"Ventas"_s, u"Por día"_s, true, Json{{"dia", "2024-03-05"}}, ventas + u"dia=2024-03-05&id_sede=2"_s});
    fila("proveedor", {u"Compras"_s, u"Por proveedor"_s, false, Json{{"id_proveedor", 31}}, compras + u"id_proveedor=31"_s});
    fila("compras_por_dia", {u"Compras"_s, u"Por día"_s, false, Json{{"dia", "2024-03-05"}}, compras + u"dia=2024-03-05"_s});
    // Rows without the value their grouping needs: nothing is sent.
    fila("sin_cliente", {u"Ventas"_s, u"Por cliente"_s, false, Json{{"cliente", "Consumidor final"}}, {}});
    fila("dia_nulo", {u"Compras"_s, u"Por día"_s, false, Json{{"dia", nullptr}}, {}});
    // An id that is not a JSON integer never goes into the query.
    fila("id_en_texto", {u"Ventas"_s, u"Por ítem"_s, false, Json{{"tipo_item", "producto"}, {"id_producto", "8&id_sede=9"}}, {}});
    fila("id_real", {u"Compras"_s, u"Por proveedor"_s, false, Json{{"id_proveedor", 31.5}}, {}});
    // A report over everything, or by branch: rows cannot be tapped.
    fila("general", {u"Ventas"_s, u"General (todas las operaciones)"_s, false, Json{{"dia", "2024-03-05"}}, {}, false});
    fila("rama", {u"Ventas"_s, u"Por rama (producto / servicio)"_s, false, Json{{"dia", "2024-03-05"}}, {}, false});
}

void TestReportesScreen::detalleDeVentasYCompras()
{
    QFETCH(Drill, c);
    sedes(true);
    const QString ruta = c.tarjeta == u"Ventas"_s ? u"/api/reportes/ventas"_s : u"/api/reportes/compras"_s;
    server->on("GET", ruta, ScriptedReply::json(200, reporteDeUnaFila(c.fila)));
    server->on("GET", ruta + u"/detalle"_s, ScriptedReply::json(200, reporteDeUnaFila(Json{{"x", 1}}, "Detalle")));
    abrirPantalla();
    pulsarTarjeta(c.tarjeta);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    elegir(desplegable(u"agrupar"_s), c.agrupacion);
    if (c.conSede)
        elegir(desplegable(u"sede"_s), u"Norte"_s);
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    ReporteViewerScreen *visor = visorArriba();
    QCOMPARE(visor->tablaPrincipal()->tocable(0), c.tocable);

    server->clearRequests();
    tocarFila(visor, 0);
    if (c.pedido.isEmpty()) {
        waitUntilClientIdle();
        QCOMPARE(server->requests().size(), 0);
        QCOMPARE(_nav->depth(), 2);
        return;
    }
    // One level deeper: the detail in a second viewer whose rows lead nowhere.
    QVERIFY(waitUntil([this] { return _nav->depth() == 3; }, "the detail viewer"));
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().first().target(), c.pedido);
    QCOMPARE(visorArriba()->data().titulo, u"Detalle"_s);
    QVERIFY(!visorArriba()->tablaPrincipal()->tocable(0));
    // Going back returns to the first viewer.
    _nav->pop();
    QCOMPARE(_nav->top(), visor);
}

void TestReportesScreen::detalleDeCaja()
{
    server->on("GET", u"/api/usuarios/5"_s, ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"total", 0}}));
    Json caja = reporteDeUnaFila(Json{{"id_caja_sesion", 41}, {"cajero", "Ana"}, {"contado", 100}, {"diferencia", 0}});
    caja["filas"].push_back(Json{{"cajero", "Sin sesión"}, {"contado", 5}, {"diferencia", 0}});
    caja["filas"].push_back(Json{{"id_caja_sesion", "41"}, {"cajero", "Id en texto"}});
    server->on("GET", u"/api/reportes/caja"_s, ScriptedReply::json(200, caja));
    abrirPantalla();
    pulsarTarjeta(u"Movimientos de caja"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    ReporteViewerScreen *visor = visorArriba();
    // The count and its difference stay on screen, out of every document.
    QCOMPARE(visor->data().columnas.size(), 4);
    QStringList exportadas;
    for (const ReporteColumna &col : visor->datosExportacion().columnas)
        exportadas << col.clave;
    QCOMPARE(exportadas, (QStringList{u"id_caja_sesion"_s, u"cajero"_s}));

    // Rows without an integer session id send nothing.
    server->clearRequests();
    tocarFila(visor, 1);
    tocarFila(visor, 2);
    waitUntilClientIdle();
    QCOMPARE(server->requests().size(), 0);

    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(500, Json{{"error", "x"}}));
    tocarFila(visor, 0);
    QVERIFY(esperarToast(u"No se pudo cargar el detalle de esa caja"_s));
    QCOMPARE(_nav->depth(), 2);

    Json movimientos = reporteDeUnaFila(Json{{"concepto", "Venta"}, {"contado", 1}, {"diferencia", 0}}, "Movimientos");
    server->on("GET", u"/api/caja/41/detalle"_s, ScriptedReply::json(200, movimientos));
    tocarFila(visor, 0);
    QVERIFY(waitUntil([this] { return _nav->depth() == 3; }, "the session's movements"));
    QCOMPARE(visorArriba()->data().titulo, u"Movimientos"_s);
    // The second viewer exports every column and its rows lead nowhere.
    QCOMPARE(visorArriba()->datosExportacion().columnas.size(), 3);
    QVERIFY(!visorArriba()->tablaPrincipal()->tocable(0));
}

void TestReportesScreen::certificadoDelProveedor()
{
    Json porProveedor = reporteDeUnaFila(Json{{"id_proveedor", 31}, {"proveedor", "Aceros"}});
    porProveedor["filas"].push_back(Json{{"proveedor", "Sin id"}});
    server->on("GET", u"/api/reportes/retenciones-practicadas"_s, ScriptedReply::json(200, porProveedor));
    server->on("GET", u"/api/reportes/retenciones-practicadas/certificado"_s, ScriptedReply::json(404, Json{{"error", "x"}}));
    abrirPantalla();
    pulsarTarjeta(u"Retenciones practicadas"_s);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    elegir(desplegable(u"agrupar"_s), u"Por proveedor (toca uno para su certificado)"_s);
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));
    ReporteViewerScreen *visor = visorArriba();

    server->clearRequests();
    tocarFila(visor, 1);
    waitUntilClientIdle();
    QCOMPARE(server->requests().size(), 0);

    tocarFila(visor, 0);
    QVERIFY(esperarToast(u"No hay retenciones practicadas a este proveedor en el período"_s));
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(server->requests().first().target(),
             u"/api/reportes/retenciones-practicadas/certificado?id_negocio=5&id_proveedor=31&desde=2024-03-01&hasta=2024-03-20"_s);
    QVERIFY(!_pantalla->cargando());
}

// "Reportes" left from the side menu right as the report's answer arrives: the answer has come
// and been read off the window's thread, and the user is elsewhere before the window takes the
// result in. The report is dropped; the section the user went to stays.
void TestReportesScreen::salirAlLlegarLaRespuesta()
{
    state->read<AuthNotifier>().setState(sesionPrueba(
        {.rol = "Administrador", .modo = "comercio", .admin = true, .secciones = {"INICIO", "REPORTES"}}));
    auto *panel = new DashboardScreen(*state, _nav);
    _nav->push(panel);
    panel->seleccionar(seccion::kReportes);
    const QPointer<ReportesScreen> reportes = qobject_cast<ReportesScreen *>(panel->contenido());
    QVERIFY(reportes);
    QVERIFY(waitUntil([&] { return reportes->isVisible(); }, "the reports section"));
    waitUntilClientIdle();
    QWidget *inicio = hijoVisible<QWidget>(panel, u"nav_INICIO"_s);
    QVERIFY(inicio);
    ScriptedReply respuesta = ScriptedReply::json(200, reporteDeUnaFila(Json{{"cliente", "Ana"}}, "Cartera"));
    respuesta.held = true;
    server->on("GET", u"/api/reportes/cartera"_s, respuesta);
    pulsar(hijoVisible<QWidget>(reportes, u"reporte_Cuentas por cobrar"_s));
    QVERIFY(waitUntil([this] { return pedidosA(u"/api/reportes/cartera"_s) > 0; }, "the report's request"));

    QThreadPool *pool = QThreadPool::globalInstance();
    const int hilos = pool->maxThreadCount();
    QSemaphore seguir;
    bool salio = false;
    alTerminar(
        peticionEnCurso(u"/api/reportes/cartera"_s),
        [&] {
            // The pool's one thread kept busy while the answer is taken in, so its reading waits
            // there instead of ending before the report awaits it...
            pool->setMaxThreadCount(1);
            pool->start([&seguir] { seguir.acquire(); });
        },
        [&] {
            // ...then read, its result posted to the window's thread, and the user leaves.
            seguir.release();
            QVERIFY(pool->waitForDone(tiempoDeEspera(5000)));
            pool->setMaxThreadCount(hilos);
            pulsar(inicio);
            salio = true;
        });
    server->releaseHeld();
    QVERIFY(esperarEnOrden([&] { return salio && (!reportes || !reportes->cargando()); }, "the report is not read"));
    asentar();
    QVERIFY(reportes.isNull());
    QCOMPARE(_nav->depth(), 1);
    QCOMPARE(panel->seccionActual(), seccion::kInicio);
}

void TestReportesScreen::detalleTrasVolver_data()
{
    QTest::addColumn<DetalleTardio>("c");
    const Json detalle = reporteDeUnaFila(Json{{"x", 1}}, "Detalle");
    QTest::newRow("ventas") << DetalleTardio{u"Ventas"_s, u"Por cliente"_s, Json{{"id_cliente", 3}},
                                             u"/api/reportes/ventas/detalle"_s, detalle};
    QTest::newRow("caja") << DetalleTardio{u"Movimientos de caja"_s, {}, Json{{"id_caja_sesion", 41}},
                                           u"/api/caja/41/detalle"_s, detalle};
    QTest::newRow("certificado") << DetalleTardio{
        u"Retenciones practicadas"_s, u"Por proveedor (toca uno para su certificado)"_s, Json{{"id_proveedor", 31}},
        u"/api/reportes/retenciones-practicadas/certificado"_s,
        Json::parse(R"({"codigo": 7, "retenedor": {"nombre": "Ferretería El Tornillo", "nit": "900123456"},
                        "retenido": {"nombre": "Aceros", "identificacion": "800555111"},
                        "desglose": [{"tipo": "fuente", "base": 1000000, "tarifa_pct": 2.5, "valor": 25000}],
                        "total_retenido": 25000})")};
}

// A row's detail whose answer comes after the user went back from the viewer to the reports: the
// reports stay as they are, with neither a second viewer nor a dialog over them.
void TestReportesScreen::detalleTrasVolver()
{
    QFETCH(DetalleTardio, c);
    server->on("GET", u"/api/usuarios/5"_s, ScriptedReply::json(200, Json{{"usuarios", Json::array()}, {"total", 0}}));
    server->on("GET", u"/api/reportes/ventas"_s, ScriptedReply::json(200, reporteDeUnaFila(c.fila)));
    server->on("GET", u"/api/reportes/caja"_s, ScriptedReply::json(200, reporteDeUnaFila(c.fila)));
    server->on("GET", u"/api/reportes/retenciones-practicadas"_s, ScriptedReply::json(200, reporteDeUnaFila(c.fila)));
    ScriptedReply tardia = ScriptedReply::json(200, c.respuesta);
    tardia.held = true;
    server->on("GET", c.ruta, tardia);
    abrirPantalla();
    pulsarTarjeta(c.tarjeta);
    QVERIFY(waitUntil([this] { return filtros() != nullptr; }, "the filter dialog"));
    if (!c.agrupacion.isEmpty())
        elegir(desplegable(u"agrupar"_s), c.agrupacion);
    pulsar(boton(window.get(), u"Aplicar"_s));
    QVERIFY(waitUntil([this] { return _nav->depth() == 2; }, "the viewer"));

    tocarFila(visorArriba(), 0);
    QVERIFY(waitUntil([&] { return pedidosA(c.ruta) > 0; }, "the detail's request"));
    _nav->pop();
    server->releaseHeld();
    waitUntilClientIdle();
    // Some details are decoded off the window's thread: the cover goes once the answer is taken in,
    // and whatever it would open opens right then.
    QVERIFY(waitUntil([this] { return !_pantalla->cargando(); }, "the detail taken in"));
    asentar();
    QCOMPARE(_nav->depth(), 1);
    QCOMPARE(_nav->top(), _pantalla);
    QVERIFY(!modalAbierto(window.get()));
    QVERIFY(mensajesToast().isEmpty());
}

// A report answered with twenty thousand rows, from the press on its card to its table scrolled
// to the end: the answer read off the window's thread and the table laid out where seen, no frame
// of the window waits more than 100 ms, and the report holds at most three times the answer,
// against the same report answered with one row first in the same run (medirPantalla).
void TestReportesScreen::respuestaLargaSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    const auto cartera = [](int filas) {
        QByteArray cuerpo = R"({"titulo":"Cuentas por cobrar","columnas":[{"clave":"cliente","etiqueta":"Cliente"},)"
                            R"({"clave":"documento","etiqueta":"Documento"},{"clave":"vence","etiqueta":"Vence","tipo":"fecha"},)"
                            R"({"clave":"cantidad","etiqueta":"Cuotas","tipo":"numero"},)"
                            R"({"clave":"saldo","etiqueta":"Saldo","tipo":"moneda"}],"filas":[)";
        for (int i = 0; i < filas; ++i) {
            if (i > 0)
                cuerpo += ',';
            const QByteArray n = QByteArray::number(i + 1);
            cuerpo += R"({"cliente":"Ferretería y Materiales El Tornillo )" + n + R"(","documento":"FV-)" + n
                      + R"(","vence":"2024-03-01","cantidad":)" + QByteArray::number(i % 12 + 1) + R"(,"saldo":)"
                      + QByteArray::number(1000 * (i + 1)) + "}";
        }
        cuerpo += R"(],"totales":{"saldo":1000}})";
        return cuerpo;
    };
    abrirPantalla();
    // The menu stays; what is measured is the report opened over it, closed after each showing.
    const auto abrirCon = [this](const QByteArray &cuerpo) {
        return [this, cuerpo]() -> QWidget * {
            ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
            respuesta.headers = {{"Content-Type", "application/json"}};
            server->on("GET", u"/api/reportes/cartera"_s, respuesta);
            pulsarTarjeta(u"Cuentas por cobrar"_s);
            return new QWidget;
        };
    };
    const auto recorrida = [this](int filas) {
        return [this, filas](QWidget *) {
            ReporteViewerScreen *v = visorArriba();
            if (!v || !v->tablaPrincipal() || v->tablaPrincipal()->filas() != filas || !v->tablaPrincipal()->medida())
                return false;
            asentar();
            recorrerHastaElFinal(v->findChild<QScrollArea *>(u"cuerpoVisor"_s)->verticalScrollBar());
            return true;
        };
    };
    constexpr int kFilas = 20000;
    const QByteArray cuerpo = cartera(kFilas);
    const CifrasDePantalla piso = medirPantalla(abrirCon(cartera(1)), recorrida(1));
    cerrarVisor();
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), recorrida(kFilas));
    cerrarVisor();
    QVERIFY(piso.listo && larga.listo);
    metaRespuestaLarga(qPrintable(QStringLiteral("reporte de %1 filas").arg(kFilas)), "una fila", piso, larga,
                       cuerpo.size());
}

// A report of 1,119 columns answered by the service: from the moment its answer goes out until
// its table is measured and scrolled to its last column and its last row, no frame of the window
// waits more than 100 ms, against the same report with one column first in the same run.
void TestReportesScreen::reporteAnchoSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    constexpr int kFilas = 40;
    // Written as text: an ordered JSON object looks up each key it is given among those it has.
    const auto ancho = [](int columnas) {
        QByteArray cuerpo = R"({"titulo":"Cuentas por cobrar","columnas":[)";
        for (int k = 0; k < columnas; ++k)
            cuerpo += (k > 0 ? "," : "") + QByteArray(R"({"clave":"c)") + QByteArray::number(k) + R"(","etiqueta":"Cuenta )"
                      + QByteArray::number(1105 + k) + R"(","tipo":")" + (k % 2 ? "moneda" : "texto") + "\"}";
        cuerpo += R"(],"filas":[)";
        for (int i = 0; i < kFilas; ++i) {
            cuerpo += i > 0 ? ",{" : "{";
            for (int k = 0; k < columnas; ++k) {
                cuerpo += (k > 0 ? ",\"c" : "\"c") + QByteArray::number(k) + "\":";
                cuerpo += k % 2 ? QByteArray::number(1000 * i + k) : "\"Tercero " + QByteArray::number(i) + '"';
            }
            cuerpo += '}';
        }
        cuerpo += R"(],"totales":{}})";
        return cuerpo;
    };
    abrirPantalla();
    // The answer held until the timing starts: what is measured is what its arrival costs.
    const auto abrirCon = [this](const QByteArray &cuerpo) {
        ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
        respuesta.headers = {{"Content-Type", "application/json"}};
        respuesta.held = true;
        server->on("GET", u"/api/reportes/cartera"_s, respuesta);
        pulsarTarjeta(u"Cuentas por cobrar"_s);
        waitUntil([this] { return pedidosA(u"/api/reportes/cartera"_s) > 0; }, "the report's request");
        server->clearRequests();
        return [this]() -> QWidget * {
            server->releaseHeld();
            return new QWidget;
        };
    };
    const auto recorrida = [this](int columnas) {
        return [this, columnas](QWidget *) {
            ReporteViewerScreen *v = visorArriba();
            if (!v || !v->tablaPrincipal() || v->data().columnas.size() != columnas || !v->tablaPrincipal()->medida())
                return false;
            asentar();
            recorrerHastaElFinal(v->findChild<QScrollBar *>(u"barraLateral"_s));
            recorrerHastaElFinal(v->findChild<QScrollArea *>(u"cuerpoVisor"_s)->verticalScrollBar());
            return true;
        };
    };
    constexpr int kColumnas = 1119;
    const QByteArray cuerpo = ancho(kColumnas);
    const CifrasDePantalla piso = medirPantalla(abrirCon(ancho(1)), recorrida(1));
    cerrarVisor();
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), recorrida(kColumnas));
    cerrarVisor();
    QVERIFY(piso.listo && larga.listo);
    metaRespuestaLarga(qPrintable(QStringLiteral("reporte de %1 columnas y %2 filas").arg(kColumnas).arg(kFilas)),
                       "una columna", piso, larga, cuerpo.size());
}

ORVANE_TEST(TestReportesScreen)
#include "tst_reportes_screen.moc"
