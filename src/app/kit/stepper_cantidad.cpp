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

#include <QtGui/QPainter>

#include <algorithm>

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
        setOnTap(habilitado ? _alPulsar : std::function<void()>());
        update();
    }

protected:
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
    mostrar();
}

double StepperCantidad::paso(double valor, double maximo, int direccion)
{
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
    if (direccion < 0 ? !puedeDisminuir() : !puedeAumentar())
        return;
    if (_alCambiar)
        _alCambiar(paso(_valor, _maximo, direccion));
}

void StepperCantidad::mostrar()
{
    _texto->setText(_formato ? _formato(_valor) : cantidad::formatearCantidad(_valor));
    _menos->setHabilitado(puedeDisminuir());
    _mas->setHabilitado(puedeAumentar());
}

void StepperCantidad::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    InputBox::paintFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), c.surface, c.border2);
}

OrvanePressable *StepperCantidad::botonDisminuir() const { return _menos; }

OrvanePressable *StepperCantidad::botonAumentar() const { return _mas; }
