/*
 * Builds and paints the panel shown beside the registration wizard. The constructor stacks the way
 * back, the brand mark, a title that shrinks to its width, a subtitle and three step rows, then
 * calls setPaso to mark the current step. setPaso turns the step index into an active and a done
 * flag for each row, and a row whose flags change blends from the look it has at that moment to
 * its new one. The rows repaint themselves as the blend advances, so the panel holds no animation
 * state of its own.
 */
#include "session/registro_branding.h"

#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoVolverInicio = regularGlyph(0xE058);
const Glyph kIconoPasoHecho = boldGlyph(0xE182);

// The brand mark, drawn from its SVG at any size.
class MarcaOrvane : public QWidget {
public:
    // The renderer loads the SVG once here and is reused by each paint; the fixed square size
    // keeps layouts from stretching the mark.
    explicit MarcaOrvane(int lado, QWidget *parent = nullptr)
        : QWidget(parent)
        , _svg(u":/branding/orvane_icon.svg"_s)
    {
        setFixedSize(lado, lado);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        _svg.render(&p, QRectF(rect()));
    }

private:
    QSvgRenderer _svg;
};

// White, extra-bold lines that shrink to fit the width they are given.
class TituloAjustado : public QWidget {
public:
    // The text is split at its line breaks only and is never wrapped. One scale, set by the widest
    // line, applies to all lines, and the height follows from it through heightForWidth.
    TituloAjustado(QString texto, qreal tamano, QWidget *parent = nullptr)
        : QWidget(parent)
        , _texto(std::move(texto))
        , _tamano(tamano)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF fm(fuente(1.0));
        return QSize(int(std::ceil(anchoNatural(fm))), int(std::ceil(altoLineas(1.0))));
    }
    // The small width lets a layout squeeze the title below its natural width, which is what makes
    // the scale drop under 1.
    QSize minimumSizeHint() const override { return QSize(40, int(std::ceil(altoLineas(escala())))); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return int(std::ceil(altoLineas(escalaPara(w)))); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const qreal k = escala();
        p.setFont(fuente(k));
        p.setPen(OrvaneColorsX::c(this).onAccent);
        // Must stay the same line height as in altoLineas, or the lines would no longer fill the
        // height the layout reserved.
        const qreal linea = _tamano * 1.2 * k * ThemeController::textScale();
        qreal y = 0;
        const QFontMetricsF fm(p.font());
        for (const QString &l : _texto.split(u'\n')) {
            // drawText takes the baseline, so the font's height is centred in the line first and
            // its ascent added after.
            p.drawText(QPointF(0, y + (linea - fm.height()) / 2 + fm.ascent()), l);
            y += linea;
        }
    }

private:
    QFont fuente(qreal k) const
    {
        // Size and letter spacing shrink by the same factor, so the text width falls roughly in
        // step with the scale.
        const TextStyle t{AppType::body().family, _tamano * k, 800, -1.4 * k, 1.2};
        return t.font();
    }
    qreal anchoNatural(const QFontMetricsF &fm) const
    {
        qreal w = 0;
        for (const QString &l : _texto.split(u'\n'))
            w = qMax(w, fm.horizontalAdvance(l));
        return w;
    }
    qreal escalaPara(int ancho) const
    {
        const qreal natural = anchoNatural(QFontMetricsF(fuente(1.0)));
        // The text is never enlarged: a natural width of 400 gives 0.75 in a width of 300 and 1.0
        // in 500. A text without width also gets 1.0, which avoids a division by zero.
        return natural <= ancho || natural <= 0 ? 1.0 : ancho / natural;
    }
    qreal escala() const { return escalaPara(width()); }
    qreal altoLineas(qreal k) const
    {
        // Three lines of size 40 take 144 at scale 1 and 108 at 0.75, with a text scale of 1.
        return (_texto.count(u'\n') + 1) * _tamano * 1.2 * k * ThemeController::textScale();
    }

    QString _texto;
    qreal _tamano;
};

} // namespace

RegistroBrandingContent::StepRow::StepRow(int numero, QString texto, QWidget *parent)
    : QWidget(parent)
    , _numero(numero)
    , _texto(std::move(texto))
{
    // Both ends of the blend start equal, so the first paint shows the resting look whatever the
    // animation reports.
    _desde = _hasta = objetivo();
}

RegistroBrandingContent::StepRow::Look RegistroBrandingContent::StepRow::objetivo() const
{
    // The active flag wins over the done flag: a row with both gets the accent disc and the bold,
    // full-strength text.
    const OrvaneColors &c = OrvaneColorsX::c(this);
    Look l;
    l.circulo = _activo ? c.accent : (_hecho ? c.success : withAlpha(c.onAccent, 0.12));
    l.texto = _activo ? c.onAccent : withAlpha(c.onAccent, 0.54);
    l.peso = _activo ? 700 : 400;
    return l;
}

void RegistroBrandingContent::StepRow::setEstado(bool activo, bool hecho)
{
    // Repeating the current flags must not restart a blend that is still running.
    if (activo == _activo && hecho == _hecho)
        return;
    // The look on screen is taken before the flags and ends are replaced, and becomes the new
    // start, so a change in mid-blend does not jump. A weight halfway from 400 to 700 starts the
    // way back at 550.
    const qreal t = _anim.value(1.0);
    Look actual{mixColor(_desde.circulo, _hasta.circulo, t), mixColor(_desde.texto, _hasta.texto, t),
                _desde.peso + (_hasta.peso - _desde.peso) * t};
    _activo = activo;
    _hecho = hecho;
    _desde = actual;
    // objetivo() reads the flags, so they have to be set before this call.
    _hasta = objetivo();
    _anim.start([this] { update(); }, 0, 1, AppMotion::of(240), QEasingCurve::InOutCubic);
}

