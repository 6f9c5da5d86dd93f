// Shows every control of the UI kit for people to look at: the palette, the type scale, buttons
// in each variant, size and state, row actions, pressable areas, surfaces at each elevation,
// text fields and scroll bars; `--page=dialog` opens a dialog with toasts above it.
#include "gallery_controles.h"
#include "gallery_editor.h"
#include "gallery_lista.h"
#include "gallery_ubicacion.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/layers.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_surface.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "main/areas.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;

namespace {
// Names for the entries of `OrvaneColors::kSlots`, paired by position. `paletteBlock` loops over
// the size of `kSlots`, so a slot added, removed or moved there needs the same change here, or the
// labels no longer match their swatches.
const char *const kSlotNames[] = {"bg", "surface", "surface2", "border", "border2", "border3", "text", "text2",
                                  "text3", "text4", "accent", "accent2", "accentHover", "accentSoft", "success",
                                  "warning", "danger", "info", "sidebarBg", "navSelBg", "navBar", "navText",
                                  "navMuted", "navTextSel", "navHover", "divider", "sidebarExtra", "onAccent", "brand",
                                  "violet"};

// Fills itself with the theme's background, looked up at each paint, so a repaint after a change
// of theme picks up the new colour. It serves both as the window and as the body of the kit page.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

// Keeps the slot and not its colour, so the colour is looked up in the current theme each time the
// swatch is painted.
class Swatch : public QWidget {
public:
    explicit Swatch(OrvaneColors::Slot slot)
        : _slot(slot)
    {
        setFixedSize(22, 22);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setPen(QPen(c.border2, 1));
        p.setBrush(c[_slot]);
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel, from
        // 0.5 to 21.5 in a 22-pixel square, puts the outline on whole pixels and keeps it from
        // being cut at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }

private:
    OrvaneColors::Slot _slot;
};

// The label has no parent yet; it gets one when the layout it is added to belongs to a widget.
OrvaneLabel *label(const QString &text, const TextStyle &style) { return new OrvaneLabel(text, style); }

OrvaneLabel *section(const QString &text) { return label(text, AppType::label()); }

QWidget *paletteBlock()
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < int(OrvaneColors::kSlots.size()); ++i) {
        // Blocks of 14 rows, three grid columns apart: swatch, name and an empty one as a gap.
        // Slot 15 goes to row 1, column 3, and its name to column 4.
        const int col = (i / 14) * 3, row = i % 14;
        grid->addWidget(new Swatch(OrvaneColors::kSlots[i]), row, col);
        grid->addWidget(label(QString::fromLatin1(kSlotNames[i]), AppType::caption()), row, col + 1);
    }
    return w;
}

QWidget *typeBlock()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(label(u"Headline · Resumen del día"_s, AppType::headline()));
    col->addWidget(label(u"Dialog title · Nuevo producto"_s, AppType::dialogTitle()));
    col->addWidget(label(u"Heading · Ventas recientes"_s, AppType::heading()));
    col->addWidget(label(u"Title · Cliente frecuente"_s, AppType::title()));
    col->addWidget(label(u"Body · El pedido 1.024 quedó listo."_s, AppType::body()));
    col->addWidget(label(u"Body muted · Actualizado hace 5 min"_s, AppType::bodyMuted()));
    col->addWidget(label(u"Caption · 12/03/2025 14:30"_s, AppType::caption()));
    col->addWidget(label(u"LABEL · NOMBRE DEL PRODUCTO"_s, AppType::label()));
    col->addWidget(label(u"LABEL MUTED · OPCIONAL"_s, AppType::labelMuted()));
    col->addWidget(label(u"Mono · $ 1.234.567"_s, AppType::mono()));
    col->addWidget(label(u"$ 48.250.900"_s, AppType::monoDisplay()));
    auto *tones = new QHBoxLayout;
    for (auto slot : {&OrvaneColors::accent, &OrvaneColors::success, &OrvaneColors::warning, &OrvaneColors::danger,
                      &OrvaneColors::info})
        tones->addWidget(label(u"Tono"_s, AppType::title().withRole(slot)));
    tones->addStretch(1);
    col->addLayout(tones);
    return w;
}

// Widgets to be shown hovered, pressed or focused. `buttonsBlock` and `actionsBlock` register them
// while building the kit page and `forceStates` reads them once the window is up. The pointers own
// nothing, and on the other pages they stay empty.
QList<AbstractFlatButton *> gHover, gPress;
AbstractFlatButton *gFocus = nullptr;

