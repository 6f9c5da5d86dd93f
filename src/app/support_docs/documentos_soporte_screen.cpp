/*
 * Shows the business's support documents as a typed table and runs what can be done with each one.
 * tipo() hands ListaTipada the columns, the loader, the detail and the actions, and an action then
 * reaches one of the list's coroutines with its own copy of the document. Those coroutines ask in
 * a dialog where needed, call the service and finish in avisar(), which tells the outcome and
 * reloads, so no row is edited in place. Cash movements also refresh the shared CajaNotifier. The
 * page can be popped during a wait, so the list is reached again only after a QPointer check.
 */
#include "documentos_soporte_screen.h"

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "core/tareas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "purchases/compra_service.h"
#include "support_docs/documento_soporte_service.h"
#include "support_docs/formulario_documento_soporte.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoDocumentos = regularGlyph(0xE23A);  // file text
const Glyph kIconoNuevo = boldGlyph(0xE3D4);          // plus

using tabla::Celda;
using listas::Boton;

QString oGuion(const QString &t)
{
    return t.isEmpty() ? u"-"_s : t;
}

// Colours go in as pointers to palette members, not as fixed values. The ESTADO width is measured
// from the text "Anulado · nota rechazada" plus 2 pixels; a longer label from
// badgeDocumentoSoporte() needs that sample text replaced.
QList<listas::Columna<DocumentoSoporte>> columnasSoporte()
{
    return {
        {.titulo = u"FECHA"_s, .peso = 3,
         .celda = [](const DocumentoSoporte &d) {
             return Celda::linea(formatearFechaHora(d.fecha), AppType::caption(), &OrvaneColors::text3);
         },
         .entera = true},
        {.titulo = u"CÓDIGO"_s, .peso = 2,
         .celda = [](const DocumentoSoporte &d) {
             return Celda::linea(oGuion(d.codigoComercial), AppType::body());
         },
         .entera = true},
        {.titulo = u"A QUIÉN"_s, .peso = 4,
         .celda = [](const DocumentoSoporte &d) {
             return Celda::linea(oGuion(d.nombreProveedor), AppType::body().withWeight(600));
         }},
        {.titulo = u"CONCEPTO"_s, .peso = 5,
         .celda = [](const DocumentoSoporte &d) {
             Celda c = Celda::linea(conceptoDocumentoSoporte(d), AppType::body());
             c.ayuda = mensajeDocumentoSoporte(d);
             return c;
         }},
        // An annulled document's total no longer counts: muted.
        {.titulo = u"TOTAL"_s, .peso = 3, .alineacion = Qt::AlignRight,
         .celda = [](const DocumentoSoporte &d) {
             return Celda::cifra(moneda::formatoMoneda(d.total), true, d.anulado ? &OrvaneColors::text3 : nullptr);
         },
         .entera = true},
        {.titulo = u"PAGO"_s, .peso = 3,
         .celda = [](const DocumentoSoporte &d) {
             // The annulled check comes first, so whatever balance an annulled document still
             // carries is not shown as owed. With 200.000 pending, a live document reads its
             // payment text, then " · Debe " and that amount; with nothing pending only the
             // payment text stays.
             if (!d.anulado && d.saldoPendiente.esPositivo())
                 return Celda::linea(pagoDocumentoSoporte(d) + u" · Debe "_s + moneda::formatoMoneda(d.saldoPendiente),
                                     AppType::body(), &OrvaneColors::warning);
             return Celda::linea(pagoDocumentoSoporte(d), AppType::body());
         },
         .entera = true},
        {.titulo = u"ESTADO"_s, .peso = 4,
         .celda = [](const DocumentoSoporte &d) {
             const listas::Insignia i = badgeDocumentoSoporte(d);
             return Celda::insignia(i.clase, i.etiqueta);
         },
         .anchoCelda = static_cast<int>(AppStatusBadge::naturalSize(u"Anulado · nota rechazada"_s).width()) + 2},
    };
}

