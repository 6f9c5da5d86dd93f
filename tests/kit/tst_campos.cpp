// Choosing and searching controls: the filter pill never hands its "all" sentinel out, a menu
// that scrolls keeps its names whole, inactive drop-downs, the search bar's clear button and its
// controls moved under a narrow input, the segmented thumb, the text field's validation and a
// chosen name wider than its search field.
#include "kit/app_filter_dropdown.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/input_box.h"
#include "kit/orvane_pressable.h"
#include "kit/password_toggle.h"
#include "kit/search_dropdown.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

class TestCampos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filtroNuncaEntregaElCentinela();
    void menuLargoMuestraEntradasEnteras();
    void desplegableInactivo();
    void barraDeBusquedaLimpia();
    void barraEstrechaBajaSusControles();
    void segmentado_data();
    void segmentado();
    void campoConValidacion();
    void campoEnfocadoSeVaConSuPadre();
    void ojoDeClaveNoEngordaElCampo();
    void eleccionLargaSinCorte();
};

void TestCampos::filtroNuncaEntregaElCentinela()
{
    QWidget window;
    window.resize(600, 500);
    QList<std::optional<QString>> recibidos;
    auto *filtro = new AppFilterDropdown({{u"borrador"_s, u"Borrador"_s}, {u"enviada"_s, u"Enviada"_s}}, u"enviada"_s,
                                         [&](const std::optional<QString> &v) { recibidos << v; }, {}, &window);
    window.show();
    QCOMPARE(filtro->toolTip(), u"Filtrar por estado"_s);

    // Header, "Todas" (selected only without a filter), then the states in order.
    AppPopupMenu *menu = filtro->openMenu();
    QCOMPARE(menu->entries().size(), 4);
    QCOMPARE(menu->entries()[0].text, u"ESTADO"_s);
    QCOMPARE(menu->entries()[1].text, u"Todas"_s);
    QVERIFY(!menu->entries()[1].selected);
    QVERIFY(menu->entries()[3].selected);
    menu->choose(0);  // the header cannot be chosen
    QVERIFY(recibidos.isEmpty());
    QTest::mouseClick(menu->row(1), Qt::LeftButton);
    QCOMPARE(recibidos, (QList<std::optional<QString>>{std::nullopt}));

    QTest::mouseClick(filtro, Qt::LeftButton);
    menu = AppPopupMenu::current(filtro);
    QVERIFY(menu);
    QTest::mouseClick(menu->row(2), Qt::LeftButton);
    QCOMPARE(recibidos.last(), std::optional<QString>(u"borrador"_s));

    // Dismissing calls nothing; a value the options lack shows the filled pill with the label.
    QTest::mouseClick(filtro, Qt::LeftButton);
    QTest::keyClick(AppPopupMenu::current(filtro), Qt::Key_Escape);
    QCOMPARE(recibidos.size(), 2);
    filtro->setValue(u"anulada"_s);
    QVERIFY(filtro->isActive());
    QCOMPARE(filtro->shownText(), u"Estado"_s);
}

void TestCampos::menuLargoMuestraEntradasEnteras()
{
    // More states than the card holds: the list scrolls, and its bar must not cut the names.
    QWidget window;
    window.resize(600, 500);
    const AppFilterOptions estados{{u"vigentes"_s, u"Vigentes"_s},     {u"vencidas"_s, u"Vencidas"_s},
                                   {u"borrador"_s, u"Borrador"_s},     {u"enviada"_s, u"Enviada"_s},
                                   {u"aceptada"_s, u"Aceptada"_s},     {u"rechazada"_s, u"Rechazada"_s},
                                   {u"convertida"_s, u"Convertida"_s}, {u"anulada"_s, u"Anulada"_s}};
    AppFilterDropdownOptions look;
    look.menuHeader = false;
    // The menu floats over the page that holds the pill.
    auto *pagina = new QWidget(&window);
    pagina->resize(window.size());
    auto *filtro = new AppFilterDropdown(estados, std::nullopt, [](const std::optional<QString> &) {}, look, pagina);
    window.show();
    AppPopupMenu *menu = filtro->openMenu();
    QVERIFY(menu->entries().size() * AppPopupMenu::kRowHeight > AppPopupMenuOptions().maxHeight);
    QTRY_VERIFY(menu->row(0)->width() > 0);
    for (int i = 0; i < menu->entries().size(); ++i) {
        // Side paddings, the radio mark and its gap, then the name (bold when chosen).
        const AppMenuEntry &e = menu->entries()[i];
        const QFontMetricsF fm(AppType::body().withWeight(e.selected ? 700 : 400).font());
        const qreal necesario = 2 * 12 + 14 + 10 + fm.horizontalAdvance(e.text);
        QVERIFY2(menu->row(i)->width() >= necesario, qPrintable(e.text));
    }
}

