#include "app_modal.h"

#include "kit/app_button.h"
#include "kit/divider.h"
#include "kit/flow_layout.h"
#include "kit/form_fields.h"
#include "kit/labeled_field.h"
#include "kit/layers.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_shadow.h"
#include "kit/stepper_cantidad.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vaciar_capa.h"

#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <qcoro/qcorosignal.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {
constexpr qreal kRadioModal = Metrics::kRadiusDialog;
constexpr int kInsetH = 40;   // room kept free around the card
constexpr int kInsetV = Metrics::kGapGutter;
constexpr qreal kCloseGlyph = 17;
constexpr int kMinWidth = 280;
const Glyph kCloseIcon = boldGlyph(0xE4F6);

// The action row: its buttons keep their natural widths and the strip scrolls instead.
class ActionStrip : public QWidget {
public:
    QSize minimumSizeHint() const override { return sizeHint(); }
};

int heightFor(QWidget *w, int width)
{
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

QScrollArea *setUpScroll(QScrollArea *scroll, Qt::Orientation orientation)
{
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(orientation == Qt::Vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(orientation == Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    // No stop of the keyboard's walk: the focus would sit on it unseen.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

// The action row's scroller: as tall as its buttons. A scroll area's own minimum counts the
// length of its vertical bar even when that bar is off, which made every footer some 30 px taller
// than its buttons; the room for the sideways bar, when the row needs it, is added by place().
class ActionsScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        return {QScrollArea::sizeHint().width(), widget() ? widget()->sizeHint().height() : 0};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

// The body's scroller: as short as place() makes it. Its own minimum, which counts the length of
// a vertical bar, was taller than a one-line body, and the card's footer then hung out of the card.
class BodyScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), 0}; }
};

// A stop of the keyboard's walk: shown, enabled, taking tab focus and handing it to no other.
bool esParada(QWidget *w, QWidget *dentroDe)
{
    return w->isVisibleTo(dentroDe) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The drop-down whose box `w` is, or null.
AppDropdownField *desplegableDe(QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *campo = qobject_cast<AppDropdownField *>(p))
            return campo->box() == w ? campo : nullptr;
    return nullptr;
}

// An input the keyboard types into: a one-line or multi-line editor, a spin box or a quantity
// stepper that takes tab focus, shown and enabled. A chosen record's read-only search field is
// not one.
bool esEntrada(QWidget *w, QWidget *dentroDe)
{
    if (!esParada(w, dentroDe))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return !rich->isReadOnly();
    return qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<StepperCantidad *>(w);
}

// Whether a place comes before another reading from the top, and left to right on a row.
bool antesAlLeer(const QPoint &a, const QPoint &b)
{
    return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
}

// The input met first reading the body; in a body whose only inputs are drop-downs (a report's
// filters), the first drop-down that takes a choice.
QWidget *primeraEntrada(QWidget *cuerpo)
{
    const auto primeraQue = [cuerpo](const std::function<bool(QWidget *)> &cumple) {
        QWidget *primera = nullptr;
        QPoint donde;
        for (QWidget *w : cuerpo->findChildren<QWidget *>()) {
            if (!cumple(w))
                continue;
            const QPoint p = w->mapTo(cuerpo, QPoint(0, 0));
            if (!primera || antesAlLeer(p, donde)) {
                primera = w;
                donde = p;
            }
        }
        return primera;
    };
    if (QWidget *entrada = primeraQue([cuerpo](QWidget *w) { return esEntrada(w, cuerpo); }))
        return entrada;
    return primeraQue([cuerpo](QWidget *w) { return esParada(w, cuerpo) && desplegableDe(w); });
}

// The buttons of the footer, in order (an action may be a group that holds buttons).
QList<AppButton *> botonesDe(const QList<QWidget *> &acciones)
{
    QList<AppButton *> out;
    for (QWidget *a : acciones) {
        if (!a)
            continue;
        if (auto *b = qobject_cast<AppButton *>(a))
            out << b;
        out << a->findChildren<AppButton *>();
    }
    return out;
}

// The buttons of a body that carries its own actions (a dialog with no footer), in reading order.
QList<AppButton *> botonesEnLectura(QWidget *cuerpo)
{
    QList<AppButton *> out;
    for (AppButton *b : cuerpo->findChildren<AppButton *>())
        if (b->isVisibleTo(cuerpo))
            out << b;
    std::stable_sort(out.begin(), out.end(), [cuerpo](AppButton *a, AppButton *b) {
        return antesAlLeer(a->mapTo(cuerpo, QPoint(0, 0)), b->mapTo(cuerpo, QPoint(0, 0)));
    });
    return out;
}