// The document as its detail shows it: one label and value per line.
QWidget *cuerpoDetalle(const DocumentoSoporte &d)
{
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapInline);
    const auto fila = [col](const QString &etiqueta, const QString &valor, OrvaneColors::Slot tono = nullptr) {
        auto *e = new OrvaneLabel(etiqueta, AppType::caption().withRole(&OrvaneColors::text3));
        auto *v = new TextoParrafo(valor, tono ? AppType::body().withRole(tono) : AppType::body());
        using namespace Layouting;
        col->addWidget(Layouting::Row{e, Layouting::grow(v)}.spacing(Metrics::kGapInline).emerge());
        // Each line is a row of its own, so a fixed label width is what makes the values start at
        // the same point.
        e->setFixedWidth(150);
    };
    fila(u"Fecha"_s, formatearFechaHora(d.fecha));
    fila(u"A quién"_s, oGuion(d.nombreProveedor));
    fila(u"Concepto"_s, oGuion(conceptoDocumentoSoporte(d)));
    fila(u"Total"_s, moneda::formatoMoneda(d.total));
    fila(u"Pago"_s, pagoDocumentoSoporte(d));
    if (!d.anulado && d.saldoPendiente.esPositivo())
        fila(u"Debe"_s, moneda::formatoMoneda(d.saldoPendiente), &OrvaneColors::warning);
    fila(u"Estado"_s, badgeDocumentoSoporte(d).etiqueta);
    if (const QString m = mensajeDocumentoSoporte(d); !m.isEmpty())
        fila(u"DIAN"_s, m);
    return cuerpo;
}

// "Cancelar" closes with false, `si` with true.
QList<QWidget *> cancelarYConfirmar(QWidget *cuerpo, AppButton *si)
{
    // The buttons are made before the dialog exists, so they hold the body and look up the dialog
    // around it when pressed. If the body is gone or sits in no dialog, the press does nothing.
    const QPointer<QWidget> dentro(cuerpo);
    const auto cerrar = [dentro](bool valor) {
        if (dentro)
            if (AppModal *m = AppModal::of(dentro))
                m->close(valor);
    };
    si->setOnPressed([cerrar] { cerrar(true); });
    return {AppButton::secondary(u"Cancelar"_s, {.onPressed = [cerrar] { cerrar(false); }}), si};
}

// Ties a button to a document rule and to the coroutine that does the work. `codigo` has to equal
// a code that accionesDocumentoSoporte() answers: that function decides by the document's state,
// and a code it does not answer is not offered. "anular", for example, is offered only while the
// list for that document contains "anular".
listas::Accion<DocumentoSoporte> accion(const QString &codigo, QString etiqueta, Boton boton,
                                        QCoro::Task<> (ListaDocumentosSoporte::*flujo)(DocumentoSoporte))
{
    listas::Accion<DocumentoSoporte> a;
    a.etiqueta = std::move(etiqueta);
    a.nombre = u"accionSoporte_"_s + codigo;
    a.boton = boton;
    a.ofrecer = [codigo](const DocumentoSoporte &d) {
        const QList<AccionSoporte> ofrecidas = accionesDocumentoSoporte(d);
        return std::any_of(ofrecidas.begin(), ofrecidas.end(), [&](const AccionSoporte &o) { return o.codigo == codigo; });
    };
    a.flujo = listas::flujo(flujo);
    return a;
}

} // namespace

QList<listas::Accion<DocumentoSoporte>> ListaDocumentosSoporte::acciones()
{
    // The order of the document rules' list.
    return {accion(u"reintentar"_s, u"Reintentar emisión"_s, Boton::secundario, &ListaDocumentosSoporte::reintentarEmision),
            accion(u"abonar"_s, u"Registrar pago"_s, Boton::primario, &ListaDocumentosSoporte::registrarPago),
            accion(u"nota"_s, u"Reintentar nota de ajuste"_s, Boton::secundario, &ListaDocumentosSoporte::reintentarNota),
            accion(u"anular"_s, u"Anular"_s, Boton::peligro, &ListaDocumentosSoporte::anular)};
}

