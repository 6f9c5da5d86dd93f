/*
 * Edits the list of payments that covers a total and keeps its widgets in step with that list.
 * `_pagos`, `_total` and `_esCredito` are the whole state; `modo` derives the look from them and
 * `reconstruir` builds it. Changes to the number of payments alter the list, rebuild the view and
 * then call `avisar`. Edits inside a card change one payment and refresh what depends on it, so
 * the field in use survives. Card handlers work by index, so the cards must match the list's
 * order.
 */
#include "desglose_pagos.h"

#include "commerce/piezas_cobro.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/metrics.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const Glyph kQuitarPago = boldGlyph(0xE4F6);    // x
const Glyph kAvisoPagos = regularGlyph(0xE4E0);  // warning

AppDropdownItems itemsMetodos()
{
    // The method's name serves as both value and label, so the picked value can go into a payment
    // as it is.
    AppDropdownItems items;
    for (const QString &m : formas_pago::metodos())
        items.append({QVariant(m), m});
    return items;
}

// A method picker that shows the choice itself (the field leaves that to its owner) before
// handing it on.
AppDropdownField *selectorMetodo(const QString &etiqueta, const QString &metodo,
                                 std::function<void(const QString &)> alElegir)
{
    // The callback needs the field, which does not exist yet when the callback is built. The
    // shared holder is filled just after construction, and its QPointer turns null if the field is
    // destroyed.
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    auto *d = new AppDropdownField(etiqueta, QVariant(metodo), itemsMetodos(),
                                   [campo, alElegir = std::move(alElegir)](const QVariant &v) {
                                       if (*campo)
                                           (*campo)->setValue(v);
                                       alElegir(v.toString());
                                   });
    *campo = d;
    return d;
}

QString textoMonto(Dinero monto)
{
    // An amount of zero gives an empty text, so the field shows its "0" hint and the user need not
    // delete a zero before typing.
    return monto.esCero() ? QString() : moneda::formatoMiles(monto);
}

TextStyle estiloEncabezado()
{
    return AppType::label();
}

} // namespace

DesglosePagos::DesglosePagos(Dinero total, bool esCredito, AlCambiar alCambiar, QString metodoPorDefecto,
                             QWidget *parent)
    : QWidget(parent)
    , _total(total)
    , _esCredito(esCredito)
    , _alCambiar(std::move(alCambiar))
    , _metodoPorDefecto(std::move(metodoPorDefecto))
{
    setObjectName(u"desglosePagos"_s);
    if (!_esCredito)
        _pagos = {FormaPago{_metodoPorDefecto, _total, std::nullopt}};
    // This layout stays for the editor's whole life; `reconstruir` replaces the one widget inside
    // it.
    _raiz = new QVBoxLayout(this);
    _raiz->setContentsMargins(0, 0, 0, 0);
    _raiz->setSpacing(0);
    reconstruir();
    // The owner hears the starting list once the editor is on screen.
    QTimer::singleShot(0, this, [this] { avisar(); });
}

DesglosePagos::Modo DesglosePagos::modo() const
{
    // Worked out on each call, so it can't disagree with the list. One payment is `Unico` in a
    // cash sale but `Dividido` in a credit sale, where its amount has to be shown and edited.
    // `Unico` guarantees exactly one payment, which `reconstruir` relies on when it takes the
    // first.
    if (_esCredito)
        return _pagos.isEmpty() ? Modo::CreditoSinPago : Modo::Dividido;
    return _pagos.size() == 1 ? Modo::Unico : Modo::Dividido;
}

void DesglosePagos::avisar()
{
    // A copy goes out, so a callback that calls back into the editor and changes `_pagos` still
    // reads the list it was given.
    if (_alCambiar)
        _alCambiar(QList<FormaPago>(_pagos));
}

