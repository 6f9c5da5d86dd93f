/*
 * Builds the dialog that registers a payment against an account's balance and the one that lists
 * its past payments. `pedirAbono` puts a `FormularioAbono` in a modal. Its confirm button runs
 * `confirmarAbono`, which validates the form, awaits the caller's request and, on success, stores
 * the choice in a shared slot before closing the modal with true. `verHistorial` shows a spinner
 * modal during the read, then replaces it with a list, an empty note or an error with a retry. The
 * callbacks hold guarded pointers, because a dialog can disappear while a request runs.
 */
#include "abono_modales.h"

#include "commerce/cartera.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/input_box.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/lista_pintada.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "kit/recuadro.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kEfectivo = regularGlyph(0xE588);      // money
const Glyph kTransferencia = regularGlyph(0xE0B4); // bank
const Glyph kOtro = regularGlyph(0xE1D2);          // credit card
const Glyph kTodoElSaldo = regularGlyph(0xE094);    // arrows clockwise
const Glyph kAviso = regularGlyph(0xE4E0);         // warning
const Glyph kConfirmar = boldGlyph(0xE184);        // check circle
const Glyph kAbonado = boldGlyph(0xE182);          // check
constexpr int kAltoMetodo = 58;
constexpr int kAltoAbono = 60;

// The tone is passed as a member of the palette, not as a fixed colour, so the same tone can be
// looked up in whichever theme is in use.
TextStyle enTono(const TextStyle &estilo, QColor OrvaneColors::*tono)
{
    return estilo.withRole(tono);
}

} // namespace

// ---- Method buttons ----------------------------------------------------------------------------

MetodoPagoBtn::MetodoPagoBtn(const QString &label, QString valor, Glyph icono,
                             std::function<void(const QString &)> alElegir, QColor OrvaneColors::*tono, QWidget *parent)
    : QWidget(parent)
    , _label(label)
    , _valor(std::move(valor))
    , _icono(icono)
    , _alElegir(std::move(alElegir))
    , _tono(tono)
{
    // The widget paints itself, so the fixed height, pointing cursor and accessible name that a
    // stock button would bring are set here. The object name is derived from the value sent, not
    // from the visible label.
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kAltoMetodo);
    setMinimumWidth(72);
    setAccessibleName(label);
    setObjectName(u"metodo_"_s + _valor);
}

// The form passes the chosen value to all three buttons and each compares it with its own. As
// their values differ, lighting one puts out the others.
void MetodoPagoBtn::setElegido(const QString &valorElegido)
{
    _elegido = valorElegido == _valor;
    update();
}

QSize MetodoPagoBtn::sizeHint() const
{
    return {96, kAltoMetodo};
}

void MetodoPagoBtn::paintEvent(QPaintEvent *)
{
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QPainter p(this);
    // The chosen state fills both border and background with the side's tone, so icon and text
    // must change to `onAccent` to stay readable on it.
    pintarRecuadro(p, this, _elegido ? c.*_tono : c.border2, _elegido ? c.*_tono : c.surface);
    const QColor tono = _elegido ? c.onAccent : c.text2;
    // The layout is fixed to the 58 px height: the icon takes y 10 to 28 and the label y 32 to 50.
    // Changing `kAltoMetodo` means moving both.
    _icono.paint(p, QRectF(width() / 2.0 - 9, 10, 18, 18), 18, tono);
    const QFont f = AppType::label().withWeight(700).font();
    p.setFont(f);
    p.setPen(tono);
    p.drawText(QRect(4, 32, width() - 8, 18), Qt::AlignCenter,
               QFontMetrics(f).elidedText(_label, Qt::ElideRight, width() - 8));
}

void MetodoPagoBtn::mouseReleaseEvent(QMouseEvent *e)
{
    // The choice is made on release and inside the button, so a press dragged off it before
    // letting go chooses nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _alElegir)
        _alElegir(_valor);
}

// ---- Payment form ------------------------------------------------------------------------------

