/*
 * Builds and drives the parts of a type-ahead picker: an input with a clear button, a floating
 * list of results, its rows and footer, and the keyboard handling that ties them together. Edits
 * leave the field through callbacks; the owner answers with a row count and a builder, and the
 * panel makes its rows anew from them on each call. The highlight is kept twice, as an index in
 * TecladoSugerencias and another in the panel, and the first is pushed to the second through a
 * callback. After new rows come, the owner resets both with olvidarResaltada().
 */
#include "search_dropdown.h"

#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/caja_mensaje.h"
#include "kit/divider.h"
#include "kit/glyph_tile.h"
#include "kit/input_box.h"
#include "kit/linea_fallo.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/overlay_anchor.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vistas_estado.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const Glyph kAdd = regularGlyph(0xE3D6);
// The text of a result tile starts after its left padding, the 36 px glyph square and the gap
// beside it. This is a fixed number, so a change to any of those needs a matching change here.
constexpr int kDividerIndent = 60;

// The line between two results, from under their text to the end.
Divider *divisorFila(QWidget *parent)
{
    auto *d = new Divider(parent);
    d->setIndent(kDividerIndent);
    return d;
}

} // namespace

// ---- AppSearchField ----------------------------------------------------------------------------

class AppSearchField::Icon : public GlyphIcon {
public:
    using GlyphIcon::GlyphIcon;
};

// The input, which knows how wide a text it shows whole.
class AppSearchField::Entrada : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // QLineEdit scrolls a text wider than its contents less the text margins, 2 px at each side,
    // a pixel for the cursor and the font's overhang at both ends; one pixel more for rounding.
    qreal anchoVisible() const
    {
        QStyleOptionFrame opcion;
        initStyleOption(&opcion);
        const QRect r =
            style()->subElementRect(QStyle::SE_LineEditContents, &opcion, this).marginsRemoved(textMargins());
        const QFontMetrics fm = fontMetrics();
        // With a contents rect 200 px wide and bearings of -1 and 0, this gives 200 - 4 - 1 - 1 -
        // 0 - 1 = 193. Only a negative bearing is an overhang; a positive one counts as 0 and adds
        // no room.
        return r.width() - 2 * 2 - 1 - std::max(0, -fm.minLeftBearing()) - std::max(0, -fm.minRightBearing()) - 1;
    }
};

// The base is initialised before the members, so the caption is read from `options` before they
// are moved into _o.
AppSearchField::AppSearchField(const QString &hint, Glyph icon, Options options, QWidget *parent)
    : LabeledField(options.label, parent), _o(std::move(options))
{
    _edit = new Entrada(this);
    // Lets eventFilter() see the input's size and font changes, after which a chosen text has to
    // be cut again.
    _edit->installEventFilter(this);
    _edit->setPlaceholderText(hint);
    const QMargins padding(Metrics::kInputPaddingX, 13, Metrics::kGapTight, 13);
    _box = new InputBox(_edit, {.hoverOutline = false, .focusRing = false, .padding = padding}, this);
    _icon = new Icon(icon, 18, &OrvaneColors::text3, _box);
    _box->setLeading(_icon, Metrics::kGapIcon);

    OrvanePressable::Options o;
    // A tap only reports: neither the text nor the set state changes here, so the owner's onClear
    // has to do that. It is looked up in _o at the time of the tap.
    o.onTap = [this] {
        if (_o.onClear)
            _o.onClear();
    };
    o.hoverSlot = &OrvaneColors::text2;
    o.borderRadius = Metrics::kRadiusSmall;
    o.semanticLabel = u"Limpiar"_s;
    // Room at the sides only: the cross appears with the first letter and must not make the box
    // taller than its line and push down what sits under it.
    o.padding = QMargins(Metrics::kGapInline, 0, Metrics::kGapInline, 0);
    _clear = new OrvanePressable(new GlyphIcon(glifo::limpiar, 16, &OrvaneColors::text3), o, _box);
    _clear->setToolTip(u"Limpiar"_s);
    _clear->setObjectName(u"limpiar"_s);
    _box->addTrailing(_clear);

    setBox(_box);

    // textEdited comes from the user's edits only, so setText() and the cutting of a chosen name
    // start no search. The clear button follows textChanged instead, which fires for both.
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (_o.onChanged)
            _o.onChanged(t);
    });
    connect(_edit, &QLineEdit::textChanged, this, [this] { _clear->setVisible(clearShown()); });
    connect(&ThemeController::app(), &ThemeController::themeApplied, this, &AppSearchField::restyle);
    _edit->setReadOnly(_o.readOnly);
    setFocusProxy(_edit);
    // Comes last, as it touches the caption, the icon, the input and the clear button, which must
    // all exist by now.
    restyle();
}

