// The list-screen piece, as the typed list every screen uses, with a loader of its own: which
// error view a failure shows, the paging it hands the paginator, the row actions' colours after a
// theme switch, the column shares, and how a write about a record reports.
#include "commerce/lista_tipada.h"
#include "core/app_state.h"
#include "kit/app_paginator.h"
#include "kit/lista_pintada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/texto_plano.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "support/buscar.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QListView>

using namespace Qt::StringLiterals;

namespace {

// A record of the list: a name, active or not.
struct FilaPrueba {
    std::optional<qint64> id;
    QString nombre;
    bool activo = true;
};

using PaginaPrueba = listas::Pagina<FilaPrueba>;

// What the list asked for, what it answers next and which records were edited: shared by the
// list and its loader.
struct CargasPrueba {
    Resultado<PaginaPrueba> siguiente = Resultado<PaginaPrueba>::exito({});
    QList<ConsultaLista> pedidas;
    QStringList editados;
};

QCoro::Task<Resultado<PaginaPrueba>> responderPagina(std::shared_ptr<CargasPrueba> cargas, ConsultaLista consulta)
{
    cargas->pedidas.append(consulta);
    co_return cargas->siguiente;
}

// A list whose next answer the test sets.
class ListaDePrueba : public ListaTipada<FilaPrueba> {
public:
    ListaDePrueba(AppState &state, OpcionesLista o)
        : ListaDePrueba(state, std::move(o), std::make_shared<CargasPrueba>())
    {
    }
    void empezar() { iniciar(); }
    // The record a row of the table stands for.
    const FilaPrueba &filaDe(const Json &fila) const { return registros().at(fila.get<qsizetype>()); }
    // Shown at `tamano` with `pagina` loaded; false when the load does not end.
    bool mostrarCon(PaginaPrueba pagina, QSize tamano = {900, 700})
    {
        siguiente = Resultado<PaginaPrueba>::exito(std::move(pagina));
        resize(tamano);
        show();
        iniciar();
        return waitUntil([this] { return !cargando(); }, "the list does not load");
    }
    QCoro::Task<> escribir(Resultado<Json> respuesta, QString textoExito, QString textoFallo)
    {
        solicitud::Opciones opciones = escrituraDeRegistro(std::move(textoExito), std::move(textoFallo));
        co_await solicitud::enviar(this, responder(std::move(respuesta)), std::move(opciones));
    }

private:
    ListaDePrueba(AppState &state, OpcionesLista o, std::shared_ptr<CargasPrueba> cargas)
        : ListaTipada(state, tipo(std::move(o), cargas), nullptr, Inicio::porLaPantalla)
        , _cargas(std::move(cargas))
    {
    }
    static Tipo tipo(OpcionesLista o, std::shared_ptr<CargasPrueba> cargas)
    {
        Tipo t;
        t.lista = std::move(o);
        t.requiereNegocio = false;
        t.columnas = {{.titulo = u"NOMBRE"_s, .peso = 10, .clave = u"nombre"_s,
                       .celda = [](const FilaPrueba &f) { return tabla::Celda::linea(f.nombre, AppType::body()); }},
                      {.titulo = u"ACCIONES"_s, .peso = 4}};
        t.accionesFila = {listas::editarFila<FilaPrueba>(
            [cargas](ListaTipadaBase &, const FilaPrueba &f) { cargas->editados << f.nombre; })};
        t.cargar = [cargas](ListaTipadaBase &, ConsultaLista consulta) { return responderPagina(cargas, consulta); };
        return t;
    }
    static QCoro::Task<Resultado<Json>> responder(Resultado<Json> r) { co_return r; }

    std::shared_ptr<CargasPrueba> _cargas;

public:
    Resultado<PaginaPrueba> &siguiente = _cargas->siguiente;
    QList<ConsultaLista> &pedidas = _cargas->pedidas;
    QStringList &editados = _cargas->editados;
};

PaginaPrueba paginaDe(int n, qint64 total, qint64 paginas)
{
    PaginaPrueba p;
    for (int i = 0; i < n; ++i)
        p.registros.append({{}, u"Registro "_s + QString::number(i), true});
    p.total = total;
    p.totalPaginas = paginas;
    return p;
}

} // namespace

