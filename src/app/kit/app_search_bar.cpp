#include "app_search_bar.h"

#include "kit/input_box.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>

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
    o.padding = QMargins(Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline, Metrics::kGapInline);
    _clear = new OrvanePressable(new GlyphIcon(glifo::limpiar, 16, &OrvaneColors::text3), o, _box);
    _clear->setObjectName(u"limpiarBusqueda"_s);
    _box->addTrailing(_clear);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::kGapPage, Metrics::kGapRow, Metrics::kGapPage, Metrics::kGapRow);
    row->setSpacing(0);
    row->addWidget(_box, 1);
    for (QWidget *w : trailing) {
        row->addSpacing(Metrics::kGapInline);
        row->addWidget(w);
    }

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
    // The controls keep to the start of the band.
    if (auto *row = qobject_cast<QHBoxLayout *>(layout()))
        row->addStretch(1);
}

void AppSearchBar::syncClear() { _clear->setVisible(!_edit->text().isEmpty()); }

void AppSearchBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).surface);
}
