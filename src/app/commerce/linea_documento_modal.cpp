/*
 * Shows a modal in which the user sets the quantity, total and margin of one document line, sold
 * by whole units or by a fraction of one. Each edit, button or mode change goes to the shared
 * EdicionLinea, which holds the line's state, and is followed by refrescar, which copies that
 * state back into the widgets and decides whether the confirm button has an action. The small
 * widgets at the top only paint and report input. The static show builds the body, hands it with
 * its two buttons to AppModal, and waits; confirming closes the modal with the finished Json, and
 * any other close yields nullopt.
 */
#include "linea_documento_modal.h"

#include "commerce/linea_documento.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/input_box.h"
#include "kit/layout_builder.h"
#include "kit/linea_recortada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const Glyph kMenos = boldGlyph(0xE32A);     // minus
const Glyph kMas = boldGlyph(0xE3D4);       // plus
const Glyph kServicio = regularGlyph(0xE5D4);  // wrench

constexpr int kAnchoDialogo = 440;
constexpr int kModoMs = 180;

// Plain digits; nothing else is kept.
class SoloDigitos : public TextInputFormatter {
public:
    // Rebuilds the text digit by digit and counts only the kept digits that stood before the
    // caret, so the caret stays beside the same digit when others are dropped. With "1a2" and the
    // caret at 2, the result is "12" with the caret at 1. It always returns a value, so unwanted
    // characters are filtered out rather than the whole edit being refused; text without digits
    // becomes empty.
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        QString limpio;
        int cursor = 0;
        for (int i = 0; i < nuevo.text.size(); ++i) {
            if (nuevo.text[i].isDigit()) {
                limpio.append(nuevo.text[i]);
                if (i < nuevo.cursor)
                    ++cursor;
            }
        }
        return TextEditValue{limpio, cursor};
    }
};

// QLineEdit does not take ownership of its validator, so the validator is made a child of the edit
// and dies with it.
void instalarFormateadores(QLineEdit *edit, TextInputFormatters formateadores)
{
    edit->setValidator(new FormatterValidator(std::move(formateadores), edit));
}

} // namespace

// ---- Parts of the dialog ----------------------------------------------------------------------

// The two ways of selling an item that may be sold by fraction, side by side in a framed strip;
// the chosen one is raised and its text in the accent colour.
class LineaDocumentoModal::SelectorModo : public QWidget {
public:
    SelectorModo(std::function<void(int)> alElegir, QWidget *parent)
        : QWidget(parent)
        , _alElegir(std::move(alElegir))
    {
        setObjectName(u"selectorModoVenta"_s);
        setFixedHeight(58);
        setCursor(Qt::PointingHandCursor);
    }

