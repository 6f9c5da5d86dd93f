/*
 * Provides selectable rows for dialogs and the helpers that put them to use. A row wraps its title
 * and subtitle to the width left beside the mark, and measures and paints with the same TextBlock
 * calls so that the two agree. listaCasillas stacks rows in a scroll area, and desplegableEleccion
 * keeps a choice in storage shared with the caller. The closing helpers turn buttons into handlers
 * that end the surrounding dialog with a value.
 */
#include "casilla_linea.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kLadoMarca = 18;
const Glyph kVisto = boldGlyph(0xE182);  // check

// The width left for text after the mark, its gap and both side margins. It never falls below 1,
// so a very narrow row still gives TextBlock a positive width.
int anchoTexto(int ancho)
{
    return std::max(1, ancho - int(kLadoMarca) - Metrics::kGapIcon - 2 * Metrics::kGapInline);
}

} // namespace

CasillaLinea::CasillaLinea(const QString &titulo, const QString &subtitulo, Marca marca, QWidget *parent)
    : QAbstractButton(parent)
    , _subtitulo(subtitulo)
    , _marca(marca)
{
    setText(titulo);
    setCheckable(true);
    // Marca::Radio changes only how the mark is drawn. Rows do not exclude one another by
    // themselves, so a single choice has to be enforced by whoever owns them.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(titulo);
    connect(&ThemeController::app(), &ThemeController::changed, this, qOverload<>(&QWidget::update));
}

int CasillaLinea::heightForWidth(int w) const
{
    const int texto = anchoTexto(w);
    qreal alto = TextBlock::height(text(), AppType::title(), texto);
    if (!_subtitulo.isEmpty())
        alto += Metrics::kGapHair + TextBlock::height(_subtitulo, AppType::caption(), texto);
    // The mark sets the minimum: a lone title 15 high still counts as 18, plus kGapLabel above and
    // below.
    return int(std::ceil(std::max(alto, kLadoMarca))) + 2 * Metrics::kGapLabel;
}

QSize CasillaLinea::sizeHint() const
{
    const int ancho = std::max(width(), 320);
    return {ancho, heightForWidth(ancho)};
}

QSize CasillaLinea::minimumSizeHint() const
{
    return {160, heightForWidth(std::max(width(), 160))};
}

void CasillaLinea::enterEvent(QEnterEvent *e)
{
    QAbstractButton::enterEvent(e);
    update();
}

void CasillaLinea::leaveEvent(QEvent *e)
{
    QAbstractButton::leaveEvent(e);
    update();
}

void CasillaLinea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const bool activa = isEnabled();
    if (underMouse() && activa)
        p.fillRect(rect(), c.surface2);
    // Set after the hover fill, so it dims the mark and the text of a disabled row, which gets no
    // hover fill.
    p.setOpacity(activa ? 1.0 : 0.45);

    const qreal x = Metrics::kGapInline;
    const QRectF marca(x + 0.5, Metrics::kGapLabel + 1.5, kLadoMarca - 1, kLadoMarca - 1);
    const bool marcada = isChecked();
    p.setPen(QPen(marcada ? c.accent2 : (underMouse() && activa ? c.accent : c.border3), 1.2));
    if (_marca == Marca::Radio) {
        p.setBrush(c.surface);
        p.drawEllipse(marca);
        if (marcada) {
            p.setPen(Qt::NoPen);
            p.setBrush(c.accent2);
            p.drawEllipse(marca.adjusted(4, 4, -4, -4));
        }
    } else {
        p.setBrush(marcada ? c.accent2 : c.surface);
        p.drawRoundedRect(marca, Metrics::kRadiusSmall - 2, Metrics::kRadiusSmall - 2);
        if (marcada)
            kVisto.paint(p, marca.adjusted(2, 2, -2, -2), kLadoMarca - 4, c.onAccent);
    }
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(c.accent, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(marca.adjusted(-2, -2, 2, 2), Metrics::kRadiusSmall, Metrics::kRadiusSmall);
    }

    const qreal tx = x + kLadoMarca + Metrics::kGapIcon;
    // Must be the width heightForWidth measured with, or lines would wrap differently and run past
    // the row's height.
    const qreal ancho = anchoTexto(width());
    qreal y = Metrics::kGapLabel;
    y += TextBlock::paint(p, QRectF(tx, y, ancho, height()), text(), AppType::title(), c.text);
    if (!_subtitulo.isEmpty())
        TextBlock::paint(p, QRectF(tx, y + Metrics::kGapHair, ancho, height()), _subtitulo, AppType::caption(),
                         c.text3);
}

// eleccion must not be null. An empty optional means nothing has been chosen yet and the field
// starts on an invalid QVariant; each choice is written there first, so the caller can read it
// without keeping the field.
AppDropdownField *desplegableEleccion(const QString &etiqueta, AppDropdownItems items,
                                      std::shared_ptr<std::optional<QVariant>> eleccion, const QString &pista)
{
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    AppDropdownFieldOptions o;
    o.hint = pista;
    auto *d = new AppDropdownField(etiqueta, eleccion->value_or(QVariant()), std::move(items),
                                   [campo, eleccion](const QVariant &v) {
                                       *eleccion = v;
                                       if (*campo)
                                           (*campo)->setValue(v);
                                   },
                                   o);
    *campo = d;
    return d;
}

QWidget *listaCasillas(const QList<CasillaLinea *> &filas, int altoMaximo)
{
    using namespace Layouting;
    Column col(std::initializer_list<Item>{});
    col.spacing(0);
    for (CasillaLinea *f : filas)
        col.add(f);
    col.add(st);
    QWidget *contenido = col.emerge();
    auto *lista = new QScrollArea;
    lista->setFrameShape(QFrame::NoFrame);
    lista->setWidgetResizable(true);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista->viewport()->setAutoFillBackground(false);
    lista->setWidget(contenido);
    contenido->setAutoFillBackground(false);  // setWidget turns it on; the dialog shows through
    lista->setMaximumHeight(altoMaximo);
    // The list is as tall as its rows up to the limit: with altoMaximo 300, rows adding up to 120
    // give a minimum of 120, and rows adding up to 500 give 300 and scroll.
    lista->setMinimumHeight(std::min(altoMaximo, contenido->sizeHint().height()));
    return lista;
}

// The modal is looked up when the handler runs, not here, so the handler can be made before dentro
// is placed in a dialog. If dentro is gone or in no modal, nothing happens.
std::function<void()> cerrarDialogoCon(QPointer<QWidget> dentro, QVariant valor)
{
    return [dentro, valor] {
        if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
            m->close(valor);
    };
}

// Replaces the handler si had. The dialog ends with true or false, and the refusing button comes
// first in the list.
QList<QWidget *> accionesSiNo(QPointer<QWidget> dentro, AppButton *si, const QString &no)
{
    si->setOnPressed(cerrarDialogoCon(dentro, true));
    return {AppButton::secondary(no, {.onPressed = cerrarDialogoCon(dentro, false)}), si};
}
