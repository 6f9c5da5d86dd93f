/*
 * Builds the quote editor: the shared EditorDocumento holds the customer, the withholding concept
 * and the cart, and this widget adds the validity and notes fields and the save flow. The
 * constructor makes the editor, then the extra fields, then preloads a saved quote and starts the
 * load last, since each step needs what the earlier ones made. _vencimiento, the days field and
 * the date field describe one validity, and _sincronizando marks writes made by code so that the
 * change handlers ignore them. A save runs from confirmarGuardado through guardar and cuerpo to
 * CotizacionService, then pops the page or empties it for the next quote. The coroutines hold a
 * QPointer to the widget and check it after a wait before using members.
 */
#include "cotizaciones_screen.h"

#include "commerce/logo_negocio_provider.h"
#include "commerce/negocio_service.h"
#include "commerce/carrito.h"
#include "commerce/documento_comercial.h"
#include "commerce/editor_documento.h"
#include "commerce/fuente_catalogo.h"
#include "commerce/piezas_cobro.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/sesion.h"
#include "core/tareas.h"
#include "kit/app_button.h"
#include "kit/app_date_field.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "quotes/cotizacion_papel.h"
#include "quotes/cotizacion_service.h"
#include "quotes/cotizacion_detalle_view.h"

#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;
using app_date_field::AppDateField;

namespace {

// Counts from today and drops the time of day, so the result names the same moment as a day picked
// in the date field. With 15 it is midnight at the start of the fifteenth day ahead; with 0 it is
// today's midnight, already past; a negative count gives a past day.
QDateTime medianocheMas(int dias) { return QDateTime(Clock::today().addDays(dias), QTime(0, 0)); }

} // namespace

// `edicion` swaps only the title and the subtitle; the other texts and switches are the same for a
// new quote and a saved one.
OpcionesEditorDocumento opcionesEditorCotizacion(bool edicion, bool conVolver)
{
    OpcionesEditorDocumento o;
    o.titulo = edicion ? u"Editar cotización"_s : u"Nueva cotización"_s;
    o.subtitulo = edicion ? u"Ajusta la oferta y su vigencia"_s
                          : u"Arma una oferta de precio con vigencia — sin caja ni descuento de stock"_s;
    o.conVolver = conVolver;
    o.encabezado = u"COTIZACIÓN"_s;
    o.notaSinCliente = u"Sin cliente: se cotizará a CONSUMIDOR FINAL"_s;
    o.carritoVacio = u"Agrega productos del catálogo para armar la oferta."_s;
    o.etiquetaTotal = u"Total ofertado"_s;
    o.tituloAgregar = u"Agregar a la cotización"_s;
    o.etiquetaTotalLinea = u"TOTAL OFERTADO"_s;
    o.subtituloDescartar = u"Esta cotización tiene cambios sin guardar"_s;
    o.cuerpoDescartar = u"Si sales ahora, se pierde lo que modificaste desde que abriste esta cotización."_s;
    o.escaneoSumaUnidad = true;
    o.sufijoEscaneo = u" en la cotización"_s;
    o.stockEnFilas = true;
    o.avisoRequiereOrden = true;
    return o;
}

namespace {

QString pluralProductos(qsizetype n) { return cantidad::conteo(n, u"producto"_s); }

} // namespace

CotizacionesScreen::CotizacionesScreen(AppState &state, std::optional<Json> cotizacion, Navigator *navigator,
                                       QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"cotizacionesScreen"_s);
    // Set before vigenciaYNotas, which reads it for the date field's first value. The 15 days
    // match the "15" the days field starts with and the initial _diasPorDefecto.
    _vencimiento = QDateTime::currentDateTime().addDays(15);
    const bool edicion = cotizacion.has_value();
    // The back arrow needs both a saved quote and a navigator, because leaving means popping this
    // page from that navigator.
    _editor = new EditorDocumento(state, new CatalogoPaginadoServidor(state),
                                  opcionesEditorCotizacion(edicion, edicion && navigator), cotizacion, this);
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(_editor);

    // Has to come before precargarCabecera, which writes to the _dias, _vence and _notas widgets
    // created in vigenciaYNotas.
    _editor->setSeccionesPropias(vigenciaYNotas());
    if (cotizacion)
        precargarCabecera(*cotizacion);
    // The editor keeps the callbacks below, so they hold a weak pointer; once the screen is gone
    // they return an already finished task instead of touching it.
    QPointer<CotizacionesScreen> self(this);
    _editor->setAccionesGuardar(
        {AccionGuardar{u"Guardar como enviada"_s, true, [self]() -> QCoro::Task<> {
                           return self ? self->confirmarGuardado(true) : tareaTerminada();
                       }},
         AccionGuardar{u"Guardar borrador"_s, false, [self]() -> QCoro::Task<> {
                           return self ? self->confirmarGuardado(false) : tareaTerminada();
                       }}});
    _editor->setCargaPropia([self]() -> QCoro::Task<> { return self ? self->cargarConfig() : tareaTerminada(); });
    _editor->setOnSalir([self] {
        if (self && self->_navigator)
            self->_navigator->pop();
    });
    // _estado is the stored state that precargarCabecera has just read. A new quote keeps
    // "borrador" and gets no notice.
    if (_estado == u"convertida"_s)
        _editor->setAvisoCerrada(u"Esta cotización ya se convirtió en venta: quedó de solo lectura."_s);
    else if (_estado == u"anulada"_s)
        _editor->setAvisoCerrada(u"Esta cotización está anulada: quedó de solo lectura."_s);
    // Started after the save actions, the extra load and the exit handler are registered, so the
    // load finds all of them in place.
    QCoro::connect(_editor->cargarDatos(), this, [] {});
}

