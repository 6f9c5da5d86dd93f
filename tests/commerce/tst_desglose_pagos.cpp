// The payment split editor as a cashier drives it: splitting a cash payment, typing amounts,
// changing methods and references, removing cards, equal parts through their dialog, switching
// the sale to credit and back, and a new total from the owner; what the owner hears each time
// and what the remaining-amount band and the notice say.
#include "commerce/desglose_pagos.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "support/buscar.h"
#include "support/test_platform.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both dividirEscribirYQuitar and creditoYVuelta expect this notice, compared letter for letter,
// so a change of wording in the editor has to be made here too.
const QString kMontoCero = u"Cada forma de pago debe tener un monto mayor que cero."_s;

// Builds the list a test expects to hear: one cash payment per amount, in order and without a
// reference, so efectivo({50000, 0}) is a payment of 50000 followed by one still at zero. The
// result of Dinero::deReal is dereferenced unchecked, so pass only amounts it can convert.
QList<FormaPago> efectivo(std::initializer_list<double> montos)
{
    QList<FormaPago> out;
    for (double m : montos)
        out.append(FormaPago{u"Efectivo"_s, *Dinero::deReal(m), std::nullopt});
    return out;
}

} // namespace

// Each test builds its own editor with crear, acts on it through real clicks and keys or through
// actualizar as its owner would, then compares three things: the last list in oidos, the editor's
// mode, and the texts banda and aviso read from the visible labels. Where nothing should be
// reported, the test compares the size of oidos before and after instead.
class TestDesglosePagos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void dividirEscribirYQuitar();
    void referenciaSegunMetodo();
    void creditoYVuelta();
    void partesIguales();
    void totalNuevoDelDueno();

private:
    void crear(double total, bool credito);
    QList<QWidget *> tarjetas() const;
    AppTextField *campo(int tarjeta, const QString &nombre) const;
    void elegirMetodo(AppDropdownField *d, const QString &metodo);
    QString banda() const;
    QString aviso() const;

    // Declared before window so that, members being destroyed in reverse order, the platform
    // outlives the widgets even without cleanup.
    std::unique_ptr<TestPlatform> platform;
    std::unique_ptr<QWidget> window;
    // Not owned here: the layout in crear makes the editor a child of window, and the QPointer
    // turns null when window deletes it.
    QPointer<DesglosePagos> editor;
    // Every list the editor has reported, oldest first.
    QList<QList<FormaPago>> oidos;
};

void TestDesglosePagos::init()
{
    platform = std::make_unique<TestPlatform>();
    window = std::make_unique<QWidget>();
    window->resize(900, 800);
    // QtTest runs all the slots on one object, so the reports of the previous test would otherwise
    // still be here.
    oidos.clear();
}

void TestDesglosePagos::cleanup()
{
    // The window goes first, taking the editor with it, while the platform it was created under
    // still exists.
    window.reset();
    platform.reset();
}

// Shows an editor for that total in the window and returns once its starting list is heard, so a
// test may call oidos.last() straight away.
void TestDesglosePagos::crear(double total, bool credito)
{
    editor = new DesglosePagos(*Dinero::deReal(total), credito, [this](const QList<FormaPago> &p) { oidos.append(p); });
    auto *col = new QVBoxLayout(window.get());
    col->addWidget(editor);
    // The stretch takes the spare height of the window, so the editor isn't pulled to fill it.
    col->addStretch();
    window->show();
    waitUntil([&] { return !oidos.isEmpty(); }, "the starting list reported");
}

// Finds the cards by object name at any depth, leaves out those hidden from the window, and orders
// them by their "indice" property, because findChildren follows the object tree and not the order
// on screen.
QList<QWidget *> TestDesglosePagos::tarjetas() const
{
    QList<QWidget *> out;
    for (QWidget *w : editor->findChildren<QWidget *>(u"pago"_s))
        if (w->isVisibleTo(window.get()))
            out.append(w);
    std::sort(out.begin(), out.end(),
              [](QWidget *a, QWidget *b) { return a->property("indice").toInt() < b->property("indice").toInt(); });
    return out;
}

// The card number counts from 0 among the visible cards. The card must exist: value() gives a null
// pointer past the end, and it is dereferenced here.
AppTextField *TestDesglosePagos::campo(int tarjeta, const QString &nombre) const
{
    return tarjetas().value(tarjeta)->findChild<AppTextField *>(nombre);
}

