// Buttons, pressable areas, row actions and surfaces, through real widgets.
#include "kit/app_button.h"
#include "kit/app_switch.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Delivers the enter event straight to the widget, so a test gets its hover state wherever the
// real pointer is. The widget has handled the event by the time this returns, but a colour that
// fades in still has to be waited for.
void hover(QWidget *w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &enter);
}
// The counterpart of hover(): ends the hover state by sending the leave event directly, again
// without moving the pointer.
void unhover(QWidget *w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}
// The palette expected throughout, as the widgets have no ThemeController attached until
// surfaces() attaches one.
const OrvaneColors &light() { return OrvaneColors::light(); }
} // namespace

// Qt Test runs the private slots one by one and feeds variantLooks from the rows of
// variantLooks_data, paired by the _data suffix. Each test builds its widgets as children of a
// window on the stack, which deletes them at the end. Counters that callbacks capture by reference
// are therefore locals of the same test.
class TestButtons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void asyncButtonRunsOnce();
    void asyncErrorReleasesButton();
    void withoutActionIsDisabled();
    void loadingIgnoresPresses();
    void variantLooks_data();
    void variantLooks();
    void keyboardActivatesButtonNotPressable();
    void pressableTintAndInert();
    void choicePressableTakesKeysAndShowsRing();
    void rowActionWithoutTap();
    void surfaces();
    void switchReportsOnlyUserFlips();
};

void TestButtons::asyncButtonRunsOnce()
{
    int runs = 0;
    QWidget window;
    // The count goes up before the first suspension, so a click has counted once mouseClick
    // returns, while the 150 ms wait keeps the button busy for the presses that follow.
    auto *button = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [&runs]() -> QCoro::Task<> {
                                                         ++runs;
                                                         co_await QCoro::sleepFor(150ms);
                                                     }},
                                      &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isBusy());
    // This click and the Space key arrive while the first run is suspended. They must be dropped,
    // not queued: runs stays at 1 here and reaches only 2 after the later click.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(runs, 1);
    // Busy reads as disabled: the spinner in text4 on a border2 fill.
    QCOMPARE(button->foregroundColor(), light().text4);
    QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);

    // The timer that resumes the coroutine needs the event loop, which the QTRY macros keep
    // spinning while they wait.
    QTRY_VERIFY(!button->isBusy());
    QVERIFY(button->fillColor() != light().border2);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 2);
    // Lets the second run finish before the window and its button are destroyed.
    QTRY_VERIFY(!button->isBusy());
}

void TestButtons::asyncErrorReleasesButton()
{
    QWidget window;
    // The exception is thrown after a suspension, so it comes out of the event loop later and not
    // out of mouseClick.
    auto *button = AppButton::secondary(u"Enviar"_s, {.onPressedAsync = []() -> QCoro::Task<> {
                                                          co_await QCoro::sleepFor(10ms);
                                                          throw std::runtime_error("sin red");
                                                      }},
                                        &window);
    window.show();
    // Has to be registered before the click. It also makes the test fail if the warning never
    // appears.
    QTest::ignoreMessage(QtWarningMsg, "AppButton: the button's action ended with an error");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isRunning());
    QTRY_VERIFY(!button->isRunning());
    // The failed run ends, but the button keeps its action and so can be pressed again.
    QVERIFY(!button->isDisabled());
}