class TestListaRegistros : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { AppFonts::registerAll(); }  // the icon font, for the painted actions
    void vistasDeError_data();
    void vistasDeError();
    void paginasAlPaginador();
    void accionesSiguenElTema();
    void repartoDeColumnas();
    void filasQueAbrenSuRegistro();
    void tecladoMueveYDesplaza();
    void columnaEnteraNoCortaSusTextos();
    void escrituraDeRegistro_data();
    void escrituraDeRegistro();
};

void TestListaRegistros::vistasDeError_data()
{
    QTest::addColumn<int>("tipo");  // TipoFallo
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("dosVistas");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("ayuda");
    const QString conexion = u"Verifica tu conexión e inténtalo de nuevo"_s;
    const QString formato = resultado::textoFormatoInesperado();
    QTest::newRow("red_una_vista") << int(TipoFallo::Red) << u"Error de conexión: x"_s << false
                                   << u"No se pudo cargar la información"_s << conexion;
    // An answer from the server (a 404 here) never blames the connection.
    QTest::newRow("servidor_una_vista") << int(TipoFallo::Servidor) << u"caído"_s << false
                                        << u"No se pudo cargar la información"_s
                                        << u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s;
    QTest::newRow("servidor_dos_vistas") << int(TipoFallo::Servidor) << u"caído"_s << true
                                         << u"El servidor no pudo procesar la solicitud"_s << u"No es tu conexión"_s;
    QTest::newRow("red_dos_vistas") << int(TipoFallo::Red) << u"Error de conexión: x"_s << true
                                    << u"No se pudo cargar la información"_s << conexion;
    QTest::newRow("cifras_ilegibles") << int(TipoFallo::Red) << formato << false
                                      << u"No se pudo cargar la información"_s << formato;
    // A list with a view for each side: an answer that came but could not be read has its own.
    QTest::newRow("ilegible_dos_vistas") << int(TipoFallo::Red) << formato << true
                                         << u"No se pudo leer la respuesta del servidor"_s << formato;
}

void TestListaRegistros::vistasDeError()
{
    QFETCH(int, tipo);
    QFETCH(QString, mensaje);
    QFETCH(bool, dosVistas);
    QFETCH(QString, titulo);
    QFETCH(QString, ayuda);
    OpcionesLista o;
    o.nombre = u"Prueba"_s;
    if (dosVistas)
        o.errorServidor = VistaError{u"El servidor no pudo procesar la solicitud"_s, u"No es tu conexión"_s};
    AppState state;
    ListaDePrueba lista(state, o);
    QVERIFY(lista.mostrarCon(paginaDe(2, 2, 1)));
    QCOMPARE(lista.tabla()->filas(), 2);

    lista.siguiente = Resultado<PaginaPrueba>::fallo(mensaje, TipoFallo(tipo), tipo == int(TipoFallo::Servidor) ? 404 : 0);
    lista.recargar();
    QTRY_VERIFY(lista.conError());
    // Nothing of the earlier page stays.
    QVERIFY(lista.items().empty());
    QTRY_COMPARE(textoDe(&lista, u"tituloError"_s), titulo);
    QCOMPARE(textoDe(&lista, u"ayudaError"_s), ayuda);
    QVERIFY(lista.findChild<QWidget *>(u"reintentarPrueba"_s)->isVisible());
}

void TestListaRegistros::escrituraDeRegistro_data()
{
    QTest::addColumn<bool>("exito");
    QTest::addColumn<QString>("mensaje");  // what the answer says
    QTest::addColumn<QString>("toast");
    QTest::newRow("exito_con_texto_propio") << true << u"Actualizado en el servidor"_s << u"Registro anulado"_s;
    QTest::newRow("rechazo_con_mensaje") << false << u"El registro ya tiene una venta"_s
                                         << u"El registro ya tiene una venta"_s;
    QTest::newRow("fallo_sin_mensaje") << false << QString() << u"No se pudo anular"_s;
}

