// Palette, re-inking, themes, the animated switch and the motion rule.
#include "kit/app_fade_slide.h"
#include "kit/app_loader.h"
#include "kit/app_text_field.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"
#include "core/memoria.h"
#include "platform/desktop_settings.h"
#include "support/test_registry.h"

#include <QtCore/QResource>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <vector>

#include <unistd.h>

Q_DECLARE_METATYPE(TextStyle)

using namespace Qt::StringLiterals;

namespace {

// Whether the page holding `p` is in this process's memory now (the kernel's page map: bit 63
// of the page's entry).
bool enMemoria(const void *p)
{
    QFile mapa(u"/proc/self/pagemap"_s);
    if (!mapa.open(QIODevice::ReadOnly))
        return false;
    const auto pagina = quintptr(sysconf(_SC_PAGESIZE));
    quint64 entrada = 0;
    if (!mapa.seek(qint64(quintptr(p) / pagina * sizeof entrada))
        || mapa.read(reinterpret_cast<char *>(&entrada), sizeof entrada) != qint64(sizeof entrada))
        return false;
    return entrada >> 63;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void tsReinks_data();
    void tsReinks();
    void scopeOutlivedByItsWidgets();
    void lerpHalfwayKeepsSidebar();
    void compactTextFieldPadding();
    void darkThemeDefaultsToStandardDensity();
    void switchInterpolatesThenAppliesNative();
    void reduceMotion_data();
    void reduceMotion();
    void entrancesAndLoader();
    void fuentesFueraDeMemoriaAlQuedarQuieto();
};

void TestTheme::cleanup()
{
    DesktopSettings::instance().setReduceMotionForTesting(std::nullopt);
}

void TestTheme::tsReinks_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<TextStyle>("in");
    QTest::addColumn<std::optional<QColor>>("out");
    const auto c = [](quint32 v) { return std::optional<QColor>(QColor::fromRgba(v)); };
    const TextStyle titulo = AppType::title();
    QTest::newRow("acento_oscuro") << true << titulo.withRole(&OrvaneColors::accent) << c(0xFF5B8DEF);
    QTest::newRow("acento_claro") << false << titulo.withRole(&OrvaneColors::accent) << c(0xFF2563EB);
    QTest::newRow("texto4_oscuro") << true << titulo.withRole(&OrvaneColors::text4) << c(0xFF6F6960);
    QTest::newRow("info_oscuro") << true << titulo.withRole(&OrvaneColors::info) << c(0xFF5AB4E8);
    QTest::newRow("peligro_oscuro") << true << titulo.withRole(&OrvaneColors::danger) << c(0xFFF0716E);
    // Any role follows the palette, also those that share a light tone with another.
    QTest::newRow("acento2_oscuro") << true << titulo.withRole(&OrvaneColors::accent2)
                                    << std::optional<QColor>(OrvaneColors::dark().accent2);
    QTest::newRow("accentHover_oscuro") << true << titulo.withRole(&OrvaneColors::accentHover)
                                        << std::optional<QColor>(OrvaneColors::dark().accentHover);
    // The type scale carries roles: a caption is muted text in either palette.
    QTest::newRow("escala_oscuro") << true << AppType::caption() << std::optional<QColor>(OrvaneColors::dark().text3);
    QTest::newRow("escala_claro") << false << AppType::headline() << std::optional<QColor>(OrvaneColors::light().text);
    // A fixed colour stays in both modes; no ink at all stays without one.
    QTest::newRow("fijo_oscuro") << true << titulo.withColor(QColor::fromRgba(0xFF16140F)) << c(0xFF16140F);
    QTest::newRow("fijo_claro") << false << titulo.withColor(QColor::fromRgba(0xFF16140F)) << c(0xFF16140F);
    QTest::newRow("sin_color") << true << titulo.withoutColor() << std::optional<QColor>();
}

void TestTheme::tsReinks()
{
    QFETCH(bool, dark);
    QFETCH(TextStyle, in);
    QFETCH(std::optional<QColor>, out);
    // Through a widget that sits under its own theme scope, as a fixed-dark screen would.
    QWidget scope;
    auto *child = new QWidget(&scope);
    ThemeController controller(buildAppTheme(false), buildAppDarkTheme(), dark);
    controller.attachTo(&scope);
    const TextStyle inked = OrvaneColorsX::ts(child, in);
    QCOMPARE(inked.color.has_value(), out.has_value());
    if (out)
        QCOMPARE(inked.color->rgba(), out->rgba());
    QCOMPARE(inked.size, in.size);
    // Inking again under the other palette follows it: the role is kept.
    if (in.role) {
        QWidget otroScope;
        auto *otroHijo = new QWidget(&otroScope);
        ThemeController otro(buildAppTheme(false), buildAppDarkTheme(), !dark);
        otro.attachTo(&otroScope);
        const TextStyle otraVez = OrvaneColorsX::ts(otroHijo, inked);
        QCOMPARE(otraVez.color->rgba(), (dark ? OrvaneColors::light() : OrvaneColors::dark())[in.role].rgba());
    }
}