    // The two lists are replaced together and share the index 0 or 1 with zona, setElegida and the
    // callback.
    void setOpciones(QString a, QString subA, QString b, QString subB)
    {
        _titulos = {a, b};
        _subtitulos = {subA, subB};
        update();
    }
    void setElegida(int i)
    {
        // refrescar calls this after every keystroke, so an unchanged choice must return here or
        // the slide would start again each time.
        if (i == _elegida)
            return;
        // The position is read while _elegida still holds the old choice, because that value is
        // handed to _anim. Starting from the current position lets a change made in mid-slide
        // carry on from where the thumb is.
        const qreal desde = _anim.value(_elegida);
        _elegida = i;
        _anim.start([this] { update(); }, desde, i, AppMotion::of(kModoMs), AppCurves::easeOut());
    }
    int elegida() const { return _elegida; }
    // Halves the strip after a margin of 4 on each side, for both hit testing and painting, so the
    // two can't drift apart. At a width of 208 the inner width is 200: half 0 starts at 4, half 1
    // at 104, and each is 100 wide.
    QRectF zona(int i) const
    {
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        return {r.left() + i * r.width() / 2, r.top(), r.width() / 2, r.height()};
    }

protected:
    // A click only reports the half that is not already chosen; _elegida is left alone here. The
    // callback changes the EdicionLinea, and its refrescar then comes back through setElegida, so
    // the strip follows the model.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        for (int i = 0; i < 2; ++i)
            if (zona(i).contains(e->position()) && i != _elegida && _alElegir)
                _alElegir(i);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        InputBox::paintFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), c.surface2, c.border);
        // Runs between 0 and 1 during the slide, so the thumb moves by that share of one half's
        // width: at 0.5 it straddles the middle. The text colours below follow _elegida instead
        // and switch at once.
        const qreal pos = _anim.value(_elegida);
        QRectF pulgar = zona(0);
        pulgar.moveLeft(zona(0).left() + pos * zona(0).width());
        p.setPen(QPen(c.border2, 1));
        p.setBrush(c.surface);
        p.drawRoundedRect(pulgar.adjusted(0.5, 0.5, -0.5, -0.5), Metrics::kRadiusInner, Metrics::kRadiusInner);
        // The size check keeps the paint from indexing the lists before setOpciones has filled
        // them.
        for (int i = 0; i < 2 && i < _titulos.size(); ++i) {
            const QRectF z = zona(i).adjusted(Metrics::kGapInline, 0, -Metrics::kGapInline, 0);
            const bool activa = i == _elegida;
            const TextStyle titulo = AppType::title();
            const TextStyle sub = AppType::caption();
            const QFontMetricsF ft(titulo.font());
            const QFontMetricsF fs(sub.font());
            // Title, gap and subtitle are measured as one block, so the pair is centred vertically
            // as a whole rather than line by line.
            const qreal alto = ft.height() + Metrics::kGapHair + fs.height();
            const qreal y = z.center().y() - alto / 2;
            p.setFont(titulo.font());
            p.setPen(activa ? c.accent : c.text2);
            p.drawText(QRectF(z.left(), y, z.width(), ft.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                       ft.elidedText(_titulos[i], Qt::ElideRight, z.width()));
            p.setFont(sub.font());
            p.setPen(c.text3);
            p.drawText(QRectF(z.left(), y + ft.height() + Metrics::kGapHair, z.width(), fs.height()),
                       Qt::AlignHCenter | Qt::AlignVCenter, fs.elidedText(_subtitulos[i], Qt::ElideRight, z.width()));
        }
    }

private:
    std::function<void(int)> _alElegir;
    QStringList _titulos, _subtitulos;
    int _elegida = 0;
    Anim _anim{this};
};

// An input whose text and outline take a palette tone (accent, warning, danger) that says whether
// what it holds can be sold.
class LineaDocumentoModal::CampoTono : public QWidget {
public:
    CampoTono(TextStyle estilo, Qt::Alignment alineacion, QWidget *parent)
        : QWidget(parent)
        , _estilo(std::move(estilo))
    {
        _edit = new QLineEdit(this);
        _edit->setProperty("orvaneBare", true);
        _edit->setAlignment(alineacion);
        _edit->setFrame(false);
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(Metrics::kGapIcon, 0, Metrics::kGapIcon, 0);
        fila->addWidget(_edit);
        // The focus belongs to the inner edit, but the outline is painted by this widget, so it
        // has to watch the edit's events to know when to repaint.
        _edit->installEventFilter(this);
        connect(&ThemeController::of(this), &ThemeController::changed, this, [this] { tintar(); });
        tintar();
    }
    QLineEdit *edit() const { return _edit; }
    void setTono(OrvaneColors::Slot tono)
    {
        // Every refresh sets the tone, so an unchanged one returns before the palette and style
        // sheet are rebuilt.
        if (tono == _tono)
            return;
        _tono = tono;
        tintar();
    }
    OrvaneColors::Slot tono() const { return _tono; }
    // Sets the text unless it is already shown (the caret stays where the user left it).
    void mostrar(const QString &texto)
    {
        if (_edit->text() != texto)
            _edit->setText(texto);
    }

protected:
    // Only asks for a repaint and passes the event on to the base class, so the edit still handles
    // its own focus change.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == _edit && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(o, e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        const qreal ancho = _edit->hasFocus() ? 1.5 : 1;
        // The inset of 0.75 is half of the focused width of 1.5, which keeps the thicker stroke
        // inside the widget instead of being cut at its edge.
        InputBox::paintFrame(p, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), c.surface, c[_tono], ancho);
    }