// Picks a method as a user would, through the open menu, then checks that the dropdown shows it. A
// failed check returns from this helper only, not from the test that called it.
void TestDesglosePagos::elegirMetodo(AppDropdownField *d, const QString &metodo)
{
    QVERIFY(d);
    d->openMenu();
    AppPopupMenu *menu = AppPopupMenu::current(d);
    QVERIFY(menu);
    // The visible label is the second half of each item, and its position in items() is taken as
    // its position in the menu.
    int i = 0;
    for (; i < d->items().size(); ++i)
        if (d->items()[i].second == metodo)
            break;
    menu->choose(i);
    QCOMPARE(d->shownText(), metodo);
}

// The shown widget of that name (a replaced view lingers hidden until it is deleted).
template <typename W>
W *visible(QWidget *raiz, QWidget *ventana, const QString &nombre)
{
    for (W *w : raiz->findChildren<W *>(nombre))
        if (w->isVisibleTo(ventana))
            return w;
    return nullptr;
}

// Joins label and amount as "text | amount" so that one comparison covers both; empty when either
// of them is not showing.
QString TestDesglosePagos::banda() const
{
    auto *texto = visible<OrvaneLabel>(editor, window.get(), u"bandaTexto"_s);
    auto *monto = visible<OrvaneLabel>(editor, window.get(), u"bandaMonto"_s);
    if (!texto || !monto)
        return {};
    return texto->text() + u" | "_s + monto->text();
}

// An empty string means that no notice is showing, which is how the tests check that a list of
// payments is acceptable.
QString TestDesglosePagos::aviso() const
{
    auto *caja = visible<QWidget>(editor, window.get(), u"avisoPagos"_s);
    return caja ? caja->findChild<OrvaneLabel *>(u"avisoTexto"_s)->text() : QString();
}

// The amounts go from {50000} to {50000, 0} on splitting, {20000, 0} and {20000, 40000} on typing,
// and back to {50000} on removing a card.
void TestDesglosePagos::dividirEscribirYQuitar()
{
    crear(50000, false);
    // Compares the whole history, not just its last entry: the editor reports its starting list
    // exactly once.
    QCOMPARE(oidos, QList<QList<FormaPago>>{efectivo({50000})});
    QCOMPARE(editor->modo(), DesglosePagos::Modo::Unico);
    QVERIFY(visible<AppDropdownField>(editor, window.get(), u"metodoUnico"_s));
    QVERIFY(tarjetas().isEmpty());

    QTest::mouseClick(boton(editor, u"Dividir el pago"_s), Qt::LeftButton);
    QCOMPARE(oidos.last(), efectivo({50000, 0}));
    QCOMPARE(editor->modo(), DesglosePagos::Modo::Dividido);
    QCOMPARE(tarjetas().size(), 2);
    QCOMPARE(campo(0, u"monto"_s)->text(), u"50.000"_s);
    // A zero amount shows as an empty field, not as "0".
    QVERIFY(campo(1, u"monto"_s)->text().isEmpty());
    // Band and notice are judged apart: 50000 + 0 covers the total, so nothing is missing, yet the
    // payment at zero still raises the notice.
    QCOMPARE(banda(), u"Listo para cobrar | $ 0"_s);
    QCOMPARE(aviso(), kMontoCero);
    QVERIFY(boton(editor, u"Agregar forma de pago"_s));

    // Typing does not rebuild the cards: the field keeps its editor and its focus.
    QLineEdit *primero = campo(0, u"monto"_s)->lineEdit();
    // Without the selection the digits would be added to the "50.000" already there.
    primero->selectAll();
    QTest::keyClicks(primero, u"20000"_s);
    QCOMPARE(campo(0, u"monto"_s)->lineEdit(), primero);
    QCOMPARE(primero->text(), u"20.000"_s);
    QCOMPARE(oidos.last(), efectivo({20000, 0}));
    QCOMPARE(banda(), u"FALTA POR CUBRIR | $ 30.000"_s);
    QCOMPARE(aviso(), kMontoCero);  // the first failing check decides

    // 20000 + 40000 is 60000, over the total by 10000, which the band shows without a sign. With
    // no amount at zero any more, the notice moves on to the excess.
    QTest::keyClicks(campo(1, u"monto"_s)->lineEdit(), u"40000"_s);
    QCOMPARE(banda(), u"SE PASA DEL TOTAL | $ 10.000"_s);
    QCOMPARE(aviso(), u"Las formas de pago se pasan del total. El vuelto no se registra como pago."_s);

    // Removing one of two gives the other the whole total, back in single mode.
    auto *quitar = tarjetas()[0]->findChild<AppRowActionButton *>(u"quitar"_s);
    // The tooltip counts cards from 1, while tarjetas() counts from 0.
    QCOMPARE(quitar->toolTip(), u"Quitar pago 1"_s);
    QTest::mouseClick(quitar, Qt::LeftButton);
    // The card left held 40000 and is raised to 50000.
    QCOMPARE(oidos.last(), efectivo({50000}));
    QCOMPARE(editor->modo(), DesglosePagos::Modo::Unico);
    QVERIFY(tarjetas().isEmpty());
    QVERIFY(boton(editor, u"Dividir el pago"_s));
}