// While a choice is set the input may hold a cut text ending in "…", so the whole one comes from
// _elegido. Read lineEdit()->text() only for what is on screen.
QString AppSearchField::text() const { return _o.isSet ? _elegido : _edit->text(); }

void AppSearchField::setText(const QString &text)
{
    if (!_o.isSet) {
        _edit->setText(text);
        return;
    }
    _elegido = text;
    recortarElegido();
}

void AppSearchField::setReadOnly(bool readOnly)
{
    _o.readOnly = readOnly;
    _edit->setReadOnly(readOnly);
}

// Text moves between the input and _elegido only when the state really changes. A second
// setSet(true) would otherwise take the cut text on screen, say "Distribuid…", for the whole name
// and lose the rest.
void AppSearchField::setSet(bool isSet)
{
    if (isSet != _o.isSet) {
        if (isSet) {
            _elegido = _edit->text();
        } else {
            _edit->setToolTip(QString());
            // The whole text goes back into the input before _elegido is emptied; in the other
            // order it would be lost.
            _edit->setText(_elegido);
            _elegido.clear();
        }
    }
    // The flag changes before the next two calls, since both read it: restyle() for the colours
    // and the clear button, recortarElegido() to know whether there is anything to cut.
    _o.isSet = isSet;
    restyle();
    recortarElegido();
}

void AppSearchField::recortarElegido()
{
    if (!_o.isSet)
        return;
    // A chosen name is never cut mid-letter: what does not fit ends in "…", whole in the tip.
    const qreal ancho = static_cast<Entrada *>(_edit)->anchoVisible();
    const QString visto = QFontMetricsF(_edit->font()).elidedText(_elegido, Qt::ElideRight, ancho);
    // Skips a needless setText(), which would emit textChanged again on each resize that leaves
    // the cut as it was.
    if (_edit->text() != visto)
        _edit->setText(visto);
    // setText() leaves the cursor at the end; at 0 the input shows the start of the name.
    _edit->setCursorPosition(0);
    _edit->setToolTip(visto == _elegido ? QString() : _elegido);
}

bool AppSearchField::eventFilter(QObject *watched, QEvent *e)
{
    // The bold of the chosen look arrives with the style sheet's polish, after the text.
    if (watched == _edit && _o.isSet
        && (e->type() == QEvent::Resize || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange))
        recortarElegido();
    // The event is watched, not taken: the input still gets its resize or font change. The tool
    // tip set while cutting sends an event of another type, so this does not set itself off again.
    return LabeledField::eventFilter(watched, e);
}

bool AppSearchField::clearShown() const { return bool(_o.onClear) && (_o.isSet || !_edit->text().isEmpty()); }

QColor AppSearchField::captionColor() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    return _o.isSet ? c.warning : c.text2;
}
QColor AppSearchField::iconColor() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    return _o.isSet ? c.warning : c.text3;
}
QColor AppSearchField::textColor() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    return _o.isSet ? c.accent : c.text;
}

void AppSearchField::restyle()
{
    // A field may have no caption, in which case there is no label to colour.
    if (OrvaneLabel *label = labelWidget())
        label->setStyle(AppType::label().withRole(_o.isSet ? &OrvaneColors::warning : &OrvaneColors::text2));
    _icon->setColor(_o.isSet ? &OrvaneColors::warning : &OrvaneColors::text3);
    // The style sheet holds the colour as fixed text, so it must be written again after each theme
    // change or change of state. name() gives "#rrggbb" without alpha: a translucent text colour
    // would come out opaque.
    _edit->setStyleSheet(u"QLineEdit { color: %1; font-weight: 700; }"_s.arg(textColor().name()));
    _clear->setVisible(clearShown());
}

// Colours are looked up through this widget, so they are taken again when it gets a parent or is
// shown, not just when the theme changes.
bool AppSearchField::event(QEvent *e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::ParentChange)
        restyle();
    return LabeledField::event(e);
}

// ---- AppSearchResultsPanel ---------------------------------------------------------------------

class AppSearchResultsPanel::ListBody : public QWidget {
public:
    using QWidget::QWidget;
};