void TestButtons::withoutActionIsDisabled()
{
    QWidget window;
    // Empty options mean no action, and that alone disables the button: nothing here calls
    // setEnabled.
    auto *primary = AppButton::primary(u"Guardar"_s, {}, &window);
    auto *danger = AppButton::danger(u"Eliminar"_s, {}, &window);
    window.show();
    for (AppButton *b : {primary, danger}) {
        QVERIFY(b->isDisabled());
        QCOMPARE(b->fillColor(), light().border2);
        QCOMPARE(b->foregroundColor(), light().text4);
        QCOMPARE(b->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        hover(b);
        QVERIFY(!b->isOver());
    }
    // Giving it an action enables it.
    int taps = 0;
    // Setting the action on an existing button must refresh its disabled state and cursor at once,
    // since both are checked without waiting.
    primary->setOnPressed([&taps] { ++taps; });
    QVERIFY(!primary->isDisabled());
    QCOMPARE(primary->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(primary, Qt::LeftButton);
    QCOMPARE(taps, 1);
}

void TestButtons::loadingIgnoresPresses()
{
    int taps = 0;
    QWidget window;
    // It has an action, so what blocks the click is the loading flag alone.
    auto *button = AppButton::primary(u"Cobrar"_s, {.isLoading = true, .onPressed = [&taps] { ++taps; }}, &window);
    auto *ghost = AppButton::ghost(u"Ver"_s, {.onPressed = [&taps] { ++taps; }}, &window);
    window.show();
    QVERIFY(button->isBusy());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(taps, 0);
    button->setLoading(false);
    QTest::mouseClick(button, Qt::LeftButton);
    // The count is 1 and not 2: the press ignored while loading is not replayed afterwards.
    QCOMPARE(taps, 1);
    // The ghost button has no loading state.
    ghost->setLoading(true);
    QVERIFY(!ghost->isBusy());
    // Busy buttons shrink to the spinner unless they have a width.
    button->setLoading(true);
    // 16 plus 20 on each side gives 56, whatever the label's length.
    QCOMPARE(button->sizeHint().width(), 16 + 2 * 20);
}

void TestButtons::variantLooks_data()
{
    // An index that variantLooks turns into a factory call: 0 primary, 1 secondary, 2 danger,
    // anything else ghost.
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("fg");
    QTest::addColumn<QColor>("border");  // invalid: none
    const OrvaneColors &c = light();
    // A default QColor is invalid, which is not the same as transparent: the ghost rows expect a
    // valid transparent fill but no border at all.
    const QColor none;
    QTest::newRow("primaria") << 0 << false << c.accent2 << QColor(Qt::white) << none;
    QTest::newRow("primaria_hover") << 0 << true << c.accentHover << QColor(Qt::white) << none;
    QTest::newRow("secundaria") << 1 << false << c.surface << c.text << c.border2;
    QTest::newRow("secundaria_hover") << 1 << true << c.surface2 << c.text << c.border3;
    QTest::newRow("peligro") << 2 << false << c.danger << QColor(Qt::white) << none;
    // Hovering leaves the danger fill as it was; what changes is the border, which appears only
    // then.
    QTest::newRow("peligro_hover") << 2 << true << c.danger << QColor(Qt::white)
                                   << mixColor(c.danger, QColor(Qt::black), 0.18);
    QTest::newRow("fantasma") << 3 << false << QColor(Qt::transparent) << c.text2 << none;
    QTest::newRow("fantasma_hover") << 3 << true << c.surface2 << c.text << none;
}

void TestButtons::variantLooks()
{
    QFETCH(int, variant);
    QFETCH(bool, hovered);
    QFETCH(QColor, fill);
    QFETCH(QColor, fg);
    QFETCH(QColor, border);
    QWidget window;
    // Without an action the button would be disabled and show the disabled colours instead of its
    // variant's.
    const auto noop = [] {};
    AppButton *b = nullptr;
    switch (variant) {
    case 0:
        b = AppButton::primary(u"A"_s, {.onPressed = noop}, &window);
        break;
    case 1:
        b = AppButton::secondary(u"A"_s, {.onPressed = noop}, &window);
        break;
    case 2:
        b = AppButton::danger(u"A"_s, {.onPressed = noop}, &window);
        break;
    default:
        b = AppButton::ghost(u"A"_s, {.onPressed = noop}, &window);
        break;
    }
    window.show();
    if (hovered)
        hover(b);
    // The fill may take time to reach its hover colour, so it is waited for first; the text and
    // border are then compared outright.
    QTRY_COMPARE(b->fillColor(), fill);
    QCOMPARE(b->foregroundColor(), fg);
    // An absent border becomes an invalid QColor, matching the "none" of the data rows.
    QCOMPARE(b->borderColor().value_or(QColor()), border);
    if (hovered) {
        unhover(b);
        QVERIFY(!b->isOver());
    }
}

void TestButtons::keyboardActivatesButtonNotPressable()
{
    int buttonTaps = 0, areaTaps = 0;
    QWidget window;
    auto *button = AppButton::primary(u"Aceptar"_s, {.onPressed = [&buttonTaps] { ++buttonTaps; }}, &window);
    auto *area = new OrvanePressable(nullptr, {.onTap = [&areaTaps] { ++areaTaps; }}, &window);
    area->setGeometry(0, 60, 80, 30);
    window.show();
    // A widget only receives keyboard focus while its window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Activation may already have focused the button, and setFocus on a widget that has focus
    // sends no new event. Clearing it first makes the Tab reason arrive.
    button->clearFocus();
    button->setFocus(Qt::TabFocusReason);
    QVERIFY(button->isFocused());
    QTest::keyClick(button, Qt::Key_Return);
    QCOMPARE(buttonTaps, 1);
    area->setFocus(Qt::TabFocusReason);
    QVERIFY(area->isFocused());
    QTest::keyClick(area, Qt::Key_Return);
    // Focus alone is not enough: this area lacks the keyActivates option, so Return does nothing.
    QCOMPARE(areaTaps, 0);
    // A click never leaves a focus ring behind.
    QTest::mousePress(area, Qt::LeftButton);
    // The area still had its ring from the Tab focus above, so the press itself has to remove it.
    QVERIFY(!area->isFocused());
    QTest::mouseRelease(area, Qt::LeftButton);
    QCOMPARE(areaTaps, 1);
}

void TestButtons::pressableTintAndInert()
{
    QWidget window;
    int taps = 0;
    auto *inert = new OrvanePressable(new QWidget, {}, &window);
    auto *active = new OrvanePressable(new QWidget, {.onTap = [&taps] { ++taps; }, .hoverColor = QColor(Qt::red)},
                                       &window);
    inert->setGeometry(0, 0, 80, 30);
    active->setGeometry(0, 40, 80, 30);
    window.show();
    hover(inert);
    QCOMPARE(inert->tint().alpha(), 0);
    QCOMPARE(inert->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(inert, Qt::LeftButton);

    hover(active);
    // Hovering tints with 5 % of the hover colour and pressing with 10 %, both reached over time.
    QTRY_COMPARE(active->tint(), withAlpha(Qt::red, 0.05));
    QTest::mousePress(active, Qt::LeftButton);
    QTRY_COMPARE(active->tint(), withAlpha(Qt::red, 0.1));
    QCOMPARE(active->currentScale(), 0.97);
    QTest::mouseRelease(active, Qt::LeftButton);
    QCOMPARE(taps, 1);
    QTRY_COMPARE(active->currentScale(), 1.0);
    // Releasing outside cancels the tap.
    QTest::mousePress(active, Qt::LeftButton);
    // The point is in the area's own coordinates, so (-20, -20) lies beyond its top left corner.
    QTest::mouseMove(active, QPoint(-20, -20));
    QTest::mouseRelease(active, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(taps, 1);
}

// A choice of a form built on a pressable (a chip over a tinted box that fills it): Space and
// Enter choose it, and its focus ring shows over the box.
void TestButtons::choicePressableTakesKeysAndShowsRing()
{
    QWidget window;
    int taps = 0;
    // Gives the Tab key a place to start from, so the chip gets its focus through real keyboard
    // navigation.
    auto *antes = new QLineEdit(&window);
    antes->setGeometry(0, 50, 120, 30);
    auto *caja = new QWidget;
    // Makes the box opaque, so a ring painted beneath it would be hidden and the pixel check would
    // fail.
    caja->setAutoFillBackground(true);
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Window, Qt::white);
    caja->setPalette(paleta);
    auto *chip = new OrvanePressable(caja, {.onTap = [&taps] { ++taps; }, .keyActivates = true}, &window);
    chip->setGeometry(0, 0, 120, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    antes->setFocus();
    // One pixel in from the left edge at half of the chip's height of 40, where the ring must
    // show. It is read as white first, so a later change can only come from focus.
    const QPoint borde(1, 20);
    QCOMPARE(chip->grab().toImage().pixelColor(borde), QColor(Qt::white));
    QTest::keyClick(antes, Qt::Key_Tab);
    QVERIFY(chip->isFocused());
    QTRY_VERIFY(chip->grab().toImage().pixelColor(borde) != QColor(Qt::white));
    QTest::keyClick(chip, Qt::Key_Space);
    QTest::keyClick(chip, Qt::Key_Return);
    QCOMPARE(taps, 2);
}

void TestButtons::rowActionWithoutTap()
{
    QWidget window;
    // The empty callback is what makes this row action inert; the next one differs only in having
    // a callback, even though it does nothing.
    auto *row = new AppRowActionButton(regularGlyph(0xE4A6), light().danger, u"Eliminar"_s, {}, &window);
    auto *live = new AppRowActionButton(regularGlyph(0xE4A6), light().danger, u"Eliminar"_s, [] {}, &window);
    window.show();
    QCOMPARE(row->glyphColor(), light().border2);
    QCOMPARE(live->glyphColor(), light().danger);
    hover(row);
    QCOMPARE(row->tint().alpha(), 0);
    // Being inert does not shrink the button or drop its tool tip and accessible name.
    QVERIFY(row->width() >= 32 && row->height() >= 32);
    QCOMPARE(row->toolTip(), u"Eliminar"_s);
    QCOMPARE(row->accessibleName(), u"Eliminar"_s);
}

void TestButtons::surfaces()
{
    QWidget window;
    // With no colour given, the fill comes from the theme, which is why it changes once the dark
    // theme is attached; the next surface names its own.
    auto *plain = new OrvaneSurface(nullptr, {OrvaneElevation::e3, 12, std::nullopt, {}}, &window);
    auto *tinted = new OrvaneSurface(nullptr, {OrvaneElevation::e0, 12, QColor(Qt::yellow), {}}, &window);
    auto *card = new AppCard(new QWidget, QMargins(16, 16, 16, 16), &window);
    QCOMPARE(plain->fillColor(), light().surface);
    QCOMPARE(tinted->fillColor(), QColor(Qt::yellow));
    QCOMPARE(plain->shadows().size(), 3);
    QCOMPARE(card->shadows(), elevationShadows(OrvaneElevation::e0, false));
    QCOMPARE(card->options().radius, 14.0);

    // Shadows follow the brightness of the theme that governs the surface.
    ThemeController dark(buildAppTheme(false), buildAppDarkTheme(), true);
    // Attaching reaches surfaces that already exist, and the checks that follow do not wait, so
    // the new theme must apply at once.
    dark.attachTo(&window);
    QCOMPARE(plain->shadows(), elevationShadows(OrvaneElevation::e3, true));
    QCOMPARE(plain->fillColor(), OrvaneColors::dark().surface);
}

void TestButtons::switchReportsOnlyUserFlips()
{
    QList<bool> reported;
    QWidget window;
    auto *sw = new AppSwitch(false, [&reported](bool v) { reported.append(v); }, &window);
    window.show();
    QTest::mouseClick(sw, Qt::LeftButton);
    sw->setFocus();
    QTest::keyClick(sw, Qt::Key_Space);
    // The click turns it from off to on and Space turns it back, so the order of the reports
    // matters too.
    QCOMPARE(reported, (QList<bool>{true, false}));
    // Set by its owner: shown, not reported.
    sw->setOn(true);
    QVERIFY(sw->isOn());
    QCOMPARE(reported.size(), 2);
    // Disabled: neither a click nor a key flips it.
    sw->setEnabled(false);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTest::keyClick(sw, Qt::Key_Space);
    // Still on from setOn(true), which the two ignored inputs left untouched.
    QVERIFY(sw->isOn());
    QCOMPARE(reported.size(), 2);
}

ORVANE_TEST(TestButtons)
#include "tst_buttons.moc"