private:
    // Writes the current tone into the edit as a fixed colour, so it must run again whenever the
    // tone or the theme changes. It works on a copy of _estilo with the colour cleared: the style
    // supplies the font only, and the tone supplies the colour.
    void tintar()
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        TextStyle estilo = _estilo;
        estilo.color.reset();
        _edit->setFont(estilo.font());
        QPalette pal = _edit->palette();
        pal.setColor(QPalette::Text, c[_tono]);
        pal.setColor(QPalette::PlaceholderText, c.text4);
        _edit->setPalette(pal);
        _edit->setStyleSheet(u"color: %1; background: transparent; border: none;"_s.arg(c[_tono].name(QColor::HexArgb)));
        update();
    }

    TextStyle _estilo;
    QLineEdit *_edit;
    // Names a palette entry rather than holding a colour, so looking it up again after a theme
    // change gives the new theme's shade.
    OrvaneColors::Slot _tono = &OrvaneColors::accent;
};

// The minus and plus buttons beside the quantity.
class LineaDocumentoModal::BotonPaso : public OrvanePressable {
public:
    BotonPaso(Glyph glifo, std::function<void()> alPulsar, QWidget *parent)
        : OrvanePressable(nullptr, {.onTap = std::move(alPulsar), .borderRadius = Metrics::kRadiusControl}, parent)
        , _glifo(glifo)
    {
        setFixedSize(48, 52);
    }

protected:
    void paintContent(QPainter &p) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setRenderHint(QPainter::Antialiasing);
        InputBox::paintFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), c.surface2, c.border2);
        _glifo.paint(p, QRectF(rect()), 18, c.text2);
    }

private:
    Glyph _glifo;
};

// The chip that switches between typing the fraction as 1/n and as a decimal.
class LineaDocumentoModal::Chip : public OrvanePressable {
public:
    Chip(QString texto, std::function<void()> alPulsar, QWidget *parent)
        : OrvanePressable(nullptr, {.onTap = std::move(alPulsar), .borderRadius = 14}, parent)
        , _texto(std::move(texto))
    {
        const QFontMetricsF fm(AppType::title().font());
        // The text width is rounded up so that a fractional width can't clip the last letter. The
        // text never changes after construction, so the size is worked out once.
        setFixedSize(int(std::ceil(fm.horizontalAdvance(_texto))) + 2 * Metrics::kGapRow, 28);
        setAccessibleName(_texto);
    }
    const QString &texto() const { return _texto; }

protected:
    void paintContent(QPainter &p) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(withAlpha(c.accent, 0.4), 1));
        p.setBrush(withAlpha(c.accent, 0.1));
        // A radius of half the height makes both ends full semicircles.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setFont(AppType::title().font());
        p.setPen(c.accent);
        p.drawText(rect(), Qt::AlignCenter, _texto);
    }

private:
    QString _texto;
};

// The dot before the stock: success while something is available, danger otherwise.
class LineaDocumentoModal::PuntoStock : public QWidget {
public:
    explicit PuntoStock(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(8, 8);
    }
    void setHay(bool hay)
    {
        _hay = hay;
        update();
    }
    bool hay() const { return _hay; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setPen(Qt::NoPen);
        p.setBrush(_hay ? c.success : c.danger);
        p.drawEllipse(QRectF(rect()));
    }

private:
    bool _hay = false;
};

// ---- The dialog -------------------------------------------------------------------------------