FormularioAbono::FormularioAbono(Dinero saldo, const TextosAbono &textos, QWidget *parent)
    : QWidget(parent)
    , _saldo(saldo)
    , _tono(textos.tono)
{
    setObjectName(u"formularioAbono"_s);
    // The callbacks below go through a guarded pointer, so one that arrives after the form has
    // been destroyed does nothing.
    QPointer<FormularioAbono> self(this);
    auto *todo = new OrvanePressable(new GlyphIcon(kTodoElSaldo, 18, &OrvaneColors::text2),
                                     {.onTap = [self] {
                                          if (self)
                                              self->todoElSaldo();
                                      },
                                      .semanticLabel = textos.pagarTodo,
                                      .padding = QMargins(6, 6, 6, 6)});
    todo->setObjectName(u"todoElSaldo"_s);
    todo->setToolTip(textos.pagarTodo);
    AppTextField::Options om;
    om.text = cartera::montoInicial(saldo);
    om.keyboardType = AppKeyboard::number;
    om.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
    om.suffix = todo;
    // Every edit goes through `actualizar`, which derives the warning, the colours and the
    // estimate again from the text instead of adjusting what was shown before.
    om.onChanged = [self](const QString &) {
        if (self)
            self->actualizar();
    };
    _monto = new AppTextField(textos.etiquetaMonto, om);
    _monto->setObjectName(u"montoAbono"_s);
    _monto->lineEdit()->setAlignment(Qt::AlignCenter);
    _monto->lineEdit()->setMinimumHeight(44);

    auto *aviso = new OrvaneLabel(textos.exceso,
                                  enTono(AppType::caption().withWeight(600), &OrvaneColors::danger));
    _aviso = Row{new GlyphIcon(kAviso, 14, &OrvaneColors::danger), grow(aviso)}.spacing(Metrics::kGapTight).emerge();
    _aviso->setObjectName(u"avisoExceso"_s);
    // Its room is kept while the amount fits, so the ways to pay and the buttons under it stay
    // put as the amount is typed.
    conservarLugar(_aviso);

    const auto elegir = [self](const QString &v) {
        if (self)
            self->elegirMetodo(v);
    };
    // The first argument is the label and the second the value kept in `_metodo`. "Efectivo" has
    // to match the initial value of `_metodo`, and "Otro" the text `actualizar` compares to show
    // the detail field; renaming one alone breaks that link without a compile error.
    _metodos = {new MetodoPagoBtn(u"EFECTIVO"_s, u"Efectivo"_s, kEfectivo, elegir, _tono),
                new MetodoPagoBtn(u"TRANSF."_s, u"Transferencia"_s, kTransferencia, elegir, _tono),
                new MetodoPagoBtn(u"OTRO"_s, u"Otro"_s, kOtro, elegir, _tono)};
    AppTextField::Options od;
    od.hint = u"Detalle del medio de pago"_s;
    _detalle = new AppTextField(QString(), od);
    _detalle->setObjectName(u"detalleMetodo"_s);

    _etiquetaEstimado = new OrvaneLabel(u"NUEVO SALDO ESTIMADO"_s, AppType::label());
    _estimado = new OrvaneLabel(QString(), AppType::mono().withSize(16).withWeight(600));
    _estimado->setObjectName(u"nuevoSaldo"_s);

    Column{
        _monto,
        _aviso,
        Column{new OrvaneLabel(u"MÉTODO DE PAGO"_s, AppType::label()),
               Row{grow(_metodos[0]), grow(_metodos[1]), grow(_metodos[2])}.spacing(Metrics::kGapInline)}
            .spacing(Metrics::kGapLabel),
        _detalle,
        new Divider,
        Row{_etiquetaEstimado, Stretch{}, _estimado}.spacing(Metrics::kGapRow),
    }
        .spacing(Metrics::kGapRowLoose)
        .attachTo(this);
    // This sets the first state: cash marked, the detail field hidden and the estimate filled in.
    // It has to come last because it touches the fields, buttons and labels created above.
    actualizar();
}

Dinero FormularioAbono::monto() const
{
    // The amount is read from the field on each call and not stored, so the check, the estimate
    // and the payment sent cannot drift from what is typed.
    return moneda::parseDineroOCero(_monto->text());
}

QString FormularioAbono::textoMetodo() const
{
    return cartera::textoMetodo(_metodo, _detalle->text());
}

bool FormularioAbono::excede() const
{
    // The tolerance above the balance belongs to `cartera::excede`. `validar` uses the same
    // function, so the red warning and the refusal follow one rule.
    return cartera::excede(monto(), _saldo);
}

void FormularioAbono::elegirMetodo(const QString &valor)
{
    _metodo = valor;
    actualizar();
}

void FormularioAbono::todoElSaldo()
{
    // `actualizar` is called explicitly, so the screen is right whether or not setting the text
    // from code also reports a change.
    _monto->setText(cartera::montoInicial(_saldo));
    actualizar();
}

