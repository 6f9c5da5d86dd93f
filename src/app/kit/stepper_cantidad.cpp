/*
 * Lets a quantity be stepped by buttons or arrow keys and typed by digits, without changing the
 * value itself. pulsar() and teclear() work out a candidate between 0 and the maximum and pass it
 * to cambiar(), which only tells the owner; _valor, the text and the buttons' state move when the
 * owner answers with setValor(). _tecleando is the typing state: set by a digit or Backspace,
 * cleared by a step or by the focus arriving.
 */
#include "stepper_cantidad.h"

#include "kit/format/cantidad.h"
#include "kit/input_box.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// One of the two buttons: its icon in the accent while it can act, in the faintest tone when not.
class StepperCantidad::Boton : public OrvanePressable {
public:
    Boton(Glyph glifo, const QString &nombre, std::function<void()> alPulsar)
        : OrvanePressable(nullptr, {.onTap = std::move(alPulsar), .borderRadius = Metrics::kRadiusSmall})
        , _glifo(glifo)
        , _alPulsar(options().onTap)
    {
        setAccessibleName(nombre);
        setToolTip(nombre);
        setFixedSize(28, 28);
    }

    void setHabilitado(bool habilitado)
    {
        // The button is disabled by taking its action away, so _alPulsar keeps a copy to put back
        // when it can act again.
        setOnTap(habilitado ? _alPulsar : std::function<void()>());
        update();
    }

protected:
    // The stepper is the keyboard's stop: its buttons are for the pointer.
    Qt::FocusPolicy activeFocusPolicy() const override { return Qt::NoFocus; }
    void paintContent(QPainter &p) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        _glifo.paint(p, QRectF(rect()), 14, isActive() ? c.accent : c.text4);
    }

private:
    Glyph _glifo;
    std::function<void()> _alPulsar;
};

StepperCantidad::StepperCantidad(double valor, double maximo, std::function<void(double)> alCambiar,
                                 std::function<QString(double)> formato, QWidget *parent)
    : QWidget(parent)
    , _valor(valor)
    , _maximo(maximo)
    , _alCambiar(std::move(alCambiar))
    , _formato(std::move(formato))
{
    _menos = new Boton(boldGlyph(0xE32A), u"Disminuir cantidad"_s, [this] { pulsar(-1); });  // minus
    _menos->setObjectName(u"disminuir"_s);
    _mas = new Boton(boldGlyph(0xE3D4), u"Aumentar cantidad"_s, [this] { pulsar(1); });  // plus
    _mas->setObjectName(u"aumentar"_s);
    _texto = new OrvaneLabel(QString(), AppType::title().withWeight(700));
    _texto->setObjectName(u"valor"_s);
    _texto->setAlignment(Qt::AlignCenter);
    using namespace Layouting;
    Row{_menos, grow(_texto), _mas}.spacing(Metrics::kGapHair).margins({2, 2, 2, 2}).attachTo(this);
    // A click on it or on its buttons gives it the keyboard too, as to a text field.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    mostrar();
}

double StepperCantidad::paso(double valor, double maximo, int direccion)
{
    // With a maximum of 2.5, a step up from 2 gives 3 and is held at 2.5; a step down from 0.5
    // gives -0.5 and is held at 0. A negative maximum counts as 0, because std::clamp needs a
    // lower bound that does not exceed the upper one.
    return std::clamp(valor + (direccion < 0 ? -1.0 : 1.0), 0.0, std::max(maximo, 0.0));
}

void StepperCantidad::setValor(double valor)
{
    _valor = valor;
    mostrar();
}

void StepperCantidad::setMaximo(double maximo)
{
    _maximo = maximo;
    mostrar();
}

void StepperCantidad::pulsar(int direccion)
{
    _tecleando = false;
    if (direccion < 0 ? !puedeDisminuir() : !puedeAumentar())
        return;
    cambiar(paso(_valor, _maximo, direccion));
}

void StepperCantidad::teclear(int digito)
{
    // Whole units are typed: what is typed on a fractional quantity goes on from its whole part.
    const double entero = std::floor(_valor);
    // Typing 1 and then 2 after the focus arrives gives 0 + 1 = 1, then 1 * 10 + 2 = 12; Backspace
    // on 12 gives floor(1.2) = 1. This relies on the owner having shown each value back, since the
    // next digit builds on _valor.
    const double tecleado = digito < 0 ? std::floor(entero / 10) : (_tecleando ? entero * 10 : 0) + digito;
    _tecleando = true;
    cambiar(std::clamp(tecleado, 0.0, std::max(_maximo, 0.0)));
}

void StepperCantidad::cambiar(double valor)
{
    // An unchanged result is not reported, as when one more digit is held at the maximum already
    // shown.
    if (valor != _valor && _alCambiar)
        _alCambiar(valor);
}

void StepperCantidad::mostrar()
{
    _texto->setText(_formato ? _formato(_valor) : cantidad::formatearCantidad(_valor));
    _menos->setHabilitado(puedeDisminuir());
    _mas->setHabilitado(puedeAumentar());
}

QColor StepperCantidad::contorno() const
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    return hasFocus() ? c.accent : c.border2;
}

void StepperCantidad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    // Focused, the outline of a focused text field.
    InputBox::paintFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), c.surface, contorno(),
                         hasFocus() ? 1.5 : 1);
}

void StepperCantidad::keyPressEvent(QKeyEvent *e)
{
    const int tecla = e->key();
    // Key combinations are passed on, so a shortcut such as Ctrl+1 does not type a 1; Shift and
    // the keypad are not among the modifiers tested.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Down)
        pulsar(tecla == Qt::Key_Up ? 1 : -1);
    else if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9)
        teclear(tecla - Qt::Key_0);
    else if (tecla == Qt::Key_Backspace)
        teclear(-1);
    else
        QWidget::keyPressEvent(e);
}

void StepperCantidad::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // Coming back starts the quantity anew: with 12 shown, typing 3 gives 3, not 123.
    _tecleando = false;
    update();
}

void StepperCantidad::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    update();
}

OrvanePressable *StepperCantidad::botonDisminuir() const { return _menos; }

OrvanePressable *StepperCantidad::botonAumentar() const { return _mas; }