LineaDocumentoModal::LineaDocumentoModal(bool editando, const Json &linea, const Json &catalogo, AppState &ref,
                                         OpcionesLineaDocumento opciones, QWidget *parent)
    : QWidget(parent)
    , _ref(ref)
    , _opciones(std::move(opciones))
    , _edicion(std::make_unique<EdicionLinea>(editando, linea, catalogo))
{
    setObjectName(u"lineaDocumentoModal"_s);
    using namespace Layouting;
    // The parts are built before the Column that arranges them, and the first refrescar comes last
    // because it uses the fields, rows and confirm button without checking that they exist.
    QWidget *stock = filaStock();
    construirSelectorModo();
    construirCantidad();
    construirTotalYMargen();

    // Closes without a value, which show turns into nullopt, so the caller can tell a cancelled
    // dialog from a confirmed line.
    _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                   if (AppModal *m = AppModal::of(this))
                                                       m->close();
                                               }});
    _cancelar->setObjectName(u"cancelarLinea"_s);
    // The button starts without an action; refrescar gives it one once the line can be confirmed.
    _confirmar = AppButton::primary(_edicion->editando() ? u"Actualizar"_s : u"Agregar"_s);
    _confirmar->setObjectName(u"confirmarLinea"_s);

    // All three quantity rows go into the column and refrescar leaves one of them visible. Total
    // and margin share the last row with stretches of 3 and 2.
    Column{stock, _selector, space(Metrics::kGapTight), _etiquetaCantidad, _filaEntera, _filaFraccion,
           _filaDecimal, space(Metrics::kGapTight), new Divider, Row{grow(_total, 3), grow(_margen, 2)}}
        .spacing(Metrics::kGapRow)
        .attachTo(this);

    // QLineEdit emits textEdited for the user's edits but not for setText. With textChanged, the
    // values refrescar writes back would come in again as if they had been typed.
    connect(_cantidad->edit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        _edicion->setTextoCantidad(t);
        refrescar();
    });
    connect(_denominador->edit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        _edicion->setTextoDenominador(t);
        refrescar();
    });
    connect(_decimal->edit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        _edicion->setTextoDecimal(t);
        refrescar();
    });
    // Negative stock may be switched on or off while the dialog is open.
    connect(&_ref.read<PermiteInventarioNegativoProvider>(), &Provider::changed, this, [this] { refrescar(); });
    refrescar();
}

// The stock line: the product's stock and its warning, or a service's note.
QWidget *LineaDocumentoModal::filaStock()
{
    using namespace Layouting;
    QWidget *fila = nullptr;
    // For a service, _punto, _stock and _aviso are not created here. refrescar tests _stock alone
    // before using all three, so they must be created together or not at all.
    if (_edicion->esServicio()) {
        fila = Row{new GlyphIcon(kServicio, 15, &OrvaneColors::info),
                   new OrvaneLabel(u"Servicio — sin control de existencias"_s, AppType::bodyMuted()), st}
                   .spacing(Metrics::kGapLabel)
                   .emerge();
    } else {
        _punto = new PuntoStock(this);
        // One line: a long unit name is cut, the warning after it stays whole.
        _stock = new LineaRecortada(QString(), AppType::bodyMuted());
        _stock->setObjectName(u"lineaStock"_s);
        // Maximum lets the label shrink below its natural width but not grow past it, so the
        // warning sits right after the text and the spare room goes to the end of the row.
        _stock->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        _aviso = new OrvaneLabel(QString(), AppType::title());
        _aviso->setObjectName(u"avisoStock"_s);
        fila = Row{align(_punto, Qt::AlignVCenter), _stock, _aviso, st}.spacing(Metrics::kGapLabel).emerge();
    }
    return fila;
}