void TestListaRegistros::escrituraDeRegistro()
{
    QFETCH(bool, exito);
    QFETCH(QString, mensaje);
    QFETCH(QString, toast);
    OpcionesLista o;
    o.nombre = u"Prueba"_s;
    AppState state;
    ListaDePrueba lista(state, o);
    QVERIFY(lista.mostrarCon(paginaDe(2, 2, 1)));
    soltarToasts();

    const Resultado<Json> respuesta = exito ? Resultado<Json>::exito(Json::object(), mensaje)
                                            : Resultado<Json>::fallo(mensaje, TipoFallo::Servidor, 409);
    QCoro::connect(lista.escribir(respuesta, u"Registro anulado"_s, u"No se pudo anular"_s), &lista, [] {});
    QVERIFY(esperarToast(toast));
    QCOMPARE(ultimoToastEsError(), !exito);
    // Only a success reads the page again.
    QTRY_COMPARE(lista.pedidas.size(), exito ? 2 : 1);
    soltarToasts();
}

void TestListaRegistros::paginasAlPaginador()
{
    AppState state;
    ListaDePrueba lista(state, {});
    QVERIFY(lista.mostrarCon(paginaDe(50, 87, 2)));
    lista.irAPagina(2);
    QTRY_COMPARE(lista.pedidas.size(), 2);
    QTRY_VERIFY(!lista.cargando());
    QCOMPARE(lista.paginador()->paging(), (AppPaginator::Paging{2, 2, 87, 50, false}));
    QCOMPARE(lista.paginador()->shownInfo(), u"Mostrando 51–87 de 87 registros"_s);
    // A sort goes back to page 1 with the key and direction asked.
    lista.toggleSort(u"nombre"_s);
    QTRY_COMPARE(lista.pedidas.size(), 3);
    QCOMPARE(lista.pedidas.last().pagina, 1);
    QCOMPARE(lista.pedidas.last().ascendente, false);
}

// Colours come from the palette when the control paints: after a switch to dark, a row action
// (a widget or a painted one) shows the dark tone, not the one it was built with.
void TestListaRegistros::accionesSiguenElTema()
{
    AppState state;
    QWidget scope;
    ThemeController tema(buildAppTheme(false), buildAppDarkTheme(false), false);
    tema.attachTo(&scope);
    auto *boton = new AppRowActionButton(regularGlyph(0xE34C), &OrvaneColors::text2, u"Editar"_s, [] {}, &scope);
    auto *lista = new ListaDePrueba(state, {});
    lista->setParent(&scope);
    lista->siguiente = Resultado<PaginaPrueba>::exito(paginaDe(1, 1, 1));
    lista->resize(600, 400);
    scope.resize(600, 400);
    scope.show();
    lista->empezar();
    QTRY_VERIFY(!lista->cargando());
    waitUntil([&] { return lista->tabla()->areaFilas()->rect().contains(lista->tabla()->rectAccion(0, u"editar"_s)); },
              "the row is not laid out");
    QCOMPARE(boton->glyphColor(), OrvaneColors::light().text2);

    tema.setDark(true, false);
    QCOMPARE(boton->glyphColor(), OrvaneColors::dark().text2);
    // The painted action: its glyph's pixels are in the dark tone.
    const QRect r = lista->tabla()->rectAccion(0, u"editar"_s);
    QWidget *filas = lista->tabla()->areaFilas();
    const QImage imagen = scope.grab(QRect(filas->mapTo(&scope, r.topLeft()), r.size())).toImage();
    const auto cerca = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    };
    // (The light tone drawn on the dark surface never comes near the dark tone, even blended.)
    bool oscuro = false;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            oscuro |= cerca(imagen.pixelColor(x, y), OrvaneColors::dark().text2);
    QVERIFY(oscuro);
}