AppSearchResultsPanel::AppSearchResultsPanel(Options options, QWidget *parent)
    : OrvaneSurface(new QWidget, {.elevation = OrvaneElevation::e2, .radius = Metrics::kRadiusDialog, .padding = {}},
                    parent),
      _o(std::move(options))
{
    setObjectName(u"resultadosBusqueda"_s);
    _content = child();
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);

    _scroll = new QScrollArea(_content);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    _list = new ListBody;
    _scroll->setWidget(_list);
    _list->setAutoFillBackground(false);  // setWidget() turns it on
    // A list that fits has a maximum of 0, and `v > 0` keeps it from reporting its end. The signal
    // can come several times for one page, as when the user scrolls up and back down, so the owner
    // must not ask again while a page is loading.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v > 0 && v == _scroll->verticalScrollBar()->maximum())
            Q_EMIT scrolledToEnd();
    });

    // The empty text keeps its room through a layout's margins: the window's style sheet resets
    // a label's own, and the text then sat on the panel's edge.
    _emptyBox = new QWidget(_content);
    auto *emptyColumn = new QVBoxLayout(_emptyBox);
    emptyColumn->setContentsMargins(Metrics::kGapGroup, Metrics::kGapGroup, Metrics::kGapGroup, Metrics::kGapGroup);
    _empty = new OrvaneLabel(_o.emptyText, AppType::bodyMuted(), _emptyBox);
    _empty->setWordWrap(true);
    emptyColumn->addWidget(_empty);

    _column->addWidget(_scroll);
    _column->addWidget(_emptyBox);
    if (_o.footer) {
        // The footer becomes a child of the panel's content and is destroyed with it; the caller
        // must not delete it or share it between panels.
        _o.footer->setParent(_content);
        _column->addWidget(_o.footer);
    }
    if (_o.width)
        setFixedWidth(*_o.width);
    rebuild();
}

// Replaces the whole list, earlier pages included: for a further page pass the total count and a
// builder that answers for each index from 0. A negative count is taken as 0.
void AppSearchResultsPanel::setResults(int itemCount, ItemBuilder itemBuilder, bool loadingMore,
                                       std::optional<AppSearchFalloPagina> falloPagina)
{
    _count = std::max(0, itemCount);
    _builder = std::move(itemBuilder);
    _loadingMore = loadingMore;
    _falloPagina = std::move(falloPagina);
    rebuild();
}

void AppSearchResultsPanel::setEmptyText(const QString &text)
{
    // Kept in the options as well as in the label, because rebuild() writes the label again from
    // there.
    _o.emptyText = text;
    _empty->setText(text);
}

void AppSearchResultsPanel::setFallo(const QString &titulo, const QString &ayuda, std::function<void()> reintentar,
                                     const QString &nombreBoton)
{
    delete _fallo;
    _fallo = vistas_estado::falloCompacto(titulo, ayuda, std::move(reintentar), nombreBoton);
    _fallo->setParent(_emptyBox);
    // The failure sits in the box of the empty text, which shows only while there are no rows. For
    // a failure under existing rows, pass an AppSearchFalloPagina to setResults().
    _emptyBox->layout()->addWidget(_fallo);
    _empty->hide();
    updateGeometry();
}

// value() gives null for an index out of range, -1 included; setResaltada() and elegirResaltada()
// count on that when nothing is highlighted.
QWidget *AppSearchResultsPanel::item(int index) const { return _items.value(index); }

void AppSearchResultsPanel::setResaltada(int index)
{
    // An index outside the rows means none. rebuild() passes the old index through here, so a
    // highlight on row 5 becomes -1 when the new list has 3 rows.
    _resaltada = index >= 0 && index < _count ? index : -1;
    for (int i = 0; i < _items.size(); ++i)
        if (auto *tile = qobject_cast<AppSearchResultTile *>(_items[i]))
            tile->setResaltado(i == _resaltada);
    if (QWidget *w = item(_resaltada))
        _scroll->ensureWidgetVisible(w, 0, 0);
}

bool AppSearchResultsPanel::elegirResaltada()
{
    // Only an AppSearchResultTile can be tinted and pressed from the keyboard. A row of another
    // type is scrolled into view but gives false here.
    auto *tile = qobject_cast<AppSearchResultTile *>(item(_resaltada));
    if (!tile)
        return false;
    tile->pressable()->trigger();
    return true;
}
bool AppSearchResultsPanel::showsSpinner() const { return _spinnerRow && _count > 0; }
bool AppSearchResultsPanel::showsEmptyText() const { return _count == 0 && !_fallo; }

