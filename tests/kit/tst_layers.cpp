// The dialog shell and toasts as in-window layers.
#include "kit/animated_switcher.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_popup_menu.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_shadow.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "platform/desktop_settings.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// A window whose dialogs are followed from show() to the value they close with.
struct Fixture {
    QWidget window;
    std::optional<QVariant> result;  // set when show() completes

    Fixture()
    {
        window.resize(900, 700);
        window.show();
    }

    AppModal *open(QWidget *body, AppModalOptions o = {}, const QString &title = u"Título"_s)
    {
        QCoro::connect(AppModal::show(body, &window, title, std::move(o)), &window,
                       [this](const QVariant &v) { result = v; });
        const auto modals = Layers::of(&window)->modals();
        return modals.isEmpty() ? nullptr : modals.last()->findChild<AppModal *>();
    }
};

QWidget *bodyOfHeight(int h)
{
    auto *w = new QWidget;
    w->setMinimumHeight(h);
    return w;
}

void clickBarrierOutside(AppModal *modal)
{
    QTest::mouseClick(modal->barrier(), Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Toasts go with the window that showed them.
    void cleanup() { QVERIFY(OrvaneToast::items().isEmpty()); }
    void nonDismissibleIgnoresBarrier();
    void barrierClosesWithoutAsking();
    void confirmarCierreGuardsCloseButton_data();
    void confirmarCierreGuardsCloseButton();
    void actionClosesWithValue();
    void retenidoKeepsItOpen();
    void actionShownLaterGetsRoom();
    void tallBodyScrollsInsideCard();
    void footerOnlyWithActions();
    void shortBodyKeepsFooterInside();
    void wrappedBodyShowsWhole();
    void dialogoSigueSuContenido();
    void wideActionRowShowsRightEnd();
    void fourthToastDropsOldest();
    void toastKindsAndDetail();
    void hoverKeepsToast();
    void toastStaysAboveDialog();
    void toastBajoLaCabeceraDelDialogo();
    void ocupadoTapadoNoPinta();
    void animatedOpenAndClose();
    void focusStaysInDialog();
    void focoDevueltoALaEntrada();
    void autofocoEnDialogo();
    void autofocoTrasCambioAnimado();
    void toastDeVariasLineas();
    void tecladoDelDialogo_data();
    void tecladoDelDialogo();
    void primeraEntradaDeUnCuerpoQueCarga();
    void sombraDeUnaCajaQueEncoge();
};

void TestLayers::nonDismissibleIgnoresBarrier()
{
    Fixture f;
    AppModal *modal = f.open(new QWidget, {.barrierDismissible = false});
    QVERIFY(modal);
    clickBarrierOutside(modal);
    QTest::qWait(20);  // a while in which the dialog must stay: nothing to wait for
    QVERIFY(!f.result);
    QVERIFY(!modal->isClosing());
    // The close button still closes, with no value.
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    QTRY_VERIFY(f.result.has_value());
    QVERIFY(!f.result->isValid());
    QTRY_VERIFY(Layers::of(&f.window)->modals().isEmpty());
}

void TestLayers::barrierClosesWithoutAsking()
{
    Fixture f;
    int asked = 0;
    AppModal *modal = f.open(new QWidget, {.confirmarCierre = [&asked]() -> QCoro::Task<bool> {
                                               ++asked;
                                               co_return false;
                                           }});
    // A click on the card is not a click on the barrier.
    QTest::mouseClick(modal, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::qWait(20);  // a while in which the dialog must stay: nothing to wait for
    QVERIFY(!f.result);
    clickBarrierOutside(modal);
    QTRY_VERIFY(f.result.has_value());
    QVERIFY(!f.result->isValid());
    QCOMPARE(asked, 0);
}

void TestLayers::confirmarCierreGuardsCloseButton_data()
{
    QTest::addColumn<int>("answer");  // 0 false, 1 true, 2 raises
    QTest::addColumn<bool>("closes");
    QTest::newRow("confirma") << 1 << true;
    QTest::newRow("rechaza") << 0 << false;
    QTest::newRow("error") << 2 << false;
}

void TestLayers::confirmarCierreGuardsCloseButton()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    Fixture f;
    int asked = 0;
    int answered = 0;
    AppModal *modal = f.open(new QWidget, {.barrierDismissible = false,
                                           .confirmarCierre = [&asked, &answered, answer]() -> QCoro::Task<bool> {
                                               ++asked;
                                               co_await QCoro::sleepFor(20ms);
                                               ++answered;
                                               if (answer == 2)
                                                   throw std::runtime_error("falló");
                                               co_return answer == 1;
                                           }});
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);  // asked once while the first is pending
    QTRY_COMPARE(answered, 1);
    QCOMPARE(asked, 1);
    if (closes) {
        QTRY_VERIFY(f.result.has_value());
    } else {
        QVERIFY(!f.result);
        QVERIFY(!modal->isClosing());
        QTest::mouseClick(modal->closeButton(), Qt::LeftButton);  // asks again
        QTRY_COMPARE(asked, 2);
        // The question ends before the counters it writes go out of scope.
        QTRY_COMPARE(answered, 2);
    }
}