void TestListaRegistros::repartoDeColumnas()
{
    const auto col = [](const QString &titulo, int peso, const QString &clave = {}) {
        return tabla::Columna{.titulo = titulo, .peso = peso, .clave = clave,
                              .celda = [](const Json &) { return tabla::Celda(); }};
    };
    const QList<tabla::Columna> cols{col(u"A"_s, 1), col(u"PRECIO DE VENTA SUGERIDO"_s, 1, u"p"_s), col(u"B"_s, 8)};
    // Wide: shares by weight, but the long header keeps its whole width.
    const tabla::Reparto ancho = tabla::repartir(cols, 0, 1000);
    QCOMPARE(std::accumulate(ancho.anchos.begin(), ancho.anchos.end(), 0), 1000);
    QVERIFY(ancho.anchos[1] >= tabla::anchoMinimo(cols[1], 0, tabla::fuenteCabecera(0)));
    QVERIFY(ancho.anchos[2] > 4 * ancho.anchos[0]);
    QCOMPARE(ancho.fuente, tabla::fuenteCabecera(0));
    // Narrow: a smaller header step before anything is cut.
    int minimos = 0;
    for (const tabla::Columna &c : cols)
        minimos += tabla::anchoMinimo(c, 0, tabla::fuenteCabecera(0));
    const tabla::Reparto estrecho = tabla::repartir(cols, 0, minimos - 5);
    QVERIFY(estrecho.fuente != tabla::fuenteCabecera(0));
    QCOMPARE(std::accumulate(estrecho.anchos.begin(), estrecho.anchos.end(), 0), minimos - 5);
}


// Rows that open their record: a click on a row opens it, a click on its action runs only the
// action, a press dragged to another row opens nothing; a row names itself in its tooltip where
// no cut cell shows its text.
void TestListaRegistros::filasQueAbrenSuRegistro()
{
    AppState state;
    ListaDePrueba lista(state, {});
    PaginaPrueba p = paginaDe(2, 2, 1);
    p.registros[1].nombre = QString(300, u'x');
    QStringList abiertos;
    lista.tabla()->setAlPulsarFila([&](const Json &r) { abiertos << lista.filaDe(r).nombre; });
    lista.tabla()->setAyudaFila([&](const Json &r) -> QString { return u"Fila de "_s + lista.filaDe(r).nombre.left(10); });
    QVERIFY(lista.mostrarCon(p));
    tabla::TablaLista *t = lista.tabla();
    QWidget *filas = t->areaFilas();
    waitUntil([&] { return filas->rect().contains(t->rectCelda(1, 0)); }, "the rows are not laid out");

    QTest::mouseClick(filas, Qt::LeftButton, {}, t->rectCelda(0, 0).center());
    QCOMPARE(abiertos, QStringList{u"Registro 0"_s});
    QTest::mouseClick(filas, Qt::LeftButton, {}, t->rectAccion(0, u"editar"_s).center());
    QCOMPARE(abiertos.size(), 1);
    QTest::mousePress(filas, Qt::LeftButton, {}, t->rectCelda(0, 0).center());
    QTest::mouseRelease(filas, Qt::LeftButton, {}, t->rectCelda(1, 0).center());
    QCOMPARE(abiertos.size(), 1);
    QTest::mouseMove(filas, t->rectCelda(1, 0).center());
    QTRY_COMPARE(filas->cursor().shape(), Qt::PointingHandCursor);

    QCOMPARE(t->tooltipEn(t->rectCelda(0, 0).center()), textoPlano::tooltip(u"Fila de Registro 0"_s));
    QCOMPARE(t->tooltipEn(t->rectCelda(1, 0).center()), textoPlano::tooltip(QString(300, u'x')));
    QCOMPARE(t->tooltipEn(t->rectAccion(0, u"editar"_s).center()), textoPlano::tooltip(u"Editar"_s));
}