// This is the one place that turns the state into what is seen. It can be run at any time and as
// often as needed, since it reads the method, the text and the balance and writes only to the
// widgets.
void FormularioAbono::actualizar()
{
    const bool exceso = excede();
    for (MetodoPagoBtn *b : std::as_const(_metodos))
        b->setElegido(_metodo);
    // Hiding the detail field does not clear it: someone who goes from "Otro" to cash and back
    // finds the text still there. `textoMetodo` hands both the method and this text to `cartera`.
    _detalle->setVisible(_metodo == u"Otro"_s);
    _aviso->setVisible(exceso);
    // The field may have no box to mark, hence the null check.
    if (auto *caja = _monto->box())
        caja->setError(exceso);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    // The amount reads large, in the tone that tells whether it fits the balance.
    _monto->lineEdit()->setStyleSheet(u"color: "_s + (exceso ? c.danger : c.*_tono).name()
                                      + u"; font-size: 24px; font-weight: 600;"_s);
    // Amount, estimate and its caption share one tone: danger above the limit, the side's own tone
    // otherwise.
    QColor OrvaneColors::*tono = exceso ? &OrvaneColors::danger : _tono;
    _estimado->setText(moneda::formatoMoneda(cartera::nuevoSaldo(_saldo, monto())));
    _estimado->setStyle(enTono(AppType::mono().withSize(16).withWeight(600), tono));
    _etiquetaEstimado->setStyle(enTono(AppType::label(), tono));
}

bool FormularioAbono::validar()
{
    // The amount is read once, so both checks judge the same figure. Zero and negative amounts are
    // refused first, then those above the limit. With a balance of 50.000, an empty field that
    // reads as zero gets the first message and 500.000 typed by mistake is meant for the second.
    const Dinero a = monto();
    if (a <= 0) {
        OrvaneToast::warning(this, u"Escribe un monto mayor que cero."_s);
        return false;
    }
    if (cartera::excede(a, _saldo)) {
        OrvaneToast::warning(this, u"El monto supera el saldo pendiente ("_s + moneda::formatoMoneda(_saldo) + u")."_s);
        return false;
    }
    return true;
}

// ---- Payment history ---------------------------------------------------------------------------

namespace {

// The payments, painted row by row: a history of any length costs the rows in sight.
class ListaAbonos : public ListaPintada {
public:
    explicit ListaAbonos(Json abonos, QWidget *parent = nullptr)
        : ListaPintada(parent)
        , _modelo(this, std::move(abonos))
    {
        setModel(&_modelo);
        setItemDelegate(new Delegado(this));
        setObjectName(u"listaAbonos"_s);
        // The height follows the number of payments up to six rows: 3 payments give 180 px, while
        // 10 give 360 px and not 600. The model is a member and already built here, so its row
        // count can be used.
        setFixedHeight(std::min(int(_modelo.rowCount()), 6) * kAltoAbono);
    }

    const Json &abonos() const { return _modelo.abonos; }

private:
    struct Modelo : QAbstractListModel {
        Modelo(QObject *padre, Json a)
            : QAbstractListModel(padre)
            , abonos(std::move(a))
        {
        }
        // A valid parent means a row asking for children, and a flat list has none, so it answers
        // zero.
        int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(abonos.size()); }
        // The model supplies only the number of rows. The delegate takes the payment straight from
        // the JSON by row, so there are no roles to keep in step with the painting.
        QVariant data(const QModelIndex &, int) const override { return {}; }
        Json abonos;
    };