void AppSearchResultsPanel::rebuild()
{
    // A widget takes no second layout, so the old one has to go before the new one is made.
    // Deleting it leaves the rows alive; the next line deletes them.
    delete _list->layout();
    // Rows are deleted at once, not through deleteLater(), so a button inside a row must not lead
    // here while its press is still running. That is why filaFalloPagina() queues its retry.
    qDeleteAll(_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    _items.clear();
    _spinnerRow = nullptr;
    _falloPaginaFila = nullptr;

    auto *col = new QVBoxLayout(_list);
    col->setContentsMargins(0, Metrics::kGapIcon, 0, Metrics::kGapIcon);
    col->setSpacing(0);
    // Shown as they are laid in: a row new to a list already on screen stays hidden until shown,
    // and a hidden row would count for nothing in the height worked out below (a further page
    // left the list a few pixels high).
    const auto poner = [col](QWidget *w) {
        col->addWidget(w);
        w->show();
    };
    for (int i = 0; i < _count; ++i) {
        if (i > 0)
            poner(divisorFila(_list));
        // A missing builder or a null row still adds an empty widget, so that _items[i] stays the
        // row for index i.
        QWidget *w = _builder ? _builder(i) : nullptr;
        if (!w)
            w = new QWidget;
        w->setParent(_list);
        _items << w;
        poner(w);
    }
    // The foot of the rows holds one thing at a time: while more are loading, the spinner is shown
    // and a page failure passed along with it is not.
    if (_count > 0 && _loadingMore) {
        poner(divisorFila(_list));
        _spinnerRow = new QWidget(_list);
        auto *row = new QHBoxLayout(_spinnerRow);
        row->setContentsMargins(0, Metrics::kGapRowLoose, 0, Metrics::kGapRowLoose);
        row->addWidget(new AppSpinner(18, 2, std::nullopt, _spinnerRow), 0, Qt::AlignCenter);
        poner(_spinnerRow);
    } else if (_count > 0 && _falloPagina) {
        poner(divisorFila(_list));
        _falloPaginaFila = filaFalloPagina(*_falloPagina, this, _list);
        poner(_falloPaginaFila);
    }
    col->addStretch(1);

    // A further page keeps the row the keyboard points at.
    setResaltada(_resaltada);
    _scroll->setVisible(_count > 0);
    _emptyBox->setVisible(_count == 0);
    _empty->setText(_o.emptyText);
    _empty->setVisible(!_fallo);
    // The list is as tall as its rows up to maxHeight, then scrolls.
    const int natural = col->sizeHint().height();
    // With a maxHeight of 240, rows that need 180 px give a list of 180, and rows that need 900
    // give 240 with a scroll bar.
    _scroll->setFixedHeight(std::min(natural, _o.maxHeight));
    updateGeometry();
}

QSize AppSearchResultsPanel::sizeHint() const { return OrvaneSurface::sizeHint(); }

void AppSearchResultsPanel::attachUnder(QWidget *anchor, int gap)
{
    OverlayAnchor::attach(anchor, this, OverlayAnchor::below(gap, _o.width.value_or(0)));
}

QWidget *filaFalloPagina(const AppSearchFalloPagina &fallo, QObject *contexto, QWidget *parent)
{
    auto *fila = new QWidget(parent);
    auto *marco = new QVBoxLayout(fila);
    marco->setContentsMargins(Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline);
    AppButtonOptions reintentar;
    reintentar.onPressed = [contexto = QPointer<QObject>(contexto), pedir = fallo.reintentar] {
        // `pedir` is a copy, so it outlives the button and its row. Queued, it runs after the
        // press has been handled; if `contexto` is destroyed before then, Qt drops the call.
        if (contexto)
            QMetaObject::invokeMethod(contexto.data(), pedir, Qt::QueuedConnection);
    };
    marco->addWidget(new LineaFallo(fallo.titulo, fallo.ayuda, std::move(reintentar), fallo.nombreBoton, fila));
    // The user reached the end for more: what came instead is brought into sight, once laid out.
    llevarAVista(fila);
    return fila;
}

// ---- AppSearchResultTile -----------------------------------------------------------------------

AppSearchResultTile::AppSearchResultTile(Glyph icon, const QString &title, const QString &subtitle,
                                         std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::kGapRow);
    auto *tile = new GlyphTile(icon, {.lado = 36, .radio = Metrics::kRadiusControl, .tamanoIcono = 20}, content);
    // A press on the glyph square passes through to the pressable around it, so the whole row acts
    // as one button.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *t = new OrvaneLabel(title, AppType::body().withWeight(700), content);
    auto *s = new OrvaneLabel(subtitle, AppType::caption().withWeight(600), content);
    t->setWordWrap(true);
    s->setWordWrap(true);
    texts->addWidget(t);
    texts->addWidget(s);
    row->addLayout(texts, 1);

    OrvanePressable::Options o;
    o.onTap = std::move(onTap);
    // Rows run from edge to edge of the list, so their hover area has square corners.
    o.borderRadius = 0;
    o.padding = QMargins(Metrics::kGapBlock, Metrics::kGapIcon, Metrics::kGapBlock, Metrics::kGapIcon);
    o.semanticLabel = title + u", "_s + subtitle;
    _pressable = new OrvanePressable(content, o, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_pressable);
}