// A grid of variants by states: row 0 and column 0 hold the captions, variant `v` sits in row `v +
// 1` and state `s` in column `s + 1`. The hover and pressed buttons are built like the normal one
// and only noted for `forceStates`.
QWidget *buttonsBlock()
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // The loop below tests these by position: 1 is hover, 2 pressed, 3 disabled and 4 busy. A
    // change of order has to be made in both places.
    const QStringList states = {u"normal"_s, u"hover"_s, u"pressed"_s, u"disabled"_s, u"busy"_s};
    for (int i = 0; i < states.size(); ++i)
        grid->addWidget(label(states[i].toUpper(), AppType::labelMuted()), 0, i + 1);
    const auto noop = [] {};
    const Glyph plus = regularGlyph(0xE3D4);
    for (int v = 0; v < 4; ++v) {
        const QString names[] = {u"Guardar"_s, u"Cancelar"_s, u"Eliminar"_s, u"Ver más"_s};
        grid->addWidget(label(QStringList{u"primary"_s, u"secondary"_s, u"danger"_s, u"ghost"_s}[v], AppType::caption()),
                        v + 1, 0);
        for (int s = 0; s < 5; ++s) {
            const bool disabled = s == 3, busy = s == 4;
            AppButton *b = nullptr;
            // Only the normal primary button, at `v` 0 and `s` 0, shows an icon; the rest of that
            // row gets an empty glyph.
            const Glyph icon = v == 0 && s == 0 ? plus : Glyph{};
            switch (v) {
            case 0:
                // The disabled look comes from passing an empty action; `setEnabled` is not
                // called.
                b = AppButton::primary(names[v], {.icon = icon, .isLoading = busy, .onPressed = disabled ? nullptr : AppButton::Action(noop)});
                break;
            case 1:
                b = AppButton::secondary(names[v], {.isLoading = busy, .onPressed = disabled ? nullptr : AppButton::Action(noop)});
                break;
            case 2:
                b = AppButton::danger(names[v], {.isLoading = busy, .onPressed = disabled ? nullptr : AppButton::Action(noop)});
                break;
            default:
                // `continue` acts on the loop over states, so nothing is registered or added and
                // the cell at row 4, column 5 stays empty.
                if (busy)
                    continue;  // ghost buttons have no busy state
                b = AppButton::ghost(names[v], {.onPressed = disabled ? nullptr : AppButton::Action(noop)});
                break;
            }
            if (s == 1)
                gHover.append(b);
            if (s == 2)
                gPress.append(b);
            grid->addWidget(b, v + 1, s + 1);
        }
    }
    // Sizes, icon, width, focus ring.
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(AppButton::primary(u"Nueva venta"_s, {.icon = plus, .onPressed = noop, .small = true}));
    row->addWidget(AppButton::secondary(u"Exportar"_s, {.icon = regularGlyph(0xE20C), .onPressed = noop, .small = true}));
    row->addWidget(AppButton::ghost(u"Limpiar"_s, {.onPressed = noop, .small = true}));
    auto *focused = AppButton::primary(u"Con foco"_s, {.onPressed = noop});
    // Only one widget can have the keyboard focus, so this is a single pointer and not a list.
    gFocus = focused;
    row->addWidget(focused);
    row->addWidget(AppButton::secondary(u"Ancho fijo 180 con texto largo"_s, {.onPressed = noop, .width = 180}));
    row->addStretch(1);
    // Goes below the four variant rows and spans all six columns, the captions and the five
    // states, so these wider buttons do not stretch a single column.
    grid->addLayout(row, 5, 0, 1, 6);
    return w;
}

QWidget *actionsBlock()
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const OrvaneColors &c = OrvaneColors::light();
    auto noop = [] {};
    auto *edit = new AppRowActionButton(regularGlyph(0xE3B4), c.accent, u"Editar"_s, noop);
    gHover.append(edit);
    row->addWidget(edit);
    row->addWidget(new AppRowActionButton(regularGlyph(0xE4A6), c.danger, u"Eliminar"_s, noop));
    row->addWidget(new AppRowActionButton(regularGlyph(0xE220), c.info, u"Ver"_s, noop));
    // Built without a callback, to show the row action that has nothing to do.
    row->addWidget(new AppRowActionButton(regularGlyph(0xE4A6), c.danger, u"Sin acción"_s));
    row->addSpacing(16);
    OrvanePressable::Options o;
    o.onTap = noop;
    o.padding = QMargins(12, 8, 12, 8);
    auto *pressable = new OrvanePressable(label(u"Área presionable (hover)"_s, AppType::title()), o);
    // Pressable areas share the lists with the buttons, as both are `AbstractFlatButton`, so
    // `forceStates` treats them alike.
    gHover.append(pressable);
    row->addWidget(pressable);
    auto *pressed = new OrvanePressable(label(u"Presionada"_s, AppType::title()), o);
    gPress.append(pressed);
    row->addWidget(pressed);
    row->addSpacing(16);
    row->addWidget(new AppSpinner(22));
    row->addWidget(new AppLoader(24));
    row->addStretch(1);
    return w;
}