// By whole units or by fraction, for a product sold either way.
void LineaDocumentoModal::construirSelectorModo()
{
    EdicionLinea &e = *_edicion;
    const QString unidad = e.unidad();
    // The selector is created only for an item that may be sold by fraction, so refrescar must
    // check the pointer before using it.
    if (e.permiteMenudeo()) {
        // The callback holds a guarded pointer and does nothing once the dialog has been
        // destroyed.
        QPointer<LineaDocumentoModal> self(this);
        // Index 0 sells by whole unit and index 1 by fraction. The order of the texts in
        // setOpciones and the values passed to setElegida must match this.
        _selector = new SelectorModo([self](int i) {
            if (!self)
                return;
            if (i == 0)
                self->_edicion->venderPorUnidad();
            else
                self->_edicion->venderAlMenudeo();
            self->refrescar();
        }, this);
        _selector->setOpciones(u"Por "_s + unidad, moneda::formatoMoneda(e.precioCatalogo()), u"Al menudeo"_s,
                               moneda::formatoMoneda(e.precioFraccion()) + u" / fracc."_s);
        _selector->setElegida(e.fraccional() ? 1 : 0);
    }
}

// The quantity: whole units (− [n] +), a fraction as 1/n, or a fraction as a decimal; the
// refresh shows the one the line is sold by.
void LineaDocumentoModal::construirCantidad()
{
    using namespace Layouting;
    EdicionLinea &e = *_edicion;
    const QString unidad = e.unidad();
    _etiquetaCantidad = new OrvaneLabel(QString(), AppType::label());
    _etiquetaCantidad->setObjectName(u"etiquetaCantidad"_s);

    // Whole units: − [n] +
    _cantidad = new CampoTono(AppType::monoDisplay().withSize(22), Qt::AlignCenter, this);
    _cantidad->setObjectName(u"campoCantidad"_s);
    _cantidad->setFixedHeight(52);
    _cantidad->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    instalarFormateadores(_cantidad->edit(), {std::make_shared<SoloDigitos>()});
    _cantidad->edit()->setText(e.textoCantidad());
    // Both step buttons change the model rather than the field; the new number reaches the field
    // through mostrar in refrescar. The lower limit of 1 is therefore kept by EdicionLinea, not
    // here.
    auto *menos = new BotonPaso(kMenos, [this] {
        _edicion->menos();
        refrescar();
    }, this);
    menos->setObjectName(u"botonMenos"_s);
    auto *mas = new BotonPaso(kMas, [this] {
        _edicion->mas();
        refrescar();
    }, this);
    mas->setObjectName(u"botonMas"_s);
    _filaEntera = Row{menos, grow(_cantidad), mas}.spacing(Metrics::kGapInline).emerge();

    // A fraction as 1/n.
    _denominador = new CampoTono(AppType::monoDisplay().withSize(18), Qt::AlignCenter, this);
    _denominador->setObjectName(u"campoDenominador"_s);
    _denominador->setFixedSize(80, 44);
    _denominador->edit()->setInputMethodHints(Qt::ImhDigitsOnly);
    instalarFormateadores(_denominador->edit(), {std::make_shared<SoloDigitos>()});
    // Unlike the whole quantity, the denominator and the decimal are not written back by
    // refrescar. This is where their text comes from the model; afterwards the fields hold what
    // the user types.
    _denominador->edit()->setText(e.textoDenominador());
    // Each chip sits in the row it leaves: this one switches to the decimal row, which hides it,
    // and the chip in that row switches back.
    auto *aDecimal = new Chip(u"Decimal"_s, [this] {
        _edicion->setModoDecimal(true);
        refrescar();
    }, this);
    aDecimal->setObjectName(u"chipDecimal"_s);
    _filaFraccion = Row{new OrvaneLabel(u"1 /"_s, AppType::heading()), _denominador,
                        new OrvaneLabel(u"de "_s + unidad, AppType::bodyMuted()), st, aDecimal}
                        .spacing(Metrics::kGapInline)
                        .emerge();

    // A fraction as a decimal.
    _decimal = new CampoTono(AppType::monoDisplay().withSize(18), Qt::AlignCenter, this);
    _decimal->setObjectName(u"campoDecimal"_s);
    _decimal->setFixedSize(96, 44);
    _decimal->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _decimal->edit()->setPlaceholderText(u"0,5"_s);
    instalarFormateadores(_decimal->edit(), {std::make_shared<cantidad::CantidadInputFormatter>()});
    _decimal->edit()->setText(e.textoDecimal());
    auto *aFraccion = new Chip(u"Fracción"_s, [this] {
        _edicion->setModoDecimal(false);
        refrescar();
    }, this);
    aFraccion->setObjectName(u"chipFraccion"_s);
    _filaDecimal = Row{_decimal, new OrvaneLabel(u"de "_s + unidad, AppType::bodyMuted()), st, aFraccion}
                       .spacing(Metrics::kGapInline)
                       .emerge();
}