void DesglosePagos::actualizar(Dinero total, bool esCredito)
{
    // The look has to be read before the fields below are overwritten, because `modo` depends on
    // `_esCredito`.
    const bool eraDividido = modo() == Modo::Dividido;
    const Modo antes = modo();
    const bool cambioTipo = esCredito != _esCredito;
    const bool cambioTotal = total != _total;
    _total = total;
    _esCredito = esCredito;
    if (!cambioTipo || eraDividido) {
        // Without a restart, the list changes in one case: a single payment, in what is now a cash
        // sale, whose total moved. A cash payment of 100 becomes 120 when the total does; a split
        // of 60 and 40 stays, and its summary then shows 20 missing.
        if (!cambioTotal || _pagos.size() != 1 || esCredito) {
            // Nothing reported; the look may still change (a credit split of one payment is a
            // single cash payment once the sale is cash).
            if (modo() != antes)
                reconstruir();
            else
                refrescarResumen();
            return;
        }
        _pagos[0] = _pagos[0].copyWith(std::nullopt, total);
    } else if (esCredito) {
        // Reached when the kind changed and the list was not split: the single cash payment is
        // dropped, and the sale starts again as a receivable. The opposite switch, below, starts
        // from an empty list and puts in one payment for the new total.
        _pagos.clear();
    } else {
        _pagos = {FormaPago{_metodoPorDefecto, total, std::nullopt}};
    }
    reconstruir();
    avisar();
}

// ---- The view ------------------------------------------------------------------------------

void DesglosePagos::reconstruir()
{
    using namespace Layouting;
    if (_contenido) {
        // The old view may hold the button whose press got here: it goes once that press is over.
        _contenido->hide();
        _contenido->deleteLater();
    }
    // These refer to widgets of the view being discarded, so they are cleared before anything else
    // can use them. A null `_banda` or `_aviso` also tells `refrescarResumen` that the current
    // look has no summary.
    _tarjetas.clear();
    _banda = nullptr;
    _bandaTexto = nullptr;
    _bandaMonto = nullptr;
    _aviso = nullptr;
    _avisoTexto = nullptr;

    const Modo m = modo();
    Column col{};
    col.spacing(Metrics::kGapRow);
    if (m == Modo::CreditoSinPago) {
        auto *titulo = new OrvaneLabel(u"FORMA DE PAGO"_s, estiloEncabezado());
        titulo->setObjectName(u"titulo"_s);
        auto *texto = new OrvaneLabel(u"Toda la venta queda como cuenta por cobrar."_s, AppType::bodyMuted());
        texto->setObjectName(u"sinPago"_s);
        texto->setWordWrap(true);
        col.add(Column{titulo, texto}.spacing(Metrics::kGapLabel));
    } else if (m == Modo::Dividido) {
        auto *titulo = new OrvaneLabel(u"FORMAS DE PAGO"_s, estiloEncabezado());
        titulo->setObjectName(u"titulo"_s);
        col.add(titulo);
        // Each call also appends to `_tarjetas`, so building in list order keeps `_tarjetas[i]`
        // paired with `_pagos[i]`.
        for (int i = 0; i < _pagos.size(); ++i)
            col.add(tarjeta(i));

        // The band and warning texts start empty; `refrescarResumen`, at the end of the rebuild,
        // fills them.
        _bandaTexto = new OrvaneLabel(QString(), AppType::label());
        _bandaTexto->setObjectName(u"bandaTexto"_s);
        _bandaTexto->setWordWrap(true);
        _bandaMonto = new OrvaneLabel(QString(), AppType::body().withWeight(700));
        _bandaMonto->setObjectName(u"bandaMonto"_s);
        QWidget *filaBanda = Row{grow(_bandaTexto), align(_bandaMonto, Qt::AlignRight | Qt::AlignVCenter)}
                                 .spacing(Metrics::kGapRow)
                                 .emerge();
        _banda = new CajaTono(&OrvaneColors::success, filaBanda);
        _banda->setObjectName(u"banda"_s);
        col.add(_banda);

        auto *icono = new GlyphIcon(kAvisoPagos, 16, &OrvaneColors::danger);
        _avisoTexto = new OrvaneLabel(QString(), AppType::body().withRole(&OrvaneColors::danger));
        _avisoTexto->setObjectName(u"avisoTexto"_s);
        _avisoTexto->setWordWrap(true);
        _aviso = new CajaTono(&OrvaneColors::danger, Row{align(icono, Qt::AlignTop), grow(_avisoTexto)}
                                                          .spacing(Metrics::kGapInline)
                                                          .emerge());
        _aviso->setObjectName(u"avisoPagos"_s);
        col.add(_aviso);
    } else {
        AppDropdownField *metodo = selectorMetodo(u"MÉTODO DE PAGO"_s, _pagos.first().metodo,
                                                  [this](const QString &m) { cambiarMetodoUnico(m); });
        metodo->setObjectName(u"metodoUnico"_s);
        col.add(metodo);
    }

    // The three texts name the same action, `agregarFila`. It adds a payment of 0, which turns an
    // empty credit list into a split of one and a single cash payment of 100 into a split of 100
    // and 0.
    const QString primero = m == Modo::CreditoSinPago ? u"Registrar abono inicial"_s
        : m == Modo::Unico                             ? u"Dividir el pago"_s
                                                       : u"Agregar forma de pago"_s;
    AppButton::GhostOptions agregar;
    agregar.small = true;
    agregar.onPressed = [this] { agregarFila(); };
    Row enlaces{AppButton::ghost(primero, agregar)};
    enlaces.spacing(Metrics::kGapInline);
    if (m != Modo::CreditoSinPago) {
        AppButton::GhostOptions partes;
        partes.small = true;
        partes.onPressedAsync = [this] { return partesIguales(); };
        enlaces.add(AppButton::ghost(u"Partes iguales"_s, partes));
    }
    enlaces.add(st);
    col.add(enlaces);

    _contenido = col.emerge();
    _raiz->addWidget(_contenido);
    // Comes after `addWidget`, which makes the view a child of this editor; a widget without a
    // parent would open as a window. The explicit call is needed because a child added to a
    // visible parent does not appear by itself at once.
    _contenido->show();
    refrescarResumen();
}