QWidget *surfacesBlock()
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 4, 0, 96);  // room for the shadows, which widgets cannot cast past their parent
    row->setSpacing(28);
    const char *names[] = {"e0", "e1", "e2", "e3"};
    // The index is cast to `OrvaneElevation`, so the names must follow the order of that enum's
    // values.
    for (int i = 0; i < 4; ++i) {
        auto *inner = label(u"Superficie "_s + QString::fromLatin1(names[i]), AppType::title());
        auto *s = new OrvaneSurface(inner, {OrvaneElevation(i), 12, std::nullopt, QMargins(16, 22, 16, 22)});
        row->addWidget(s);
    }
    auto *cardBody = new QWidget;
    auto *cardCol = new QVBoxLayout(cardBody);
    cardCol->setContentsMargins(0, 0, 0, 0);
    cardCol->addWidget(label(u"VENTAS DEL MES"_s, AppType::labelMuted()));
    cardCol->addWidget(label(u"$ 12.480.000"_s, AppType::monoDisplay()));
    row->addWidget(new AppCard(cardBody, QMargins(20, 16, 20, 16)));
    row->addStretch(1);
    return w;
}

QWidget *fieldsBlock()
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *plain = new QLineEdit;
    plain->setPlaceholderText(u"Buscar producto…"_s);
    auto *filled = new QLineEdit(u"Café de Colombia 500 g"_s);
    auto *disabled = new QLineEdit(u"Deshabilitado"_s);
    disabled->setEnabled(false);
    for (auto *e : {plain, filled, disabled}) {
        e->setFixedWidth(210);
        row->addWidget(e);
    }
    auto *scroll = new QPlainTextEdit;
    QString lines;
    // Thirty lines do not fit in a box 90 pixels high, which brings up the vertical scroll bar
    // this block is meant to show.
    for (int i = 1; i <= 30; ++i)
        lines += u"Línea %1 de una lista larga\n"_s.arg(i);
    scroll->setPlainText(lines);
    scroll->setFixedSize(240, 90);
    row->addWidget(scroll);
    row->addStretch(1);
    return w;
}

// Sets the blocks out in two columns; the right one has the stretch factor and takes the spare
// width. Building the page also fills `gHover`, `gPress` and `gFocus`, so without it `forceStates`
// has nothing to act on.
QWidget *kitPage()
{
    auto *page = new Page;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(36);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(section(u"PALETA"_s));
    left->addWidget(paletteBlock());
    left->addSpacing(8);
    left->addWidget(section(u"ESCALA TIPOGRÁFICA"_s));
    left->addWidget(typeBlock());
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(12);
    right->addWidget(section(u"BOTONES"_s));
    right->addWidget(buttonsBlock());
    right->addSpacing(6);
    right->addWidget(section(u"ACCIONES DE FILA · PRESIONABLE · CARGA"_s));
    right->addWidget(actionsBlock());
    right->addSpacing(6);
    right->addWidget(section(u"SUPERFICIES"_s));
    right->addWidget(surfacesBlock());
    right->addSpacing(6);
    right->addWidget(section(u"CAMPOS NATIVOS Y BARRAS DE DESPLAZAMIENTO"_s));
    right->addWidget(fieldsBlock());
    right->addStretch(1);
    outer->addLayout(left);
    outer->addLayout(right, 1);
    return page;
}

// Puts the registered widgets into their states with made-up events, so a screenshot needs no real
// mouse. `sendEvent` delivers before it returns, which is why the events can live on the stack.
void forceStates()
{
    for (AbstractFlatButton *b : std::as_const(gHover)) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
    }
    for (AbstractFlatButton *b : std::as_const(gPress)) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &enter);
        // No release follows, so the button stays held down. The enter event before it makes the
        // button hovered as well, as it would be under a real pointer.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &press);
    }
    if (gFocus)
        gFocus->setFocus(Qt::TabFocusReason);
}