ListaDocumentosSoporte::Tipo ListaDocumentosSoporte::tipo()
{
    Tipo t;
    // The constructor finds the search band as "busquedaDocumentosSoporte", which ends in this
    // name; change both together, or the band may no longer be found and hidden.
    t.lista.nombre = u"DocumentosSoporte"_s;
    t.lista.conBusqueda = false;
    // The service already joins the server's pages of 100, so the list takes everything as one
    // page: 250 documents arrive in three requests and show as 250 rows.
    t.lista.porPagina = 1000000;
    t.lista.orden = QString();
    t.lista.textoVacio = u"Todavía no has generado documentos soporte"_s;
    t.lista.iconoVacio = kIconoDocumentos;
    t.lista.error = VistaError::sinConexion();
    t.lista.errorServidor = VistaError::delServidor();
    t.encabezado = {.nombre = u"encabezadoDocumentosSoporte"_s};
    t.columnas = columnasSoporte();
    t.ayudaFila = mensajeDocumentoSoporte;
    // The query argument has no name because nothing in it is used: the service reads the whole
    // list. Without a business the id sent is 0. The lambda captures nothing, which matters for a
    // coroutine, as captures would live in the lambda object and not in the coroutine's frame.
    t.cargar = [](ListaTipadaBase &l, ConsultaLista) -> QCoro::Task<Resultado<PaginaTipo>> {
        co_return listas::paginaUnica(co_await DocumentoSoporteService::listar(l.negocio().value_or(0)));
    };
    t.detalle = {.titulo = [](const DocumentoSoporte &d) -> QString { return u"Documento soporte "_s + d.codigoComercial; },
                 .subtitulo = [](const DocumentoSoporte &d) { return d.nombreProveedor; },
                 .ancho = 520,
                 .cuerpo = [](ListaTipadaBase &, const DocumentoSoporte &d) { return cuerpoDetalle(d); }};
    t.acciones = acciones();
    return t;
}

ListaDocumentosSoporte::ListaDocumentosSoporte(AppState &state, QWidget *parent)
    : ListaTipada(state, tipo(), parent)
{
    setObjectName(u"listaDocumentosSoporte"_s);
    // The page's own header holds the title and the button; the list's would stay empty.
    encabezado()->hide();
    // No search and no filters: the band would be an empty strip.
    if (QWidget *banda = findChild<QWidget *>(u"busquedaDocumentosSoporte"_s))
        banda->hide();
}

// Prefers the words the answer brought. It reloads after a failure too, because a refused or lost
// request may still have changed the document on the server, for example a retry that ends in a
// new rejection.
void ListaDocumentosSoporte::avisar(const Resultado<Json> &r, const QString &exito)
{
    if (r.ok())
        OrvaneToast::success(this, r.mensajeO(exito));
    else
        OrvaneToast::error(this, r.mensajeO(u"No se pudo completar"_s));
    recargar();
}

void ListaDocumentosSoporte::refrescarCaja()
{
    // Started and not awaited: the callers go on to their toast while the register is read.
    // Without a business there is no register to ask for.
    if (const std::optional<qint64> negocio = this->negocio())
        QCoro::connect(state().read<CajaNotifier>().cargar(*negocio), this, [] {});
}

// `d` is taken by value so that it lives in the coroutine's frame; the row it came from can be
// replaced by a reload during the wait.
QCoro::Task<> ListaDocumentosSoporte::reintentarEmision(DocumentoSoporte d)
{
    if (!d.id)
        co_return;
    QPointer<ListaDocumentosSoporte> self(this);
    const Resultado<Json> r = co_await DocumentoSoporteService::reintentarEmision(negocio().value_or(0), *d.id);
    if (self)
        avisar(r, u"Documento soporte emitido correctamente"_s);
}

// Works on the note's own id, not the document's, so both the note and its id have to be present.
QCoro::Task<> ListaDocumentosSoporte::reintentarNota(DocumentoSoporte d)
{
    if (!d.notaAjuste || !d.notaAjuste->idNotaAjuste)
        co_return;
    QPointer<ListaDocumentosSoporte> self(this);
    const Resultado<Json> r =
        co_await DocumentoSoporteService::reintentarNota(negocio().value_or(0), *d.notaAjuste->idNotaAjuste);
    if (self)
        avisar(r, u"Nota de ajuste emitida correctamente"_s);
}

