#include "app_search_bar.h"

#include "kit/input_box.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
const Glyph kSearch = regularGlyph(0xE30C);
} // namespace

AppSearchBar::AppSearchBar(const QString &hint, std::function<void(const QString &)> onChanged,
                           QList<QWidget *> trailing, QWidget *parent)
    : QWidget(parent), _onChanged(std::move(onChanged))
{
    _edit = new QLineEdit(this);
    _edit->setPlaceholderText(hint);
    const QMargins padding(Metrics::kInputPaddingX, Metrics::kGapIcon, Metrics::kGapLabel, Metrics::kGapIcon);
    _box = new InputBox(_edit, {.hoverOutline = false, .focusRing = false, .padding = padding}, this);
    _box->setLeading(new GlyphIcon(kSearch, 18, &OrvaneColors::text3, _box), Metrics::kGapIcon);

    OrvanePressable::Options o;
    o.onTap = [this] { clear(); };
    o.hoverSlot = &OrvaneColors::text2;
    o.borderRadius = Metrics::kRadiusSmall;
    o.semanticLabel = u"Limpiar búsqueda"_s;
    // Room at the sides only: the cross appears with the first letter and must not make the box
    // taller than its line and push down what sits under it.
    o.padding = QMargins(Metrics::kGapInline, 0, Metrics::kGapInline, 0);
    _clear = new OrvanePressable(new GlyphIcon(glifo::limpiar, 16, &OrvaneColors::text3), o, _box);
    _clear->setObjectName(u"limpiarBusqueda"_s);
    _box->addTrailing(_clear);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Metrics::kGapPage, Metrics::kGapRow, Metrics::kGapPage, Metrics::kGapRow);
    col->setSpacing(Metrics::kGapInline);
    _fila = new QHBoxLayout;
    _fila->setSpacing(0);
    _segunda = new QHBoxLayout;
    _segunda->setSpacing(0);
    col->addLayout(_fila);
    col->addLayout(_segunda);
    _detras = trailing;
    for (QWidget *w : std::as_const(_detras))
        w->setParent(this);
    colocar(false);

    connect(_edit, &QLineEdit::textChanged, this, &AppSearchBar::syncClear);
    connect(_edit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (_onChanged)
            _onChanged(t);
    });
    syncClear();
    setFocusProxy(_edit);
}

QString AppSearchBar::text() const { return _edit->text(); }
void AppSearchBar::setText(const QString &text) { _edit->setText(text); }

void AppSearchBar::clear()
{
    _edit->clear();
    if (_onChanged)
        _onChanged(QString());
}

void AppSearchBar::ocultarCampo()
{
    _box->hide();
    setFocusProxy(nullptr);
    // The controls keep to the start of the band, on its one line.
    _sinCampo = true;
    _debajo = false;
    colocar(false);
}

void AppSearchBar::colocar(bool debajo)
{
    for (QHBoxLayout *fila : {_fila, _segunda})
        while (QLayoutItem *item = fila->takeAt(0))
            delete item;  // the widgets stay; only their places go
    _fila->addWidget(_box, 1);
    QHBoxLayout *destino = debajo ? _segunda : _fila;
    for (int i = 0; i < _detras.size(); ++i) {
        if (!debajo || i > 0)
            destino->addSpacing(Metrics::kGapInline);
        destino->addWidget(_detras[i]);
    }
    if (debajo || _sinCampo)
        destino->addStretch(1);
}

void AppSearchBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (_detras.isEmpty() || _sinCampo)
        return;
    // The input's width on one line with the controls, against its hint's.
    int detras = 0;
    for (const QWidget *w : std::as_const(_detras))
        detras += Metrics::kGapInline + std::max(w->sizeHint().width(), w->minimumWidth());
    const QMargins m = layout()->contentsMargins();
    // The box around the input (icon, paddings), as laid out: the layout placed it before this.
    const int marco = _box->width() - _edit->width();
    const int campo = width() - m.left() - m.right() - detras - marco;
    // The line edit keeps a few pixels around its text.
    const int pista = QFontMetrics(_edit->font()).horizontalAdvance(_edit->placeholderText()) + 8;
    const bool debajo = campo < pista;
    if (debajo != _debajo) {
        _debajo = debajo;
        colocar(debajo);
    }
}

void AppSearchBar::syncClear() { _clear->setVisible(!_edit->text().isEmpty()); }

void AppSearchBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).surface);
}