QWidget *DesglosePagos::tarjeta(int i)
{
    using namespace Layouting;
    // The reference is used while the card is built and is not captured. Handlers capture the
    // index instead, since a reference into the list could dangle once the list changes; adding or
    // removing a payment rebuilds the cards, which renews the indices.
    const FormaPago &pago = _pagos[i];
    Tarjeta t;
    t.metodo = selectorMetodo(u"PAGO "_s + QString::number(i + 1), pago.metodo,
                              [this, i](const QString &m) { cambiarMetodo(i, m); });
    t.metodo->setObjectName(u"metodo"_s);

    AppTextField::Options monto;
    monto.hint = u"0"_s;
    monto.keyboardType = AppKeyboard::number;
    // Equal parts leave cents ("33.333,34"): the field takes them, so what it shows is the amount.
    monto.inputFormatters = {std::make_shared<moneda::MonedaDecimalInputFormatter>()};
    monto.text = textoMonto(pago.monto);
    monto.onChanged = [this, i](const QString &texto) { cambiarMonto(i, texto); };
    t.monto = new AppTextField(u"MONTO"_s, monto);
    t.monto->setObjectName(u"monto"_s);

    auto *quitar = new AppRowActionButton(kQuitarPago, &OrvaneColors::danger, u"Quitar pago "_s + QString::number(i + 1),
                                          [this, i] { quitarFila(i); });
    quitar->setObjectName(u"quitar"_s);

    AppTextField::Options ref;
    ref.hint = u"Voucher o número de transferencia"_s;
    ref.text = pago.referencia.value_or(QString());
    ref.onChanged = [this, i](const QString &texto) { cambiarReferencia(i, texto); };
    t.referencia = new AppTextField(u"REFERENCIA (OPCIONAL)"_s, ref);
    t.referencia->setObjectName(u"referencia"_s);
    // The field is created for cash too, only hidden, so `cambiarMetodo` can show or hide it
    // without rebuilding the card.
    t.referencia->setVisible(!formas_pago::esEfectivo(pago.metodo));

    QWidget *filas = Column{Row{grow(t.metodo), grow(t.monto), align(quitar, Qt::AlignBottom)}, t.referencia}
                         .spacing(Metrics::kGapInline)
                         .emerge();
    auto *cuerpo = new CajaTono(nullptr, filas);
    cuerpo->setObjectName(u"pago"_s);
    // The cards share one object name, so this property is what tells them apart.
    cuerpo->setProperty("indice", i);
    _tarjetas.append(t);
    return cuerpo;
}