void TestCampos::desplegableInactivo()
{
    QWidget window;
    int cambios = 0;
    auto *vacio = new AppDropdownField(u"MUNICIPIO"_s, 5, {}, [&](const QVariant &) { ++cambios; },
                                       {.disabledHint = u"Elige un departamento"_s}, &window);
    auto *apagado = new AppDropdownField(u"SEDE"_s, 1, {{1, u"Principal"_s}}, [&](const QVariant &) { ++cambios; },
                                         {.enabled = false}, &window);
    auto *ajeno = new AppDropdownField(u"ROL"_s, 9, {{1, u"Cajero"_s}}, [&](const QVariant &) { ++cambios; }, {}, &window);
    window.show();
    QVERIFY(!vacio->isActive());
    QCOMPARE(vacio->shownText(), u"Elige un departamento"_s);
    vacio->openMenu();
    QVERIFY(!AppPopupMenu::current(vacio));
    // Inactive: the hint, never the value; a value outside the items shows the hint too.
    QCOMPARE(apagado->shownText(), u"Selecciona..."_s);
    QVERIFY(ajeno->showsHint());
    ajeno->openMenu();
    AppPopupMenu *menu = AppPopupMenu::current(ajeno);
    QVERIFY(menu);
    menu->choose(0);
    QCOMPARE(cambios, 1);
}

void TestCampos::barraDeBusquedaLimpia()
{
    QStringList vistos;
    AppSearchBar bar(u"Buscar..."_s, [&](const QString &t) { vistos << t; });
    bar.show();
    QVERIFY(bar.clearButton()->isHidden());
    const int alto = bar.sizeHint().height();
    QTest::keyClicks(bar.lineEdit(), u"ca"_s);
    QVERIFY(!bar.clearButton()->isHidden());
    // The cross appearing leaves the bar as tall as it was.
    QTRY_VERIFY(bar.clearButton()->isVisible() && bar.clearButton()->height() > 0);
    QCOMPARE(bar.sizeHint().height(), alto);
    QTest::mouseClick(bar.clearButton(), Qt::LeftButton);
    QCOMPARE(vistos, (QStringList{u"c"_s, u"ca"_s, QString()}));
    QVERIFY(bar.text().isEmpty());
    QVERIFY(bar.clearButton()->isHidden());
    // Without onChanged, clearing only empties the text.
    AppSearchBar mudo(u"Buscar..."_s);
    mudo.setText(u"x"_s);
    mudo.clear();
    QVERIFY(mudo.text().isEmpty());
}