void TestLayers::actionClosesWithValue()
{
    Fixture f;
    auto *body = new QWidget;
    auto *guardar = AppButton::primary(u"Guardar"_s, {.onPressed = [body] { AppModal::of(body)->close(42); }});
    QPointer<AppModal> modal = f.open(body, {.actions = {guardar}, .subtitle = u"Paso 1"_s});
    QVERIFY(modal->findChild<QWidget *>(u"appModalSubtitle"_s));
    QTest::mouseClick(guardar, Qt::LeftButton);
    // A closed dialog is deleted once its exit has run, so a second close has to come before the
    // event loop turns again; it changes nothing.
    QVERIFY(modal);
    modal->close(7);
    QTRY_VERIFY(f.result.has_value());
    QCOMPARE(f.result->toInt(), 42);
    QTRY_VERIFY(!modal);
}

// While a request whose outcome the dialog must show runs, no way out but the action's own close.
void TestLayers::retenidoKeepsItOpen()
{
    Fixture f;
    bool enCurso = true;
    AppModal *modal = f.open(new QWidget, {.retenido = [&enCurso] { return enCurso; }});
    clickBarrierOutside(modal);
    QTest::keyClick(modal, Qt::Key_Escape);
    QTest::mouseClick(modal->closeButton(), Qt::LeftButton);
    QTest::qWait(20);  // a while in which the dialog must stay: nothing to wait for
    QVERIFY(!f.result);
    QVERIFY(!modal->isClosing());
    enCurso = false;
    clickBarrierOutside(modal);
    QTRY_VERIFY(f.result.has_value());
    QVERIFY(!f.result->isValid());
}

// Buttons hidden while the body loads get their room in the footer when they show.
void TestLayers::actionShownLaterGetsRoom()
{
    Fixture f;
    auto *listo = AppButton::primary(u"Listo"_s, {.onPressed = [] {}});
    listo->hide();
    AppModal *modal = f.open(bodyOfHeight(80), {.actions = {listo}});
    QCoreApplication::processEvents();
    auto *footer = modal->findChild<QWidget *>(u"appModalFooter"_s);
    const int sinBoton = footer->height();
    listo->show();
    const int alto = listo->sizeHint().height() + Metrics::kDialogFooter.top() + Metrics::kDialogFooter.bottom();
    QTRY_COMPARE(footer->height(), alto);
    QVERIFY(sinBoton < alto);
    QVERIFY(listo->isVisible());
    QCOMPARE(footer->geometry().bottom(), modal->height() - 1);
}

void TestLayers::tallBodyScrollsInsideCard()
{
    Fixture f;
    AppModal *modal = f.open(bodyOfHeight(2000), {.actions = {AppButton::secondary(u"Cerrar"_s, {.onPressed = [] {}})}});
    QCoreApplication::processEvents();
    QVERIFY(modal->height() <= int(0.9 * 700));
    QVERIFY(modal->bodyScroll()->verticalScrollBar()->maximum() > 0);
    QVERIFY(modal->width() <= 520);
    // With a maxHeight the card is lower still.
    Fixture g;
    AppModal *low = g.open(bodyOfHeight(2000), {.maxHeight = 300});
    QCOMPARE(low->height(), 300);
    // A short body keeps the card as tall as its content.
    Fixture h;
    AppModal *small = h.open(bodyOfHeight(40));
    QVERIFY(small->height() < 200);
}

void TestLayers::footerOnlyWithActions()
{
    Fixture f;
    AppModal *bare = f.open(new QWidget);
    QVERIFY(!bare->findChild<QWidget *>(u"appModalFooter"_s));
    auto *listo = AppButton::primary(u"Listo"_s, {.onPressed = [] {}});
    AppModal *withActions = f.open(new QWidget, {.actions = {listo}});
    auto *footer = withActions->findChild<QWidget *>(u"appModalFooter"_s);
    QVERIFY(footer);
    // The band is as tall as its buttons and its margins, whatever a scroll area would ask.
    QCoreApplication::processEvents();
    QCOMPARE(footer->height(), listo->height() + Metrics::kDialogFooter.top() + Metrics::kDialogFooter.bottom());
    // The later dialog is on top.
    QCOMPARE(Layers::of(&f.window)->modals().last(), withActions->barrier());
}