void DesglosePagos::refrescarResumen()
{
    // The single-payment and no-payment looks have no summary widgets, so there is nothing to
    // refresh.
    if (!_banda || !_aviso)
        return;
    // A positive remainder is money still missing, a negative one is excess. With a total of 100,
    // payments of 60 and 30 leave 10 to cover; 60 and 50 give -10, which is negated and shown as
    // 10 over.
    const Dinero falta = formas_pago::faltantePara(_pagos, _total);
    if (falta.esPositivo()) {
        _banda->setTono(&OrvaneColors::warning);
        _bandaTexto->setText(u"FALTA POR CUBRIR"_s);
        _bandaMonto->setText(moneda::formatoMoneda(falta));
    } else if (falta.esNegativo()) {
        _banda->setTono(&OrvaneColors::danger);
        _bandaTexto->setText(u"SE PASA DEL TOTAL"_s);
        _bandaMonto->setText(moneda::formatoMoneda(-falta));
    } else {
        _banda->setTono(&OrvaneColors::success);
        _bandaTexto->setText(_esCredito ? u"Abono completo — no queda cuenta por cobrar"_s : u"Listo para cobrar"_s);
        _bandaMonto->setText(moneda::formatoMoneda(Dinero()));
    }
    // Checked apart from the band: the band tells how the sum compares with the total, while this
    // box shows the validation's message. Without a problem the box is hidden and its text
    // emptied.
    const auto problema = formas_pago::validarPagos(_pagos, _esCredito, _total);
    _aviso->setVisible(problema.has_value());
    _avisoTexto->setText(problema.value_or(QString()));
}

// ---- Changes -------------------------------------------------------------------------------

void DesglosePagos::agregarFila()
{
    // The new payment is cash whatever `_metodoPorDefecto` holds, and the amounts already entered
    // are not redistributed.
    _pagos.append(FormaPago{formas_pago::kEfectivo.toString(), Dinero(), std::nullopt});
    reconstruir();
    avisar();
}

void DesglosePagos::quitarFila(int i)
{
    if (i < 0 || i >= _pagos.size())
        return;
    _pagos.removeAt(i);
    // The single-payment look hides the amount, so the payment left must cover the whole total.
    // With a total of 100 split into 60 and 40, removing the second leaves one payment of 100, not
    // 60. In a credit sale the remaining payment keeps its amount, and removing the last one
    // returns to the look without payment.
    if (_pagos.size() == 1 && !_esCredito)
        _pagos[0] = _pagos[0].copyWith(std::nullopt, _total);
    reconstruir();
    avisar();
}

void DesglosePagos::cambiarMonto(int i, const QString &texto)
{
    if (i < 0 || i >= _pagos.size())
        return;
    _pagos[i] = _pagos[i].copyWith(std::nullopt, moneda::parseDineroOCero(texto));
    // Refreshing the summary without a rebuild keeps the field being typed in, with its focus and
    // cursor.
    refrescarResumen();
    avisar();
}