void TestCampos::barraEstrechaBajaSusControles()
{
    // A pane too narrow for the hint beside the pill puts the pill under the input, hint whole;
    // a wide one keeps both on one line.
    const QString pista = u"Buscar producto o servicio, o escanear código de barras..."_s;
    auto *pildora = new QWidget;
    pildora->setFixedSize(180, 29);
    AppSearchBar bar(pista, {}, {pildora});
    bar.show();
    const auto pistaEntera = [&] {
        return bar.lineEdit()->width() >= QFontMetrics(bar.lineEdit()->font()).horizontalAdvance(pista);
    };
    const auto pildoraEn = [&] { return pildora->mapTo(&bar, QPoint(0, 0)); };
    const auto campoEn = [&] { return bar.lineEdit()->mapTo(&bar, QPoint(0, 0)); };

    bar.resize(480, bar.height());
    QTRY_VERIFY(bar.controlesDebajo());
    QTRY_VERIFY(pildoraEn().y() > campoEn().y() + bar.lineEdit()->height());
    QVERIFY(pistaEntera());
    QVERIFY(pildoraEn().x() + pildora->width() <= bar.width());

    bar.resize(1000, bar.height());
    QTRY_VERIFY(!bar.controlesDebajo());
    QTRY_VERIFY(pildoraEn().x() > campoEn().x() + bar.lineEdit()->width());
    QVERIFY(pistaEntera());
}

void TestCampos::segmentado_data()
{
    QTest::addColumn<int>("segmentos");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("elegido");
    QTest::addColumn<qreal>("alineacion");
    QTest::newRow("ultimo_de_tres") << 3 << QVariant(2) << 2 << 1.0;
    QTest::newRow("primero_de_tres") << 3 << QVariant(0) << 0 << -1.0;
    QTest::newRow("centro_de_tres") << 3 << QVariant(1) << 1 << 0.0;
    QTest::newRow("uno_solo") << 1 << QVariant(0) << 0 << 0.0;
    QTest::newRow("ninguno") << 3 << QVariant(7) << -1 << 0.0;
}

void TestCampos::segmentado()
{
    QFETCH(int, segmentos);
    QFETCH(QVariant, valor);
    QFETCH(int, elegido);
    QFETCH(qreal, alineacion);
    QList<AppSegment> segs;
    for (int i = 0; i < segmentos; ++i)
        segs.append({i, u"Opción %1"_s.arg(i), {}});
    QList<QVariant> pedidos;
    AppSegmented s(segs, valor, [&](const QVariant &v) { pedidos << v; });
    s.resize(360, 38);
    s.show();
    QCOMPARE(s.selectedIndex(), elegido);
    QCOMPARE(s.hasSlidingThumb(), elegido >= 0);
    if (elegido >= 0)
        QCOMPARE(s.thumbAlignment(), alineacion);
    // Tapping the selected segment does nothing; any other asks for its value.
    for (int i = 0; i < segmentos; ++i)
        QTest::mouseClick(&s, Qt::LeftButton, {}, s.segmentRect(i).center().toPoint());
    QCOMPARE(pedidos.size(), elegido >= 0 ? segmentos - 1 : segmentos);
    QVERIFY(!pedidos.contains(valor));
    // Unbounded, the selected segment carries its own background.
    AppSegmented suelto(segs, valor, {}, true);
    QVERIFY(!suelto.hasSlidingThumb());
}