// The widgets `w` holds, `w` first, in the order they show: each layout's items in their order
// (a column top to bottom, a row left to right, a grid row by row), then the children no layout
// places, in the order they came.
void enOrdenVisible(QWidget *w, QList<QWidget *> &orden)
{
    orden << w;
    QList<QWidget *> hijos;
    const std::function<void(QLayout *)> recorrer = [&](QLayout *capa) {
        QList<int> indices;
        for (int i = 0; i < capa->count(); ++i)
            indices << i;
        if (auto *rejilla = qobject_cast<QGridLayout *>(capa)) {
            const auto celda = [rejilla](int i) {
                int fila = 0, columna = 0, filas = 0, columnas = 0;
                rejilla->getItemPosition(i, &fila, &columna, &filas, &columnas);
                return std::pair(fila, columna);
            };
            std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) { return celda(a) < celda(b); });
        }
        for (int i : std::as_const(indices)) {
            QLayoutItem *item = capa->itemAt(i);
            if (QWidget *h = item->widget(); h && h->parentWidget() == w && !hijos.contains(h))
                hijos << h;
            else if (QLayout *anidada = item->layout())
                recorrer(anidada);
        }
    };
    if (w->layout())
        recorrer(w->layout());
    for (QObject *o : w->children())
        if (auto *h = qobject_cast<QWidget *>(o); h && !h->isWindow() && !hijos.contains(h))
            hijos << h;
    for (QWidget *h : std::as_const(hijos))
        enOrdenVisible(h, orden);
}

// Where Enter presses the dialog's main action: a one-line input, a spin box, a quantity stepper
// or a drop-down's box (Space opens its list).
bool esLinea(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<StepperCantidad *>(w)
        || desplegableDe(w);
}

} // namespace

// Resolves the awaiting show() when the dialog closes (or is destroyed with its window).
class AppModalResult : public QObject {
    Q_OBJECT
public:
    void deliver(const QVariant &value)
    {
        if (_delivered)
            return;
        _delivered = true;
        Q_EMIT done(value);
    }
Q_SIGNALS:
    void done(const QVariant &value);

private:
    bool _delivered = false;
};

// The dimmed window behind the card; a click on it closes a dismissible dialog.
class AppModal::Barrier : public QWidget {
public:
    explicit Barrier(AppModal *modal)
        : _modal(modal)
    {
        setObjectName(u"appModalBarrier"_s);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void setLevel(qreal level)
    {
        _level = level;
        if (!atenuando()) {
            _debajo = QPixmap();
            setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor barrier = OrvaneColorsX::theme(this).metrics.barrier;
        barrier.setAlphaF(barrier.alphaF() * std::clamp(_level, 0.0, 1.0));
        QPainter p(this);
        if (atenuando() && _debajo.isNull() && retratarDebajo()) {
            // This frame the window beneath was painted as ever; the next ones show the
            // picture instead of painting it again, widget by widget, under every step.
            setAttribute(Qt::WA_OpaquePaintEvent, true);
        } else if (!_debajo.isNull() && !_debajo.hasAlphaChannel()) {
            // The picture dimmed in one pass: the plain tint, and the picture over it with what the
            // tint leaves of it.
            QColor tinte = barrier;
            tinte.setAlphaF(1);
            p.fillRect(rect(), tinte);
            p.setOpacity(1 - barrier.alphaF());
            p.drawPixmap(0, 0, _debajo);
            return;
        } else if (!_debajo.isNull()) {
            p.drawPixmap(0, 0, _debajo);
        }
        p.fillRect(rect(), barrier);
    }
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && _modal && _modal->options().barrierDismissible && !_modal->isClosing()
            && !_modal->geometry().contains(e->position().toPoint()) && !_modal->retenido())
            _modal->close();
    }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }
    void resizeEvent(QResizeEvent *) override
    {
        // A window resized during the fade is pictured anew.
        _debajo = QPixmap();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

private:
    // The dimming fades in or out.
    bool atenuando() const { return _level > 0 && _level < 1; }

    // What lies beneath, drawn once as the fade starts (the host and its children stacked under
    // this barrier). Nothing there moves while a dialog opens or closes but what answers bring,
    // and those are in place as soon as the fade ends.
    bool retratarDebajo()
    {
        QWidget *host = parentWidget();
        if (!host || isWindow())
            return false;
        const qreal dpr = devicePixelRatioF();
        QPixmap picture(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))));
        picture.setDevicePixelRatio(dpr);
        picture.fill(host->palette().color(QPalette::Window));
        {
            QPainter p(&picture);
            p.translate(-pos());
            host->render(&p, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
            for (QObject *o : host->children()) {
                if (o == this)
                    break;
                auto *w = qobject_cast<QWidget *>(o);
                if (w && !w->isWindow() && w->isVisible() && w->geometry().intersects(geometry()))
                    w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
            }
        }
        _debajo = std::move(picture);
        return true;
    }

    QPointer<AppModal> _modal;
    qreal _level = 0;
    QPixmap _debajo;
};