void DesglosePagos::cambiarMetodo(int i, const QString &metodo)
{
    if (i < 0 || i >= _pagos.size())
        return;
    // Built afresh so that the reference starts empty; it is carried over only when the new method
    // is not cash.
    FormaPago nuevo{metodo, _pagos[i].monto, std::nullopt};
    const bool efectivo = formas_pago::esEfectivo(metodo);
    if (!efectivo)
        nuevo.referencia = _pagos[i].referencia;
    _pagos[i] = nuevo;
    // The card follows the payment: switching to cash clears the text as well as hiding the field,
    // so going back to a transfer shows an empty reference, as the payment now has none.
    if (i < _tarjetas.size() && _tarjetas[i].referencia) {
        if (efectivo)
            _tarjetas[i].referencia->setText(QString());
        _tarjetas[i].referencia->setVisible(!efectivo);
    }
    refrescarResumen();
    avisar();
}

void DesglosePagos::cambiarReferencia(int i, const QString &texto)
{
    if (i < 0 || i >= _pagos.size())
        return;
    // Kept as typed; trimmed only when sent.
    _pagos[i] = _pagos[i].copyWith(std::nullopt, std::nullopt, texto);
    avisar();
}

void DesglosePagos::cambiarMetodoUnico(const QString &metodo)
{
    if (_pagos.size() != 1)
        return;
    // Just the method is replaced. No refresh is needed, because this look has no summary and the
    // picker has already shown the choice.
    _pagos[0] = _pagos[0].copyWith(metodo);
    avisar();
}

// ---- Equal parts ---------------------------------------------------------------------------

QCoro::Task<> DesglosePagos::partesIguales()
{
    using namespace Layouting;
    // The editor may be destroyed while the dialog is open, so `self` is what the code after the
    // await consults before touching any member.
    QPointer<DesglosePagos> self(this);
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"partesIguales"_s);
    // The buttons' callbacks reach the dialog through its body; this pointer turns null if that
    // body is destroyed, and they then do nothing.
    QPointer<QWidget> guardia(cuerpo);
    auto campo = std::make_shared<QPointer<AppTextField>>();
    const auto repartirCon = [guardia, campo] {
        if (!guardia || !*campo)
            return;
        // An empty field converts to 0, which closes the dialog like any other answer and is then
        // ignored by `repartir`.
        if (AppModal *m = AppModal::of(guardia))
            m->close((*campo)->text().trimmed().toInt());
    };
    AppTextField::Options o;
    o.hint = u"2"_s;
    o.text = u"2"_s;
    o.keyboardType = AppKeyboard::number;
    o.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    o.autofocus = true;
    auto *numero = new AppTextField(u"NÚMERO DE PARTES"_s, o);
    numero->setObjectName(u"numeroPartes"_s);
    *campo = numero;
    Column{numero}.attachTo(cuerpo);

    AppButton::Options cancelar;
    cancelar.onPressed = [guardia] {
        if (guardia)
            if (AppModal *m = AppModal::of(guardia))
                m->close();
    };
    AppButton::Options botonRepartir;
    botonRepartir.onPressed = repartirCon;
    AppModalOptions opciones;
    opciones.width = 360;
    opciones.subtitle = u"En cuántas partes se reparte "_s + moneda::formatoMoneda(_total);
    opciones.actions = {AppButton::secondary(u"Cancelar"_s, cancelar), AppButton::primary(u"Repartir"_s, botonRepartir)};
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, u"Partes iguales"_s, std::move(opciones));
    // An invalid answer means no number was given, and the payments stay as they were. The `self`
    // test has to come first, since `repartir` works on this object.
    if (!self || !respuesta.isValid())
        co_return;
    repartir(respuesta.toInt());
}

void DesglosePagos::repartir(int partes)
{
    // One part, zero or a negative number changes nothing and reports nothing.
    if (partes <= 1)
        return;
    QList<FormaPago> nuevos;
    for (const Dinero monto : formas_pago::dividirEnPartesIguales(partes, _total))
        nuevos.append(FormaPago{formas_pago::kEfectivo.toString(), monto, std::nullopt});
    // The parts replace the whole list, so methods, amounts and references entered before are
    // lost. Each part starts as cash and can be changed in its card.
    _pagos = nuevos;
    reconstruir();
    avisar();
}