void TestDesglosePagos::referenciaSegunMetodo()
{
    crear(50000, false);
    // The single payment's method changes alone, its amount stays.
    elegirMetodo(visible<AppDropdownField>(editor, window.get(), u"metodoUnico"_s), u"Datáfono"_s);
    QCOMPARE(oidos.last(), (QList<FormaPago>{FormaPago{u"Datáfono"_s, 50000, std::nullopt}}));

    QTest::mouseClick(boton(editor, u"Dividir el pago"_s), Qt::LeftButton);
    // The reference field exists on a cash card too, only hidden, so campo finds it before the
    // method changes.
    QVERIFY(!campo(1, u"referencia"_s)->isVisibleTo(window.get()));
    elegirMetodo(tarjetas()[1]->findChild<AppDropdownField *>(u"metodo"_s), u"Transferencia"_s);
    // Kept and used again after two more changes of method, so a change of method must not replace
    // the card's fields.
    AppTextField *ref = campo(1, u"referencia"_s);
    QVERIFY(ref->isVisibleTo(window.get()));
    QTest::keyClicks(ref->lineEdit(), u" 123 "_s);
    // The blanks typed around the reference are reported as they are, untrimmed.
    QCOMPARE(oidos.last()[1].referencia, std::optional<QString>(u" 123 "_s));

    // Another method that is not cash keeps the reference; cash drops it and empties the field.
    elegirMetodo(tarjetas()[1]->findChild<AppDropdownField *>(u"metodo"_s), u"Datáfono"_s);
    QCOMPARE(oidos.last()[1], (FormaPago{u"Datáfono"_s, 0, u" 123 "_s}));
    elegirMetodo(tarjetas()[1]->findChild<AppDropdownField *>(u"metodo"_s), u"Efectivo"_s);
    QCOMPARE(oidos.last()[1], (FormaPago{u"Efectivo"_s, 0, std::nullopt}));
    QVERIFY(!ref->isVisibleTo(window.get()));
    QVERIFY(ref->text().isEmpty());
}