// Records a payment on the document's account payable, so it needs `idCxp`. The dialog collects
// amount and method, and only a confirmed answer reaches CompraService; Cancel, or a page gone in
// the meantime, ends it with nothing sent.
QCoro::Task<> ListaDocumentosSoporte::registrarPago(DocumentoSoporte d)
{
    if (!d.idCxp)
        co_return;
    QPointer<ListaDocumentosSoporte> self(this);
    AppTextField::Options om;
    om.keyboardType = AppKeyboard::number;
    om.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
    om.text = moneda::formatoMiles(d.saldoPendiente.redondeado(Dinero::Unidad::peso));
    QPointer<AppTextField> monto = new AppTextField(u"MONTO"_s, om);
    monto->setObjectName(u"montoPagoSoporte"_s);
    // The method is read after the dialog has answered, so it lives in a shared pointer and not in
    // the control. `forma` exists because the callback is written before the control it must
    // update has an address; its QPointer goes null if the control is destroyed.
    auto metodo = std::make_shared<QString>(u"Transferencia"_s);
    auto forma = std::make_shared<QPointer<AppSegmented>>();
    *forma = new AppSegmented({{u"Transferencia"_s, u"Transferencia"_s, {}}, {u"Efectivo"_s, u"Efectivo de la caja"_s, {}}},
                              *metodo, [metodo, forma](const QVariant &v) {
                                  *metodo = v.toString();
                                  if (*forma)
                                      (*forma)->setValue(v);
                              });
    (*forma)->setObjectName(u"formaPagoSoporte"_s);
    QWidget *cuerpo = Layouting::Column{monto, forma->data()}.spacing(Metrics::kGapRow).emerge();
    AppModalOptions o;
    o.subtitle = d.codigoComercial + u" · "_s + d.nombreProveedor + u" · saldo "_s + moneda::formatoMoneda(d.saldoPendiente);
    o.width = 440;
    o.barrierDismissible = false;
    o.actions = cancelarYConfirmar(cuerpo, AppButton::primary(u"Registrar pago"_s));
    const QVariant confirmado = co_await AppModal::show(cuerpo, this, u"Registrar pago"_s, o);
    // An answer without a value is an invalid QVariant, which toBool() reads as false, the same as
    // Cancel. The field is checked as well because the amount is still read from the widget.
    if (!self || !confirmado.toBool() || !monto)
        co_return;
    const Dinero valor = moneda::parseDineroOCero(monto->text());
    const QString elegido = *metodo;
    const Resultado<Json> r = co_await CompraService::registrarPago(*d.idCxp, elegido, valor);
    if (!self)
        co_return;
    // Only cash moves the register, so a transfer skips this. The result is not consulted: a
    // request whose answer was lost may have taken the money out already, and a fresh read shows
    // either case.
    if (elegido == u"Efectivo"_s)
        refrescarCaja();
    avisar(r, u"Pago registrado"_s);
}

// Explains what the annulment will do, asks for a motive and leaves the sending to the confirm
// button. The wait on the dialog is the last step, so nothing here runs after it closes. An issued
// document paid from the register, and not on credit, lists four points: the adjustment note, the
// money returned, the reversed entry and the advice to generate a corrected one.
QCoro::Task<> ListaDocumentosSoporte::anular(DocumentoSoporte d)
{
    if (!d.id)
        co_return;
    QPointer<ListaDocumentosSoporte> self(this);
    QStringList vinetas;
    // Whatever is not "emitida" gets the text for a rejected document, so this action relies on
    // being offered only in those two states.
    vinetas << (d.estadoDian == u"emitida"_s
                    ? u"Se envía a la DIAN una nota de ajuste que lo anula (el documento emitido no se borra)."_s
                    : u"La DIAN lo rechazó: no hay nada que ajustar allá, solo se descarta."_s);
    if (d.pagadoConCaja)
        vinetas << u"El pago ("_s + moneda::formatoMoneda(d.totalPagado) + u") vuelve a entrar a tu caja abierta."_s;
    if (d.metodoPago == u"credito"_s)
        vinetas << u"La cuenta por pagar se cancela."_s;
    vinetas << u"El asiento contable se reversa con la fecha de hoy."_s
            << u"Si el pago sigue siendo válido, genera después el documento corregido."_s;
    auto *cuerpo = new QWidget;
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapInline);
    for (const QString &v : std::as_const(vinetas))
        col->addWidget(new TextoParrafo(u"• "_s + v, AppType::body()));
    col->addSpacing(Metrics::kGapInline);
    QPointer<AppTextField> motivo = new AppTextField(u"MOTIVO"_s, {.hint = u"Ej.: valor equivocado"_s});
    motivo->setObjectName(u"motivoAnulacionSoporte"_s);
    col->addWidget(motivo);
    // The dialog stays open with the motive until the annulment went through: a refused or lost
    // request leaves it as it was, to be sent again.
    const QPointer<QWidget> dentro(cuerpo);
    const qint64 idDocumento = *d.id;
    const bool conCaja = d.pagadoConCaja;
    auto *confirmar = AppButton::danger(
        u"Anular documento"_s, {.onPressedAsync = [self, dentro, motivo, idDocumento, conCaja] {
            if (!self || !dentro || !motivo)
                return tareaTerminada();
            // A blank motive says what is missing and sends nothing.
            const QString texto = motivo->text().trimmed();
            if (texto.isEmpty()) {
                OrvaneToast::warning(dentro, u"Escribe el motivo de la anulación"_s);
                return tareaTerminada();
            }
            return self->enviarAnulacion(dentro, idDocumento, texto, conCaja);
        }});
    confirmar->setObjectName(u"confirmarAnulacionSoporte"_s);
    const QPointer<AppButton> enviando(confirmar);
    AppModalOptions o;
    o.subtitle = d.nombreProveedor;
    o.width = 480;
    o.barrierDismissible = false;
    // While the button is busy the request is on its way, and a dialog closed then would lose the
    // motive if it is refused. Cancel below makes the same test itself.
    o.retenido = [enviando] { return enviando && enviando->isBusy(); };
    o.actions = {AppButton::secondary(u"Cancelar"_s, {.onPressed = [dentro, enviando] {
                                          if (enviando && enviando->isBusy())
                                              return;
                                          if (AppModal *m = dentro ? AppModal::of(dentro) : nullptr)
                                              m->close();
                                      }}),
                 confirmar};
    co_await AppModal::show(cuerpo, this, u"Anular "_s + d.codigoComercial, o);
}