// A clicked list answers the keyboard like any desktop list: the arrows, Page Down, End and Home
// move its highlighted row and scroll to it; Enter opens the highlighted record. A click on the
// action of a row cut at the bottom runs it and leaves the list where it is (scrolled to the row
// on the press, the action moved from under the pointer and the click was lost).
void TestListaRegistros::tecladoMueveYDesplaza()
{
    AppState state;
    ListaDePrueba lista(state, {});
    QStringList abiertos;
    lista.tabla()->setAlPulsarFila([&](const Json &r) { abiertos << lista.filaDe(r).nombre; });
    QVERIFY(lista.mostrarCon(paginaDe(200, 200, 1), {900, 420}));
    tabla::TablaLista *t = lista.tabla();
    auto *vista = dynamic_cast<ListaPintada *>(t->vista());
    QVERIFY(vista);
    QWidget *filas = t->areaFilas();
    waitUntil([&] { return filas->rect().contains(t->rectCelda(1, 0)); }, "the rows are not laid out");
    QScrollBar *barra = vista->verticalScrollBar();
    QVERIFY(barra->maximum() > 0);

    // 29 px of the cut row in sight: its action's centre shows, less than half the row does.
    int cortada = 0;
    while (t->rectCelda(cortada, 0).top() - 1 + 29 < filas->height())
        ++cortada;
    barra->setValue(t->rectCelda(cortada, 0).top() - 1 + 29 - filas->height());
    const int desplazada = barra->value();
    QTest::mouseClick(filas, Qt::LeftButton, {}, t->rectAccion(cortada, u"editar"_s).center());
    QCOMPARE(lista.editados, QStringList{u"Registro "_s + QString::number(cortada)});
    QCOMPARE(barra->value(), desplazada);
    barra->setValue(0);

    QTest::mouseClick(filas, Qt::LeftButton, {}, t->rectCelda(1, 0).center());
    QCOMPARE(abiertos, QStringList{u"Registro 1"_s});
    QVERIFY(vista->hasFocus());
    QCOMPARE(vista->filaResaltada(), 1);

    QTest::keyClick(vista, Qt::Key_Down);
    QCOMPARE(vista->filaResaltada(), 2);
    QTest::keyClick(vista, Qt::Key_PageDown);
    QVERIFY(vista->filaResaltada() > 4);
    QVERIFY(barra->value() > 0);
    QTest::keyClick(vista, Qt::Key_End);
    QCOMPARE(vista->filaResaltada(), 199);
    QCOMPARE(barra->value(), barra->maximum());
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(abiertos.last(), u"Registro 199"_s);
    QTest::keyClick(vista, Qt::Key_Home);
    QCOMPARE(vista->filaResaltada(), 0);
    QCOMPARE(barra->value(), 0);
}

// A column marked whole is as wide as its widest text of the records shown, however narrow the
// table and whatever its weight; the others share what is left.
void TestListaRegistros::columnaEnteraNoCortaSusTextos()
{
    const auto texto = [](const char *clave) {
        return [clave](const Json &r) { return tabla::Celda::linea(json::str(r, clave), AppType::body()); };
    };
    QList<tabla::Columna> columnas{{.titulo = u"ID"_s, .peso = 1, .celda = texto("id"), .entera = true},
                                   {.titulo = u"NOMBRE"_s, .peso = 20, .celda = texto("nombre")}};
    tabla::TablaLista t(columnas, {});
    t.resize(420, 300);
    t.show();
    const QString largo = u"FEP-2026-000123"_s;
    t.setRegistros(Json::array({Json{{"id", "FV-1"}, {"nombre", std::string(80, 'n')}},
                                Json{{"id", json::toStd(largo)}, {"nombre", "x"}}}));
    QTRY_VERIFY(!t.anchosActuales().isEmpty());
    const int necesario = QFontMetrics(AppType::body().font()).horizontalAdvance(largo);
    QTRY_VERIFY(t.rectCelda(1, 0).width() >= necesario);
    QVERIFY(t.rectCelda(0, 1).width() > 100);
    // A shorter page gives the room back.
    t.setRegistros(Json::array({Json{{"id", "FV-1"}, {"nombre", "x"}}}));
    QTRY_VERIFY(t.rectCelda(0, 0).width() < necesario);
}

ORVANE_TEST(TestListaRegistros)
#include "tst_lista_registros.moc"