// A fixed-dark screen owns its controller as a child, so while the screen is torn down its other
// children outlive the controller: the focused field's focus-out still asks for colours then. They
// come from the next scope up (here the application's), never from the controller that is gone.
void TestTheme::scopeOutlivedByItsWidgets()
{
    auto *screen = new QWidget;
    auto *controller = new ThemeController(buildAppTheme(false), buildAppDarkTheme(), true, screen);
    controller->attachTo(screen);
    auto *field = new AppTextField(u"USUARIO"_s, {}, screen);
    auto *layout = new QVBoxLayout(screen);
    layout->addWidget(field);
    QCOMPARE(OrvaneColorsX::c(field).surface, buildAppDarkTheme().colors.surface);

    delete controller;
    QCOMPARE(&ThemeController::of(field), &ThemeController::app());

    // The whole screen going away with the field focused and a controller created first.
    controller = new ThemeController(buildAppTheme(false), buildAppDarkTheme(), true, screen);
    controller->attachTo(screen);
    field->setParent(nullptr);
    field->setParent(screen);
    screen->show();
    QApplication::setActiveWindow(screen);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    field->lineEdit()->setFocus();
    QTRY_VERIFY(field->lineEdit()->hasFocus());
    delete screen;
}

void TestTheme::lerpHalfwayKeepsSidebar()
{
    const OrvaneColors &light = OrvaneColors::light();
    const OrvaneColors &dark = OrvaneColors::dark();
    const OrvaneColors half = light.lerp(dark, 0.5);
    for (int i = 0; i < int(OrvaneColors::kSlots.size()); ++i) {
        const auto slot = OrvaneColors::kSlots[i];
        const QColor a = light[slot], b = dark[slot], m = half[slot];
        if (i >= OrvaneColors::kModeSlots) {
            QCOMPARE(m.rgba(), a.rgba());
            continue;
        }
        const auto mid = [](int x, int y) { return (x + y) / 2.0; };
        QVERIFY2(std::abs(m.red() - mid(a.red(), b.red())) <= 0.5, qPrintable(QString::number(i)));
        QVERIFY(std::abs(m.green() - mid(a.green(), b.green())) <= 0.5);
        QVERIFY(std::abs(m.blue() - mid(a.blue(), b.blue())) <= 0.5);
        QVERIFY(std::abs(m.alpha() - mid(a.alpha(), b.alpha())) <= 0.5);
    }
    QVERIFY(light.lerp(dark, 0.0) == light);
    QVERIFY(light.lerp(dark, 1.0) == dark);
}

void TestTheme::compactTextFieldPadding()
{
    QCOMPARE(buildAppTheme(true).metrics.inputPadding, QMargins(14, 7, 14, 7));
    QCOMPARE(buildAppTheme(false).metrics.inputPadding, QMargins(14, 11, 14, 11));
    QCOMPARE(buildAppDarkTheme(true).metrics.inputPadding.top(), 7);

    // Native line edits take the padding from the theme's style sheet: 2 × 4 px apart.
    QWidget standardScope, compactScope;
    auto *standard = new QLineEdit(u"Café"_s, &standardScope);
    auto *compact = new QLineEdit(u"Café"_s, &compactScope);
    ThemeController standardTheme(buildAppTheme(false), buildAppDarkTheme(false));
    ThemeController compactTheme(buildAppTheme(true), buildAppDarkTheme(true));
    standardTheme.attachTo(&standardScope);
    compactTheme.attachTo(&compactScope);
    standard->ensurePolished();
    compact->ensurePolished();
    QCOMPARE(standard->sizeHint().height() - compact->sizeHint().height(), 8);
}

void TestTheme::darkThemeDefaultsToStandardDensity()
{
    const AppTheme dark = buildAppDarkTheme();
    QVERIFY(dark.dark);
    QVERIFY(!dark.compactDensity());
    QVERIFY(dark.colors == OrvaneColors::dark());
    QCOMPARE(dark.scheme.primary.rgba(), 0xFF2C6BE0u);  // accent2
    QCOMPARE(dark.scheme.onError.rgba(), OrvaneColors::dark().bg.rgba());
    QCOMPARE(buildAppTheme(false).scheme.onError.rgba(), 0xFFFFFFFFu);
}