    class Delegado : public QStyledItemDelegate {
    public:
        explicit Delegado(ListaAbonos *lista)
            : QStyledItemDelegate(lista)
            , _lista(lista)
        {
        }
        // The height must stay the same constant used for the list's fixed height, or the last
        // visible row would be cut.
        QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {0, kAltoAbono}; }
        void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
        {
            const OrvaneColors &c = OrvaneColorsX::c(_lista->viewport());
            // The model row is the index in the JSON array, so payments appear in the order they
            // were received.
            const Json &a = _lista->abonos()[size_t(i.row())];
            const QRect r = o.rect;
            // The painter is shared by the rows; saving it here and restoring it at the end keeps
            // this row's pen, brush and antialiasing from leaking into the next.
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            // The separator is drawn on top of each row but the first, so there is no line above
            // the list.
            if (i.row() > 0)
                p->fillRect(QRect(r.left(), r.top(), r.width(), 1), c.border);
            // The disc is 32 px, centred on the row, and shrinking it by 8 px on each side leaves
            // the 16 px square the check is drawn in.
            const QRectF circulo(r.left(), r.center().y() - 16, 32, 32);
            p->setPen(Qt::NoPen);
            p->setBrush(withAlpha(c.success, 0.12));
            p->drawEllipse(circulo);
            kAbonado.paint(*p, circulo.adjusted(8, 8, -8, -8), 16, c.success);

            const QString metodo = json::str(a, "metodo_pago", u"Efectivo"_s);
            const QFont fm = AppType::body().withWeight(600).font();
            // The method gets the width it needs plus 2 px, but at most a third of the row. In a
            // 440 px row a long "OTRO: …" text stops at 146 px and is elided, so the amount and
            // date keep their room.
            const int anchoMetodo = std::min(QFontMetrics(fm).horizontalAdvance(metodo) + 2, r.width() / 3);
            // Text starts at 44 px: the 32 px disc and a 12 px gap. What the method column and its
            // gap take is subtracted here, so the date elides before reaching it.
            const QRect texto(r.left() + 44, r.top(), r.width() - 44 - anchoMetodo - Metrics::kGapRow, r.height());
            p->setFont(AppType::mono().withWeight(600).font());
            p->setPen(c.success);
            p->drawText(QRect(texto.left(), r.top() + 10, texto.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                        moneda::formatoMoneda(Dinero::de(a, "monto")));
            const QFont fc = AppType::caption().font();
            p->setFont(fc);
            p->setPen(c.text3);
            p->drawText(QRect(texto.left(), r.top() + 32, texto.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(fc).elidedText(cartera::fechaPago(a), Qt::ElideRight, texto.width()));
            p->setFont(fm);
            p->setPen(c.text2);
            p->drawText(QRect(r.right() - anchoMetodo, r.top(), anchoMetodo, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                        QFontMetrics(fm).elidedText(metodo, Qt::ElideRight, anchoMetodo));
            p->restore();
        }

    private:
        ListaAbonos *_lista;
    };

    // Although the list is also its Qt parent, the model is a member: it is destroyed before the
    // base class deletes its children, and on destruction it leaves the parent's list, so it is
    // not deleted twice.
    Modelo _modelo;
};

// Does nothing for a null widget or one outside a modal, so callers may pass a guarded pointer
// without testing it. Without a value the modal closes with an invalid variant, which `pedirAbono`
// reads as "no payment".
void cerrarModal(QWidget *dentro, QVariant valor = {})
{
    if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
        m->close(std::move(valor));
}

// The parameters are taken by value because a coroutine keeps them in its own frame. They stay
// valid across the request even if the button and its lambda are destroyed.
QCoro::Task<> confirmarAbono(QPointer<FormularioAbono> form, std::shared_ptr<std::optional<AbonoElegido>> elegido,
                             abonos::RegistrarAbono registrar, QString sinRegistrar)
{
    if (!form || !form->validar())
        co_return;
    // Method and amount are copied before the wait, so what is reported back is what was sent, not
    // what the fields hold when the answer arrives.
    const AbonoElegido abono{form->textoMetodo(), form->monto()};
    const Resultado<Json> r = co_await registrar(abono);
    // The form may have been closed or destroyed during the wait, so it is checked again before it
    // is used.
    if (!solicitud::sigueEnPantalla(QPointer<QWidget>(form.data())))
        co_return;
    if (!r) {
        OrvaneToast::error(form, r.mensajeO(sinRegistrar));
        co_return;
    }
    *elegido = abono;
    // The choice is stored before closing, because closing is what lets `pedirAbono` continue and
    // read it.
    cerrarModal(form, true);
}

} // namespace

namespace abonos {

QCoro::Task<std::optional<AbonoElegido>> pedirAbono(QWidget *context, Json cuenta, RegistrarAbono registrar,
                                                    TextosAbono textos)
{
    QPointer<QWidget> ctx(context);
    const Dinero saldo = cartera::saldo(cuenta);
    auto *form = new FormularioAbono(saldo, textos);
    QPointer<FormularioAbono> guardia(form);
    // What the dialog confirmed, taken while it is still open.
    auto elegido = std::make_shared<std::optional<AbonoElegido>>();
    // Cancelling closes without a value, so the shared slot stays empty and the task completes
    // with nothing.
    auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [guardia] { cerrarModal(guardia); }});
    cancelar->setObjectName(u"cancelarAbono"_s);
    // The lambda is not a coroutine itself: it returns the task of `confirmarAbono`, which has its
    // own copies of everything captured here.
    auto *confirmar = AppButton::primary(textos.confirmar, {.icon = kConfirmar,
                                                            .onPressedAsync = [guardia, elegido, registrar,
                                                                               sinRegistrar = textos.sinRegistrar] {
                                                                return confirmarAbono(guardia, elegido, registrar,
                                                                                      sinRegistrar);
                                                            }});
    confirmar->setObjectName(u"confirmarAbono"_s);
    AppModalOptions o;
    o.width = 440;
    o.subtitle = textos.documento + textos.textoDocumento(cuenta) + u" · Saldo: "_s + moneda::formatoMoneda(saldo);
    o.actions = {cancelar, confirmar};
    QCoro::Task<QVariant> dialogo = AppModal::show(form, context, u"Registrar abono"_s, std::move(o));
    const QVariant r = co_await std::move(dialogo);
    // A payment is returned only when the dialog closed with true and the caller's widget still
    // exists.
    if (!ctx || !(r.isValid() && r.toBool()))
        co_return std::nullopt;
    co_return *elegido;
}