// The line's total, typed or derived, and the margin over the cost.
void LineaDocumentoModal::construirTotalYMargen()
{
    EdicionLinea &e = *_edicion;
    AppTextField::Options ot;
    ot.keyboardType = AppKeyboard::number;
    ot.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
    ot.text = e.textoTotal();
    // A typed total sets the price in the model, and the refresh then updates the margin field.
    // The margin's callback does the same in the other direction, so the two fields never talk to
    // each other directly.
    ot.onChanged = [this](const QString &t) {
        _edicion->setTextoTotal(t);
        refrescar();
    };
    _total = new AppTextField(_opciones.etiquetaTotal, ot);
    _total->setObjectName(u"campoTotal"_s);
    _total->box()->setLeading(new OrvaneLabel(u"$"_s, AppType::title().withRole(&OrvaneColors::accent)),
                              Metrics::kGapLabel);
    _total->lineEdit()->setFont(AppType::title().withSize(15).font());
    // The style sheet holds the accent as a literal colour, so it has to be written again on every
    // theme change as well as once now.
    const auto tintarTotal = [this] {
        const QColor acento = OrvaneColorsX::c(this).accent;
        _total->lineEdit()->setStyleSheet(u"color: %1;"_s.arg(acento.name(QColor::HexArgb)));
    };
    connect(&ThemeController::of(this), &ThemeController::changed, this, tintarTotal);
    tintarTotal();

    AppTextField::Options om;
    om.keyboardType = AppKeyboard::decimal;
    om.text = e.textoMargen();
    // A margin is a percentage over the cost, so without a cost above 0 there is nothing to work a
    // price out from. The field is then disabled, with a hint in place of the percent sign and no
    // callback.
    if (e.hayCosto()) {
        om.suffix = new OrvaneLabel(u" %"_s, AppType::bodyMuted());
        om.onChanged = [this](const QString &t) {
            _edicion->setTextoMargen(t);
            refrescar();
        };
    } else {
        om.hint = u"Sin costo registrado"_s;
        om.enabled = false;
    }
    _margen = new AppTextField(u"MARGEN"_s, om);
    _margen->setObjectName(u"campoMargen"_s);
}

LineaDocumentoModal::~LineaDocumentoModal()
{
    // The buttons are not part of this widget's own layout; show passes them to the modal as its
    // actions. A dialog destroyed before that would leave them without an owner, hence this call.
    deleteUnclaimedActions(_cancelar, _confirmar);
}

// When adding, the caller's title is used as given; when editing, the title depends only on
// whether the line is a service.
QString LineaDocumentoModal::titulo() const
{
    if (_edicion->editando())
        return _edicion->esServicio() ? u"Editar servicio"_s : u"Editar producto"_s;
    return _opciones.tituloAgregar;
}

bool LineaDocumentoModal::negativoPermitido() const
{
    // Read afresh on each call rather than stored, because the setting can change while the dialog
    // is open.
    return _ref.read<PermiteInventarioNegativoProvider>().value();
}