void AppSearchResultTile::setResaltado(bool resaltado)
{
    if (_resaltado == resaltado)
        return;
    _resaltado = resaltado;
    update();
}

// A parent is painted before its children, so the tint lies under the row's text and glyph.
void AppSearchResultTile::paintEvent(QPaintEvent *)
{
    if (!_resaltado)
        return;
    QColor tinte = OrvaneColorsX::c(this).accent;
    tinte.setAlphaF(0.10);
    QPainter(this).fillRect(rect(), tinte);
}

// ---- TecladoSugerencias ------------------------------------------------------------------------

TecladoSugerencias::TecladoSugerencias(QLineEdit *entrada, OpcionesTecladoSugerencias opciones)
    : QObject(entrada), _entrada(entrada), _o(std::move(opciones))
{
    entrada->installEventFilter(this);
    // The input's own filter sees only the input's events; this one sees mouse presses on any
    // widget, which closing on an outside click needs. Qt removes both filters when this object is
    // destroyed.
    qApp->installEventFilter(this);
}

TecladoSugerencias *TecladoSugerencias::instalar(QLineEdit *entrada, OpcionesTecladoSugerencias opciones)
{
    return new TecladoSugerencias(entrada, std::move(opciones));
}

// Each callback asks `panel` again instead of keeping a pointer, so the owner may delete the panel
// and make another between keys. Null counts as a closed list without rows.
TecladoSugerencias *TecladoSugerencias::paraPanel(QLineEdit *entrada, std::function<AppSearchResultsPanel *()> panel,
                                                  std::function<void()> cerrar,
                                                  std::function<bool(const QString &)> alEnter)
{
    OpcionesTecladoSugerencias o;
    o.abierta = [panel] {
        AppSearchResultsPanel *p = panel();
        return p && p->isVisible();
    };
    o.filas = [panel] {
        AppSearchResultsPanel *p = panel();
        return p ? p->itemCount() : 0;
    };
    o.resaltar = [panel](int i) {
        if (AppSearchResultsPanel *p = panel())
            p->setResaltada(i);
    };
    o.elegir = [panel](int i) {
        if (AppSearchResultsPanel *p = panel()) {
            // The panel presses the row that it holds as highlighted, so its own index is set
            // first to the one chosen here.
            p->setResaltada(i);
            p->elegirResaltada();
        }
    };
    o.cerrar = std::move(cerrar);
    o.alEnter = std::move(alEnter);
    o.lista = [panel]() -> QWidget * { return panel(); };
    return new TecladoSugerencias(entrada, std::move(o));
}

bool TecladoSugerencias::abierta() const { return _o.abierta && _o.abierta(); }

void TecladoSugerencias::olvidarResaltada()
{
    _resaltada = -1;
    if (_o.resaltar)
        _o.resaltar(-1);
}

void TecladoSugerencias::mover(int delta)
{
    // With 5 rows, Down on row 4 stays there (5 is clamped to 4), and Up with no highlight goes to
    // row 4. An index left over from a longer list counts as no highlight.
    const int n = _o.filas ? _o.filas() : 0;
    if (n <= 0)
        return;
    // From none, Down goes to the first row and Up to the last; past either end it stops.
    int i = _resaltada < 0 || _resaltada >= n ? (delta > 0 ? 0 : n - 1) : std::clamp(_resaltada + delta, 0, n - 1);
    _resaltada = i;
    if (_o.resaltar)
        _o.resaltar(i);
}

