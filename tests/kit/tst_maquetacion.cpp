// The layout builder and what depends on it: gaps come from the metrics, a form row centres its
// label on its field, fields sharing a row show one box height, the picker date field, and
// hairlines that follow the theme.
#include "core/clock.h"
#include "kit/app_date_field.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_surface.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// A plain widget of a given height.
QWidget *bloque(int alto)
{
    auto *w = new QWidget;
    w->setFixedHeight(alto);
    return w;
}

AppDropdownField *desplegable(const QString &label)
{
    return new AppDropdownField(label, u"a"_s, {{u"a"_s, u"Uno"_s}}, [](const QVariant &) {});
}

int centroY(QWidget *w, QWidget *ventana) { return w->mapTo(ventana, w->rect().center()).y(); }

} // namespace

class TestMaquetacion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void espaciosDeLasMetricas();
    void filaDeFormulario();
    void unaAlturaPorFila();
    void camposNoReclamanAltoSobrante();
    void tarjetaCentradaEntera_data();
    void tarjetaCentradaEntera();
    void fechaSelector();
    void divisorSigueAlTema();
    void fechaTecleadaSigueSuTema();
};

void TestMaquetacion::espaciosDeLasMetricas()
{
    QWidget ventana;
    QWidget *a = bloque(20), *b = bloque(20), *c = bloque(20), *d = bloque(20);
    Column{a, b, space(Metrics::kGapBlock), c, Row{d, st}.spacing(Metrics::kGapInline), st}.attachTo(&ventana);
    ventana.resize(300, 300);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    // Between items the builder's gap; space(n) adds its room to it.
    QCOMPARE(b->y() - a->geometry().bottom() - 1, Metrics::kGapRow);
    QCOMPARE(c->y() - b->geometry().bottom() - 1, Metrics::kGapRow + Metrics::kGapBlock);
    QCOMPARE(d->y() - c->geometry().bottom() - 1, Metrics::kGapRow);
    // No margins: the tree starts at the widget's corner.
    QCOMPARE(a->pos(), QPoint(0, 0));
    QVERIFY(d->isVisible() && d->parentWidget() == &ventana);
}

void TestMaquetacion::filaDeFormulario()
{
    QWidget ventana;
    auto *alto = bloque(40);
    alto->setFixedWidth(60);
    auto *bajo = bloque(16);
    bajo->setFixedWidth(30);
    auto *nota = new OrvaneLabel(u"Una nota que ocupa toda la fila"_s, AppType::caption());
    Form{u"Requiere agenda"_s, alto, br, u"Activo"_s, bajo, br, nota}.attachTo(&ventana);
    ventana.resize(400, 200);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    const auto etiquetas = ventana.findChildren<OrvaneLabel *>();
    OrvaneLabel *agenda = nullptr, *activo = nullptr;
    for (OrvaneLabel *l : etiquetas) {
        if (l->text() == u"Requiere agenda"_s)
            agenda = l;
        if (l->text() == u"Activo"_s)
            activo = l;
    }
    QVERIFY(agenda && activo);
    // Label at the start, field at the end, both on the row's middle.
    QCOMPARE(agenda->x(), 0);
    QCOMPARE(alto->geometry().right(), ventana.width() - 1);
    QVERIFY(qAbs(centroY(agenda, &ventana) - centroY(alto, &ventana)) <= 1);
    QVERIFY(qAbs(centroY(activo, &ventana) - centroY(bajo, &ventana)) <= 1);
    // A row of one item spans the form.
    QCOMPARE(nota->width(), ventana.width());
}

void TestMaquetacion::unaAlturaPorFila()
{
    QWidget ventana;
    auto *texto = new AppTextField(u"PRECIO"_s);
    auto *lista = desplegable(u"PRESENTACIÓN"_s);
    auto *solo = new AppTextField(u"NOMBRE"_s);
    auto *largo = new AppTextField(u"DESCRIPCIÓN"_s, {.maxLines = 3});
    auto *fecha = app_date_field::AppDateField::picker(u"FECHA"_s, std::nullopt, [](const QDate &) {});
    auto *otroTexto = new AppTextField(u"CARGO"_s);
    auto *enRejilla = new AppTextField(u"BANCO"_s);
    auto *listaEnRejilla = desplegable(u"TIPO DE CUENTA"_s);
    Column{
        Row{grow(texto), grow(lista)},
        solo,
        Row{grow(largo), grow(desplegable(u"TIPO"_s))},
        Row{grow(otroTexto), grow(fecha)},
        Grid{enRejilla, listaEnRejilla, br, new AppTextField(u"NÚMERO"_s)},
    }.attachTo(&ventana);
    ventana.resize(500, 600);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    // A text box beside a drop-down takes its height; a text box alone keeps its own.
    QCOMPARE(texto->box()->height(), Metrics::kFieldHeight);
    QCOMPARE(lista->box()->height(), Metrics::kFieldHeight);
    QCOMPARE(texto->box()->y(), lista->box()->y());
    QVERIFY(solo->box()->height() < Metrics::kFieldHeight);
    // A multi-line box keeps its height.
    QVERIFY(largo->box()->height() > Metrics::kFieldHeight);
    // The picker date field lines up the same way, and so does a row of a grid.
    QCOMPARE(otroTexto->box()->height(), fecha->fieldBox()->height());
    QCOMPARE(enRejilla->box()->height(), Metrics::kFieldHeight);
}

