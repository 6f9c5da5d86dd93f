// The kit's choosing, searching, paging and table controls for the gallery, and the three
// dialogs of the delete confirmation.
#include "gallery_controles.h"

#include "core/json.h"
#include "kit/app_button.h"
#include "kit/app_data_table.h"
#include "kit/app_filter_dropdown.h"
#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/app_paginator.h"
#include "kit/app_popup_menu.h"
#include "kit/app_search_bar.h"
#include "kit/app_segmented.h"
#include "kit/app_skeleton.h"
#include "kit/app_status_badge.h"
#include "kit/app_text_field.h"
#include "kit/eliminar_dialog.h"
#include "kit/app_date_field.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/input_box.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/search_dropdown.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The background colour is asked for again on every paint instead of being stored, so a repaint is
// enough to pick up a changed one. Both page functions below use this as their root widget.
class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).bg); }
};

OrvaneLabel *section(const QString &text) { return new OrvaneLabel(text, AppType::label()); }

// Gives every widget a stretch of 1, so they share the width evenly: three dropdowns get a third
// each, less the spacing. The layout is installed on the new widget first, so the widgets passed
// in become its children. The result has no parent until the caller adds it to a layout.
QWidget *row(std::initializer_list<QWidget *> widgets, int spacing = 16)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *c : widgets)
        l->addWidget(c, 1);
    return w;
}

// Filled by camposBlock and read by forceControlStates, so the controls page has to be built
// before the states are forced. With an empty list no hover is sent.
QList<QWidget *> gHover;
// Stays null until camposBlock stores the price editor here; a later build replaces it with the
// newer editor.
QWidget *gFocus = nullptr;

// Puts each text field in a different state through its options: hint only, icon, formatter,
// validation error, disabled, obscured and multi-line. It also registers the targets that
// forceControlStates later hovers and focuses.
QWidget *camposBlock()
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);

    auto *nombre = new AppTextField(u"NOMBRE"_s, {.hint = u"Nombre completo"_s});
    auto *correo = new AppTextField(u"CORREO"_s, {.hint = u"correo@empresa.co"_s, .icon = regularGlyph(0xE214),
                                                  .keyboardType = AppKeyboard::email, .text = u"ventas@cafeteria.co"_s});
    // The inner box is registered, not the whole field, so the synthetic enter event goes straight
    // to it.
    gHover << correo->box();
    auto *precio = new AppTextField(u"PRECIO"_s, {.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()},
                                                  .text = u"1234567"_s});
    gFocus = precio->editor();
    // A returned string is the error message and nullopt means the text is accepted. Trimming
    // first makes a value of only spaces count as empty.
    auto *nit = new AppTextField(u"NIT"_s, {.validator = [](const QString &t) -> std::optional<QString> {
                                                 if (t.trimmed().isEmpty())
                                                     return u"El NIT es obligatorio"_s;
                                                 return std::nullopt;
                                             }});
    // The field starts with no text, so validating at once takes the error branch and the message
    // appears without user input.
    nit->validate();
    auto *sede = new AppTextField(u"SEDE"_s, {.enabled = false, .text = u"Principal"_s});
    OrvanePressable::Options ojo;
    ojo.hoverSlot = &OrvaneColors::text2;
    ojo.borderRadius = 6;
    ojo.padding = QMargins(4, 4, 4, 4);
    ojo.semanticLabel = u"Mostrar contraseña"_s;
    // The eye has to exist before the password field because it is passed in as the suffix. Its
    // tap handler needs the field, so it can only be attached once the field has been created.
    auto *eye = new OrvanePressable(new GlyphIcon(regularGlyph(0xE220), 18, &OrvaneColors::text3), ojo);
    auto *clave = new AppTextField(u"CONTRASEÑA"_s, {.obscure = true, .suffix = eye, .text = u"secreto123"_s});
    eye->setOnTap([clave] { clave->setObscured(!clave->isObscured()); });
    auto *notas = new AppTextField(u"MOTIVO (opcional)"_s,
                                   {.hint = u"Escribe el motivo del ajuste"_s, .maxLines = 3,
                                    .text = u"Conteo físico del 12 de marzo.\nFaltaron dos cajas en bodega."_s});
    auto *cantidad = new AppTextField(u"CANTIDAD"_s, {.hint = u"0"_s, .keyboardType = AppKeyboard::decimal,
                                                      .inputFormatters = {std::make_shared<cantidad::CantidadInputFormatter>()},
                                                      .text = u"2,5"_s});
    grid->addWidget(nombre, 0, 0);
    grid->addWidget(correo, 0, 1);
    grid->addWidget(precio, 1, 0);
    grid->addWidget(cantidad, 1, 1);
    grid->addWidget(nit, 2, 0);
    grid->addWidget(sede, 2, 1);
    grid->addWidget(clave, 3, 0);
    // Spans rows 3 and 4 beside the password field, which is why the dates below start at row 5.
    grid->addWidget(notas, 3, 1, 2, 1);
    // The two pickers cover the empty and the filled case: nullopt here, 5 March 2024 in the next
    // one. Their callbacks ignore the chosen date.
    auto *fecha = app_date_field::AppDateField::picker(u"FECHA DE NACIMIENTO"_s, std::nullopt, [](const QDate &) {});
    auto *ingreso =
        app_date_field::AppDateField::picker(u"FECHA DE INGRESO"_s, QDate(2024, 3, 5), [](const QDate &) {});
    // The pair is wrapped in one widget that spans both grid columns, so the dates split the full
    // width between them.
    grid->addWidget(row({fecha, ingreso}), 5, 0, 1, 2);
    return w;
}