QCoro::Task<> ListaDocumentosSoporte::enviarAnulacion(QPointer<QWidget> dialogo, qint64 idDocumento, QString motivo,
                                                     bool conCaja)
{
    QPointer<ListaDocumentosSoporte> self(this);
    // Built before the co_await (GCC 12 destroys such temporaries twice). Told by avisar below.
    solicitud::Opciones opciones;
    // enviar() is given the dialog to close, and its own notices are switched off, the failure one
    // through an empty handler; otherwise the user would read the same outcome twice.
    opciones.cerrando(dialogo).sinAvisoDeExito().conFalloEn([](const QString &) {});
    const std::optional<Resultado<Json>> r = co_await solicitud::enviar(
        dialogo.data(), DocumentoSoporteService::anular(negocio().value_or(0), idDocumento, std::move(motivo)),
        std::move(opciones));
    if (!self)
        co_return;
    // Comes before the look at `r` because the register is read again whatever the outcome was.
    if (conCaja)
        refrescarCaja();
    if (r)
        avisar(*r, u"Documento soporte anulado"_s);
}

// The form does the generating and shows its own toast; this coroutine learns only whether it
// succeeded, through the true that the form's generar() passes to close(). Cancel gives false, so
// an unchanged list is not read again.
QCoro::Task<> ListaDocumentosSoporte::nuevo()
{
    QPointer<ListaDocumentosSoporte> self(this);
    auto *formulario = new FormularioDocumentoSoporte(state());
    AppModalOptions o;
    o.subtitle = u"Pago a quien no factura electrónicamente: arriendo, honorarios, servicios"_s;
    o.width = 640;
    o.maxHeight = 900;
    o.barrierDismissible = false;
    o.botonesDelCuerpo = formulario->botones();
    const QVariant generado = co_await AppModal::show(formulario, this, u"Generar documento soporte"_s, o);
    if (self && generado.toBool())
        recargar();
}

// Puts the header over the list and leaves the rest to the list, which is made without a parent
// and joins this page through the layout at the end. The button and the back action hold
// QPointers, so a press after their target is gone does nothing.
DocumentosSoporteScreen::DocumentosSoporteScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _lista(new ListaDocumentosSoporte(state))
{
    setObjectName(u"documentosSoporteScreen"_s);
    const QPointer<ListaDocumentosSoporte> lista(_lista);
    auto *generar = AppButton::primary(
        u"Generar documento soporte"_s,
        {.icon = kIconoNuevo, .onPressedAsync = [lista]() -> QCoro::Task<> {
             if (lista)
                 co_await lista->nuevo();
         },
         .small = true});
    generar->setObjectName(u"generarDocumentoSoporte"_s);
    AppPageHeader::Options o;
    o.subtitle = u"Arriendo, honorarios y servicios pagados a quien no factura electrónicamente"_s;
    o.actions = {generar};
    const QPointer<Navigator> nav(navigator);
    o.onBack = [nav] {
        if (nav)
            nav->pop();
    };
    auto *encabezado = new AppPageHeader(u"Documentos soporte"_s, o);
    using namespace Layouting;
    Column{encabezado, grow(_lista)}
        .spacing(Metrics::kGapSection)
        .margins(QMargins(Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapGroup))
        .attachTo(this);
}