// A one-line question: the card holds its whole footer, rounded corners included. The body's
// scroller asked for more than the line, and the footer hung 3 px out of the card.
void TestLayers::shortBodyKeepsFooterInside()
{
    Fixture f;
    auto *pregunta = new OrvaneLabel(u"¿Deseas reactivar \"Taladro\"?"_s, AppType::body());
    pregunta->setWordWrap(true);
    AppModal *modal = f.open(pregunta, {.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [] {}}),
                                                    AppButton::primary(u"Reactivar"_s, {.onPressed = [] {}})},
                                        .subtitle = u"Taladro"_s});
    QCoreApplication::processEvents();
    auto *footer = modal->findChild<QWidget *>(u"appModalFooter"_s);
    QVERIFY(footer->isVisible());
    QCOMPARE(footer->geometry().bottom(), modal->height() - 1);
    QVERIFY(pregunta->isVisible());
}

// A wrapped text that fits is shown whole: no scroll bar narrows it into a line more than the card
// was measured for, which left its last line cut under the footer. The body here is such a text
// at its edge: one line at the card's width, many once a scroll bar takes its room.
void TestLayers::wrappedBodyShowsWhole()
{
    class AlBorde : public QWidget {
    public:
        explicit AlBorde(int borde)
            : _borde(borde)
        {
            QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
            p.setHeightForWidth(true);
            setSizePolicy(p);
        }
        bool hasHeightForWidth() const override { return true; }
        int heightForWidth(int w) const override { return w >= _borde ? 40 : 400; }
        QSize sizeHint() const override { return {_borde, 40}; }
        QSize minimumSizeHint() const override { return {10, 40}; }

    private:
        int _borde;
    };
    Fixture f;
    constexpr int kAncho = 420;
    const int interior = kAncho - Metrics::kDialogBody.left() - Metrics::kDialogBody.right();
    AppModal *modal = f.open(new AlBorde(interior - 4),
                             {.actions = {AppButton::primary(u"Aceptar"_s, {.onPressed = [] {}})}, .width = kAncho});
    QTest::qWait(50);  // the card settles over a few turns: nothing to wait for
    QScrollArea *scroll = modal->bodyScroll();
    QCOMPARE(scroll->viewport()->width(), modal->width());
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->widget()->height(), scroll->viewport()->height());
}

// The card follows its content both ways. What arrives before the user acts in it (a body that
// loads) centres it afresh; once the user acted, its top edge stays so the next click lands where
// it was aimed: an error that shows grows it downward and, gone, leaves no gap; content too tall
// for the room below centres it afresh, its footer whole inside the window.
void TestLayers::dialogoSigueSuContenido()
{
    Fixture f;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *datos = bodyOfHeight(40);
    auto *error = bodyOfHeight(40);
    error->hide();
    col->addWidget(datos);
    col->addWidget(error);
    AppModal *modal = f.open(body, {.actions = {AppButton::primary(u"Listo"_s, {.onPressed = [] {}})}});
    QWidget *footer = modal->findChild<QWidget *>(u"appModalFooter"_s);
    const int ventana = f.window.height();
    const auto centrada = [&] { return modal->y() == (ventana - modal->height()) / 2; };
    QTRY_VERIFY(modal->isVisible());
    QVERIFY(centrada());

    // The data arrives: centred at its new size.
    const int antes = modal->height();
    datos->setMinimumHeight(300);
    QTRY_COMPARE(modal->height(), antes + 260);
    QVERIFY(centrada());

    // The user acts; an error shows under the data and goes again.
    QTest::mouseClick(datos, Qt::LeftButton);
    QVERIFY(modal->tocado());
    const QRect asentada = modal->geometry();
    error->show();
    QTRY_COMPARE(modal->height(), asentada.height() + 40);
    QCOMPARE(modal->y(), asentada.y());
    error->hide();
    QTRY_COMPARE(modal->geometry(), asentada);

    // Too tall for the room under its top: centred at its largest height, the footer whole inside
    // the window and the body scrolling; shorter again, it keeps that top edge.
    datos->setMinimumHeight(2000);
    QTRY_COMPARE(modal->height(), int(0.9 * ventana));
    QVERIFY(centrada());
    QCOMPARE(footer->mapTo(modal->barrier(), QPoint(0, footer->height())).y(), modal->geometry().bottom() + 1);
    QVERIFY(modal->bodyScroll()->verticalScrollBar()->maximum() > 0);
    const int arriba = modal->y();
    datos->setMinimumHeight(300);
    QTRY_COMPARE(modal->height(), asentada.height());
    QCOMPARE(modal->y(), arriba);
}