QSize RegistroBrandingContent::StepRow::sizeHint() const
{
    // Measured in the bold weight even for an inactive row, so the text still fits when the row
    // becomes active. The 28 and 12 are the disc and the gap, which put the text at 40 in
    // paintEvent.
    const QFontMetricsF fm(AppType::body().withWeight(700).font());
    return QSize(28 + 12 + int(std::ceil(fm.horizontalAdvance(_texto))) + 4, 28);
}

void RegistroBrandingContent::StepRow::paintEvent(QPaintEvent *)
{
    // Colours follow the palette: recompute the end of the blend at paint time.
    _hasta = objetivo();
    const qreal t = _anim.value(1.0);
    const QColor circulo = mixColor(_desde.circulo, _hasta.circulo, t);
    const QColor texto = mixColor(_desde.texto, _hasta.texto, t);
    const int peso = int(_desde.peso + (_hasta.peso - _desde.peso) * t);

    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disco(0, (height() - 28) / 2.0, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(circulo);
    p.drawEllipse(disco);
    if (_hecho && !_activo) {
        kIconoPasoHecho.paint(p, disco, 14, c.onAccent);
    } else {
        p.setFont(AppType::body().withWeight(700).withSize(12).font());
        p.setPen(c.onAccent);
        p.drawText(disco, Qt::AlignCenter, QString::number(_numero));
    }
    // The font changes between two weights only, at the middle of the blend, while the colours
    // move gradually.
    p.setFont(AppType::body().withWeight(peso >= 550 ? 700 : 400).font());
    p.setPen(texto);
    p.drawText(QRectF(40, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, _texto);
}

RegistroBrandingContent::RegistroBrandingContent(int paso, std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
    , _paso(-1)
{
    setObjectName(u"registro"_s);

    // "Volver al inicio"
    auto *volverContenido = new QWidget;
    auto *vl = new QHBoxLayout(volverContenido);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(Metrics::kGapLabel);
    vl->addWidget(new GlyphIcon(kIconoVolverInicio, 16, &OrvaneColors::navMuted));
    TextStyle volverStyle = AppType::body().withWeight(600);
    volverStyle.role = &OrvaneColors::navMuted;
    vl->addWidget(new OrvaneLabel(u"Volver al inicio"_s, volverStyle));
    OrvanePressableOptions vo;
    vo.onTap = std::move(onBack);
    vo.hoverSlot = &OrvaneColors::navMuted;
    vo.padding = QMargins(8, 6, 8, 6);
    vo.semanticLabel = u"Volver al inicio"_s;
    _volver = new OrvanePressable(volverContenido, vo, this);
    _volver->setToolTip(u"Volver al inicio"_s);

    auto *titulo = new TituloAjustado(u"Registra tu\nempresa en\nOrvane Vek."_s, 40, this);
    TextStyle sub = AppType::body().withSize(14);
    sub.height = 1.6;
    auto *subtitulo = new OrvaneLabel(u"Completa los datos en 3 pasos.\nTodo queda listo en minutos."_s,
                                      sub.withColor(withAlpha(OrvaneColorsX::c(this).onAccent, 0.5)), this);

    auto *pasos = new QVBoxLayout;
    pasos->setSpacing(Metrics::kGapRow);
    // One name for each entry of _filas. The rows show 1 to 3, while the step index used by
    // setPaso runs from 0 to 2.
    const QStringList nombres{u"Datos del negocio"_s, u"Datos del propietario"_s, u"Acceso al sistema"_s};
    for (int i = 0; i < 3; ++i) {
        _filas[i] = new StepRow(i + 1, nombres.at(i), this);
        pasos->addWidget(_filas[i], 0, Qt::AlignLeft);
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(60, 60, 60, 60);
    col->setSpacing(0);
    col->addWidget(_volver, 0, Qt::AlignLeft);
    // This stretch and the equal one after the subtitle share the spare height, which holds the
    // middle block between the way back at the top and the steps at the bottom.
    col->addStretch(1);
    col->addWidget(new MarcaOrvane(48, this), 0, Qt::AlignLeft);
    col->addSpacing(24);
    // Added without an alignment, so the title gets the full column width and scales against it: a
    // panel 400 wide leaves 280 between the margins.
    col->addWidget(titulo);
    col->addSpacing(16);
    col->addWidget(subtitulo, 0, Qt::AlignLeft);
    col->addStretch(1);
    col->addLayout(pasos);

    // Has to come last, since setPaso uses all three rows.
    setPaso(paso);
}

void RegistroBrandingContent::setPaso(int paso)
{
    _paso = paso;
    // For step 1, row 0 is done, row 1 is active and row 2 is neither. The last row is never
    // marked done: a step of 3 would leave rows 0 and 1 done and none active.
    for (int i = 0; i < 3; ++i)
        _filas[i]->setEstado(paso == i, i < 2 && paso > i);
}