void TestCampos::campoConValidacion()
{
    QWidget window;
    auto *campo = new AppTextField(u"NIT"_s, {.validator = [](const QString &t) -> std::optional<QString> {
                                                  if (t.isEmpty())
                                                      return u"Requerido"_s;
                                                  return std::nullopt;
                                              }},
                                   &window);
    auto *clave = new AppTextField(u"CLAVE"_s, {.obscure = true, .maxLines = 3}, &window);
    auto *apagado = new AppTextField(u"SEDE"_s, {.enabled = false}, &window);
    window.show();
    const OrvaneColors &c = OrvaneColorsX::c(campo);
    QVERIFY(!AppForm::validate(&window));
    QCOMPARE(campo->errorText(), u"Requerido"_s);
    QTRY_COMPARE(campo->box()->outlineColor(), c.danger);
    campo->setText(u"900123"_s);
    QVERIFY(AppForm::validate(&window));
    QVERIFY(campo->errorText().isEmpty());
    // An obscured field is one line whatever maxLines says.
    QVERIFY(clave->lineEdit());
    QCOMPARE(clave->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(apagado->box()->fillColor(), c.surface2);
    QCOMPARE(apagado->box()->outlineColor(), c.border);
}

void TestCampos::campoEnfocadoSeVaConSuPadre()
{
    // A focused field casts its focus ring through a caster stacked under it; when their
    // parent goes, the caster may be deleted first and the field's focus-out must not reach it.
    QWidget window;
    window.resize(400, 200);
    auto *formulario = new QWidget(&window);
    formulario->resize(400, 200);
    auto *campo = new AppTextField(u"USUARIO"_s, {}, formulario);
    campo->setGeometry(10, 10, 300, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    campo->lineEdit()->setFocus();
    QTRY_VERIFY(campo->box()->ringShown());
    QPointer<QWidget> ido(formulario);
    delete formulario;
    QVERIFY(!ido);
}

void TestCampos::ojoDeClaveNoEngordaElCampo()
{
    // The eye that shows a password sits inside the box: the password field stays as tall as the
    // user-name field above it.
    QWidget window;
    auto *usuario = new AppTextField(u"USUARIO"_s, {.hint = u"Usuario"_s}, &window);
    auto *ojo = new PasswordToggle;
    auto *clave = new AppTextField(u"CLAVE"_s, {.obscure = true, .suffix = ojo}, &window);
    ojo->attach(clave);
    auto *v = new QVBoxLayout(&window);
    v->addWidget(usuario);
    v->addWidget(clave);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(clave->box()->height(), usuario->box()->height());
    QVERIFY(ojo->isVisible() && ojo->height() >= 18);  // the 18-point eye is still whole
}


// A chosen record's name wider than its field ends in "…" (whole in the tool tip) instead of being
// cut mid-letter at the field's edge; the field still gives the whole name, and shows it whole
// once there is room.
void TestCampos::eleccionLargaSinCorte()
{
    const QString nombre = u"Distribuidora Ferretera Andina de Materiales S.A.S."_s;
    QWidget window;
    // The program's look: the input has no frame of its own, so all ink is text.
    ThemeController tema(buildAppTheme(false), buildAppDarkTheme(false), false);
    tema.attachTo(&window);
    auto *col = new QVBoxLayout(&window);
    auto *campo = new AppSearchField(u"Escriba NIT o Razón Social..."_s, regularGlyph(0xE30C),
                                     {.label = u"PROVEEDOR SELECCIONADO"_s, .onClear = [] {}});
    col->addWidget(campo);
    window.resize(280, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    campo->setText(nombre);
    campo->setReadOnly(true);
    campo->setSet(true);
    QCoreApplication::processEvents();

    QLineEdit *entrada = campo->lineEdit();
    // The rightmost column holding ink of the text as painted.
    const auto finDeTinta = [entrada] {
        QImage img(entrada->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        entrada->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        int fin = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (qAlpha(img.pixel(x, y)) > 40)
                    fin = x;
        return fin;
    };
    QCOMPARE(campo->text(), nombre);
    QVERIFY2(entrada->text().endsWith(u'…'), qPrintable(entrada->text()));
    QVERIFY(nombre.startsWith(entrada->text().chopped(1)));
    QCOMPARE(entrada->toolTip(), nombre);
    // Nothing drawn reaches the input's edge, where a letter would be cut.
    QVERIFY2(finDeTinta() < entrada->width() - 2, qPrintable(QString::number(finDeTinta())));

    window.resize(900, 120);
    QTRY_COMPARE(entrada->text(), nombre);
    QCOMPARE(entrada->toolTip(), QString());
    window.resize(280, 120);
    QTRY_VERIFY(entrada->text().endsWith(u'…'));

    // Cleared: the field is for typing again, empty and without the tip.
    campo->setReadOnly(false);
    campo->setSet(false);
    campo->setText(QString());
    QCOMPARE(entrada->text(), QString());
    QCOMPARE(entrada->toolTip(), QString());
}

ORVANE_TEST(TestCampos)
#include "tst_campos.moc"
