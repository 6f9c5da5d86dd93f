// The dialogs of the reports worked from the keyboard against the demo (see teclado_dialogos.h):
// each report's filters (the period with its grouping, cashier and site, or the site alone of an
// inventory report in a business of several sites), the accounting-account mapping, a supplier's
// withholding certificate opened from a report's row, and the register's dialogs from the
// reports' own panel. A filter dialog reads its dates with Enter, and applies with Enter from a
// drop-down, chosen from the keyboard too.
#include "kit/app_popup_menu.h"
#include "kit/form_fields.h"
#include "reports/reporte_viewer_screen.h"
#include "reports/tabla_reporte.h"
#include "support/test_registry.h"

#include "teclado_dialogos.h"

#include <QtCore/QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// The card of the report `titulo` pressed on the reports page.
void abrirReporte(T &t, const QString &titulo)
{
    t.irA(u"REPORTES"_s);
    t.pulsarBoton(u"reporte_"_s + titulo);
}

// The row of a report that opens a filter dialog: how it opens and what it asks first.
DialogoConTeclado filtros(const QString &reporte, bool conPeriodo = true)
{
    return DialogoConTeclado{.abrir = [reporte](T &t) { abrirReporte(t, reporte); },
                             .titulo = conPeriodo ? u"Seleccionar período"_s : u"Filtros del reporte"_s,
                             .primerCampo = conPeriodo ? u"FECHA INICIO"_s : u"SEDE (opcional)"_s,
                             .enterPropio = conPeriodo};
}

// "Retenciones practicadas" by supplier, applied, and its first supplier's row pressed.
void certificadoDeProveedor(T &t)
{
    abrirReporte(t, u"Retenciones practicadas"_s);
    AppModal *m = t.dialogoAbierto(u"Seleccionar período"_s);
    QVERIFY(m);
    elegir(hijoVisible<AppDropdownField>(m, u"agrupar"_s), u"Por proveedor (toca uno para su certificado)"_s);
    t.pulsarEnDialogo(u"Aplicar"_s);
    TablaReporte *tabla = nullptr;
    QVERIFY(waitUntil([&] {
        auto *visor = hijoVisible<ReporteViewerScreen>(t.window.get(), {});
        tabla = visor ? visor->tablaPrincipal() : nullptr;
        return tabla && tabla->tocable(0);
    }, "the suppliers' withholdings"));
    QTest::mouseClick(tabla, Qt::LeftButton, {}, tabla->rectFila(0).center());
}

} // namespace

class TestTecladoReportes : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
    void enterEnUnDesplegableAplica();
};

void TestTecladoReportes::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");
    // Every report of the menu that asks for something first.
    QTest::newRow("movimientos de caja") << filtros(u"Movimientos de caja"_s);
    QTest::newRow("ventas") << filtros(u"Ventas"_s);
    QTest::newRow("compras") << filtros(u"Compras"_s);
    QTest::newRow("valorizacion de inventario") << filtros(u"Valorización de inventario"_s, false);
    QTest::newRow("productos con bajo stock") << filtros(u"Productos con bajo stock"_s, false);
    QTest::newRow("kardex de inventario") << filtros(u"Kardex de inventario"_s, false);
    QTest::newRow("resumen de iva") << filtros(u"Resumen de IVA"_s);
    QTest::newRow("retenciones") << filtros(u"Retenciones"_s);
    QTest::newRow("documentos soporte") << filtros(u"Documentos soporte"_s);
    QTest::newRow("retenciones practicadas") << filtros(u"Retenciones practicadas"_s);
    QTest::newRow("libro auxiliar") << filtros(u"Libro auxiliar"_s);
    QTest::newRow("comprobante de diario") << filtros(u"Comprobante de diario"_s);

    // What else the reports page opens: the accounts of the books, a row's certificate, and the
    // register's panel at its top.
    QTest::newRow("cuentas contables") << DialogoConTeclado{.abrir = conBoton(u"REPORTES"_s, u"cuentasContables"_s),
                                                            .titulo = u"Cuentas contables (PUC)"_s,
                                                            .primerCampo = u"CÓDIGO"_s};
    QTest::newRow("certificado de un proveedor") << DialogoConTeclado{
        .abrir = [](T &t) { certificadoDeProveedor(t); },
        .titulo = u"Certificado de retención"_s,
        .reabrir = [](T &t) {
            TablaReporte *tabla = hijoVisible<ReporteViewerScreen>(t.window.get(), {})->tablaPrincipal();
            QTest::mouseClick(tabla, Qt::LeftButton, {}, tabla->rectFila(0).center());
        },
        .pregunta = true};
    QTest::newRow("abrir caja desde reportes") << DialogoConTeclado{.abrir = conBoton(u"REPORTES"_s, u"abrirCaja"_s),
                                                                    .titulo = u"Abrir caja"_s,
                                                                    .primerCampo = u"BASE INICIAL"_s};
    QTest::newRow("cerrar caja desde reportes") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirLaCaja();
            t.irA(u"REPORTES"_s);
            t.pulsarBoton(u"cerrarCaja"_s);
        },
        .titulo = u"Cerrar caja (arqueo)"_s,
        .primerCampo = u"EFECTIVO CONTADO"_s,
        .reabrir = [](T &t) { t.pulsarBoton(u"cerrarCaja"_s); }};
}

void TestTecladoReportes::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    comprobar(d, u"demo"_s, u"demo1234"_s);
}

// From the start date (whose Enter reads the date) Tab reaches the grouping; Space opens its
// list, the arrows and Enter choose "Por ítem", and Enter on the drop-down applies the filters.
void TestTecladoReportes::enterEnUnDesplegableAplica()
{
    ingresarHastaElMenu(u"demo"_s, u"demo1234"_s);
    abrirReporte(*this, u"Ventas"_s);
    AppModal *m = dialogoAbierto(u"Seleccionar período"_s);
    QVERIFY2(m, qPrintable(queHay()));
    auto *agrupar = hijoVisible<AppDropdownField>(m, u"agrupar"_s);
    QVERIFY(agrupar);
    for (int i = 0; i < 6 && QApplication::focusWidget() != agrupar->box(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), agrupar->box());

    QTest::keyClick(agrupar->box(), Qt::Key_Space);
    AppPopupMenu *lista = nullptr;
    QVERIFY(waitUntil([&] { return (lista = AppPopupMenu::current(agrupar->box())); }, "the groupings"));
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(lista, Qt::Key_Return);
    QVERIFY(waitUntil([&] { return agrupar->shownText() == u"Por ítem"_s && QApplication::focusWidget() == agrupar->box(); },
                      "Por ítem chosen, the focus back on its drop-down"));
    QVERIFY(pedidos("GET", u"/api/reportes/ventas"_s).isEmpty());

    QTest::keyClick(agrupar->box(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return pedidos("GET", u"/api/reportes/ventas"_s).size() == 1; }, "the report asked for"));
    QVERIFY(QUrlQuery(QString::fromLatin1(pedidos("GET", u"/api/reportes/ventas"_s).first().rawQuery))
                .queryItemValue(u"agrupar"_s)
            == u"producto"_s);
    QVERIFY(esperar<ReporteViewerScreen>({}, "the report"));
    sinRutasDesconocidas();
}

ORVANE_TEST(TestTecladoReportes)
#include "tst_teclado_reportes.moc"
