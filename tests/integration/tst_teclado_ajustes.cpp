// The dialogs of the settings and what opens from them (the sites, the e-invoicing and its
// numbering ranges, the ICA rates) worked from the keyboard against the demo (see
// teclado_dialogos.h).
#include "support/test_registry.h"
#include "tax/lista_tarifas_ica.h"

#include "teclado_dialogos.h"

using namespace Qt::StringLiterals;

namespace {

using T = TecladoDialogos;

// The first site of the sites' dialog, opened to be edited.
void editarPrimeraSede(T &t)
{
    QWidget *editar = nullptr;
    // The search starts over at each poll because the sites may not be listed yet. Without a
    // break, the !editar test is what keeps the first match in findChildren() order. The
    // accessible name is compared by its start, "Editar sede " with the trailing space, so
    // whatever follows the prefix does not matter; hidden or disabled widgets are passed over.
    QVERIFY(waitUntil([&] {
        AppModal *m = t.dialogoArriba();
        for (QWidget *w : m ? m->findChildren<QWidget *>() : QList<QWidget *>())
            if (!editar && w->isVisible() && w->isEnabled() && w->accessibleName().startsWith(u"Editar sede "_s))
                editar = w;
        return editar != nullptr;
    }, "a site to edit"));
    pulsar(editar);
}

// The row action `id` of the ICA rates' first row, pressed.
void accionDeTarifa(T &t, const QString &id)
{
    ListaTarifasIca *lista = nullptr;
    // Row actions are found by rectangle and not as child widgets. An empty rectangle for row 0
    // and id means there is nothing to press yet, so the wait goes on; when it succeeds, lista is
    // non-null and visible.
    QVERIFY(waitUntil([&] {
        AppModal *m = t.dialogoArriba();
        lista = m ? m->findChild<ListaTarifasIca *>() : nullptr;
        return lista && lista->isVisible() && !lista->rectAccion(0, id).isEmpty();
    }, "the ICA rates"));
    // The click goes to the viewport because a scroll area takes its mouse input there, and the
    // rectangle is used as viewport coordinates.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->rectAccion(0, id).center());
}

} // namespace

// QObject has to be the first base, as moc requires with multiple inheritance. TecladoDialogos
// adds the window, the server and the steps that the rows' functions use through T &.
class TestTecladoAjustes : public QObject, public TecladoDialogos {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararTeclado(); }
    void cleanup() { soltarTeclado(); }
    void focoEnterYEscape_data();
    void focoEnterYEscape();
};