// Copies the whole state of the EdicionLinea into the widgets and is run after every change to it,
// so a new handler must end with this call too. It only reads the model. The setting and the
// excess are read once at the top, so the warning, the tone and the confirm button agree within
// one pass.
void LineaDocumentoModal::refrescar()
{
    EdicionLinea &e = *_edicion;
    const bool negativo = negativoPermitido();
    const bool excede = e.excede();
    if (_stock) {
        _punto->setHay(e.disponible() > 0);
        _stock->setTexto(e.textoStock());
        _aviso->setVisible(excede);
        if (excede) {
            // Asking for 5 with 3 in stock shows "Quedará en negativo" in the warning colour when
            // negative stock is allowed, and "Stock insuficiente" in the danger colour when it is
            // not.
            _aviso->setText(negativo ? u"· Quedará en negativo"_s : u"· Stock insuficiente"_s);
            _aviso->setStyle(AppType::title().withRole(negativo ? &OrvaneColors::warning : &OrvaneColors::danger));
        }
    }
    if (_selector)
        _selector->setElegida(e.fraccional() ? 1 : 0);
    _etiquetaCantidad->setText(e.fraccional() ? u"CANTIDAD A VENDER"_s : u"CANTIDAD"_s);
    // The three conditions exclude each other and cover every case, so exactly one row is visible:
    // whole units, 1/n or decimal.
    _filaEntera->setVisible(!e.fraccional());
    _filaFraccion->setVisible(e.fraccional() && !e.modoDecimal());
    _filaDecimal->setVisible(e.fraccional() && e.modoDecimal());

    OrvaneColors::Slot tonoCantidad = &OrvaneColors::accent;
    if (excede)
        tonoCantidad = negativo ? &OrvaneColors::warning : &OrvaneColors::danger;
    _cantidad->setTono(tonoCantidad);
    _cantidad->mostrar(e.textoCantidad());
    // The fraction fields turn to danger only when the fraction is not valid. An excess over the
    // stock does not colour them; in fraction mode it shows in the stock line's warning.
    const OrvaneColors::Slot tonoFraccion = e.fraccionValida() ? &OrvaneColors::accent : &OrvaneColors::danger;
    _denominador->setTono(tonoFraccion);
    _decimal->setTono(tonoFraccion);

    // Written only when different: the field being typed in usually holds the model's text
    // already, and setting it again could disturb the caret. The margin below follows the same
    // rule.
    if (_total->text() != e.textoTotal())
        _total->setText(e.textoTotal());
    if (_margen->text() != e.textoMargen())
        _margen->setText(e.textoMargen());

    // Decided again on every refresh, so the action is taken away as soon as the line stops being
    // confirmable, also when only the negative stock setting has changed.
    if (e.confirmable(negativo))
        _confirmar->setOnPressed([this] { confirmar(); });
    else
        _confirmar->setOnPressed({});
}

void LineaDocumentoModal::confirmar()
{
    // Checked again at the moment of the press, with the setting as it is then, so that the modal
    // can't close with a line the rules refuse. The Json travels in a QVariant, which show
    // unpacks.
    if (!_edicion->confirmable(negativoPermitido()))
        return;
    if (AppModal *m = AppModal::of(this))
        m->close(QVariant::fromValue(_edicion->lineaConfirmada()));
}

// The two Json values are taken by copy, so the coroutine keeps its own across the wait. The body
// stores `ref` as a reference, so the AppState must outlive the dialog.
QCoro::Task<std::optional<Json>> LineaDocumentoModal::show(QWidget *context, bool editando, Json linea, Json catalogo,
                                                          AppState &ref, OpcionesLineaDocumento opciones)
{
    auto *cuerpo = new LineaDocumentoModal(editando, linea, catalogo, ref, std::move(opciones));
    AppModalOptions o;
    o.barrierDismissible = false;
    o.width = kAnchoDialogo;
    o.subtitle = json::str(linea, "nombre");
    o.actions = {cuerpo->botonCancelar(), cuerpo->botonConfirmar()};
    // Title and buttons are taken from the body before the wait. After it only the result is used,
    // so nothing here depends on the body still existing once the modal has closed.
    const QString titulo = cuerpo->titulo();
    const QVariant resultado = co_await AppModal::show(cuerpo, context, titulo, o);
    // An invalid variant means the modal closed without a line, as the cancel button does; a value
    // that can't be read as Json is treated the same way.
    if (!resultado.isValid() || !resultado.canConvert<Json>())
        co_return std::nullopt;
    co_return resultado.value<Json>();
}