// Shows three cases side by side: a chosen value, no choice, and an empty list.
QWidget *desplegablesBlock()
{
    const AppDropdownItems sedes{{1, u"Principal · Calle 10 # 43-12"_s}, {2, u"Sucursal Laureles"_s},
                                 {3, u"Bodega Itagüí con un nombre muy largo que no cabe en la caja"_s}};
    // The value 3 selects the last entry, whose long label tests how the closed box copes with
    // text wider than itself.
    auto *con = new AppDropdownField(u"SEDE"_s, 3, sedes, [](const QVariant &) {});
    auto *sin = new AppDropdownField(u"ROL"_s, QVariant(), {{u"admin"_s, u"Administrador"_s}, {u"caja"_s, u"Cajero"_s}},
                                     [](const QVariant &) {});
    // With no items there is nothing to choose, and the disabledHint tells the user what has to be
    // done first.
    auto *vacio = new AppDropdownField(u"MUNICIPIO"_s, QVariant(), {}, [](const QVariant &) {},
                                       {.disabledHint = u"Primero elige un departamento"_s});
    return row({con, sin, vacio});
}

// The same options are shown with nothing selected, with a short label selected and with the
// longest label selected, so the differences in width can be compared.
QWidget *filtrosBlock()
{
    const AppFilterOptions estados{{u"borrador"_s, u"Borrador"_s}, {u"enviada"_s, u"Enviada"_s},
                                   {u"aceptada"_s, u"Aceptada"_s}, {u"convertida"_s, u"Convertida en venta"_s}};
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    auto *todas = new AppFilterDropdown(estados, std::nullopt, [](const auto &) {});
    // openFilterMenu finds this dropdown by this exact name, so the two strings must change
    // together.
    todas->setObjectName(u"filtroGaleria"_s);
    l->addWidget(todas);
    l->addWidget(new AppFilterDropdown(estados, u"enviada"_s, [](const auto &) {}));
    l->addWidget(new AppFilterDropdown(estados, u"convertida"_s, [](const auto &) {}));
    l->addStretch(1);
    return w;
}