// Returns a widget without a parent, which the caller hands to the editor. _editor must already
// exist, because the notes callback reports changes to it.
QWidget *CotizacionesScreen::vigenciaYNotas()
{
    AppTextField::Options dias;
    dias.text = u"15"_s;
    dias.keyboardType = AppKeyboard::number;
    dias.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    dias.onChanged = [this](const QString &t) { onDiasCambiados(t); };
    _dias = new AppTextField(u"DÍAS"_s, dias);
    _dias->setObjectName(u"diasValidez"_s);

    AppDateField::Options vence;
    vence.value = _vencimiento.date();
    vence.firstDate = Clock::today();
    vence.lastDate = Clock::today().addYears(5);
    _vence = new AppDateField(u"VENCE EL"_s, [this](std::optional<QDate> d) { onFechaCambiada(d); }, vence);
    _vence->setObjectName(u"venceEl"_s);

    _pista = new OrvaneLabel(QString(), AppType::caption());
    _pista->setObjectName(u"pistaVigencia"_s);

    AppTextField::Options notas;
    notas.hint = u"Precios válidos por el tiempo indicado, forma de pago, tiempos de entrega..."_s;
    notas.maxLines = 4;
    notas.onChanged = [this](const QString &) {
        // Notes written by preloading, by the business defaults or by clearing are not the user's
        // edits and must not mark the document as changed.
        if (!_sincronizando)
            _editor->marcarCambio();
    };
    _notas = new AppTextField(u"NOTAS / CONDICIONES COMERCIALES"_s, notas);
    _notas->setObjectName(u"notasCotizacion"_s);

    using namespace Layouting;
    auto *w = new QWidget;
    Column{Row{grow(_dias, 2), grow(_vence, 3)}.spacing(Metrics::kGapRow), _pista, _notas}
        .spacing(Metrics::kGapInline)
        .attachTo(w);
    // The hint label was created empty; its text comes from the days field, so this runs once that
    // field exists.
    refrescarPista();
    return w;
}

// Fills the header from the saved quote: identity, state, customer, concept, notes and validity.
// The editor received the same record in its constructor.
void CotizacionesScreen::precargarCabecera(const Json &c)
{
    // A set _id is what makes guardar update the quote instead of registering another one.
    _id = json::intId(c, "id_cotizacion");
    _estado = json::str(c, "estado", u"borrador"_s);
    // A missing or null id leaves the editor without a customer. Otherwise a small customer map is
    // rebuilt from the quote's flat fields; cuerpo later reads only its "id_cliente".
    if (const Json *id = json::find(c, "id_cliente"); id && !id->is_null())
        _editor->setCliente(Json{{"id_cliente", *id},
                                 {"nombre", json::toStd(json::str(c, "nombre_cliente"))},
                                 {"identificacion", json::toStd(json::str(c, "identificacion_cliente"))}});
    const Json *concepto = json::find(c, "concepto_retencion");
    _editor->setConcepto(concepto && !concepto->is_null() ? std::optional<QString>(json::text(*concepto)) : std::nullopt,
                         true);
    _sincronizando = true;
    _notas->setText(json::str(c, "notas"));
    const auto diasParaVencer = json::leerNumero(c, "dias_para_vencer");
    // Truncates toward zero, so 3.9 gives 3 and -0.5 gives 0. Without the figure the default
    // applies, which is still 15 here because the business settings load later.
    const int dias = diasParaVencer ? int(std::trunc(*diasParaVencer)) : _diasPorDefecto;
    _vencimiento = medianocheMas(dias);
    // An expired quote shows 0 days while the date keeps its real day: with -3 the field reads "0"
    // and _vencimiento lies three days back.
    _dias->setText(QString::number(std::max(0, dias)));
    _vence->setValue(_vencimiento.date());
    _sincronizando = false;
    refrescarPista();
}

