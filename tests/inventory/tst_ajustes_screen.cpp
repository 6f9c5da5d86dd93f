// The adjustments list over real HTTP against the stand-in: what it asks for a user who may
// choose a site and for one fixed to their own, a failed read that offers "Reintentar", and a
// document whose detail cannot be read.
#include "commerce/sede_provider.h"
#include "core/auth_provider.h"
#include "inventory/ajuste_inventario_screen.h"
#include "kit/app_kpi_card.h"
#include "kit/texto_plano.h"
#include "kit/theme/theme_controller.h"
#include "support/await.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kRutaAjustes = u"/api/productos/ajustes/5"_s;

Json sesionAjustes(bool admin)
{
    return Json{{"id_negocio", 5}, {"id_usuario", 9}, {"id_sede", 2}, {"rol", admin ? "Administrador" : "Bodeguero"},
                {"permisos", Json{{"es_admin", admin}, {"secciones", Json::array({"INICIO", "AJUSTE_INVENTARIO"})}}},
                {"ajustes_operativos", Json{{"negocio_modo", "comercio"}}}};
}

Json paginaDeAjustes()
{
    return Json::parse(R"({"items": [{"id_ajuste": 41, "codigo_comercial": "AJ-0041", "motivo": "Conteo"}],
                           "total": 1, "page": 1, "total_pages": 1,
                           "stats": {"documentos": 1, "neto": -2, "total_costo": 4000}})");
}

} // namespace

class TestAjustesScreen : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        prepararEntorno({.ventana = {1280, 900}, .mostrar = true});
        server->on("GET", u"/api/sedes/5"_s,
                   ScriptedReply::json(200, Json{{"multisede", true},
                                                 {"sedes", Json::parse(R"([{"id_sede": 1, "nombre": "Centro", "activo": true},
                                                                          {"id_sede": 2, "nombre": "Bodega", "activo": true}])")}}));
    }
    void cleanup()
    {
        soltarToasts();
        soltarEntorno();
    }

    void consultaPorSede_data();
    void consultaPorSede();
    void lecturaFallidaYReintento();
    void detalleNoDisponible();
    void netoPorUnidadLegible_data();
    void netoPorUnidadLegible();
    void unidadesUnaPorLinea_data();
    void unidadesUnaPorLinea();
    void respuestaGrandeSinCongelar();

private:
    AjusteInventarioScreen *abrir(bool admin)
    {
        state->read<AuthNotifier>().setState(sesionAjustes(admin));
        awaitTask(state->read<SedeNotifier>().cargar(5));
        auto *s = new AjusteInventarioScreen(*state, window.get());
        s->resize(window->size());
        s->show();
        waitUntil([s] { return !s->cargando(); }, "the first page");
        asentar();
        return s;
    }
};

void TestAjustesScreen::consultaPorSede_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QByteArray>("consulta");
    QTest::newRow("todas_las_sedes") << true
                                     << QByteArray("page=1&per_page=50&search=&sort_by=fecha&ascending=false");
    QTest::newRow("sede_propia") << false
                                 << QByteArray("page=1&per_page=50&search=&sort_by=fecha&ascending=false&id_sede=2");
}

void TestAjustesScreen::consultaPorSede()
{
    QFETCH(bool, admin);
    QFETCH(QByteArray, consulta);
    server->on("GET", kRutaAjustes, ScriptedReply::json(200, paginaDeAjustes()));
    AjusteInventarioScreen *s = abrir(admin);
    const auto pedidas = server->requests("GET", kRutaAjustes);
    QCOMPARE(pedidas.size(), 1);
    QCOMPARE(pedidas[0].rawQuery, consulta);
    QCOMPARE(s->registros().size(), 1);
    // Creating an adjustment is for those who may.
    QCOMPARE(boton(s, u"Nuevo ajuste"_s) != nullptr, admin);
}

void TestAjustesScreen::lecturaFallidaYReintento()
{
    server->enqueue("GET", kRutaAjustes, ScriptedReply::json(500, Json{{"error", "Falla"}}));
    server->enqueue("GET", kRutaAjustes, ScriptedReply::json(200, paginaDeAjustes()));
    AjusteInventarioScreen *s = abrir(true);
    QVERIFY(s->registros().isEmpty());
    AppButton *reintentar = boton(s, u"Reintentar"_s);
    QVERIFY(reintentar);
    pulsar(reintentar);
    waitUntil([s] { return s->registros().size() == 1; }, "the page read again");
    QCOMPARE(server->count("GET", kRutaAjustes), 2);
}

void TestAjustesScreen::detalleNoDisponible()
{
    server->on("GET", kRutaAjustes, ScriptedReply::json(200, paginaDeAjustes()));
    server->on("GET", u"/api/productos/ajustes/detalle/41"_s, ScriptedReply::json(404, Json{{"error", "No existe"}}));
    AjusteInventarioScreen *s = abrir(true);
    QCoro::connect(s->abrirDetalle(41), s, [] {});
    waitUntil([this] { return hijoVisible(window.get(), u"ajusteNoDisponible"_s) != nullptr; }, "the notice");
    QCOMPARE(server->count("GET", u"/api/productos/ajustes/detalle/41"_s), 1);
}