QWidget *segmentadosBlock()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Each control follows its own choice, as a screen would.
    auto follow = [](std::shared_ptr<AppSegmented *> self) {
        return [self](const QVariant &v) { (*self)->setValue(v); };
    };
    // Each callback needs a pointer to its control, but it is built as an argument of that
    // control's constructor, before the pointer exists. These shared slots start null and are
    // filled by the assignment around each new. The callback holds a share of its slot, so the
    // slot outlives this function. The callback must not run during construction, when the slot is
    // still null.
    auto hTema = std::make_shared<AppSegmented *>(), hPersona = std::make_shared<AppSegmented *>(),
         hTexto = std::make_shared<AppSegmented *>(), hNinguno = std::make_shared<AppSegmented *>();
    auto *tema = *hTema = new AppSegmented({{u"light"_s, u"Claro"_s, regularGlyph(0xE472)},
                                   {u"dark"_s, u"Oscuro"_s, regularGlyph(0xE330)},
                                   {u"system"_s, u"Sistema"_s, regularGlyph(0xE560)}},
                                  u"dark"_s, follow(hTema));
    tema->setFixedWidth(360);
    auto *persona = *hPersona =
        new AppSegmented({{u"J"_s, u"Jurídica"_s, {}}, {u"N"_s, u"Natural"_s, {}}}, u"N"_s, follow(hPersona));
    persona->setFixedWidth(240);
    // The values here are doubles, so the initial 1.0 is passed as a double too and picks the
    // middle segment. Unlike the other three, this control gets no fixed width.
    auto *texto = *hTexto = new AppSegmented(
        {{0.9, u"Pequeña"_s, {}}, {1.0, u"Normal"_s, {}}, {1.15, u"Grande"_s, {}}}, 1.0, follow(hTexto), true);
    // An empty QVariant matches neither value, so the control starts with no segment chosen; the
    // first choice then goes through the same callback as the others.
    auto *ninguno = *hNinguno = new AppSegmented({{u"E"_s, u"Entrada"_s, {}}, {u"S"_s, u"Salida"_s, {}}}, QVariant(),
                                                 follow(hNinguno));
    ninguno->setFixedWidth(240);
    auto *fila = new QHBoxLayout;
    fila->setSpacing(16);
    fila->addWidget(tema);
    fila->addWidget(persona);
    fila->addStretch(1);
    auto *fila2 = new QHBoxLayout;
    fila2->setSpacing(16);
    fila2->addWidget(texto);
    fila2->addWidget(ninguno);
    fila2->addStretch(1);
    col->addLayout(fila);
    col->addLayout(fila2);
    return w;
}

// The page is needed only as the context of the delayed call that opens the results panel.
QWidget *busquedaBlock(QWidget *page)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto *filtro = new AppFilterDropdown({{u"activos"_s, u"Activos"_s}}, std::nullopt, [](const auto &) {});
    auto *nuevo = AppButton::primary(u"Nuevo cliente"_s, {.icon = regularGlyph(0xE3D4), .onPressed = [] {}});
    auto *bar = new AppSearchBar(u"Buscar por nombre o identificación..."_s, {}, {filtro, nuevo});
    bar->setText(u"café"_s);
    col->addWidget(bar);

    auto *campos = new QHBoxLayout;
    campos->setSpacing(16);
    auto *cliente = new AppSearchField(u"Buscar por nombre o identificación..."_s, regularGlyph(0xE4C2),
                                       {.label = u"CLIENTE"_s, .onClear = [] {}});
    cliente->setText(u"mar"_s);
    // Represents a value already picked from results: the text is read-only, and isSet is given
    // together with a clear callback.
    auto *elegido = new AppSearchField(u"Escribe el nombre del municipio..."_s, regularGlyph(0xE316),
                                       {.label = u"MUNICIPIO"_s, .readOnly = true, .isSet = true, .onClear = [] {}});
    elegido->setText(u"Medellín · Antioquia"_s);
    campos->addWidget(cliente, 1);
    campos->addWidget(elegido, 1);
    col->addLayout(campos);

    // The results panel floats over what follows, under its field.
    QTimer::singleShot(0, page, [cliente] {
        auto *footer = new AppSearchFooterButton(u"REGISTRAR NUEVO CLIENTE"_s, [] {});
        auto *panel = new AppSearchResultsPanel({.maxHeight = 240, .footer = footer});
        const QList<QPair<QString, QString>> gente{{u"María Fernanda Ospina"_s, u"CC 1.036.455.210"_s},
                                                   {u"Mario Restrepo"_s, u"CC 71.234.998"_s},
                                                   {u"Marketing Andino S.A.S."_s, u"NIT 900.123.456-7"_s}};
        // The panel receives a count and a function that makes the tile for an index. The function
        // captures the list by value, so it keeps its own data after this lambda has ended.
        panel->setResults(
            int(gente.size()),
            [gente](int i) { return new AppSearchResultTile(regularGlyph(0xE4C2), gente[i].first, gente[i].second, [] {}); },
            true);
        panel->attachUnder(cliente->box());
    });
    return w;
}