// Fetches the business defaults for validity and notes. Without a business, or when the request
// fails, the initial values stay, 15 days and empty notes, and the user gets no message.
QCoro::Task<> CotizacionesScreen::cargarConfig()
{
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        co_return;
    QPointer<CotizacionesScreen> self(this);
    const Resultado<Json> r = co_await NegocioService::fetchConfig(*idNegocio);
    if (!self || !r)
        co_return;
    _diasPorDefecto = int(json::leerEntero(r.valor(), "cotizacion_validez_dias", 15).value_or(15));
    _notasPorDefecto = json::str(r.valor(), "cotizacion_notas_default");
    // A saved quote keeps its own validity and notes; the defaults may only overwrite the fields
    // of a new one.
    if (_editor->esEdicion())
        co_return;
    _sincronizando = true;
    _dias->setText(QString::number(_diasPorDefecto));
    _notas->setText(_notasPorDefecto);
    _vencimiento = medianocheMas(_diasPorDefecto);
    _vence->setValue(_vencimiento.date());
    _sincronizando = false;
    refrescarPista();
}

// Days lead and the date follows: typing 30 moves the date to 30 days from today.
void CotizacionesScreen::onDiasCambiados(const QString &texto)
{
    if (_sincronizando)
        return;
    bool ok = false;
    const int n = texto.toInt(&ok);
    // Empty text, or a number too large for an int, counts as 0 days. cuerpo converts the same
    // text by the same rule, so the days and the date it sends agree.
    _vencimiento = medianocheMas(ok ? n : 0);
    // If the date field reports this write, onFechaCambiada returns at once instead of rewriting
    // the text being typed.
    _sincronizando = true;
    _vence->setValue(_vencimiento.date());
    _sincronizando = false;
    _editor->marcarCambio();
    refrescarPista();
}

// The reverse direction: a day five days ahead puts "5" in the days field, and a past day puts
// "0". A cleared date is ignored, so the last expiry stays in force.
void CotizacionesScreen::onFechaCambiada(std::optional<QDate> fecha)
{
    if (_sincronizando || !fecha)
        return;
    _vencimiento = QDateTime(*fecha, QTime(0, 0));
    const qint64 dias = Clock::today().daysTo(*fecha);
    _sincronizando = true;
    _dias->setText(QString::number(std::max<qint64>(0, dias)));
    _sincronizando = false;
    _editor->marcarCambio();
    refrescarPista();
}

// Reads the days field itself, so callers must write the field first. 1 gives "Vigente por 1 día"
// and 5 gives "5 días"; 0, empty or unreadable text gives the expired message. Both branches set
// the style because the label keeps the one from the previous call.
void CotizacionesScreen::refrescarPista()
{
    bool ok = false;
    const int n = _dias->text().toInt(&ok);
    if (ok && n > 0) {
        _pista->setText(u"Vigente por "_s + QString::number(n) + (n == 1 ? u" día"_s : u" días"_s));
        _pista->setStyle(AppType::caption().withRole(&OrvaneColors::text3));
    } else {
        _pista->setText(u"La oferta queda vencida hoy mismo"_s);
        _pista->setStyle(AppType::caption().withRole(&OrvaneColors::danger));
    }
}

Json CotizacionesScreen::cuerpo() const
{
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    Json b = Json::object();
    // An absent value travels as JSON null instead of being left out, so the body has the same
    // keys in each save.
    b["id_negocio"] = idNegocio ? Json(*idNegocio) : Json();
    const Json *idCliente = _editor->cliente() ? json::find(*_editor->cliente(), "id_cliente") : nullptr;
    b["id_cliente"] = idCliente ? *idCliente : Json();
    b["concepto_retencion"] = _editor->concepto() ? Json(json::toStd(*_editor->concepto())) : Json();
    bool ok = false;
    const int dias = _dias->text().toInt(&ok);
    b["dias_validez"] = ok ? dias : 0;
    // Local time without an offset; after a change in either validity field the time part is
    // "00:00:00.000".
    b["fecha_vencimiento"] = json::toStd(_vencimiento.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s));
    const QString notas = _notas->text().trimmed();
    // Notes holding only spaces are trimmed to nothing and sent as null.
    b["notas"] = notas.isEmpty() ? Json() : Json(json::toStd(notas));
    b["productos"] = carrito::lineasParaPayload(_editor->carrito());
    return b;
}