// The action band: surface2, a hairline on top, the card's bottom corners.
class AppModal::Footer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        QPainterPath path;
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.bottom() - kRadioModal);
        path.arcTo(QRectF(r.right() - 2 * kRadioModal, r.bottom() - 2 * kRadioModal, 2 * kRadioModal, 2 * kRadioModal), 0, -90);
        path.lineTo(r.left() + kRadioModal, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * kRadioModal, 2 * kRadioModal, 2 * kRadioModal), -90, -90);
        path.closeSubpath();
        p.fillPath(path, c.surface2);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 1), c.border);
    }
};

AppModal::AppModal(QWidget *body, const QString &title, AppModalOptions options)
    : _o(std::move(options))
    , _body(body)
{
    setObjectName(u"appModal"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);

    // Header: title column and close button.
    _header = new QWidget(this);
    _title = new OrvaneLabel(title, AppType::dialogTitle().withRole(&OrvaneColors::text));
    _title->setObjectName(u"appModalTitle"_s);
    _title->setWordWrap(true);
    if (!_o.subtitle.isEmpty()) {
        _subtitle = new OrvaneLabel(_o.subtitle, AppType::caption().withRole(&OrvaneColors::text3));
        _subtitle->setObjectName(u"appModalSubtitle"_s);
        _subtitle->setWordWrap(true);
    }
    OrvanePressable::Options closeOptions;
    closeOptions.onTap = [this] { onCloseButton(); };
    closeOptions.borderRadius = Metrics::kRadiusSmall;
    closeOptions.hoverSlot = &OrvaneColors::text2;
    closeOptions.semanticLabel = u"Cerrar"_s;
    closeOptions.padding = Metrics::kIconPadding;
    _closeButton = new OrvanePressable(new GlyphIcon(kCloseIcon, kCloseGlyph, &OrvaneColors::text3), closeOptions);
    _closeButton->setObjectName(u"appModalClose"_s);
    _closeButton->setToolTip(u"Cerrar"_s);
    Row{grow(Column{_title, _subtitle}.spacing(Metrics::kGapHair)), align(_closeButton, Qt::AlignTop)}
        .spacing(0)
        .margins(Metrics::kDialogHeader)
        .attachTo(_header);

    // Body: scrolls vertically when it does not fit.
    _bodyScroll = setUpScroll(new BodyScroll(this), Qt::Vertical);
    _bodyScroll->setObjectName(u"appModalBodyScroll"_s);
    auto *bodyFrame = new QWidget;
    Column{_body}.margins(Metrics::kDialogBody).attachTo(bodyFrame);
    _bodyScroll->setWidget(bodyFrame);
    bodyFrame->setAutoFillBackground(false);  // setWidget turns it on; the card shows through
    bodyFrame->installEventFilter(this);

    // Under the body, what must stay in sight while it scrolls: a total, and the row of buttons of
    // a body that has them as its own.
    const int lados = Metrics::kDialogBody.left();
    _resumen = banda(_o.resumen, {lados, Metrics::kGapRow, lados, Metrics::kGapRow}, "appModalResumen");
    _botonesCuerpo = banda(_o.botonesDelCuerpo, {lados, Metrics::kGapTight, lados, Metrics::kGapInline},
                           "appModalBotonesCuerpo");

    // Footer: the actions on a band, in a row that scrolls (or wraps) when wider than the card.
    if (!_o.actions.isEmpty()) {
        _footer = new Footer(this);
        _footer->setObjectName(u"appModalFooter"_s);
        if (_o.envolverAcciones) {
            auto *flow = new FlowLayout(nullptr, Metrics::kGapInline, Qt::AlignRight);
            for (QWidget *a : std::as_const(_o.actions))
                flow->addWidget(a);
            Column{flow}.margins(Metrics::kDialogFooter).attachTo(_footer);
            _footer->installEventFilter(this);
        } else {
            _actionsScroll = setUpScroll(new ActionsScroll(_footer), Qt::Horizontal);
            _actionsScroll->setObjectName(u"appModalActions"_s);
            auto *strip = new ActionStrip;
            Row row{st};
            for (QWidget *a : std::as_const(_o.actions))
                row.add(space(Metrics::kGapInline)).add(align(a, Qt::AlignVCenter));
            row.spacing(0).attachTo(strip);
            _actionsScroll->setWidget(strip);
            strip->setAutoFillBackground(false);
            strip->installEventFilter(this);
            // The row shows its right end first when it is wider than the card.
            connect(_actionsScroll->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
                    [this](int, int max) { _actionsScroll->horizontalScrollBar()->setValue(max); });
            Column{_actionsScroll}.margins(Metrics::kDialogFooter).attachTo(_footer);
        }
    }

    Column{
        _header,
        space(Metrics::kGapRow),
        new Divider,
        grow(_bodyScroll),
        _resumen,
        _botonesCuerpo,
        _footer ? Item(_footer) : Item(space(Metrics::kGapBlock)),
    }
        .spacing(0)
        .attachTo(this);
}