QWidget *paginadoresBlock()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    // Last page, partly filled: 87 records at 50 per page make 2 pages, and page 2 holds records
    // 51 to 87.
    col->addWidget(new AppPaginator({.currentPage = 2, .totalPages = 2, .totalRecords = 87, .pageSize = 50}, {}));
    // A middle page with neighbours on both sides: 486 records at 50 per page round up to 10
    // pages, and page 5 covers records 201 to 250.
    col->addWidget(new AppPaginator({.currentPage = 5, .totalPages = 10, .totalRecords = 486, .pageSize = 50}, {}));
    // First page with a total that is only a lower bound: 1000 records at 20 per page give 50
    // pages, but totalIsMinimum says there may be more.
    col->addWidget(
        new AppPaginator({.currentPage = 1, .totalPages = 50, .totalRecords = 1000, .pageSize = 20, .totalIsMinimum = true}, {}));
    return w;
}

QWidget *tablaBlock()
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);

    // A few table rows: name, state badge, figures in the numeric cell.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // Read from the light palette directly, so this badge colour does not follow the active theme.
    const QColor vencida = OrvaneColors::light().danger;
    // The badge is created along with the list and has no parent yet; it gets one when the
    // finished grid joins the block's layout.
    struct Fila {
        QString nombre;
        QWidget *badge;
        QString cantidad, total;
    };
    // The totals cover zero, a negative amount with decimals and large figures, to show how each
    // aligns in the numeric column. Quantities are ready-made text, while totals go through the
    // moneda formatters.
    const QList<Fila> filas{
        {u"Café molido 500 g"_s, AppStatusBadge::success(u"Activo"_s), u"1.250"_s, moneda::formatoMoneda(18500)},
        {u"Té verde caja x 20"_s, AppStatusBadge::error(u"Inactivo"_s), u"0"_s, moneda::formatoMoneda(0)},
        {u"Factura FE-1024"_s, AppStatusBadge::warning(u"Pendiente"_s), u"2,5"_s, moneda::formatoMonedaDecimal(Dinero::centavos(-123450))},
        {u"Factura FE-0988"_s, new AppStatusBadge(u"Vencida"_s, vencida), u"12"_s, moneda::formatoMoneda(48250900)},
        {u"Nota crédito NC-12"_s, AppStatusBadge::info(u"Emitida"_s), u"1"_s, moneda::formatoMoneda(12000)},
    };
    for (int r = 0; r < filas.size(); ++r) {
        grid->addWidget(new OrvaneLabel(filas[r].nombre, AppType::body()), r, 0);
        // Left alignment keeps the badge at its own size; without it the badge would be stretched
        // over the whole cell.
        grid->addWidget(filas[r].badge, r, 1, Qt::AlignLeft);
        grid->addWidget(AppTableCell::numeric(filas[r].cantidad), r, 2);
        // The last argument is true only at index 3, the overdue invoice. It depends on position,
        // so reordering filas would move it to another row.
        grid->addWidget(AppTableCell::numeric(filas[r].total, std::nullopt, r == 3), r, 3);
    }
    // A figure too wide for its column is shrunk, not cut.
    auto *estrecha = AppTableCell::numeric(moneda::formatoMoneda(1234567890), OrvaneColors::light().success, true);
    // Fixed at 70 pixels, half the 140 minimum of its column, so that the large amount cannot fit
    // at its normal size.
    estrecha->setFixedWidth(70);
    // Data fills rows 0 to 4, so filas.size(), which is 5, is the next free row.
    grid->addWidget(new OrvaneLabel(u"Columna estrecha"_s, AppType::caption()), filas.size(), 0);
    grid->addWidget(estrecha, filas.size(), 3, Qt::AlignRight);
    // Only the name column has a stretch, so it takes the spare width while the minimum widths
    // keep the figures columns from collapsing.
    grid->setColumnStretch(0, 3);
    grid->setColumnMinimumWidth(2, 80);
    grid->setColumnMinimumWidth(3, 140);
    // The grid had no parent widget while it was being filled. Adding it here makes its labels,
    // badges and cells children of the block.
    col->addLayout(grid);

    auto *skeleton = new TableSkeleton({10, 18, 12, 14, 14, 16}, 3);
    // Comes to 192 pixels. The factor 3 matches the 3 passed to the constructor, so both should
    // change together.
    skeleton->setFixedHeight(44 + 1 + 3 * 49);
    col->addWidget(skeleton);
    return w;
}