// Opens a sample dialog and, 150 ms later, four toasts, so that the toasts appear with the dialog
// already up.
void openDialog(QWidget *root)
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *text = label(u"Los cambios se aplican a todas las sedes del negocio. El precio se redondea a pesos "
                       u"enteros y el IVA se calcula sobre la base gravable."_s,
                       AppType::body());
    text->setWordWrap(true);
    col->addWidget(text);
    col->addWidget(label(u"NOMBRE"_s, AppType::label()));
    col->addWidget(new QLineEdit(u"Café de Colombia 500 g"_s));
    col->addWidget(label(u"PRECIO"_s, AppType::label()));
    col->addWidget(new QLineEdit(u"$ 18.500"_s));
    AppModalOptions o;
    o.subtitle = u"Producto · Inventario"_s;
    // The modal does not exist yet when its buttons are made, so they hold on to `body` and look
    // the modal up from it when pressed.
    o.actions = {AppButton::secondary(u"Cancelar"_s, {.onPressed = [body] { AppModal::of(body)->close(); }}),
                 AppButton::primary(u"Guardar"_s, {.onPressed = [body] { AppModal::of(body)->close(true); }})};
    // The dialog's result is dropped: saving closes with `true` and cancelling with no value, but
    // nothing here depends on which it was.
    QCoro::connect(AppModal::show(body, root, u"Editar producto"_s, o), root, [](const QVariant &) {});
    QTimer::singleShot(150, root, [root] {
        OrvaneToast::info(root, u"Este aviso se va a ir primero"_s);
        OrvaneToast::success(root, u"Producto guardado"_s);
        OrvaneToast::warning(root, u"Quedan 3 unidades en bodega"_s);
        OrvaneToast::error(root, u"No se pudo sincronizar con la DIAN"_s,
                           u"El servicio respondió 503. Intenta de nuevo en unos minutos."_s);
    });
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({u"dark"_s, u"Dark theme."_s});
    parser.addOption({u"abrir"_s, u"On the ubicacion page: departamento, municipio, busqueda or calendario."_s, u"part"_s});
    parser.addOption({u"compact"_s, u"Compact tables (denser text fields)."_s});
    parser.addOption({u"page"_s, u"kit, dialog, controles, menu, tablas, lista, ubicacion, editor, eliminar, desactivar or bloqueado."_s, u"page"_s, u"kit"_s});
    parser.addOption({u"estado"_s, u"On the lista page: error, vacio or cargando."_s, u"estado"_s});
    // Ends the program by itself on `--help` or an option it does not know, before any window is
    // made.
    parser.process(app);

    // Fonts and theme are set up before the first widget is built, so the pages are laid out with
    // their final type and colours.
    AppFonts::registerAll();
    registrarAreas();
    const bool compact = parser.isSet(u"compact"_s);
    ThemeController::app().setThemes(buildAppTheme(compact), buildAppDarkTheme(compact), parser.isSet(u"dark"_s), false);
    ThemeController::app().applyToApplication();

    auto *root = new Page;
    root->setWindowTitle(u"Orvane Vek · Galería del kit"_s);
    Layers::install(root);
    auto *scroll = new QScrollArea(root);
    // The page grows with the viewport and scrolls only when the viewport is smaller than the
    // page's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    const QString pageName = parser.value(u"page"_s);
    // "menu" is the controls page with a menu opened later. "dialog", "eliminar", "desactivar" and
    // "bloqueado" have no branch of their own: like an unknown name, they end at the kit page, and
    // their dialogs open over it from the timers below.
    if (pageName == u"controles"_s || pageName == u"menu"_s)
        scroll->setWidget(controlesPage());
    else if (pageName == u"tablas"_s)
        scroll->setWidget(tablasPage());
    else if (pageName == u"ubicacion"_s)
        scroll->setWidget(ubicacionPage());
    else if (pageName == u"lista"_s)
        scroll->setWidget(listaPage(parser.value(u"estado"_s)));
    else if (pageName == u"editor"_s)
        scroll->setWidget(editorPage());
    else
        scroll->setWidget(kitPage());
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    root->resize(1440, 960);
    root->show();
    root->activateWindow();

    // The timers run only once `exec` has started the event loop, with the window already shown.
    // States are forced at 300 ms and menus and dialogs open at 500 ms; the other way round,
    // `setFocus` could take the focus from what had just opened.
    QTimer::singleShot(300, root, [root] {
        forceStates();
        forceControlStates(root);
    });
    if (pageName == u"ubicacion"_s && parser.isSet(u"abrir"_s))
        QTimer::singleShot(500, root, [root, que = parser.value(u"abrir"_s)] { abrirUbicacion(root, que); });
    if (pageName == u"menu"_s)
        QTimer::singleShot(500, root, [root] { openFilterMenu(root); });
    // These three page names are also the kinds that `openEliminar` takes, so the name is passed
    // on as it is.
    if (pageName == u"eliminar"_s || pageName == u"desactivar"_s || pageName == u"bloqueado"_s)
        QTimer::singleShot(500, root, [root, pageName] { openEliminar(root, pageName); });
    if (parser.value(u"page"_s) == u"dialog"_s)
        QTimer::singleShot(500, root, [root] { openDialog(root); });
    return app.exec();
}