void TestLayers::wideActionRowShowsRightEnd()
{
    Fixture f;
    QList<QWidget *> actions;
    for (int i = 0; i < 5; ++i)
        actions.append(AppButton::secondary(u"Acción bastante larga %1"_s.arg(i), {.onPressed = [] {}}));
    AppModal *modal = f.open(new QWidget, {.actions = actions});
    QScrollBar *bar = modal->actionsScroll()->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // The bar has room of its own under the buttons.
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(actions.first()->mapTo(modal, QPoint(0, actions.first()->height())).y()
            <= bar->mapTo(modal, QPoint(0, 0)).y());

    // Wrapped, the same actions take two lines and need no scrolling.
    QList<QWidget *> wrapped;
    for (int i = 0; i < 5; ++i)
        wrapped.append(AppButton::secondary(u"Acción bastante larga %1"_s.arg(i), {.onPressed = [] {}}));
    AppModal *wrapping = f.open(new QWidget, {.actions = wrapped, .envolverAcciones = true});
    QCoreApplication::processEvents();
    QVERIFY(!wrapping->actionsScroll());
    QVERIFY(wrapped.first()->y() < wrapped.last()->y());
    QVERIFY(wrapped.last()->geometry().right() > wrapping->width() - 24 - 8);  // right-aligned
}

void TestLayers::fourthToastDropsOldest()
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    OrvaneToast::success(&window, u"uno"_s);
    const int first = OrvaneToast::items().first().id;
    QPointer<QWidget> firstCard = OrvaneToast::cardFor(first);
    OrvaneToast::info(&window, u"dos"_s);
    OrvaneToast::warning(&window, u"tres"_s);
    OrvaneToast::error(&window, u"cuatro"_s);
    const auto items = OrvaneToast::items();
    QCOMPARE(items.size(), 3);
    QStringList messages;
    for (const auto &e : items)
        messages << e.message;
    QCOMPARE(messages, (QStringList{u"dos"_s, u"tres"_s, u"cuatro"_s}));
    QTRY_VERIFY(!firstCard);  // gone at once, without its exit
    // Newest on top, 16 px from the top and right edges, 380 wide, 8 px apart.
    QWidget *newest = OrvaneToast::cardFor(items[2].id);
    QWidget *middle = OrvaneToast::cardFor(items[1].id);
    QWidget *oldest = OrvaneToast::cardFor(items[0].id);
    QTRY_COMPARE(newest->geometry().topRight(), QPoint(900 - 16 - 1, 16));  // after sliding into place
    QCOMPARE(newest->width(), 380);
    QCOMPARE(middle->y(), newest->geometry().bottom() + 1 + 8);
    QVERIFY(oldest->y() > middle->y());

    // A click removes one after its exit; the others stay.
    QPointer<QWidget> gone = middle;
    QTest::mouseClick(middle, Qt::LeftButton);
    QTRY_VERIFY(!gone);
    QCOMPARE(OrvaneToast::items().size(), 2);
}

void TestLayers::toastKindsAndDetail()
{
    QCOMPARE(OrvaneToast::durationFor(OrvaneToastVariant::error), 4000);
    QCOMPARE(OrvaneToast::durationFor(OrvaneToastVariant::success), 2200);
    QCOMPARE(OrvaneToast::durationFor(OrvaneToastVariant::warning), 2200);
    QCOMPARE(OrvaneToast::durationFor(OrvaneToastVariant::info), 2200);
    QWidget window;
    window.resize(900, 700);
    window.show();
    OrvaneToast::error(&window, u"No se pudo guardar"_s, u"El servidor respondió 500"_s);
    OrvaneToast::success(&window, u"Guardado"_s);
    const auto items = OrvaneToast::items();
    QCOMPARE(items[0].detail, std::optional<QString>(u"El servidor respondió 500"_s));
    QVERIFY(!items[1].detail);
    // Two lines are taller than one.
    QVERIFY(OrvaneToast::cardFor(items[0].id)->height() > OrvaneToast::cardFor(items[1].id)->height());
}