// Shows the save dialog, collects its choices and goes on to guardar only when the primary button
// closes it.
QCoro::Task<> CotizacionesScreen::confirmarGuardado(bool comoEnviada)
{
    QPointer<CotizacionesScreen> self(this);
    // Shared between the control callbacks and this coroutine, which reads it after the dialog
    // closes. Its defaults must match what the controls first show: A4, print on, copy off.
    auto eleccion = std::make_shared<EleccionGuardado>();
    const QString titulo = comoEnviada ? u"Guardar como enviada"_s : u"Guardar borrador"_s;

    auto *cuerpoDialogo = new QWidget;
    cuerpoDialogo->setObjectName(u"confirmarGuardado"_s);
    OrvaneLabel *nota = nullptr;
    if (comoEnviada) {
        nota = new OrvaneLabel(u"Orvane Vek no envía correos: la cotización queda marcada como enviada y tú se la "
                               u"haces llegar al cliente con el PDF (impreso, por WhatsApp o por correo)."_s,
                               AppType::caption());
        nota->setWordWrap(true);
    }
    // The control shows what its owner says: the choice is kept here and shown back on it.
    auto campoFormato = std::make_shared<QPointer<AppSegmented>>();
    auto *formato = new AppSegmented({{QVariant(false), u"Hoja A4"_s, {}}, {QVariant(true), u"Rollo 80mm"_s, {}}},
                                     QVariant(false), [eleccion, campoFormato](const QVariant &v) {
                                         eleccion->rollo = v.toBool();
                                         if (*campoFormato)
                                             (*campoFormato)->setValue(v);
                                     });
    *campoFormato = formato;
    formato->setObjectName(u"formatoPdf"_s);
    // The callback needs the row whose constructor is still running, so it captures an empty slot
    // that is filled right after construction.
    auto filaImprimir = std::make_shared<QPointer<FilaCasilla>>();
    const auto explicarImpresion = [](bool on) {
        return on ? u"Se abrirá el diálogo de impresión al guardar."_s : u"No se abrirá el diálogo de impresión."_s;
    };
    auto *imprimir = new FilaCasilla(u"Imprimir cotización"_s, true, [eleccion, filaImprimir, explicarImpresion](bool on) {
        eleccion->imprimir = on;
        if (*filaImprimir)
            (*filaImprimir)->setExplicacion(explicarImpresion(on));
    });
    *filaImprimir = imprimir;
    imprimir->setObjectName(u"casillaImprimir"_s);
    // The callback runs only on a change, so the text for the initial checked state is set by
    // hand.
    imprimir->setExplicacion(explicarImpresion(true));
    auto *copia = new FilaCasilla(u"Guardar copia en PDF"_s, false, [eleccion](bool on) { eleccion->copiaPdf = on; });
    copia->setObjectName(u"casillaCopiaPdf"_s);
    copia->setExplicacion(u"Para adjuntarla luego a un correo o mensaje."_s);
    using namespace Layouting;
    Column{nota, new OrvaneLabel(u"FORMATO DEL PDF"_s, AppType::labelMuted()), formato, imprimir, copia}
        .spacing(Metrics::kGapInline)
        .attachTo(cuerpoDialogo);

    const QPointer<QWidget> guardia(cuerpoDialogo);
    AppModalOptions o;
    o.barrierDismissible = false;
    o.width = 440;
    const qsizetype lineas = _editor->carrito().size();
    // Counts cart lines, not units: two lines with quantities 3 and 1 read as 2 products.
    o.subtitle = pluralProductos(lineas) + u" · "_s + moneda::formatoMoneda(carrito::totalBrutoCarrito(_editor->carrito()));
    o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [guardia] {
                                                      if (guardia)
                                                          AppModal::of(guardia)->close();
                                                  }}),
                 AppButton::primary(titulo, {.icon = boldGlyph(0xE182), .onPressed = [guardia] {
                                                 if (guardia)
                                                     AppModal::of(guardia)->close(true);
                                             }})};
    // Its choices are all made with the pointer or the space bar: Enter saves.
    o.accionPrincipal = o.actions.last();
    // The primary button closes with true, while Cancel closes without a value and leaves an
    // invalid QVariant, which ends the flow here.
    const QVariant r = co_await AppModal::show(cuerpoDialogo, this, titulo, std::move(o));
    if (!self || !r.isValid())
        co_return;
    co_await guardar(*eleccion, comoEnviada);
}