QWidget *AppModal::banda(QWidget *contenido, const QMargins &margenes, const char *nombre)
{
    if (!contenido)
        return nullptr;
    // Shown unless its widget was hidden on purpose (a total that shows once there is one).
    const bool oculto = contenido->isHidden() && contenido->testAttribute(Qt::WA_WState_ExplicitShowHide);
    auto *marco = new QWidget(this);
    marco->setObjectName(QString::fromLatin1(nombre));
    Column{contenido}.margins(margenes).attachTo(marco);
    marco->setVisible(!oculto);
    marco->installEventFilter(this);
    contenido->installEventFilter(this);
    return marco;
}

QList<AppButton *> AppModal::botones() const
{
    if (_o.actions.isEmpty() && !_o.botonesDelCuerpo)
        return botonesEnLectura(_body);
    QList<QWidget *> todas = _o.actions;
    todas << _o.botonesDelCuerpo;
    return botonesDe(todas);
}

QWidget *AppModal::barrier() const { return _barrier; }

QRect AppModal::zonaCabecera() const
{
    return {geometry().topLeft(), QSize(width(), altoCabecera(width()))};
}

int AppModal::altoCabecera(int ancho) const
{
    return heightFor(_header, ancho) + Metrics::kGapRow + Metrics::kHairline;
}

AppModal::~AppModal()
{
    if (_result)
        _result->deliver(QVariant());
}

AppModal *AppModal::of(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *m = qobject_cast<AppModal *>(p))
            return m;
    return nullptr;
}

QCoro::Task<QVariant> AppModal::show(QWidget *body, QWidget *context, QString title, AppModalOptions options)
{
    Layers *layers = Layers::of(context);
    auto result = std::make_unique<AppModalResult>();
    auto *modal = new AppModal(body, title, std::move(options));
    modal->_result = result.get();
    auto *barrier = new Barrier(modal);
    modal->_barrier = barrier;
    modal->setParent(barrier);
    barrier->setFocusProxy(modal);
    QPointer<QWidget> previousFocus = QApplication::focusWidget();
    layers->addModal(barrier);
    QObject::connect(layers, &Layers::hostResized, modal, [modal] {
        // A new window size centres the card afresh.
        modal->_top.reset();
        modal->place();
    });
    // Watches for the user's first act in the card (see eventFilter).
    qApp->installEventFilter(modal);
    modal->place();
    ShadowCaster *sombra = ShadowCaster::of(modal);
    sombra->setShadows(elevationShadows(OrvaneElevation::e2, OrvaneColorsX::isDark(modal)), kRadioModal);
    // The shadow's picture drawn for the way in serves the way out: a dialog closes as an answer
    // comes, when the screen beneath has its own changes to draw.
    sombra->setKeepPicture(true);
    modal->QWidget::show();
    // A field of the body that took the focus as it was shown (an autofocus field) keeps it;
    // otherwise the first input takes it.
    if (!modal->isAncestorOf(modal->focusWidget()))
        modal->setFocus(Qt::OtherFocusReason);
    modal->enfocarPrimeraEntrada();
    modal->animate(true);
    QObject::connect(modal, &QObject::destroyed, layers, [layers, previousFocus] {
        // Back where it was; a dialog opened while this one faded out keeps the focus it took.
        const QList<QWidget *> abiertos = layers->modals();
        if (previousFocus && (abiertos.isEmpty() || abiertos.last()->isAncestorOf(previousFocus)))
            previousFocus->setFocus(Qt::OtherFocusReason);
    });

    const auto value = co_await qCoro(result.get(), &AppModalResult::done);
    co_return value;
}