void TestAjustesScreen::netoPorUnidadLegible_data()
{
    QTest::addColumn<int>("ancho");
    QTest::newRow("1024") << 1140 - 260;  // the shell lays a 1024 px window out 1140 wide
    QTest::newRow("1280") << 1280 - 260;
}

// Five units in the net: the card shows every part, on two lines of 12 px or more (the figure is
// 26 px); on one line it was shrunk to a quarter of its size.
void TestAjustesScreen::netoPorUnidadLegible()
{
    QFETCH(int, ancho);
    Json pagina = paginaDeAjustes();
    pagina["stats"]["neto_por_unidad"] = Json{{"Bulto", -3}, {"Galón", -1}, {"Metro", -4.5}, {"Par", 2}, {"Unidad", 8}};
    server->on("GET", kRutaAjustes, ScriptedReply::json(200, pagina));
    AjusteInventarioScreen *s = abrir(true);
    s->resize(ancho, 700);
    asentar();
    auto *neto = s->findChild<AppKpiCard *>(u"kpiNeto"_s);
    QVERIFY(neto);
    QCOMPARE(neto->value(), u"-3 Bultos · -1 Galón · -4,5 Metros · +2 Pares · +8 Unidades"_s);
    QCOMPARE(neto->valueLines().join(u" · "_s), neto->value());
    QVERIFY2(neto->valueScale() * 26 >= 12, qPrintable(QString::number(neto->valueScale())));
    QVERIFY(neto->mapTo(s, QPoint(neto->width(), 0)).x() <= s->width());
}

void TestAjustesScreen::unidadesUnaPorLinea_data()
{
    netoPorUnidadLegible_data();
}

// The entry and exit cells show one unit per line, each line whole, at the widths of a 1024 and a
// 1280 window (at 1280 "10 Unidades" ended in "…" on one line): the row grows to its lines, a
// row of one unit keeps its height, and past four units the fourth line ends in "…" with the
// whole in the tooltip.
void TestAjustesScreen::unidadesUnaPorLinea()
{
    QFETCH(int, ancho);
    const Json pagina = Json::parse(R"({"items": [
        {"id_ajuste": 1, "codigo_comercial": "AJ-0001", "motivo": "Sobrante", "usuario": "Laura", "sede": "Centro",
         "num_lineas": 3, "tipo_resumen": "ENTRADA", "total_costo": 1000,
         "entradas_por_unidad": {"Unidad": 10, "Caja": 2, "Metro": 4.5}},
        {"id_ajuste": 2, "codigo_comercial": "AJ-0002", "motivo": "Conteo", "usuario": "Luis", "sede": "Bodega",
         "num_lineas": 6, "tipo_resumen": "MIXTO", "total_costo": 2000, "entradas_por_unidad": {"Unidad": 1},
         "salidas_por_unidad": {"Bulto": 3, "Galón": 1, "Kilo": 2.5, "Metro": 4.5, "Par": 2}},
        {"id_ajuste": 3, "codigo_comercial": "AJ-0003", "motivo": "Rotura", "usuario": "Luis", "sede": "Bodega",
         "num_lineas": 1, "tipo_resumen": "SALIDA", "total_costo": 3000, "salidas_por_unidad": {"Unidad": 10}}],
        "total": 3, "page": 1, "total_pages": 1, "stats": {"documentos": 3, "neto": 0, "total_costo": 6000}})");
    server->on("GET", kRutaAjustes, ScriptedReply::json(200, pagina));
    AjusteInventarioScreen *s = abrir(true);
    s->resize(ancho, 700);
    asentar();
    tabla::TablaLista *t = s->tabla();
    QTRY_COMPARE(t->filas(), 3);
    int entrada = -1, salida = -1;
    for (int k = 0; k < t->columnas().size(); ++k) {
        if (t->columnas()[k].titulo == u"ENTRADA")
            entrada = k;
        if (t->columnas()[k].titulo == u"SALIDA")
            salida = k;
    }
    QVERIFY(entrada >= 0 && salida >= 0);

    struct Caso {
        int fila, columna;
        QStringList lineas;
    };
    const QList<Caso> casos{
        {0, entrada, {u"2 Cajas"_s, u"4,5 Metros"_s, u"10 Unidades"_s}},
        {0, salida, {u"-"_s}},
        {1, entrada, {u"1 Unidad"_s}},
        {1, salida, {u"3 Bultos"_s, u"1 Galón"_s, u"2,5 Kilos"_s, u"4,5 Metros"_s, u"2 Pares"_s}},
        {2, salida, {u"10 Unidades"_s}},
    };
    const QImage imagen = t->areaFilas()->grab().toImage();
    const qreal escala = imagen.devicePixelRatio();
    for (const Caso &c : casos) {
        const tabla::Celda celda = t->celda(c.fila, c.columna);
        QCOMPARE(celda.texto.split(u'\n'), c.lineas);
        const QRect caja = t->rectCelda(c.fila, c.columna);
        const QFontMetrics fm(celda.estilo.font());
        const int mostradas = std::min<int>(c.lineas.size(), 4);
        // Each line shown fits its cell whole, and the lines fit its height.
        for (int k = 0; k < mostradas; ++k)
            QVERIFY2(fm.horizontalAdvance(c.lineas[k]) <= caja.width(), qPrintable(c.lineas[k]));
        QVERIFY(mostradas * fm.height() <= caja.height());
        // Painted on as many lines: the ink of the cell's tone runs from the first line to the last.
        const QColor tono = OrvaneColorsX::c(t)[celda.tono];
        int arriba = caja.bottom(), abajo = caja.top();
        for (int y = caja.top(); y <= caja.bottom(); ++y)
            for (int x = caja.left(); x <= caja.right(); ++x) {
                const QColor p = imagen.pixelColor(QPoint(int(x * escala), int(y * escala)));
                if (std::abs(p.red() - tono.red()) + std::abs(p.green() - tono.green())
                        + std::abs(p.blue() - tono.blue()) < 60) {
                    arriba = std::min(arriba, y);
                    abajo = std::max(abajo, y);
                }
            }
        QVERIFY2(abajo - arriba >= (mostradas - 1) * fm.height(),
                 qPrintable(u"%1 %2: %3..%4"_s.arg(c.fila).arg(c.lineas.first()).arg(arriba).arg(abajo)));
    }
    // The rows grow to their lines; the row of one unit keeps the height of one line.
    QVERIFY(t->altoFila(0) > tabla::TablaLista::kAltoFila);
    QVERIFY(t->altoFila(1) > t->altoFila(0));
    QCOMPARE(t->altoFila(2), tabla::TablaLista::kAltoFila);
    QVERIFY(t->rectCelda(1, 0).top() >= t->rectCelda(0, 0).bottom());
    // Five units: the whole in the tooltip.
    QCOMPARE(t->tooltipEn(t->rectCelda(1, salida).center()), textoPlano::tooltip(casos[3].lineas.join(u'\n')));
}