// Writes the quote first, then marks it as sent if asked, then produces the papers, and only then
// leaves or clears the page.
QCoro::Task<> CotizacionesScreen::guardar(EleccionGuardado eleccion, bool comoEnviada)
{
    QPointer<CotizacionesScreen> self(this);
    if (!_state.read<AuthNotifier>().sesion())
        co_return;
    if (_editor->carrito().isEmpty()) {
        OrvaneToast::warning(this, u"Agrega al menos un producto o servicio para cotizar"_s);
        co_return;
    }
    // Built before the first wait, so later changes in the editor do not alter what this save
    // sends.
    const Json body = cuerpo();
    // A local copy: a newly registered id is never stored in _id, so the next save from the same
    // page registers another quote.
    std::optional<qint64> id = _id;
    QString codigo;
    std::optional<Json> guardada;
    if (!_id) {
        const Resultado<DocumentoRegistrado> r = co_await CotizacionService::registrarCotizacion(body);
        if (!self)
            co_return;
        if (!r) {
            OrvaneToast::error(self, r.mensajeO(u"No se pudo guardar la cotización"_s));
            co_return;
        }
        id = r.valor().id;
        codigo = r.valor().codigoComercial.value_or(QString());
        // Without a record in the answer the save still counts, but there is nothing to print or
        // to write as PDF.
        if (r.valor().registro.is_object())
            guardada = r.valor().registro;
    } else {
        const Resultado<Json> r = co_await CotizacionService::actualizarCotizacion(*_id, body);
        if (!self)
            co_return;
        if (!r) {
            OrvaneToast::error(self, r.mensajeO(u"No se pudo guardar la cotización"_s));
            co_return;
        }
        if (r.valor().is_object()) {
            guardada = r.valor();
            codigo = json::str(r.valor(), "codigo_comercial");
        }
    }

    bool enviada = false;
    // The quote is already stored at this point. A failed state change undoes nothing: the user
    // gets a warning, and the success toast then leaves out "y enviada".
    if (comoEnviada && id) {
        const Resultado<Json> e = co_await CotizacionService::cambiarEstado(*id, u"enviada"_s);
        if (!self)
            co_return;
        if (e) {
            enviada = true;
            if (e.valor().is_object()) {
                if (const QString c = json::str(e.valor(), "codigo_comercial"); !c.isEmpty())
                    codigo = c;
                // The papers are then made from the record as it stands after the state change.
                guardada = e.valor();
            }
        } else {
            OrvaneToast::warning(self, u"Se guardó, pero no se pudo marcar como enviada: "_s + e.mensaje());
        }
    }
    OrvaneToast::success(self, textoGuardada(codigo, enviada));

    // The papers use the record the server returned, not the editor's content. Printing can wait
    // on the user, so self is checked again before the PDF copy.
    if (guardada) {
        if (eleccion.imprimir)
            co_await imprimirCotizacion(this, _state, *guardada, eleccion.rollo);
        if (self && eleccion.copiaPdf)
            co_await guardarPdfCotizacion(this, _state, *guardada, eleccion.rollo);
    }
    if (!self)
        co_return;
    // An edited quote ends here even when the page is no longer in view; it is never cleared for a
    // new one.
    if (_editor->esEdicion()) {
        // Only this page goes back: what the user went to meanwhile stays.
        if (_navigator && sigueEnPantalla(this))
            _navigator->pop();
        co_return;
    }
    limpiarParaNueva();
}

QString CotizacionesScreen::textoGuardada(const QString &codigo, bool enviada)
{
    return documentoConCodigo(u"Cotización"_s, codigo, enviada ? u"guardada y enviada"_s : u"guardada"_s);
}

// Brings the same widget back to a blank quote with the business defaults cargarConfig stored,
// then loads the editor's data again.
void CotizacionesScreen::limpiarParaNueva()
{
    _editor->setCarrito({});
    _editor->setCliente(std::nullopt);
    _editor->setConcepto(std::nullopt, false);
    _sincronizando = true;
    _notas->setText(_notasPorDefecto);
    _dias->setText(QString::number(_diasPorDefecto));
    _vencimiento = medianocheMas(_diasPorDefecto);
    _vence->setValue(_vencimiento.date());
    _sincronizando = false;
    refrescarPista();
    QCoro::connect(_editor->cargarDatos(), this, [] {});
}