void TestLayers::hoverKeepsToast()
{
    QWidget window;
    window.resize(900, 700);
    window.show();
    OrvaneToast::success(&window, u"Se queda mientras el ratón está encima"_s);
    const int id = OrvaneToast::items().first().id;
    QWidget *card = OrvaneToast::cardFor(id);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(card, &enter);
    QTest::qWait(2600);  // longer than its 2.2 s, in which it must stay: nothing to wait for
    QCOMPARE(OrvaneToast::items().size(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(card, &leave);
    QTest::qWait(1500);  // a new full count-down started on leaving: it must stay this long
    QCOMPARE(OrvaneToast::items().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(OrvaneToast::items().isEmpty(), 2000);
    // The next toast puts the stack back.
    OrvaneToast::info(&window, u"otra"_s);
    QVERIFY(OrvaneToast::cardFor(OrvaneToast::items().first().id));
}

void TestLayers::toastStaysAboveDialog()
{
    Fixture f;
    OrvaneToast::warning(&f.window, u"Antes del diálogo"_s);
    AppModal *modal = f.open(new QWidget);
    OrvaneToast::error(&f.window, u"Con el diálogo abierto"_s);
    for (const ToastEntry &e : OrvaneToast::items()) {
        QWidget *card = OrvaneToast::cardFor(e.id);
        const QPoint centre = card->geometry().center();
        QCOMPARE(f.window.childAt(centre), card);
    }
    QVERIFY(modal->barrier()->isVisible());
}

// A toast never covers the title and the close button of the dialog on top: it goes under that
// header while the dialog shows it, and back to the window's corner when it has gone.
void TestLayers::toastBajoLaCabeceraDelDialogo()
{
    Fixture f;
    f.window.resize(1024, 768);
    AppModal *alto = f.open(bodyOfHeight(2000), {.actions = {AppButton::primary(u"Listo"_s, {.onPressed = [] {}})},
                                                 .width = 640});
    OrvaneToast::error(&f.window, u"No se pudo registrar el proveedor"_s, u"El NIT ya existe"_s);
    QWidget *card = OrvaneToast::cardFor(OrvaneToast::items().first().id);
    QTRY_VERIFY(card->isVisible());
    const QRect cierre(alto->closeButton()->mapTo(&f.window, QPoint()), alto->closeButton()->size());
    QTRY_VERIFY(!card->geometry().intersects(alto->zonaCabecera()));
    QVERIFY(!card->geometry().intersects(cierre));
    QWidget *bajoElPuntero = f.window.childAt(cierre.center());
    QVERIFY(bajoElPuntero == alto->closeButton() || alto->closeButton()->isAncestorOf(bajoElPuntero));
    alto->close();
    QTRY_COMPARE(card->y(), OrvaneToast::kEdge);

    // A dialog whose header is clear of the toasts leaves them in the corner.
    f.open(bodyOfHeight(40), {.width = 400});
    OrvaneToast::info(&f.window, u"Guardado"_s);
    QTRY_COMPARE(OrvaneToast::cardFor(OrvaneToast::items().last().id)->y(), OrvaneToast::kEdge);
}

namespace {

// Counts the paint events a widget gets.
struct ContadorPintado : QObject {
    int veces = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++veces;
        return false;
    }
};

} // namespace

void TestLayers::ocupadoTapadoNoPinta()
{
    // A busy button (the point of sale's "Procesar venta" while its charge dialog is open) turns
    // its spinner only where it is seen: not while a dialog is over it, again once it is gone.
    // Without motion, so the dialog's own fade-in repaints nothing under it.
    DesktopSettings::instance().setReduceMotionForTesting(true);
    Fixture f;
    auto *layout = new QVBoxLayout(&f.window);
    auto *boton = AppButton::primary(u"Procesar venta"_s, {.onPressed = [] {}});
    layout->addWidget(boton, 0, Qt::AlignBottom | Qt::AlignRight);
    ContadorPintado pintado;
    boton->installEventFilter(&pintado);
    boton->setLoading(true);
    QVERIFY(waitUntil([&] { return pintado.veces >= 3; }, "the spinner turning"));

    AppModal *modal = f.open(new QWidget);
    QVERIFY(modal);
    QVERIFY(waitUntil([&] { return modal->isVisible(); }, "the dialog"));
    // A tick or an update queued before the dialog covered the button may still land on a busy
    // machine: the button is first seen quiet for a moment, then asserted quiet for longer.
    QVERIFY(waitUntil([&] {
        pintado.veces = 0;
        QTest::qWait(100);
        return pintado.veces == 0;
    }, "the covered spinner quiet"));
    QTest::qWait(300);  // asserts that nothing is painted for a while
    QCOMPARE(pintado.veces, 0);
    QVERIFY(boton->isBusy());

    modal->close();
    QVERIFY(waitUntil([&] { return Layers::of(&f.window)->modals().isEmpty(); }, "the dialog gone"));
    pintado.veces = 0;
    QVERIFY(waitUntil([&] { return pintado.veces >= 3; }, "the spinner turning again"));
    DesktopSettings::instance().setReduceMotionForTesting(std::nullopt);
}

void TestLayers::animatedOpenAndClose()
{
    // With motion on, the card fades and scales in over 240 ms through an off-screen copy, then is
    // drawn directly again; a press inside it meanwhile must not nest effects.
    QTest::failOnWarning(QRegularExpression(u"QPainter|QWidgetEffectSource"_s));
    DesktopSettings::instance().setReduceMotionForTesting(false);
    Fixture f;
    auto *body = new QWidget;
    auto *ok = AppButton::primary(u"Aceptar"_s, {.onPressed = [body] { AppModal::of(body)->close(1); }});
    AppModal *modal = f.open(body, {.actions = {ok}});
    QVERIFY(modal->graphicsEffect());
    // A frame between the two ends: partly faded in, still scaled down.
    waitUntil(
        [modal] {
            const auto *e = qobject_cast<SurfaceEffect *>(modal->graphicsEffect());
            return e && e->opacity() > 0.0 && e->scale() < 1.0;
        },
        "the entrance did not move");
    f.window.repaint();
    QTRY_VERIFY(!modal->graphicsEffect());
    QTest::mousePress(ok, Qt::LeftButton);
    f.window.repaint();
    QTest::mouseRelease(ok, Qt::LeftButton);
    QTRY_COMPARE(f.result.value_or(QVariant()).toInt(), 1);
    f.window.repaint();
    QTRY_VERIFY(Layers::of(&f.window)->modals().isEmpty());
    DesktopSettings::instance().setReduceMotionForTesting(std::nullopt);
}

void TestLayers::focusStaysInDialog()
{
    Fixture f;
    auto *under = new QLineEdit(&f.window);
    under->show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *field = new QLineEdit;
    AppModal *modal = f.open(field);
    under->setFocus(Qt::TabFocusReason);
    QVERIFY(!under->hasFocus());
    QVERIFY(modal->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == modal);
    field->setFocus(Qt::TabFocusReason);
    QVERIFY(field->hasFocus());
    // Escape from inside a field closes a dismissible dialog; focus goes back where it was.
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(f.result.has_value());
    QTRY_VERIFY(Layers::of(&f.window)->modals().isEmpty());
    under->setFocus(Qt::TabFocusReason);
    QVERIFY(under->hasFocus());
}

// The page beneath takes the focus while a dialog is open (a page that slid in, a dialog that
// faded out under the new one and hands the focus back): it goes back to the dialog's input, where
// the typing was, not to the dialog itself.
void TestLayers::focoDevueltoALaEntrada()
{
    Fixture f;
    auto *under = new QLineEdit(&f.window);
    under->show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    auto *campo = new AppTextField(u"MONTO"_s);
    col->addWidget(campo);
    f.open(cuerpo);
    QTRY_VERIFY(campo->lineEdit()->hasFocus());
    under->setFocus(Qt::OtherFocusReason);
    QVERIFY(campo->lineEdit()->hasFocus());
}

void TestLayers::autofocoEnDialogo()
{
    // A field that asks for the focus when shown has it once its dialog is open.
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *campo = new AppTextField(u"NOMBRE"_s, {.autofocus = true});
    AppModal *modal = f.open(campo);
    QVERIFY(modal->isAncestorOf(campo));
    QTRY_VERIFY(campo->lineEdit()->hasFocus());
}

void TestLayers::autofocoTrasCambioAnimado()
{
    // A switch with motion shows the new page once to take its picture and hides it again for
    // the transition: its first field still has the focus when the page is really on screen.
    const bool sinMovimiento = Anim::disabled();
    Anim::setDisabled(false);
    const auto restaurar = qScopeGuard([sinMovimiento] { Anim::setDisabled(sinMovimiento); });
    QWidget window;
    window.resize(400, 300);
    auto *cambio = new AnimatedSwitcher(&window);
    cambio->resize(400, 300);
    auto *boton = new QLineEdit;
    cambio->setCurrent(boton, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    boton->setFocus();
    auto *campo = new AppTextField(u"USUARIO"_s, {.autofocus = true});
    cambio->setCurrent(campo, {.durationMs = 60});
    QTRY_VERIFY(campo->isVisible());
    QTRY_VERIFY(campo->lineEdit()->hasFocus());
}

// A toast written on two lines shows two lines, however wide it is.
void TestLayers::toastDeVariasLineas()
{
    const QString texto = u"Stock insuficiente\nRevísalo con un ajuste de inventario si hace falta."_s;
    const QStringList lineas = TextBlock::lines(texto, AppType::title(), 5000);
    QCOMPARE(lineas.size(), 2);
    QCOMPARE(lineas.first().trimmed(), u"Stock insuficiente"_s);

    QWidget window;
    window.resize(900, 700);
    window.show();
    OrvaneToast::warning(&window, u"Stock insuficiente"_s);
    OrvaneToast::warning(&window, texto);
    const auto items = OrvaneToast::items();
    QWidget *una = OrvaneToast::cardFor(items[0].id);
    QWidget *dos = OrvaneToast::cardFor(items[1].id);
    QVERIFY(dos->heightForWidth(5000) - una->heightForWidth(5000) >= int(AppType::title().lineHeight()));
}

// The keyboard in a form dialog: where the focus starts, what Enter and Escape press, where Tab goes.
void TestLayers::tecladoDelDialogo_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("enter en una linea guarda") << u"enterLinea"_s;
    QTest::newRow("enter en varias lineas escribe") << u"enterVariasLineas"_s;
    QTest::newRow("enter con guardar inactivo no hace nada") << u"enterInactivo"_s;
    QTest::newRow("enter con onSubmitted solo lo llama a el") << u"enterOnSubmitted"_s;
    QTest::newRow("escape pulsa cancelar aunque el fondo no cierre") << u"escapeCancelar"_s;
    QTest::newRow("escape sin cancelar cierra como la x") << u"escapeSinCancelar"_s;
    QTest::newRow("escape mientras guarda no hace nada") << u"escapeOcupado"_s;
    QTest::newRow("enter sin entradas da la respuesta nombrada") << u"enterPregunta"_s;
    QTest::newRow("enter sin entradas ni respuesta no hace nada") << u"enterSinRespuesta"_s;
    QTest::newRow("un desplegable solo toma el foco y enter guarda") << u"desplegable"_s;
    QTest::newRow("espacio en el desplegable abre su lista") << u"desplegableEspacio"_s;
    QTest::newRow("tab da la vuelta a la tarjeta") << u"tabVuelta"_s;
    QTest::newRow("tab sigue lo que se ve tras reconstruir") << u"tabReconstruido"_s;
}

void TestLayers::tecladoDelDialogo()
{
    QFETCH(QString, caso);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    int guardados = 0, cancelados = 0, enviados = 0;
    bool liberar = false;
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    // Built in another order than shown: the first input is the one on top.
    auto *nota = new AppTextField(u"NOTA"_s, {.maxLines = 3});
    auto *monto = new AppTextField(u"MONTO"_s, {.onSubmitted = caso == u"enterOnSubmitted"_s
                                                                    ? std::function([&](const QString &) { ++enviados; })
                                                                    : std::function<void(const QString &)>()});
    col->addWidget(monto);
    col->addWidget(nota);
    AppModalOptions o;
    o.barrierDismissible = false;
    auto *guardar = AppButton::primary(u"Guardar"_s);
    if (caso == u"escapeOcupado"_s)
        guardar->setOnPressedAsync([&]() -> QCoro::Task<> {
            while (!liberar)
                co_await QCoro::sleepFor(5ms);
        });
    else if (caso != u"enterInactivo"_s)
        guardar->setOnPressed([&] { ++guardados; });
    if (caso != u"escapeSinCancelar"_s)
        o.actions << AppButton::ghost(u"Cancelar"_s, {.onPressed = [&] { ++cancelados; }});
    o.actions << guardar;
    if (caso.startsWith(u"desplegable"_s)) {
        // A body of drop-downs alone (a report's filters): the first takes the focus, shown.
        monto->hide();
        nota->hide();
        auto *sede = new AppDropdownField(u"SEDE"_s, 0, {{0, u"Todas"_s}, {1, u"Centro"_s}}, {});
        col->addWidget(sede);
        AppModal *modal = f.open(cuerpo, std::move(o));
        QTRY_COMPARE(QApplication::focusWidget(), sede->box());
        QVERIFY(modal->isAncestorOf(sede->box()));
        QTest::keyClick(sede->box(), caso == u"desplegable"_s ? Qt::Key_Return : Qt::Key_Space);
        QCOMPARE(guardados, caso == u"desplegable"_s ? 1 : 0);
        QCOMPARE(AppPopupMenu::current(sede->box()) != nullptr, caso == u"desplegableEspacio"_s);
        return;
    }
    if (caso == u"tabVuelta"_s) {
        // Round the card's stops and back, never on a scroller or the card itself.
        AppModal *modal = f.open(cuerpo, std::move(o));
        QTRY_VERIFY(monto->lineEdit()->hasFocus());
        QList<QWidget *> paradas{monto->lineEdit()};
        for (int i = 0; i < 8 && (paradas.size() == 1 || paradas.last() != paradas.first()); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            paradas << QApplication::focusWidget();
        }
        QCOMPARE(paradas.last(), paradas.first());
        for (QWidget *w : std::as_const(paradas)) {
            QVERIFY(w != modal && modal->isAncestorOf(w));
            QVERIFY2(!qobject_cast<QScrollArea *>(w), qPrintable(w->objectName()));
        }
        // The close control, the two inputs and the two buttons.
        QCOMPARE(paradas.size() - 1, 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), paradas[paradas.size() - 2]);
        return;
    }
    if (caso == u"tabReconstruido"_s) {
        // Rows a body builds once it shows (after its read, on a change) join the window's focus
        // chain at its end, past the footer; Tab takes them where they show: one between the two
        // inputs, one under them, both before the buttons.
        QWidget *cancelar = o.actions.first();
        AppModal *modal = f.open(cuerpo, std::move(o));
        QTRY_VERIFY(monto->lineEdit()->hasFocus());
        auto *medio = new AppTextField(u"MEDIO"_s);
        auto *ultimo = new AppTextField(u"ÚLTIMO"_s);
        col->insertWidget(1, medio);
        col->addWidget(ultimo);
        QTRY_VERIFY(ultimo->lineEdit()->isVisible());
        const QList<QWidget *> esperadas{medio->lineEdit(), nota->textEdit(), ultimo->lineEdit(),
                                         cancelar, guardar, modal->closeButton(),
                                         monto->lineEdit()};
        for (QWidget *esperada : esperadas) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), esperada);
        }
        for (qsizetype i = esperadas.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), esperadas[i]);
        }
        return;
    }
    if (caso == u"enterPregunta"_s || caso == u"enterSinRespuesta"_s) {
        // A question: nothing to type, the focus on the dialog itself.
        monto->hide();
        nota->hide();
        if (caso == u"enterPregunta"_s)
            o.accionPrincipal = guardar;
        AppModal *modal = f.open(cuerpo, std::move(o));
        QTRY_COMPARE(QApplication::focusWidget(), modal);
        QTest::keyClick(modal, Qt::Key_Return);
        QCOMPARE(guardados, caso == u"enterPregunta"_s ? 1 : 0);
        return;
    }
    AppModal *modal = f.open(cuerpo, std::move(o));
    QTRY_VERIFY(monto->lineEdit()->hasFocus());

    if (caso.startsWith(u"enter"_s)) {
        QWidget *donde = caso == u"enterVariasLineas"_s ? nota->editor() : monto->editor();
        donde->setFocus();
        QTest::keyClick(donde, Qt::Key_Return);
        QCOMPARE(guardados, caso == u"enterLinea"_s ? 1 : 0);
        QCOMPARE(enviados, caso == u"enterOnSubmitted"_s ? 1 : 0);
        if (caso == u"enterVariasLineas"_s)
            QCOMPARE(nota->text(), u"\n"_s);
        QVERIFY(!f.result);
        return;
    }
    if (caso == u"escapeOcupado"_s) {
        QTest::keyClick(monto->editor(), Qt::Key_Return);
        QVERIFY(guardar->isBusy());
    }
    QTest::keyClick(monto->editor(), Qt::Key_Escape);
    if (caso == u"escapeCancelar"_s) {
        QCOMPARE(cancelados, 1);
        QVERIFY(!modal->isClosing());  // the button's own action decides
    } else if (caso == u"escapeSinCancelar"_s) {
        QTRY_VERIFY(f.result.has_value());
    } else {
        QCOMPARE(cancelados, 0);
        QVERIFY(!modal->isClosing());
        liberar = true;
        QTRY_VERIFY(!guardar->isBusy());
        QTest::keyClick(monto->editor(), Qt::Key_Escape);
        QCOMPARE(cancelados, 1);
    }
}