// Compares a card with no options, a rise, a fall, and one with an oversized label and amount. The
// trailing stretch keeps the cards from spreading over the full width.
QWidget *kpiBlock()
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(4, 4, 4, 6);
    l->setSpacing(12);
    l->addWidget(new AppKpiCard(u"PRODUCTOS"_s, u"1.248"_s, regularGlyph(0xE2D4)));
    l->addWidget(new AppKpiCard(u"VENTAS DEL MES"_s, moneda::formatoMoneda(48250900), regularGlyph(0xE10C),
                                {.delta = 12.34, .caption = u"vs. mes anterior"_s, .sparkline = {3, 5, 4, 7, 6, 9, 12}}));
    l->addWidget(new AppKpiCard(u"GASTOS"_s, moneda::formatoMoneda(3150000), regularGlyph(0xE036),
                                {.delta = -12.34, .caption = u"vs. mes anterior"_s, .sparkline = {9, 8, 8, 6, 7, 4}}));
    // The sparkline values are all equal, so their range is zero, which is the edge case for
    // scaling the line. The card also has no delta.
    l->addWidget(new AppKpiCard(u"INVENTARIO VALORIZADO CON NOMBRE LARGO"_s, moneda::formatoMoneda(1234567890123),
                                regularGlyph(0xE2D4), {.sparkline = {5, 5, 5, 5}}));
    l->addStretch(1);
    return w;
}

// Fills every optional part of the header at once: subtitle, two actions, four metric cards and a
// back callback. The callbacks do nothing, so clicks leave the page as it is.
QWidget *encabezadoBlock()
{
    auto *nuevo = AppButton::primary(u"Nuevo producto"_s, {.icon = regularGlyph(0xE3D4), .onPressed = [] {}});
    auto *exportar = AppButton::secondary(u"Exportar"_s, {.icon = regularGlyph(0xE20C), .onPressed = [] {}});
    return new AppPageHeader(
        u"Productos"_s,
        {.subtitle = u"Catálogo, precios e inventario de todas las sedes"_s,
         .actions = {exportar, nuevo},
         .metrics = {new AppKpiCard(u"PRODUCTOS"_s, u"1.248"_s, regularGlyph(0xE2D4)),
                     new AppKpiCard(u"ACTIVOS"_s, u"1.190"_s, regularGlyph(0xE184)),
                     new AppKpiCard(u"SIN STOCK"_s, u"58"_s, regularGlyph(0xE4E0)),
                     new AppKpiCard(u"VALOR INVENTARIO"_s, moneda::formatoMoneda(86450000), regularGlyph(0xE10C))},
         .onBack = [] {}});
}

// The layout joins outer before it is filled, so widgets added later become children of the page
// straight away. The stretch of 1 gives each column made this way an equal share of the width.
QVBoxLayout *column(QBoxLayout *outer)
{
    auto *col = new QVBoxLayout;
    col->setSpacing(10);
    outer->addLayout(col, 1);
    return col;
}

} // namespace