void TestMaquetacion::camposNoReclamanAltoSobrante()
{
    // A sign-in column centred by stretches in a tall window: the spare height goes to the
    // stretches, the fields keep their own height and the gap between them stays as set.
    QWidget ventana;
    auto *usuario = new AppTextField(u"USUARIO"_s);
    auto *clave = new AppTextField(u"CONTRASEÑA"_s);
    auto *v = new QVBoxLayout(&ventana);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addStretch();
    v->addWidget(usuario);
    v->addSpacing(16);
    v->addWidget(clave);
    v->addStretch();
    ventana.resize(400, 1000);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));

    QCOMPARE(usuario->height(), usuario->sizeHint().height());
    QCOMPARE(clave->geometry().top() - usuario->geometry().bottom() - 1, 16);
}

void TestMaquetacion::tarjetaCentradaEntera_data()
{
    QTest::addColumn<int>("columna");
    QTest::addColumn<int>("palabras");
    // A text of one line across the column but two in the card, and one of several lines.
    QTest::newRow("una_linea_de_la_columna") << 1000 << 14;
    QTest::newRow("varias_lineas") << 700 << 60;
}

// A card of limited width centred at the top of a wider column takes the height its text needs
// in the card, not in the column: its last line is neither cut nor under what follows it.
void TestMaquetacion::tarjetaCentradaEntera()
{
    QFETCH(int, columna);
    QFETCH(int, palabras);
    QWidget ventana;
    auto *texto = new TextoParrafo(QStringList(palabras, u"palabra"_s).join(u' '), AppType::body());
    auto *debajo = bloque(30);
    auto *tarjeta = new AppCard(Column{texto, debajo}.emerge(), Metrics::kCardPadding);
    tarjeta->setMaximumWidth(columna / 2);
    auto *v = new QVBoxLayout(&ventana);
    v->addWidget(tarjeta, 0, Qt::AlignHCenter | Qt::AlignTop);
    v->addStretch(1);
    ventana.resize(columna, 600);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    QCOMPARE(tarjeta->width(), columna / 2);
    QVERIFY(texto->lineas().size() > 1);
    QVERIFY2(texto->height() >= texto->heightForWidth(texto->width()),
             qPrintable(u"%1 px for %2"_s.arg(texto->height()).arg(texto->heightForWidth(texto->width()))));
    QVERIFY(debajo->y() > texto->geometry().bottom());
    QCOMPARE(debajo->height(), 30);
}

void TestMaquetacion::fechaSelector()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
    auto *vacio = app_date_field::AppDateField::picker(u"FECHA NACIMIENTO"_s, std::nullopt, [](const QDate &) {});
    auto *conValor = app_date_field::AppDateField::picker(u"FECHA INGRESO"_s, QDate(2024, 3, 5), [](const QDate &) {});
    auto *antiguo = app_date_field::AppDateField::picker(u"FECHA"_s, QDate(1901, 1, 1), [](const QDate &) {});
    std::unique_ptr<QWidget> duenos[] = {std::unique_ptr<QWidget>(vacio), std::unique_ptr<QWidget>(conValor),
                                         std::unique_ptr<QWidget>(antiguo)};
    QCOMPARE(vacio->shownText(), u"dd/mm/aaaa"_s);
    QCOMPARE(vacio->initialDate(), QDate(2000, 1, 1));  // 1 January, 25 years back
    QCOMPARE(conValor->shownText(), u"05/03/2024"_s);
    QCOMPARE(conValor->initialDate(), QDate(2024, 3, 5));
    QCOMPARE(conValor->pressable()->accessibleName(), u"Fecha: 05/03/2024"_s);
    // A value outside 1950 .. 1 January of next year opens on the nearest end.
    QCOMPARE(antiguo->initialDate(), QDate(1950, 1, 1));
    QCOMPARE(antiguo->lastDay(), QDate(2026, 1, 1));
    QVERIFY(!vacio->input());
    Clock::resetForTesting();
}

void TestMaquetacion::divisorSigueAlTema()
{
    ThemeController controlador(buildAppTheme(false), buildAppDarkTheme(false), false);
    QWidget raiz;
    controlador.attachTo(&raiz);
    auto *linea = new Divider(&raiz);
    QCOMPARE(linea->shownColor(), OrvaneColors::light().border);
    controlador.setDark(true, false);
    QCOMPARE(linea->shownColor(), OrvaneColors::dark().border);
    linea->setColor(&OrvaneColors::text3);
    QCOMPARE(linea->shownColor(), OrvaneColors::dark().text3);
}

void TestMaquetacion::fechaTecleadaSigueSuTema()
{
    // A field made before it is placed under a subtree that is always dark types in the dark
    // palette's text colour, and follows that subtree's switches.
    ThemeController oscuro(buildAppTheme(false), buildAppDarkTheme(false), true);
    QWidget raiz;
    oscuro.attachTo(&raiz);
    auto *campo = new app_date_field::AppDateField(u"DESDE"_s, [](std::optional<QDate>) {});
    Column{campo}.attachTo(&raiz);
    raiz.show();
    QVERIFY(QTest::qWaitForWindowExposed(&raiz));
    QCOMPARE(campo->input()->palette().color(QPalette::Text), OrvaneColors::dark().text);
    oscuro.setDark(false, false);
    QCOMPARE(campo->input()->palette().color(QPalette::Text), OrvaneColors::light().text);
}

ORVANE_TEST(TestMaquetacion)
#include "tst_maquetacion.moc"
