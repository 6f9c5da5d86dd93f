/*
 * Small building blocks for charge dialogs: a tinted box, selectable cards drawn with it, a label
 * and amount row, and a checkbox row with an optional explanation. The selectable card wraps the
 * box in a pressable, and the titled option only composes content for that card. Selection is
 * fixed when a card is built, so a new choice means building it again. The checkbox row keeps no
 * flag of its own: the checkbox holds the state, and its toggle signal drives the callback.
 */
#include "piezas_cobro.h"

#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/recuadro.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>

using namespace Qt::StringLiterals;

CajaTono::CajaTono(OrvaneColors::Slot tono, QWidget *contenido, QWidget *parent)
    : QWidget(parent)
    , _tono(tono)
{
    using namespace Layouting;
    Column{contenido}.margins(Metrics::kTilePadding).attachTo(this);
}

void CajaTono::setTono(OrvaneColors::Slot tono)
{
    // The same tone again needs no repaint.
    if (_tono == tono)
        return;
    _tono = tono;
    update();
}

void CajaTono::paintEvent(QPaintEvent *)
{
    // Colours are looked up at paint time, so the box keeps only the slot and not a colour that a
    // theme change would make stale.
    const OrvaneColors &c = OrvaneColorsX::c(this);
    // A null tone is a valid state, the neutral box. Otherwise one colour gives both parts: 35%
    // opacity for the border and 9% for the fill.
    if (_tono)
        pintarRecuadro(this, withAlpha(c[_tono], 0.35), withAlpha(c[_tono], 0.09));
    else
        pintarRecuadro(this, c.border, c.surface2);
}

QWidget *eleccionEnCaja(QWidget *contenido, const QString &texto, bool elegida, std::function<void()> alElegir,
                        const QString &nombre)
{
    // The chosen card is told apart by the accent tone, which a screen reader cannot convey, so
    // the label says it in words as well.
    auto *p = new OrvanePressable(new CajaTono(elegida ? &OrvaneColors::accent : nullptr, contenido),
                                  {.onTap = std::move(alElegir),
                                   .semanticLabel = elegida ? texto + u", seleccionado"_s : texto,
                                   .keyActivates = true});
    p->setObjectName(nombre);
    return p;
}

QWidget *opcionDeEleccion(const QString &titulo, const QString &linea, bool elegida, std::function<void()> alElegir,
                          const QString &nombre)
{
    using namespace Layouting;
    auto *marca = new GlyphIcon(elegida ? fillGlyph(0xE184) : regularGlyph(0xE18A), 18,
                                elegida ? &OrvaneColors::accent : &OrvaneColors::text3);
    auto *t = new OrvaneLabel(titulo, AppType::title());
    t->setWordWrap(true);
    // Stays null when there is no second line, so no empty label is created for it.
    OrvaneLabel *l = nullptr;
    if (!linea.isEmpty()) {
        l = new OrvaneLabel(linea, AppType::caption());
        l->setWordWrap(true);
    }
    auto *fila = Row{align(marca, Qt::AlignTop), grow(Column{t, l}.spacing(Metrics::kGapHair))}
                     .spacing(Metrics::kGapIcon)
                     .emerge();
    // The title doubles as the spoken label; the second line is not part of it.
    return eleccionEnCaja(fila, titulo, elegida, std::move(alElegir), nombre);
}

QWidget *filaResumen(const QString &etiqueta, const QString &valor, const TextStyle &estiloEtiqueta,
                     const TextStyle &estiloValor)
{
    using namespace Layouting;
    auto *izquierda = new OrvaneLabel(etiqueta, estiloEtiqueta);
    izquierda->setObjectName(u"etiqueta"_s);
    izquierda->setWordWrap(true);
    auto *derecha = new OrvaneLabel(valor, estiloValor);
    derecha->setObjectName(u"valor"_s);
    derecha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label takes the spare width and wraps, which leaves the amount at the right edge beside
    // a long label.
    QWidget *fila = Row{grow(izquierda), align(derecha, Qt::AlignRight | Qt::AlignVCenter)}
                        .spacing(Metrics::kGapRow)
                        .emerge();
    fila->setObjectName(u"filaResumen"_s);
    return fila;
}

FilaCasilla::FilaCasilla(const QString &titulo, bool marcada, std::function<void(bool)> alCambiar, QWidget *parent)
    : QWidget(parent)
    , _casilla(new QCheckBox(this))
    , _explicacion(new OrvaneLabel(QString(), AppType::caption()))
    , _alCambiar(std::move(alCambiar))
{
    using namespace Layouting;
    _casilla->setObjectName(u"casilla"_s);
    // Set before the signal is connected below, so the initial state does not reach the callback
    // as if the user had changed it.
    _casilla->setChecked(marcada);
    _casilla->setCursor(Qt::PointingHandCursor);
    auto *texto = new OrvaneLabel(titulo, AppType::body().withWeight(600));
    texto->setObjectName(u"titulo"_s);
    _explicacion->setObjectName(u"explicacion"_s);
    _explicacion->setWordWrap(true);
    Row{align(_casilla, Qt::AlignTop), grow(Column{texto, _explicacion}.spacing(Metrics::kGapHair))}
        .spacing(Metrics::kGapIcon)
        .margins(Metrics::kTilePadding)
        .attachTo(this);
    // No explanation, no empty line under the title.
    _explicacion->hide();
    setCursor(Qt::PointingHandCursor);
    // `toggled` fires for a click on the box and for the row's own `toggle()` alike, so both ways
    // reach the callback once through here.
    connect(_casilla, &QCheckBox::toggled, this, [this](bool on) {
        // Calling an empty std::function would throw; a row without a callback is allowed.
        if (_alCambiar)
            _alCambiar(on);
    });
}

bool FilaCasilla::marcada() const { return _casilla->isChecked(); }

void FilaCasilla::setExplicacion(const QString &texto)
{
    _explicacion->setText(texto);
    // Hiding the label with an empty text gives its space back to the title, as in the
    // constructor.
    _explicacion->setVisible(!texto.isEmpty());
}

QString FilaCasilla::explicacion() const { return _explicacion->text(); }

void FilaCasilla::mouseReleaseEvent(QMouseEvent *e)
{
    // Makes the row around the checkbox clickable too. Releasing outside the row cancels, as with
    // a button. A click on the checkbox is handled by the checkbox itself and does not arrive
    // here, so it is not toggled twice.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        _casilla->toggle();
    QWidget::mouseReleaseEvent(e);
}

void FilaCasilla::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    // Uses the neutral colours whether marked or not; the checkbox alone shows the state.
    pintarRecuadro(this, c.border, c.surface2, Metrics::kRadiusControl);
}