// A body that shows a loader first gives the focus to its form once the form shows.
void TestLayers::primeraEntradaDeUnCuerpoQueCarga()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    auto *campo = new AppTextField(u"NOMBRE"_s);
    campo->hide();
    col->addWidget(campo);
    AppModal *modal = f.open(cuerpo);
    QTRY_COMPARE(QApplication::focusWidget(), modal);
    campo->show();
    QTRY_VERIFY(campo->lineEdit()->hasFocus());
}

// The frames of a dialog scaling in or out draw its shadow from one picture without resampling
// it: each must show the resting shadow of the box at that size, with no seam where the
// picture is cut, and stay close to the picture scaled as a whole.
void TestLayers::sombraDeUnaCajaQueEncoge()
{
    const QList<BoxShadow> sombras = elevationShadows(OrvaneElevation::e2, false);
    const qreal radio = Metrics::kRadiusDialog;
    QWidget fondo;
    fondo.resize(900, 900);
    auto *caja = new QWidget(&fondo);
    caja->setGeometry(190, 150, 520, 560);
    ShadowCaster *sombra = ShadowCaster::of(caja);
    sombra->setShadows(sombras, radio);
    fondo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fondo));
    const auto retrato = [sombra] {
        QImage img(sombra->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        sombra->render(&img, QPoint(), QRegion(), {});
        return img;
    };
    for (const qreal escala : {0.96, 0.975, 0.99}) {
        sombra->setTransform(escala, QPointF(0, 3));
        const QRectF caja0 = QRectF(caja->geometry().translated(-sombra->pos()));
        // The first frame after the shadows are set draws them one by one; later ones use the picture.
        retrato();
        const QImage cortada = retrato();
        const QSizeF lado(std::round(caja0.width() * escala), std::round(caja0.height() * escala));
        const QPointF centro = caja0.center() + QPointF(0, 3);
        const QRectF menor(QPointF(std::round(centro.x() - lado.width() / 2), std::round(centro.y() - lado.height() / 2)),
                           lado);
        QImage esperada(sombra->size(), QImage::Format_ARGB32_Premultiplied);
        esperada.fill(Qt::transparent);
        QImage escalada = esperada;
        {
            QPainter p(&esperada);
            ShadowPainter::paint(p, menor, radio, sombras);
            QPainter q(&escalada);
            q.translate(centro);
            q.scale(escala, escala);
            q.translate(-caja0.center());
            ShadowPainter::paint(q, caja0, radio, sombras);
        }
        QCOMPARE(cortada, esperada);
        int peor = 0;
        for (int y = 0; y < cortada.height(); ++y)
            for (int x = 0; x < cortada.width(); ++x)
                peor = std::max(peor, std::abs(qAlpha(cortada.pixel(x, y)) - qAlpha(escalada.pixel(x, y))));
        QVERIFY2(peor <= 3, qPrintable(QString::number(peor)));
    }
}

ORVANE_TEST(TestLayers)
#include "tst_layers.moc"