void AppModal::place()
{
    if (!_barrier)
        return;
    const QSize host = _barrier->size();
    const int width = std::max(std::min(int(_o.width), host.width() - 2 * kInsetH), std::min(kMinWidth, host.width()));
    qreal maxH = std::min<qreal>(host.height() * 0.9, host.height() - 2 * kInsetV);
    if (_o.maxHeight)
        maxH = std::min(maxH, *_o.maxHeight);
    // Right over the footer the body keeps below it the room it has above where the card has that
    // room: at 8 px a last line of text sat on the footer's divider. A card at its largest height
    // keeps the 8 px rather than scroll for them.
    QWidget *frame = _bodyScroll->widget();
    const int margenAbajo = frame->layout()->contentsMargins().bottom();
    int natural = altoCabecera(width) + heightFor(frame, width)
        - (margenAbajo - Metrics::kDialogBody.bottom());
    bool sobreElPie = _footer != nullptr;
    for (QWidget *b : {_resumen, _botonesCuerpo})
        if (b && !b->isHidden()) {
            natural += heightFor(b, width);
            sobreElPie = false;
        }
    if (_footer) {
        int footerH = heightFor(_footer, width);
        if (_actionsScroll && _actionsScroll->widget()->sizeHint().width() > width - 2 * Metrics::kGapGutter)
            footerH += _actionsScroll->horizontalScrollBar()->sizeHint().height();
        _footer->setFixedHeight(footerH);
        natural += footerH;
    } else {
        natural += Metrics::kGapBlock;
    }
    const int holgura = Metrics::kDialogBody.top() - Metrics::kDialogBody.bottom();
    const int abajo = Metrics::kDialogBody.bottom() + (sobreElPie && natural + holgura <= maxH ? holgura : 0);
    natural += abajo - Metrics::kDialogBody.bottom();
    if (abajo != margenAbajo) {
        QMargins m = frame->layout()->contentsMargins();
        m.setBottom(abajo);
        frame->layout()->setContentsMargins(m);
    }
    const int height = std::max(0, std::min(natural, int(maxH)));
    // Centred while it opens. Once the user acted in it, the top edge stays and the card grows or
    // shrinks at its bottom; grown past the window's bottom edge it is centred afresh, which moves
    // it once and leaves it room for the next line that comes (an error under a field).
    const bool cabe = _top && *_top + height <= host.height() - kInsetV;
    const int top = (_tocado && cabe) ? *_top : (host.height() - height) / 2;
    _top = top;
    // A body that fits shows no scroll bar. Left to itself the bar stayed once it had shown while
    // the card was still settling: the narrower body wrapped a line more than the height was
    // worked out for, so it needed the bar after all and its last line sat cut under the footer.
    _bodyScroll->setVerticalScrollBarPolicy(natural <= height ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setGeometry((host.width() - width) / 2, top, width, height);
    // A body that shows its form once it has loaded gives the focus to it then.
    enfocarPrimeraEntrada();
}

void AppModal::enfocarPrimeraEntrada()
{
    if (_entradaEnfocada || _closing)
        return;
    QWidget *actual = window()->focusWidget();
    if (actual && actual != this && isAncestorOf(actual)) {
        // An autofocus field, or the user, placed it already.
        _entradaEnfocada = true;
        mostrarEnfocada(actual);
        return;
    }
    if (actual && actual != this)
        return;  // the focus is elsewhere (a dialog above this one)
    if (QWidget *entrada = primeraEntrada(_body)) {
        entrada->setFocus(Qt::TabFocusReason);
        _entradaEnfocada = true;
        mostrarEnfocada(entrada);
    }
}

void AppModal::mostrarEnfocada(QWidget *entrada)
{
    // A first input under the body's fold (below a long list) is scrolled into sight with its
    // label: what is typed lands where the user sees it.
    if (!_bodyScroll->isAncestorOf(entrada))
        return;
    QWidget *campo = entrada;
    for (QWidget *w = entrada; w && w != _body; w = w->parentWidget())
        if (qobject_cast<LabeledField *>(w)) {
            campo = w;
            break;
        }
    _bodyScroll->ensureWidgetVisible(campo, 0, Metrics::kGapRow);
}

void AppModal::animate(bool in)
{
    const int ms = AppMotion::of(kTransitionMs);
    if (ms > 0 && !Anim::disabled() && !_effect && SurfaceEffect::canInstallOn(this)) {
        _effect = new SurfaceEffect(this);
        setGraphicsEffect(_effect);
    }
    _transition.setOnFinished([this, in] {
        if (in) {
            // At rest the card is drawn directly (and its children may use effects of their own).
            setGraphicsEffect(nullptr);
            _effect = nullptr;
        } else {
            finishClose();
        }
    });
    // A closing card no longer changes what it shows (a button letting go of its busy state, a
    // field losing the focus): it is drawn from one picture until it has gone.
    if (!in && _effect)
        _effect->congelar();
    const qreal from = _transition.value(in ? 0.0 : 1.0);
    _transition.start([this, in] { applyTransition(_transition.value(), in); }, from, in ? 1.0 : 0.0, ms);
    if (ms == 0 || Anim::disabled())
        return;
    applyTransition(from, in);
}

void AppModal::applyTransition(qreal a, bool in)
{
    a = std::clamp(a, 0.0, 1.0);
    const qreal c = a >= 1.0 ? 1.0 : (in ? AppCurves::easeOut() : AppCurves::easeIn()).valueForProgress(a);
    const qreal scale = c >= 1.0 ? 1.0 : 0.96 + 0.04 * c;
    const QPointF shift(0, (1.0 - c) * 0.02 * height());
    if (_effect) {
        _effect->setOpacity(c);
        _effect->setScale(scale);
        _effect->setShift(shift);
    }
    ShadowCaster *caster = ShadowCaster::of(this);
    caster->setOpacity(c);
    caster->setTransform(scale, shift);
    if (_barrier)
        _barrier->setLevel(AppCurves::ease().valueForProgress(a));
}

void AppModal::close(QVariant value)
{
    if (_closing)
        return;
    _closing = true;
    if (_barrier)
        _barrier->setAttribute(Qt::WA_TransparentForMouseEvents);  // the page gets its clicks back at once
    Q_EMIT finished(value);
    if (_result)
        _result->deliver(value);
    animate(false);
}

void AppModal::finishClose()
{
    if (!_barrier)
        return;
    if (Layers *layers = Layers::of(_barrier->parentWidget()))
        layers->removeModal(_barrier);
    _barrier->hide();
    _barrier->deleteLater();
}

bool AppModal::retenido() const
{
    return _o.retenido && _o.retenido();
}

void AppModal::onCloseButton()
{
    if (_closing || _confirming || retenido())
        return;
    if (!_o.confirmarCierre) {
        close();
        return;
    }
    QCoro::connect(confirmAndClose(), this, [] {});
}

QCoro::Task<> AppModal::confirmAndClose()
{
    QPointer<AppModal> self(this);
    _confirming = true;
    bool ok = false;
    try {
        auto confirm = _o.confirmarCierre;
        ok = co_await confirm();
    } catch (...) {
        ok = false;  // an error keeps the dialog open
    }
    if (!self)
        co_return;
    _confirming = false;
    if (ok && !_closing)
        close();
}

bool AppModal::eventFilter(QObject *watched, QEvent *event)
{
    // The user's first press, key or turn of the wheel in the card (seen by the application before
    // the widget gets it, so the change it brings finds the card settled): its top edge stays.
    if (!_tocado) {
        const QEvent::Type t = event->type();
        if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress
             || t == QEvent::Wheel)
            && watched->isWidgetType()
            && (watched == this || isAncestorOf(static_cast<QWidget *>(watched)))) {
            _tocado = true;
            qApp->removeEventFilter(this);
        }
    }
    // The body or the actions grew or shrank (an action shown once the body has loaded): fit the
    // card to them again.
    const bool acciones = watched == _footer || (_actionsScroll && watched == _actionsScroll->widget());
    const bool esBanda = watched == _resumen || watched == _botonesCuerpo;
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        && (watched == _o.resumen || watched == _o.botonesDelCuerpo)) {
        (watched == _o.resumen ? _resumen : _botonesCuerpo)->setVisible(event->type() == QEvent::ShowToParent);
        QMetaObject::invokeMethod(this, &AppModal::place, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::LayoutRequest && (watched == _bodyScroll->widget() || acciones || esBanda)) {
        // A scroll area does not pass its widget's new size on to its own layout.
        if (_actionsScroll && watched == _actionsScroll->widget())
            _actionsScroll->updateGeometry();
        QMetaObject::invokeMethod(this, &AppModal::place, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

bool AppModal::ocupado() const
{
    if (retenido())
        return true;
    for (AppButton *b : botones())
        if (b->isBusy())
            return true;
    return false;
}

AppButton *AppModal::accionPrincipal() const
{
    if (auto *b = qobject_cast<AppButton *>(_o.accionPrincipal))
        return b;
    AppButton *principal = nullptr;
    for (AppButton *b : botones())
        if (!b->isHidden() && (b->variant() == AppButton::Variant::primary || b->variant() == AppButton::Variant::danger))
            principal = b;
    return principal;
}

void AppModal::alEscape()
{
    if (_closing || _confirming || ocupado())
        return;
    // What "Cancelar" does (a form may ask before it throws typed values away).
    for (AppButton *b : botones()) {
        if (!b->isHidden() && b->label() == u"Cancelar"_s) {
            if (!b->isDisabled())
                b->trigger();
            return;
        }
    }
    if (_o.barrierDismissible)
        close();
    else
        onCloseButton();
}

void AppModal::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        alEscape();
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && !e->isAutoRepeat() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget *foco = window()->focusWidget();
        // In a one-line input; or on the dialog itself (no input holds the focus) when it names
        // the answer it asks for (a question, a notice).
        if ((foco && isAncestorOf(foco) && esLinea(foco)) || (foco == this && _o.accionPrincipal)) {
            if (AppButton *b = accionPrincipal(); b && !_closing && !ocupado() && !b->isDisabled() && b->isVisible())
                b->trigger();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

bool AppModal::focusNextPrevChild(bool next)
{
    // Round the card's stops in the order they show, from its last back to its first. The
    // window's focus chain holds another order: a row a body builds once it shows (after its
    // read, on a change) joins the chain at its end, past the footer; and the chain runs on past
    // the card, where the focus would sit unseen.
    QWidget *desde = window()->focusWidget();
    if (!desde || (desde != this && !isAncestorOf(desde)))
        return QWidget::focusNextPrevChild(next);
    QList<QWidget *> orden;
    enOrdenVisible(this, orden);
    const qsizetype n = orden.size();
    const qsizetype i = std::max<qsizetype>(orden.indexOf(desde), 0);
    for (qsizetype paso = 1; paso < n; ++paso) {
        QWidget *w = orden[(i + (next ? paso : n - paso)) % n];
        if (w != this && esParada(w, this)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            mostrarEnfocada(w);
            return true;
        }
    }
    return true;
}

void AppModal::paintEvent(QPaintEvent *)
{
    // Keep the shadow in step with the theme's brightness.
    ShadowCaster::of(this)->setShadows(elevationShadows(OrvaneElevation::e2, OrvaneColorsX::isDark(this)), kRadioModal);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadioModal, kRadioModal);
    p.fillPath(shape, OrvaneColorsX::c(this).surface);
}

ResumenModal::ResumenModal()
    : _widget(new QWidget)
{
    _widget->setObjectName(u"resumenDialogo"_s);
    _widget->hide();
    _filas = new QVBoxLayout(_widget);
    _filas->setContentsMargins(0, 0, 0, 0);
    _filas->setSpacing(Metrics::kGapRow);
}

ResumenModal::~ResumenModal() { deleteUnclaimedActions(_widget); }

void ResumenModal::vaciar()
{
    if (!_widget)
        return;
    vaciarCapa(_filas);
    _widget->hide();
}

void ResumenModal::mostrar()
{
    // On the next turn, as the rows a body adds to its own layout appear: the band and the body
    // it sums up show together.
    QMetaObject::invokeMethod(
        _widget,
        [w = _widget, filas = _filas] {
            if (w && w->parentWidget() && filas->count() > 0)
                w->show();
        },
        Qt::QueuedConnection);
}

#include "app_modal.moc"