QCoro::Task<> verHistorial(QWidget *context, Json cuenta, TextosAbono textos)
{
    QPointer<QWidget> ctx(context);
    const QString subtitulo = textos.documento + textos.textoDocumento(cuenta);
    // Without an integer id, or a function to read with, there is nothing to ask for, so no dialog
    // opens.
    const auto id = json::intId(cuenta, textos.claveId);
    if (!id || !textos.leerAbonos)
        co_return;
    // The spinner while the payments are read; a tap outside does not close it.
    auto *espera = new QWidget;
    espera->setObjectName(u"esperaHistorial"_s);
    Column{align(new AppLoader(28, std::nullopt, 0), Qt::AlignCenter)}.attachTo(espera);
    espera->setMinimumHeight(80);
    QPointer<QWidget> guardiaEspera(espera);
    AppModalOptions oe;
    oe.width = 480;
    oe.barrierDismissible = false;
    oe.subtitle = subtitulo;
    // The spinner dialog is started but not awaited. Awaiting it here would hold back the read
    // that is meant to end it.
    QCoro::connect(AppModal::show(espera, context, u"Historial de abonos"_s, std::move(oe)), context,
                   [](const QVariant &) {});
    const Resultado<Json> r = co_await textos.leerAbonos(*id);
    if (!ctx)
        co_return;
    // The spinner closes before the result opens, on success and on failure alike, so two dialogs
    // with the same title are not stacked.
    cerrarModal(guardiaEspera);

    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"historialAbonos"_s);
    if (!r) {
        // A failed read is not "no payments".
        auto *titulo = new OrvaneLabel(u"No se pudo cargar la información"_s, AppType::heading());
        auto *ayuda = new OrvaneLabel(VistaError::ayudaDe(r), AppType::bodyMuted());
        ayuda->setObjectName(u"ayudaError"_s);
        ayuda->setWordWrap(true);
        QPointer<QWidget> guardia(cuerpo);
        // The retry closes this dialog and starts the whole function again, spinner included. The
        // account and texts are captured by copy, so the new run does not depend on the frame of
        // this one.
        auto *reintentar = AppButton::secondary(
            u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [guardia, ctx, cuenta, textos] {
                                  cerrarModal(guardia);
                                  if (ctx)
                                      QCoro::connect(verHistorial(ctx, cuenta, textos), ctx.data(), [] {});
                              }});
        reintentar->setObjectName(u"reintentarHistorial"_s);
        Column{align(titulo, Qt::AlignHCenter), ayuda, align(reintentar, Qt::AlignHCenter)}
            .spacing(Metrics::kGapRow)
            .attachTo(cuerpo);
        ayuda->setAlignment(Qt::AlignHCenter);
    } else if (r.valor().empty()) {
        auto *vacio = new OrvaneLabel(textos.sinAbonos, AppType::bodyMuted());
        vacio->setObjectName(u"sinAbonos"_s);
        Column{align(vacio, Qt::AlignHCenter)}.attachTo(cuerpo);
    } else {
        Column{new ListaAbonos(r.valor())}.attachTo(cuerpo);
    }
    AppModalOptions o;
    o.width = 480;
    o.subtitle = subtitulo;
    co_await AppModal::show(cuerpo, context, u"Historial de abonos"_s, std::move(o));
}

} // namespace abonos