void TestTheme::switchInterpolatesThenAppliesNative()
{
    QWidget scope;
    ThemeController controller(buildAppTheme(false), buildAppDarkTheme(false), false);
    controller.attachTo(&scope);
    const quint64 before = controller.version();
    QSignalSpy applied(&controller, &ThemeController::themeApplied);

    controller.setDark(true);
    QVERIFY(controller.switching());
    QTRY_VERIFY_WITH_TIMEOUT(controller.colors().bg != OrvaneColors::light().bg, 150);
    if (controller.switching()) {
        // Mid-switch: custom controls paint a blend; native widgets still have the old palette.
        QVERIFY(controller.colors().bg != OrvaneColors::dark().bg);
        QCOMPARE(scope.palette().color(QPalette::Window), OrvaneColors::light().bg);
    }
    QVERIFY(applied.wait(1000));
    QVERIFY(controller.colors() == OrvaneColors::dark());
    QCOMPARE(scope.palette().color(QPalette::Window), OrvaneColors::dark().bg);
    QVERIFY(controller.version() > before);
}

void TestTheme::reduceMotion_data()
{
    QTest::addColumn<bool>("reduce");
    QTest::newRow("reducir") << true;
    QTest::newRow("normal") << false;
}

void TestTheme::reduceMotion()
{
    QFETCH(bool, reduce);
    DesktopSettings::instance().setReduceMotionForTesting(reduce);
    QCOMPARE(AppMotion::reduce(), reduce);
    QCOMPARE(AppMotion::of(240), reduce ? 0 : 240);
    QCOMPARE(AppMotion::of(AppMotion::kHover), reduce ? 0 : 120);
    // The cascade timing is not a duration of motion and never changes.
    QCOMPARE(AppMotion::stagger(3), 180);
    QCOMPARE(AppMotion::stagger(10), 600);
    QCOMPARE(AppMotion::stagger(25), 600);
    QCOMPARE(AppMotion::stagger(4, 25), 100);
}

void TestTheme::entrancesAndLoader()
{
    QCOMPARE(AppStaggeredItem::delayFor(4), 100);
    QCOMPARE(AppStaggeredItem::delayFor(10), 250);
    QCOMPARE(AppStaggeredItem::delayFor(11), 0);

    // Under reduce motion an entrance shows its child at once; the loader still waits 150 ms.
    DesktopSettings::instance().setReduceMotionForTesting(true);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *entrance = new AppFadeSlide(new QWidget, 200);
    auto *loader = new AppLoader(24);
    column->addWidget(entrance);
    column->addWidget(loader);
    window.show();
    QCOMPARE(entrance->progress(), 1.0);
    QTest::qWait(60);  // the loader keeps hidden a while: this long nothing may show
    QVERIFY(!loader->isShown());
    QTRY_VERIFY(loader->isShown());

    // With motion, the entrance waits its delay, then plays.
    DesktopSettings::instance().setReduceMotionForTesting(false);
    auto *delayed = new AppFadeSlide(new QWidget, 100);
    column->addWidget(delayed);
    delayed->show();
    QTest::qWait(40);  // inside its delay: it must not have started
    QVERIFY(!delayed->started());
    QTRY_COMPARE(delayed->progress(), 1.0);
    QVERIFY(!delayed->graphicsEffect());  // at rest it is drawn directly
}

// The compiled-in fonts are read where the library holds them: once the program is idle their
// pages leave its memory, and what is read again comes back unchanged from the library's file.
// The heap's pages, offered the same way, are left alone (they cannot be read back).
void TestTheme::fuentesFueraDeMemoriaAlQuedarQuieto()
{
    AppFonts::registerAll();
    const QResource fuente(u":/fonts/inter/Inter-Regular.otf"_s);
    QVERIFY(fuente.isValid() && fuente.compressionAlgorithm() == QResource::NoCompression);
    const auto *datos = reinterpret_cast<const char *>(fuente.data());
    const QByteArray copia(datos, qsizetype(fuente.size()));  // every page read
    const char *medio = datos + fuente.size() / 2;
    QVERIFY(enMemoria(medio));
    std::vector<char> monton(1 << 16, 'x');
    memoria::soltarAlQuedarQuieto(monton.data(), monton.size());

    memoria::alQuedarQuieto();

    QVERIFY(!enMemoria(medio));
    QVERIFY(QByteArray::fromRawData(datos, qsizetype(fuente.size())) == copia);
    QVERIFY(std::all_of(monton.begin(), monton.end(), [](char c) { return c == 'x'; }));
}

ORVANE_TEST(TestTheme)
#include "tst_theme.moc"