// Building this page also fills gHover and gFocus through camposBlock and queues the search
// results panel, so it must run before forceControlStates, and the panel appears only once events
// are processed.
QWidget *controlesPage()
{
    auto *page = new Page;
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->setSpacing(36);
    QVBoxLayout *left = column(outer);
    left->addWidget(section(u"CAMPOS DE TEXTO Y FECHA"_s));
    left->addWidget(camposBlock());
    left->addSpacing(8);
    left->addWidget(section(u"DESPLEGABLES"_s));
    left->addWidget(desplegablesBlock());
    // Absorbs the leftover height, so the blocks stay at the top when the other column is taller.
    left->addStretch(1);
    QVBoxLayout *right = column(outer);
    right->addWidget(section(u"FILTRO DE ESTADO"_s));
    right->addWidget(filtrosBlock());
    right->addSpacing(8);
    right->addWidget(section(u"CONTROL SEGMENTADO"_s));
    right->addWidget(segmentadosBlock());
    right->addSpacing(8);
    right->addWidget(section(u"BÚSQUEDA"_s));
    right->addWidget(busquedaBlock(page));
    right->addStretch(1);
    return page;
}

// The outer layout has no side margins, so the header reaches both edges of the page; the sections
// below get their 28 pixel margins from the inner body layout.
QWidget *tablasPage()
{
    auto *page = new Page;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 24);
    col->setSpacing(10);
    col->addWidget(encabezadoBlock());
    auto *body = new QVBoxLayout;
    body->setContentsMargins(28, 8, 28, 0);
    body->setSpacing(10);
    body->addWidget(section(u"TARJETAS KPI"_s));
    body->addWidget(kpiBlock());
    body->addSpacing(6);
    body->addWidget(section(u"PAGINADOR"_s));
    body->addWidget(paginadoresBlock());
    body->addSpacing(6);
    body->addWidget(section(u"CELDAS, ESTADOS Y ESQUELETO"_s));
    body->addWidget(tablaBlock());
    col->addLayout(body);
    col->addStretch(1);
    return page;
}

// Produces the hover and focus looks without a real mouse or keyboard. It works on the widgets
// camposBlock registered, not on a search through root.
void forceControlStates(QWidget *root)
{
    for (QWidget *w : std::as_const(gHover)) {
        // sendEvent delivers synchronously, so an event on the stack is enough. The same point
        // serves as local, window and global position because only the entering matters here.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w, &enter);
    }
    // The Tab reason makes the focus count as reached by keyboard. In a window that is not active,
    // Qt gives the focus only once the window becomes active.
    if (gFocus)
        gFocus->setFocus(Qt::TabFocusReason);
    Q_UNUSED(root);
}

// The search is recursive and matches both type and name, so any ancestor of the dropdown can be
// passed. On a page without it nothing happens.
void openFilterMenu(QWidget *root)
{
    if (auto *f = root->findChild<AppFilterDropdown *>(u"filtroGaleria"_s))
        f->openMenu();
}

// Shows the confirmation for one of three canned answers: deletable, only deactivatable with a
// reason, or blocked with a reason. A kind other than "eliminar" or "desactivar" ends in the
// blocked case, including a mistyped one.
void openEliminar(QWidget *root, const QString &kind)
{
    Json answer;
    if (kind == u"eliminar"_s)
        answer = Json::parse(R"({"nombre": "Café molido 500 g", "puede_eliminar": true})");
    else if (kind == u"desactivar"_s)
        answer = Json::parse(R"({"nombre": "Café molido 500 g", "puede_eliminar": false,
                                 "motivo": "Tiene ventas registradas"})");
    else
        answer = Json::parse(R"({"nombre": "Café molido 500 g", "bloqueado": true,
                                 "motivo": "El producto hace parte de una orden de servicio abierta."})");
    // Stands in for the server check and succeeds at once. The answer is captured by value because
    // the confirmation may still be running after openEliminar has returned.
    auto verificar = [answer]() -> QCoro::Task<Resultado<Json>> { co_return Resultado<Json>::exito(answer); };
    // Reports success with an empty object, so confirming in the gallery deletes nothing.
    auto ejecutar = []() -> QCoro::Task<Resultado<Json>> { co_return Resultado<Json>::exito(Json::object()); };
    // connect does not wait for the dialog, so the function returns while it may still be open.
    // With root as context, the callback is not run once root is destroyed; the result is ignored
    // either way.
    QCoro::connect(confirmarEliminacion(root, verificar, ejecutar, u"producto"_s), root, [](bool) {});
}