void TestTecladoAjustes::focoEnterYEscape_data()
{
    QTest::addColumn<DialogoConTeclado>("d");
    // Makes an opening function from the name of a settings entry. fila is captured by value: the
    // parameter refers to a temporary that ends with the statement of its row, while the returned
    // function runs later, in the test. For the row "caja" it keeps its own copy of "Caja" and
    // calls abrirAjuste with it.
    const auto ajuste = [](const QString &fila) { return [fila](T &t) { t.abrirAjuste(fila); }; };
    QTest::newRow("informacion del negocio") << DialogoConTeclado{.abrir = ajuste(u"Información del negocio"_s),
                                                                  .titulo = u"Información del negocio"_s,
                                                                  .primerCampo = u"RAZÓN SOCIAL"_s};
    QTest::newRow("ventas e impuestos") << DialogoConTeclado{.abrir = ajuste(u"Ventas e impuestos"_s),
                                                             .titulo = u"Ventas e impuestos"_s,
                                                             .primerCampo = u"DÍAS DE CRÉDITO POR DEFECTO"_s};
    QTest::newRow("retenciones") << DialogoConTeclado{.abrir = ajuste(u"Retenciones (ReteIVA / ReteICA)"_s),
                                                      .titulo = u"Retenciones (ReteIVA / ReteICA)"_s,
                                                      .primerCampo = u"TARIFA DE ReteIVA (%)"_s};
    QTest::newRow("cotizaciones") << DialogoConTeclado{.abrir = ajuste(u"Cotizaciones"_s),
                                                       .titulo = u"Cotizaciones"_s,
                                                       .primerCampo = u"VIGENCIA POR DEFECTO (DÍAS)"_s};
    // The only row of this table that sets enterPropio; the others leave it at its default.
    QTest::newRow("impresion") << DialogoConTeclado{.abrir = ajuste(u"Impresión y documentos"_s),
                                                    .titulo = u"Impresión y documentos"_s,
                                                    .primerCampo = u"PIE DE PÁGINA LEGAL"_s,
                                                    .enterPropio = true};
    QTest::newRow("caja") << DialogoConTeclado{.abrir = ajuste(u"Caja"_s),
                                               .titulo = u"Caja"_s,
                                               .primerCampo = u"BASE INICIAL SUGERIDA"_s};
    QTest::newRow("cambiar contraseña") << DialogoConTeclado{.abrir = ajuste(u"Cambiar contraseña"_s),
                                                             .titulo = u"Cambiar contraseña"_s,
                                                             .primerCampo = u"CONTRASEÑA ACTUAL"_s};
    // abrir goes through the sites' dialog, where the button has the same words as the title of
    // the dialog it opens. reabrir starts at the sites' dialog, so that one must outlive the
    // closing of the child.
    QTest::newRow("sede") << DialogoConTeclado{.abrir = [](T &t) {
                                                   t.abrirAjuste(u"Sedes y sucursales"_s);
                                                   t.pulsarEnDialogo(u"Nueva sede"_s);
                                               },
                                               .titulo = u"Nueva sede"_s,
                                               .primerCampo = u"NOMBRE *"_s,
                                               .reabrir = [](T &t) { t.pulsarEnDialogo(u"Nueva sede"_s); }};
    QTest::newRow("tarifa de ica") << DialogoConTeclado{.abrir = [](T &t) {
                                                            t.abrirAjuste(u"Tarifas de ICA"_s);
                                                            t.pulsarEnDialogo(u"Nueva tarifa"_s);
                                                        },
                                                        .titulo = u"Nueva tarifa de ICA"_s,
                                                        .primerCampo = u"MUNICIPIO"_s,
                                                        .reabrir = [](T &t) { t.pulsarEnDialogo(u"Nueva tarifa"_s); }};
    // accionDeTarifa aims at row 0, so the demo needs at least one ICA rate; otherwise its wait
    // runs out and the row fails.
    QTest::newRow("editar tarifa de ica") << DialogoConTeclado{.abrir = [](T &t) {
                                                                   t.abrirAjuste(u"Tarifas de ICA"_s);
                                                                   accionDeTarifa(t, u"editar"_s);
                                                               },
                                                               .titulo = u"Editar tarifa de ICA"_s,
                                                               .primerCampo = u"MUNICIPIO"_s,
                                                               .reabrir = [](T &t) { accionDeTarifa(t, u"editar"_s); }};
    // reabrir presses the first row again, so a rate is expected to be listed still after the
    // question was closed the first time. Which rate it is does not matter, since the title names
    // none.
    QTest::newRow("eliminar tarifa de ica") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirAjuste(u"Tarifas de ICA"_s);
            accionDeTarifa(t, u"eliminar"_s);
        },
        .titulo = u"Eliminar tarifa de ICA"_s,
        .reabrir = [](T &t) { accionDeTarifa(t, u"eliminar"_s); },
        .pregunta = true};
    QTest::newRow("resolucion de la dian") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirAjuste(u"Facturación electrónica"_s);
            t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s);
        },
        .titulo = u"Registrar resolución de la DIAN"_s,
        .primerCampo = u"PREFIJO (MÁXIMO 4 CARACTERES)"_s,
        .reabrir = [](T &t) { t.pulsarEnDialogo(u"¿No aparece tu resolución? Regístrala"_s); }};
    QTest::newRow("tipo de negocio") << DialogoConTeclado{.abrir = ajuste(u"Tipo de negocio"_s),
                                                          .titulo = u"Tipo de negocio"_s,
                                                          .pregunta = true};
    // Here and in the rows for the sites, the inventory and the ICA rates, only abrir and titulo
    // are set: these dialogs are given neither a first field nor the mark of a question.
    QTest::newRow("logo") << DialogoConTeclado{.abrir = ajuste(u"Logo de la empresa"_s),
                                               .titulo = u"Logo de la empresa"_s};
    QTest::newRow("sedes") << DialogoConTeclado{.abrir = ajuste(u"Sedes y sucursales"_s),
                                                .titulo = u"Sedes y sucursales"_s};
    QTest::newRow("editar sede") << DialogoConTeclado{.abrir = [](T &t) {
                                                          t.abrirAjuste(u"Sedes y sucursales"_s);
                                                          editarPrimeraSede(t);
                                                      },
                                                      .titulo = u"Editar sede"_s,
                                                      .primerCampo = u"NOMBRE *"_s,
                                                      .reabrir = [](T &t) { editarPrimeraSede(t); }};
    QTest::newRow("inventario") << DialogoConTeclado{.abrir = ajuste(u"Inventario"_s), .titulo = u"Inventario"_s};
    // The warning comes from pressing permitirNegativo in the inventory dialog. reabrir makes the
    // same press, so it counts on that press asking again once the warning has been closed.
    QTest::newRow("inventario negativo") << DialogoConTeclado{
        .abrir = [](T &t) {
            t.abrirAjuste(u"Inventario"_s);
            t.pulsarNombreEnDialogo(u"permitirNegativo"_s);
        },
        .titulo = u"Vas a permitir inventario negativo"_s,
        .reabrir = [](T &t) { t.pulsarNombreEnDialogo(u"permitirNegativo"_s); },
        .pregunta = true};
    QTest::newRow("tarifas de ica") << DialogoConTeclado{.abrir = ajuste(u"Tarifas de ICA"_s),
                                                         .titulo = u"Tarifas de ICA"_s};
    QTest::newRow("facturacion electronica") << DialogoConTeclado{
        .abrir = ajuste(u"Facturación electrónica"_s),
        .titulo = u"Facturación electrónica"_s,
        .primerCampo = u"CORREO DE LA CUENTA FACTUS"_s};
    // The entry and the title differ here, which is why titulo is given apart from the argument of
    // ajuste() even in the rows where both are the same.
    QTest::newRow("acerca de") << DialogoConTeclado{.abrir = ajuste(u"Acerca de"_s),
                                                    .titulo = u"Acerca de Orvane Vek"_s,
                                                    .pregunta = true};
}

void TestTecladoAjustes::focoEnterYEscape()
{
    QFETCH(DialogoConTeclado, d);
    // A failure is reported under the row's name and the remaining rows still run, since the table
    // is walked by Qt Test and not by a loop here.
    comprobar(d, u"demo"_s, u"demo1234"_s);
}

ORVANE_TEST(TestTecladoAjustes)
#include "tst_teclado_ajustes.moc"