// Twenty thousand adjustment documents in one answer: read off the window's thread document by
// document, keeping what the list shows, and painted row by row, the window keeps its frames and
// the list holds at most three times the answer. That memory is the list's with the long answer
// less its memory with a short one, shown first in the same run (medirPantalla). Every motive
// differs, so no shared text makes the figure look better than a real business's.
void TestAjustesScreen::respuestaGrandeSinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    const auto pagina = [](int ajustes) -> QByteArray {
        QByteArray cuerpo = "{\"total\":" + QByteArray::number(ajustes) + ",\"page\":1,\"total_pages\":1,"
                            "\"stats\":{\"documentos\":" + QByteArray::number(ajustes)
                            + ",\"neto\":-2,\"total_costo\":4000},\"items\":[";
        for (int i = 0; i < ajustes; ++i) {
            if (i > 0)
                cuerpo += ',';
            const QByteArray n = QByteArray::number(i + 1);
            cuerpo += "{\"id_ajuste\":" + n + ",\"codigo_comercial\":\"AJ-" + n
                      + "\",\"fecha\":\"2025-03-04T16:40:00\",\"motivo\":\"Conteo físico de fin de mes en bodega " + n
                      + "\",\"observaciones\":\"Diferencias por rotura y vencimiento\",\"modo\":\"conteo\","
                        "\"usuario\":\"Luis Fernando\",\"id_sede\":1,\"sede\":\"Centro\",\"num_lineas\":12,"
                        "\"total_entrada\":30,\"total_salida\":42,\"neto\":-12,\"total_costo\":184500,"
                        "\"tipo_resumen\":\"MIXTO\",\"entradas_por_unidad\":{\"Unidad\":30},"
                        "\"salidas_por_unidad\":{\"Unidad\":40,\"Kilo\":2}}";
        }
        cuerpo += "]}";
        return cuerpo;
    };
    state->read<AuthNotifier>().setState(sesionAjustes(true));
    awaitTask(state->read<SedeNotifier>().cargar(5));
    const auto abrirCon = [this](const QByteArray &cuerpo) {
        return [this, cuerpo]() -> QWidget * {
            ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
            respuesta.headers = {{"Content-Type", "application/json"}};
            server->on("GET", kRutaAjustes, respuesta);
            auto *s = new AjusteInventarioScreen(*state, window.get());
            s->resize(window->size());
            s->show();
            return s;
        };
    };
    const auto listoCon = [](int filas) {
        return [filas](QWidget *p) {
            auto *s = static_cast<AjusteInventarioScreen *>(p);
            return s->registros().size() == filas && s->tabla()->filas() == filas;
        };
    };
    constexpr int kAjustes = 20000;
    const QByteArray cuerpo = pagina(kAjustes);
    const CifrasDePantalla piso = medirPantalla(abrirCon(pagina(1)), listoCon(1));
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), listoCon(kAjustes));
    QVERIFY(piso.listo && larga.listo);
    metaRespuestaLarga("ajustes", "un ajuste", piso, larga, cuerpo.size());
}

ORVANE_TEST(TestAjustesScreen)
#include "tst_ajustes_screen.moc"
