/*
 * Lays out and paints a wrapped paragraph whose height follows its width. Measuring, line listing
 * and painting all take their text from enLineas() and the same stored style, so the height
 * reserved matches the lines drawn. The ink is resolved at paint time, and a change of text or
 * theme makes the layout measure again.
 */
#include "texto_parrafo.h"

#include "kit/orvane_label.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TextoParrafo::TextoParrafo(QString texto, TextStyle estilo, Qt::Alignment alineacion, QWidget *parent)
    : QWidget(parent)
    , _texto(std::move(texto))
    , _estilo(std::move(estilo))
    , _alineacion(alineacion)
{
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    setAccessibleName(_texto);
    // A new text scale changes the room the lines take.
    connect(&ThemeController::app(), &ThemeController::changed, this, [this] { updateGeometry(); });
}

void TextoParrafo::setTexto(QString texto)
{
    _texto = std::move(texto);
    setAccessibleName(_texto);
    updateGeometry();
    update();
}

QString TextoParrafo::enLineas() const
{
    // CRLF pairs go first, or each would leave a stray carriage return before its separator.
    // U+2028 then forces a line break without starting a new paragraph.
    QString t = _texto;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\n', QChar::LineSeparator);
    return t;
}

int TextoParrafo::anchoNatural() const
{
    const QFontMetricsF fm(_estilo.font());
    qreal ancho = 0;
    for (const QString &linea : enLineas().split(QChar::LineSeparator))
        ancho = std::max(ancho, fm.horizontalAdvance(linea));
    // Rounded up with a pixel to spare: a widest line of 120.3 gives 122, and empty text gives 1.
    return int(std::ceil(ancho)) + 1;
}

QStringList TextoParrafo::lineas() const
{
    return TextBlock::lines(enLineas(), _estilo, width());
}

int TextoParrafo::heightForWidth(int ancho) const
{
    // Never laid out wider than its maximum, whatever the layout asks about.
    ancho = std::clamp(ancho, 1, maximumWidth());
    return int(std::ceil(TextBlock::height(enLineas(), _estilo, ancho)));
}

QSize TextoParrafo::sizeHint() const
{
    const int ancho = std::clamp(anchoNatural(), 1, maximumWidth());
    return {ancho, heightForWidth(ancho)};
}

QSize TextoParrafo::minimumSizeHint() const
{
    // Narrower is fine: the height follows the width through heightForWidth.
    return {std::min(anchoNatural(), 80), int(std::ceil(_estilo.lineHeight()))};
}

void TextoParrafo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Only the colour is taken from this resolved copy; the layout keeps using _estilo, as
    // heightForWidth does.
    const TextStyle tinta = OrvaneColorsX::ts(this, _estilo);
    TextBlock::paint(p, QRectF(rect()), enLineas(), _estilo, tinta.color.value_or(OrvaneColorsX::c(this).text),
                     _alineacion);
}