void TecladoSugerencias::cerrar()
{
    // Reset before the callback and even without one, so the next time the list opens the arrows
    // start from no highlight.
    _resaltada = -1;
    if (_o.cerrar)
        _o.cerrar();
}

// Returning true stops the event there. The first part deals with the input's keys and focus; the
// second, for events of other objects, looks only at mouse presses while the list is open.
bool TecladoSugerencias::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _entrada) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (abierta()) {
                const int n = _o.filas ? _o.filas() : 0;
                if (_resaltada >= n)
                    _resaltada = -1;  // the rows changed under the highlight
                // These three are taken even when the list has no rows, as while it shows its
                // empty text. Escape then closes the list and does not reach the dialog.
                switch (k->key()) {
                case Qt::Key_Down: mover(1); return true;
                case Qt::Key_Up: mover(-1); return true;
                case Qt::Key_Escape: cerrar(); return true;
                default: break;
                }
                // An edit starts a new search: its rows come without a highlight.
                if (!k->text().isEmpty() && !enter && _resaltada >= 0)
                    olvidarResaltada();
                if (enter) {
                    if (_resaltada >= 0 && _o.elegir) {
                        // The index is copied and cleared before the callback, which may close the
                        // list or bring new rows; nothing is written to the highlight afterwards.
                        const int i = _resaltada;
                        _resaltada = -1;
                        _o.elegir(i);
                    } else if (_o.alEnter && !_entrada->text().trimmed().isEmpty()) {
                        // The answer is ignored here, since an open list takes Enter either way.
                        // With the list closed, the branch below lets an Enter that alEnter did
                        // not take go on to the dialog. Blank text is not handed over in either
                        // case.
                        _o.alEnter(_entrada->text().trimmed());
                    }
                    // An open list takes Enter: the dialog's action does not run under it.
                    return true;
                }
            } else if (enter && _o.alEnter && !_entrada->text().trimmed().isEmpty()
                       && _o.alEnter(_entrada->text().trimmed())) {
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && abierta()) {
            // By now this is the widget that receives the focus. Focus moving into the list keeps
            // it open; focus going anywhere else, or to no widget at all, closes it.
            QWidget *ahora = QApplication::focusWidget();
            QWidget *lista = _o.lista ? _o.lista() : nullptr;
            if (!(ahora && lista && (lista == ahora || lista->isAncestorOf(ahora))))
                cerrar();
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && abierta()) {
        // A click outside the input's box and the list closes the list (the click still does its
        // work). Told by where it lands: a press not taken goes on to the parents of its widget.
        const QPoint donde = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // The widget's rectangle is moved to screen coordinates, where the press position is
        // given, so widgets in different windows compare correctly. A null or hidden widget
        // contains nothing.
        const auto dentro = [&donde](QWidget *w) {
            return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(donde);
        };
        // Using the parent's area means that a press right beside the text, still within that
        // parent, keeps the list open.
        QWidget *caja = _entrada->parentWidget() ? _entrada->parentWidget() : _entrada;
        if (!dentro(caja) && !dentro(_o.lista ? _o.lista() : nullptr))
            cerrar();
    }
    return false;
}

// ---- AppSearchFooterButton ---------------------------------------------------------------------

AppSearchFooterButton::AppSearchFooterButton(const QString &label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
{
    _button = AppButton::ghost(label, {.icon = kAdd, .onPressed = std::move(onTap)}, this);
    _button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // The line drawn by paintEvent() takes the top pixel, which leaves 6 px free on both sides of
    // the button.
    row->setContentsMargins(0, 7, 0, 6);
    row->addWidget(_button);
}

void AppSearchFooterButton::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The band sits at the foot of a card with 20 px corners: round its own bottom corners.
    const QRectF r = rect();
    QPainterPath band;
    // A 20 px panel corner gives 19 here, so the band's curve follows the inner side of the
    // border.
    const qreal radius = Metrics::kRadiusDialog - 1;  // inside the panel's 1 px border
    band.moveTo(r.topLeft());
    band.lineTo(r.topRight());
    band.lineTo(r.right(), r.bottom() - radius);
    // The curve's control point is the square corner itself, and it ends one radius along the
    // bottom edge. The top corners stay square, where the band meets the list.
    band.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    band.lineTo(r.left() + radius, r.bottom());
    band.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    band.closeSubpath();
    p.fillPath(band, c.surface2);
    // Drawn after the band, which would otherwise cover it.
    p.fillRect(QRectF(0, 0, width(), 1), c.border);
}