void TestDesglosePagos::creditoYVuelta()
{
    crear(50000, false);
    // The owner passes the total and the credit flag together; turning credit on drops the full
    // cash payment and reports an empty list.
    editor->actualizar(50000, true);
    QCOMPARE(oidos.last(), QList<FormaPago>{});
    QCOMPARE(editor->modo(), DesglosePagos::Modo::CreditoSinPago);
    QCOMPARE(visible<OrvaneLabel>(editor, window.get(), u"sinPago"_s)->text(), u"Toda la venta queda como cuenta por cobrar."_s);
    QVERIFY(boton(editor, u"Registrar abono inicial"_s));
    QVERIFY(!boton(editor, u"Partes iguales"_s));

    QTest::mouseClick(boton(editor, u"Registrar abono inicial"_s), Qt::LeftButton);
    QCOMPARE(oidos.last(), efectivo({0}));
    // On credit a single payment gets a card of its own, while a cash sale with one payment shows
    // no cards.
    QCOMPARE(tarjetas().size(), 1);
    QVERIFY(campo(0, u"monto"_s)->text().isEmpty());
    QCOMPARE(banda(), u"FALTA POR CUBRIR | $ 50.000"_s);
    QCOMPARE(aviso(), kMontoCero);

    // Removing the only card of a credit sale: back to no payment.
    QTest::mouseClick(tarjetas()[0]->findChild<AppRowActionButton *>(u"quitar"_s), Qt::LeftButton);
    QCOMPARE(editor->modo(), DesglosePagos::Modo::CreditoSinPago);
    QCOMPARE(oidos.last(), QList<FormaPago>{});

    // An initial payment of 20000 survives the switch back to cash: single mode, nothing heard.
    QTest::mouseClick(boton(editor, u"Registrar abono inicial"_s), Qt::LeftButton);
    QTest::keyClicks(campo(0, u"monto"_s)->lineEdit(), u"20000"_s);
    QCOMPARE(banda(), u"FALTA POR CUBRIR | $ 30.000"_s);
    QCOMPARE(aviso(), QString());  // an initial payment below the total is acceptable
    // Counted before the switch, because an unchanged list must not be reported again.
    const qsizetype antes = oidos.size();
    editor->actualizar(50000, false);
    QCOMPARE(oidos.size(), antes);
    // The payment stays at 20000 although the total is 50000: going back to cash does not raise
    // it.
    QCOMPARE(editor->pagos(), efectivo({20000}));
    QCOMPARE(editor->modo(), DesglosePagos::Modo::Unico);
    QVERIFY(visible<AppDropdownField>(editor, window.get(), u"metodoUnico"_s));

    // A single cash payment switched to credit restarts empty; an initial payment of the whole
    // total leaves nothing owed.
    editor->actualizar(50000, true);
    QCOMPARE(oidos.last(), QList<FormaPago>{});
    QTest::mouseClick(boton(editor, u"Registrar abono inicial"_s), Qt::LeftButton);
    QTest::keyClicks(campo(0, u"monto"_s)->lineEdit(), u"50000"_s);
    QCOMPARE(banda(), u"Abono completo — no queda cuenta por cobrar | $ 0"_s);
    QCOMPARE(aviso(), u"No queda saldo por deber: esta venta es de contado."_s);
}

// 100000 in three parts is 33333.33 each, which adds up to 99999.99; the last part takes the
// missing cent and becomes 33333.34, so the band shows nothing left to cover.
void TestDesglosePagos::partesIguales()
{
    crear(100000, false);
    QTest::mouseClick(boton(editor, u"Partes iguales"_s), Qt::LeftButton);
    QWidget *cuerpo = nullptr;
    waitUntil([&] { return (cuerpo = window->findChild<QWidget *>(u"partesIguales"_s)) != nullptr; }, "dialog");
    QCOMPARE(AppModal::of(cuerpo)->options().subtitle, u"En cuántas partes se reparte $ 100.000"_s);
    QLineEdit *numero = cuerpo->findChild<AppTextField *>(u"numeroPartes"_s)->lineEdit();
    QCOMPARE(numero->text(), u"2"_s);
    numero->selectAll();
    // The letter is refused by the field, so only the 3 remains.
    QTest::keyClicks(numero, u"3x"_s);
    QCOMPARE(numero->text(), u"3"_s);
    QTest::keyClick(numero, Qt::Key_Return);
    waitUntil([&] { return tarjetas().size() == 3; }, "three cards");
    QCOMPARE(oidos.last(), efectivo({33333.33, 33333.33, 33333.34}));
    QCOMPARE(campo(2, u"monto"_s)->text(), u"33.333,34"_s);
    QCOMPARE(banda(), u"Listo para cobrar | $ 0"_s);
    QCOMPARE(aviso(), QString());

    // One part changes nothing.
    const qsizetype antes = oidos.size();
    // Called directly, without the dialog.
    editor->repartir(1);
    QCOMPARE(oidos.size(), antes);
    QCOMPARE(tarjetas().size(), 3);
}

// A single payment follows a new total, from 50000 to 60000. Once split, the amounts are left
// alone and nothing is reported: {60000, 0} against 70000 leaves 10000 to cover.
void TestDesglosePagos::totalNuevoDelDueno()
{
    crear(50000, false);
    editor->actualizar(60000, false);
    QCOMPARE(oidos.last(), efectivo({60000}));

    QTest::mouseClick(boton(editor, u"Dividir el pago"_s), Qt::LeftButton);
    const qsizetype antes = oidos.size();
    editor->actualizar(70000, false);
    QCOMPARE(oidos.size(), antes);
    QCOMPARE(editor->pagos(), efectivo({60000, 0}));
    QCOMPARE(banda(), u"FALTA POR CUBRIR | $ 10.000"_s);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp and
// not in a header.
ORVANE_TEST(TestDesglosePagos)
#include "tst_desglose_pagos.moc"
