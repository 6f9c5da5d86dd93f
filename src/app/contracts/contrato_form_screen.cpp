/*
 * Puts the contract's own fields on an EditorDocumento, which holds the customer and the lines.
 * Construction settles the mode, copies the saved record into members, and only then creates the
 * editor and the fields, because the fields read both mode and members while being built.
 * Afterwards the change handlers write the member that cuerpo later reads; notes and credit days
 * instead stay in their text fields until cuerpo asks for them. Sites and the e-invoicing
 * configuration arrive later and redraw just the parts that depend on them. A save runs through
 * guardar, which checks, sends what cuerpo built and reports through the close callback.
 */
#include "contrato_form_screen.h"

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "commerce/carrito.h"
#include "commerce/documento_comercial.h"
#include "commerce/editor_documento.h"
#include "commerce/fuente_catalogo.h"
#include "commerce/piezas_cobro.h"
#include "contracts/contrato_service.h"
#include "contracts/contratos_vocabulario.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "core/sesion.h"
#include "core/tareas.h"
#include "kit/app_date_field.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "commerce/facturacion_electronica_service.h"

#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using app_date_field::AppDateField;

namespace {

// These two texts are labels and data at once: they are shown on the segments, compared in
// redibujarCobro and cuerpo, and sent as "tipo_venta". Rewording one changes the request and stops
// stored contracts from matching.
const QString kContado = u"Contado"_s;
const QString kCredito = u"Crédito"_s;
const QString kSinSede = u"Sin sede asignada"_s;
// The calendars reach this far ahead: an end date is usually a year or more away.
constexpr int kAniosHaciaAdelante = 10;

// `edicion` changes only the title and subtitle; the remaining options are the same for new and
// saved contracts.
OpcionesEditorDocumento opcionesContrato(bool edicion)
{
    OpcionesEditorDocumento o;
    o.titulo = edicion ? u"Editar contrato"_s : u"Nuevo contrato"_s;
    o.subtitulo = edicion ? u"Ajusta el cliente, la vigencia o el detalle"_s
                          : u"Arma el contrato: cliente, periodicidad, cobro pactado y líneas"_s;
    o.conVolver = true;
    o.encabezado = u"CONTRATO"_s;
    o.anchoPanel = 460;
    o.etiquetaCliente = u"CLIENTE (obligatorio)"_s;
    o.carritoVacio = u"Agrega productos o servicios del catálogo para armar el contrato."_s;
    o.conRetencion = false;
    o.etiquetaTotal = u"Total pactado"_s;
    o.tituloAgregar = u"Agregar al contrato"_s;
    o.etiquetaTotalLinea = u"TOTAL DEL CONTRATO"_s;
    o.subtituloDescartar = u"Este contrato tiene cambios sin guardar"_s;
    o.cuerpoDescartar = u"Si sales ahora, se pierde lo que modificaste desde que abriste este contrato."_s;
    o.cerradaBloqueaContenido = true;
    o.cerradaBloqueaCatalogo = true;
    return o;
}

// A date of the contract as held: local midnight for a day chosen here; as the server wrote it
// (whether it carried a zone kept) for one read and left alone.
std::optional<iso8601::Leida> fechaLeida(const Json &c, const char *clave)
{
    // A missing key, a null or a value that is not text all count as no date, so only strings
    // reach the ISO reader.
    const Json *v = json::find(c, clave);
    if (!v || !v->is_string())
        return std::nullopt;
    return iso8601::leer(json::text(*v));
}

// Clearing a date field arrives here as an empty day and stays empty, which textoFecha then turns
// into null.
std::optional<iso8601::Leida> fechaElegida(const std::optional<QDate> &dia)
{
    if (!dia)
        return std::nullopt;
    return iso8601::Leida::delDia(*dia);
}

// No date becomes JSON null, not an omitted key, so a cleared end date is sent explicitly.
Json textoFecha(const std::optional<iso8601::Leida> &fecha)
{
    return fecha ? Json(json::toStd(iso8601::escribir(*fecha))) : Json();
}

// Only for display: the field gets the day, while the member keeps the full value as read. A date
// nobody touches is therefore written back from what was read, not from the day shown.
std::optional<QDate> diaMostrado(const std::optional<iso8601::Leida> &fecha)
{
    if (!fecha)
        return std::nullopt;
    return fecha->local.date();
}

// The value of an item is the raw periodicity code that goes into the request; the label is only
// its readable form.
AppDropdownItems itemsPeriodicidad()
{
    AppDropdownItems items;
    for (const QString &p : contratos::periodicidades())
        items.append({QVariant(p), contratos::etiquetaPeriodicidad(p)});
    return items;
}

// Covers the same 1 to 31 range that precargarCabecera accepts, with int values, so a preloaded
// day has a matching item.
AppDropdownItems itemsDiaCorte()
{
    AppDropdownItems items;
    for (int d = 1; d <= 31; ++d)
        items.append({QVariant(d), QString::number(d)});
    return items;
}

const QStringList &metodosPago()
{
    static const QStringList metodos{u"Efectivo"_s, u"Transferencia"_s, u"Datáfono"_s};
    return metodos;
}

// A locked drop-down reads the value it holds, never the hint of an empty choice.
AppDropdownFieldOptions opcionesCampo(const QString &hint, bool bloqueado, const QString &valorMostrado)
{
    // Example: a locked cut-off day of 15 shows "15", while a locked contract without a site has
    // an empty value and falls back to the hint "Sin sede asignada".
    AppDropdownFieldOptions o;
    o.hint = hint;
    o.enabled = !bloqueado;
    if (bloqueado)
        o.disabledHint = valorMostrado.isEmpty() ? hint : valorMostrado;
    return o;
}

QWidget *titulo(const QString &texto)
{
    return new OrvaneLabel(texto, AppType::labelMuted());
}

OrvaneLabel *nota(const QString &texto)
{
    auto *l = new OrvaneLabel(texto, AppType::caption());
    l->setWordWrap(true);
    return l;
}

QString explicacionFe(bool marcada)
{
    return marcada ? u"Cada período aprobado se emitirá a la DIAN."_s
                   : u"Los períodos se registran sin factura electrónica."_s;
}

} // namespace

// The order of the tests matters. A new contract returns before its state is looked at, and
// "borrador" returns before contratoEditable is asked. Only a state that contratoEditable rejects
// gives the read-only mode.
ContratoFormScreen::Modo ContratoFormScreen::modoPara(bool edicion, const QString &estado)
{
    if (!edicion || estado == u"borrador"_s)
        return Modo::completo;
    if (!contratos::contratoEditable(estado))
        return Modo::cerrada;
    // "activo", "suspendido", and any state this client does not know: the contract may already
    // bill, and only its end date and notes are sent, so nothing else may look editable.
    return Modo::soloVigencia;
}

ContratoFormScreen::ContratoFormScreen(AppState &state, std::optional<Json> contrato, AlCerrar alCerrar,
                                       QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _alCerrar(std::move(alCerrar))
{
    setObjectName(u"contratoForm"_s);
    const bool edicion = contrato.has_value();
    // A record without "estado" is treated as a draft and opens fully editable. A new contract
    // keeps the member's default, completo.
    if (contrato)
        _modo = modoPara(true, json::str(*contrato, "estado", u"borrador"_s));
    // Must run before construirSecciones: the fields take their opening values from these members,
    // and _diasInicial and _notasInicial are read only at that moment.
    if (contrato)
        precargarCabecera(*contrato);

    // Created before the sections because their change handlers call _editor without a null check.
    _editor = new EditorDocumento(state, new CatalogoPaginadoCliente(state), opcionesContrato(edicion), contrato, this);
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(_editor);
    _editor->setSeccionesPropias(construirSecciones());
    // The editor wants a customer map, but the contract stores the customer as flat keys, so a
    // small map is rebuilt from them. The id is copied as it came, and cuerpo later sends it back
    // from that map. Without an id no customer is set, and guardar's first check stops the save.
    if (contrato)
        if (const Json *id = json::find(*contrato, "id_cliente"); id && !id->is_null())
            _editor->setCliente(Json{{"id_cliente", *id},
                                     {"nombre", json::toStd(json::str(*contrato, "nombre_cliente"))},
                                     {"identificacion", json::toStd(json::str(*contrato, "identificacion_cliente"))}});

    // The callbacks below are kept by the editor or run later, when the screen may be gone. The
    // QPointer turns null on destruction, and the task callbacks then return an already finished
    // task.
    QPointer<ContratoFormScreen> self(this);
    _editor->setAccionesGuardar({AccionGuardar{edicion ? u"Guardar cambios"_s : u"Guardar contrato"_s, true,
                                               [self]() -> QCoro::Task<> {
                                                   return self ? self->guardar() : tareaTerminada();
                                               }}});
    _editor->setCargaPropia([self]() -> QCoro::Task<> { return self ? self->cargarSedes() : tareaTerminada(); });
    _editor->setOnSalir([self] {
        if (self && self->_alCerrar)
            self->_alCerrar(false);
    });
    if (_modo == Modo::cerrada)
        _editor->setAvisoCerrada(u"Este contrato está terminado: quedó de solo lectura."_s);
    else if (_modo == Modo::soloVigencia)
        _editor->setAvisoCerrada(u"Este contrato ya factura: solo puedes cambiar la FECHA FIN y las NOTAS. Para cambiar "
                                 u"precios, líneas o periodicidad, termínalo y crea uno nuevo."_s);
    // soloVigencia shows its notice through the same call as a terminated contract, yet must stay
    // savable for its end date and notes. Only cerrada switches saving off, and guardar tests for
    // it again on its own.
    _editor->setGuardable(_modo != Modo::cerrada);

    // Sites may load after the form is built, so the site drop-down can first appear, change or
    // vanish through this signal.
    connect(&_state.read<SedeNotifier>(), &Provider::changed, this, &ContratoFormScreen::redibujarSede);
    // Started after setCargaPropia, so the site load is already registered. The empty callback is
    // there because nothing here needs the result.
    QCoro::connect(_editor->cargarDatos(), this, [] {});
    // The e-invoicing configuration is read once, after the first frame.
    QTimer::singleShot(0, this, [self] {
        if (self)
            QCoro::connect(self->cargarDisponibilidadFe(), self.data(), [] {});
    });
}

// Copies the saved header into the members, putting a default wherever the record has no usable
// value, so the fields can be built without looking at the JSON again.
void ContratoFormScreen::precargarCabecera(const Json &c)
{
    _id = json::intId(c, "id_contrato");
    _periodicidad = json::str(c, "periodicidad", u"mensual"_s);
    // A day outside 1 to 31, such as 0 or 45, is dropped and the field opens empty; saving a draft
    // then asks for a day.
    if (const auto dia = json::intId(c, "dia_corte"); dia && *dia >= 1 && *dia <= 31)
        _diaCorte = int(*dia);
    _inicio = fechaLeida(c, "fecha_inicio");
    _fin = fechaLeida(c, "fecha_fin");
    // Kept as raw JSON so that an id nobody changes goes back in the type it came in.
    if (const Json *sede = json::find(c, "id_sede"); sede && !sede->is_null())
        _sede = *sede;
    _tipoVenta = json::str(c, "tipo_venta", kContado);
    _metodoPago = json::str(c, "metodo_pago", u"Efectivo"_s);
    // Null or missing days leave the member's default text, "30".
    if (const Json *dias = json::find(c, "dias_credito"); dias && !dias->is_null())
        _diasInicial = json::text(*dias);
    _notasInicial = json::str(c, "notas");
    const Json *fe = json::find(c, "facturar_electronicamente");
    // Only an explicit false turns e-invoicing off; a missing, null or non-boolean value reads as
    // true.
    _facturar = !(fe && fe->is_boolean() && !fe->get<bool>());
}

QWidget *ContratoFormScreen::construirSecciones()
{
    auto *w = new QWidget;
    using namespace Layouting;
    Column{vigenciaYCorte(), cobroPactado(), [this] {
               AppTextField::Options notas;
               notas.hint = u"Condiciones, acuerdos con el cliente..."_s;
               notas.maxLines = 3;
               notas.text = _notasInicial;
               // Tests for cerrada and not bloqueado(), because the notes stay editable on a
               // contract that already bills.
               notas.enabled = _modo != Modo::cerrada;
               notas.onChanged = [this](const QString &) { _editor->marcarCambio(); };
               _notasCampo = new AppTextField(u"NOTAS"_s, notas);
               _notasCampo->setObjectName(u"notasContrato"_s);
               return _notasCampo;
           }()}
        .spacing(Metrics::kGapSection)
        .attachTo(w);
    return w;
}

QWidget *ContratoFormScreen::vigenciaYCorte()
{
    const bool fijo = bloqueado();
    _periodicidadCampo = new AppDropdownField(
        u"PERIODICIDAD"_s, QVariant(_periodicidad), itemsPeriodicidad(),
        [this](const QVariant &v) {
            // Member, field and the editor's change mark are updated together; cuerpo reads the
            // member, so a value set only on the field would not be saved.
            _periodicidad = v.toString();
            _periodicidadCampo->setValue(v);
            _editor->marcarCambio();
        },
        opcionesCampo(u"Selecciona..."_s, fijo, contratos::etiquetaPeriodicidad(_periodicidad)));
    _periodicidadCampo->setObjectName(u"periodicidadContrato"_s);

    // Without a day the value is an invalid QVariant, which selects nothing and leaves the hint in
    // view.
    _diaCorteCampo = new AppDropdownField(
        u"DÍA DE CORTE"_s, _diaCorte ? QVariant(*_diaCorte) : QVariant(), itemsDiaCorte(),
        [this](const QVariant &v) {
            _diaCorte = v.toInt();
            _diaCorteCampo->setValue(v);
            _editor->marcarCambio();
        },
        opcionesCampo(u"Día del mes (1-31)"_s, fijo, _diaCorte ? QString::number(*_diaCorte) : QString()));
    _diaCorteCampo->setObjectName(u"diaCorteContrato"_s);

    AppDateField::Options inicio;
    inicio.value = diaMostrado(_inicio);
    inicio.lastDate = Clock::today().addYears(kAniosHaciaAdelante);
    _inicioCampo = new AppDateField(u"FECHA DE INICIO"_s, [this](std::optional<QDate> d) {
        if (bloqueado())
            return;
        _inicio = fechaElegida(d);
        _inicioCampo->setValue(d);
        _editor->marcarCambio();
    }, inicio);
    _inicioCampo->setObjectName(u"inicioContrato"_s);
    // The qualified call picks QWidget's own setEnabled, which also disables the child widgets,
    // whatever the field class declares under that name.
    _inicioCampo->QWidget::setEnabled(!fijo);

    AppDateField::Options fin;
    fin.value = diaMostrado(_fin);
    fin.lastDate = Clock::today().addYears(kAniosHaciaAdelante);
    _finCampo = new AppDateField(u"FECHA FIN (opcional)"_s, [this](std::optional<QDate> d) {
        // Looser than the start date's guard: the end date may also change in soloVigencia. The
        // enabled state set below follows the same rule.
        if (_modo == Modo::cerrada)
            return;
        _fin = fechaElegida(d);
        _finCampo->setValue(d);
        _editor->marcarCambio();
    }, fin);
    _finCampo->setObjectName(u"finContrato"_s);
    _finCampo->QWidget::setEnabled(_modo != Modo::cerrada);

    // The site widgets get a container and layout of their own, so redibujarSede can add or remove
    // its drop-down later without rebuilding the section.
    auto *sedes = new QWidget;
    _sedeCapa = new QVBoxLayout(sedes);
    _sedeCapa->setContentsMargins(0, 0, 0, 0);
    // The drop-down follows the sites itself; sites that could not be read say so in its place.
    _sedeCapa->addWidget(new SelectorSede(_state));

    auto *w = new QWidget;
    using namespace Layouting;
    Column{titulo(u"PERIODICIDAD Y VIGENCIA"_s), _periodicidadCampo, _diaCorteCampo,
           Row{grow(_inicioCampo), grow(_finCampo)}.spacing(Metrics::kGapRow), nota(u"Fecha fin vacía = contrato indefinido"_s),
           sedes}
        .spacing(Metrics::kGapRow)
        .attachTo(w);
    // Called once _sedeCapa exists, so sites that are already loaded show at once without waiting
    // for a change signal.
    redibujarSede();
    return w;
}

// Brings the site drop-down in line with the current site state, and can run any number of times:
// it creates the field when first needed, refreshes it afterwards and removes it when the business
// is not multi-site. Removing it leaves _sede alone, so the contract's site is still sent.
void ContratoFormScreen::redibujarSede()
{
    const SedeState &s = _state.read<SedeNotifier>().state();
    if (!s.multisede) {
        if (_sedeCampo) {
            // Hiding takes effect at once while deleteLater waits for the event loop; clearing the
            // pointer lets a later run build a new field.
            _sedeCampo->hide();
            _sedeCampo->deleteLater();
            _sedeCampo = nullptr;
        }
        return;
    }
    AppDropdownItems items;
    for (const Json &sede : s.activas())
        if (const auto id = json::intId(sede, "id_sede"))
            items.append({QVariant::fromValue(*id), json::str(sede, "nombre")});
    // An id that is not an integer shows as no selection but stays in _sede, and is sent unchanged
    // until the user picks a site.
    const auto idActual = _sede.is_number_integer() ? std::optional<qint64>(_sede.get<qint64>()) : std::nullopt;
    const QVariant valor = idActual ? QVariant::fromValue(*idActual) : QVariant();
    if (_sedeCampo) {
        _sedeCampo->setItems(items);
        _sedeCampo->setValue(valor);
        return;
    }
    const QString nombre = _sede.is_null() ? QString() : s.nombreSede(_sede);
    _sedeCampo = new AppDropdownField(
        u"SEDE (informativa)"_s, valor, items,
        [this](const QVariant &v) {
            _sede = Json(v.toLongLong());
            _sedeCampo->setValue(v);
            _editor->marcarCambio();
        },
        opcionesCampo(kSinSede, bloqueado(), nombre));
    _sedeCampo->setObjectName(u"sedeContrato"_s);
    _sedeCapa->addWidget(_sedeCampo);
}

QWidget *ContratoFormScreen::cobroPactado()
{
    const bool fijo = bloqueado();
    _tipoCampo = new AppSegmented({{QVariant(kContado), kContado, {}}, {QVariant(kCredito), kCredito, {}}},
                                  QVariant(_tipoVenta), [this](const QVariant &v) {
                                      if (bloqueado())
                                          return;
                                      _tipoVenta = v.toString();
                                      _tipoCampo->setValue(v);
                                      _editor->marcarCambio();
                                      // Has to follow the assignment to _tipoVenta, which
                                      // redibujarCobro reads to choose between payment method and
                                      // credit days.
                                      redibujarCobro();
                                  });
    _tipoCampo->setObjectName(u"tipoVentaContrato"_s);
    _tipoCampo->setEnabled(!fijo);

    _metodoCampo = new AppDropdownField(
        u"MÉTODO DE PAGO"_s, QVariant(_metodoPago),
        [] {
            AppDropdownItems items;
            for (const QString &m : metodosPago())
                items.append({QVariant(m), m});
            return items;
        }(),
        [this](const QVariant &v) {
            _metodoPago = v.toString();
            _metodoCampo->setValue(v);
            _editor->marcarCambio();
        },
        opcionesCampo(u"Selecciona..."_s, fijo, _metodoPago));
    _metodoCampo->setObjectName(u"metodoPagoContrato"_s);

    AppTextField::Options dias;
    dias.hint = u"30"_s;
    dias.text = _diasInicial;
    dias.icon = regularGlyph(0xE10A);  // calendar
    dias.keyboardType = AppKeyboard::number;
    dias.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    dias.enabled = !fijo;
    dias.onChanged = [this](const QString &) { _editor->marcarCambio(); };
    _diasCampo = new AppTextField(u"DÍAS DE CRÉDITO"_s, dias);
    _diasCampo->setObjectName(u"diasCreditoContrato"_s);

    _feFila = new FilaCasilla(u"Facturar electrónicamente"_s, _facturar, [this](bool marcada) {
        if (bloqueado()) {
            // The row stays as the contract holds it.
            return;
        }
        _facturar = marcada;
        _feFila->setExplicacion(explicacionFe(marcada));
        _editor->marcarCambio();
    });
    _feFila->setObjectName(u"facturaElectronicaContrato"_s);
    _feFila->setExplicacion(explicacionFe(_facturar));
    _feFila->setEnabled(!fijo);

    auto *w = new QWidget;
    using namespace Layouting;
    Column{titulo(u"COBRO PACTADO"_s),
           nota(u"De aquí parte cada aprobación de generación; se puede sobrescribir período a período si el cliente "
                u"paga distinto ese mes."_s),
           _tipoCampo, _metodoCampo, _diasCampo, _feFila}
        .spacing(Metrics::kGapRow)
        .attachTo(w);
    // Comes last because redibujarCobro uses the method, days and e-invoicing widgets without null
    // checks.
    redibujarCobro();
    return w;
}

// Only visibility changes here. Hidden fields keep their values, so going from Contado to Crédito
// and back does not lose the chosen method or the typed days.
void ContratoFormScreen::redibujarCobro()
{
    const bool contado = _tipoVenta == kContado;
    _metodoCampo->setVisible(contado);
    _diasCampo->setVisible(!contado);
    _feFila->setVisible(_feDisponible);
}

// Does nothing without a business or when the sites are already loaded. No guard is needed after
// the await, since this method touches no member there; the screen redraws through the notifier's
// signal.
QCoro::Task<> ContratoFormScreen::cargarSedes()
{
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    auto &sedes = _state.read<SedeNotifier>();
    if (!idNegocio || sedes.state().cargado)
        co_return;
    co_await sedes.cargar(*idNegocio);
}

// Three outcomes: a failed read leaves the row hidden and the contract's choice in force; a read
// that finds e-invoicing available shows the row; one that finds it unavailable keeps the row
// hidden and makes cuerpo send false.
QCoro::Task<> ContratoFormScreen::cargarDisponibilidadFe()
{
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    if (!idNegocio)
        co_return;
    QPointer<ContratoFormScreen> self(this);
    const Resultado<ConfiguracionFe> r = co_await FacturacionElectronicaService::fetchConfig(*idNegocio);
    // The screen can be closed while the request runs, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    _feIndeterminada = !r.ok();
    _feDisponible = r.ok() && FacturacionElectronicaService::disponible(r.valor());
    redibujarCobro();
}

Json ContratoFormScreen::cuerpo() const
{
    // Notes made only of spaces become null, the same as empty ones.
    const QString notasTexto = _notasCampo->text().trimmed();
    const Json notas = notasTexto.isEmpty() ? Json() : Json(json::toStd(notasTexto));
    if (_editor->esEdicion() && _modo != Modo::completo) {
        // Both keys are present even when empty: a contract that already bills, with no end date
        // and blank notes, sends null for each.
        Json b = Json::object();
        b["fecha_fin"] = textoFecha(_fin);
        b["notas"] = notas;
        return b;
    }
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    Json b = Json::object();
    b["id_negocio"] = idNegocio ? Json(*idNegocio) : Json();
    const Json *idCliente = _editor->cliente() ? json::find(*_editor->cliente(), "id_cliente") : nullptr;
    // The body can be built before a customer is chosen, with null here; guardar is what insists
    // on one.
    b["id_cliente"] = idCliente ? *idCliente : Json();
    b["id_sede"] = _sede;
    b["periodicidad"] = json::toStd(_periodicidad);
    b["dia_corte"] = _diaCorte ? Json(*_diaCorte) : Json();
    b["fecha_inicio"] = textoFecha(_inicio);
    b["fecha_fin"] = textoFecha(_fin);
    b["tipo_venta"] = json::toStd(_tipoVenta);
    // A credit sale has no separate payment method, so "Crédito" goes in this key too. Example:
    // Crédito with "45" typed gives "Crédito" and 45 days; Contado with Transferencia gives
    // "Transferencia" and null days.
    b["metodo_pago"] = json::toStd(_tipoVenta == kContado ? _metodoPago : kCredito);
    if (_tipoVenta == kCredito) {
        bool ok = false;
        const int dias = _diasCampo->text().trimmed().toInt(&ok);
        // An empty field, or a number too large for an int, fails the conversion and falls back to
        // 30, the figure shown as the field's hint. A typed 0 converts and is sent as 0.
        b["dias_credito"] = ok ? dias : 30;
    } else {
        b["dias_credito"] = Json();
    }
    // Unknown availability keeps the contract's own choice; a business without e-invoicing
    // registers its periods without it.
    b["facturar_electronicamente"] = _feIndeterminada || _feDisponible ? _facturar : false;
    b["notas"] = notas;
    b["productos"] = carrito::lineasParaPayload(_editor->carrito());
    return b;
}

QCoro::Task<> ContratoFormScreen::guardar()
{
    QPointer<ContratoFormScreen> self(this);
    // Returns without a message: with no session or on a terminated contract there is nothing to
    // save.
    if (!_state.read<AuthNotifier>().sesion() || _modo == Modo::cerrada)
        co_return;
    // The term and cut-off of a contract that already bills are neither editable nor sent.
    const bool soloVigencia = _modo == Modo::soloVigencia;
    QString aviso;
    // Only the first unmet condition is reported. Customer and lines are checked in both editable
    // modes, start date and cut-off day only when the whole contract is sent.
    if (!_editor->cliente())
        aviso = u"Selecciona un cliente: todo contrato necesita a quién facturarle"_s;
    else if (_editor->carrito().isEmpty())
        aviso = u"Agrega al menos un producto o servicio al contrato"_s;
    else if (!soloVigencia && !_inicio)
        aviso = u"Selecciona la fecha de inicio del contrato"_s;
    else if (!soloVigencia && !_diaCorte)
        aviso = u"Selecciona el día de corte"_s;
    if (!aviso.isEmpty()) {
        OrvaneToast::warning(this, aviso);
        co_return;
    }
    // Built before the await and held in the coroutine, so edits made while the request runs do
    // not alter what is sent.
    const Json body = cuerpo();
    // Starts as a failure so that a saved contract whose id could not be read skips both requests
    // and ends in the error message, not in a false success.
    Resultado<Json> r = Resultado<Json>::fallo({}, TipoFallo::Servidor);
    if (!_editor->esEdicion()) {
        r = co_await ContratoService::registrarContrato(body);
    } else if (_id) {
        r = co_await ContratoService::actualizarContrato(*_id, body);
    }
    if (!self)
        co_return;
    // On failure the form stays open with its values, so the user can try again.
    if (!r.ok()) {
        OrvaneToast::error(this, r.mensajeO(u"No se pudo guardar el contrato"_s));
        co_return;
    }
    OrvaneToast::success(this,
                         documentoConCodigo(u"Contrato"_s, json::str(r.valor(), "codigo_comercial"), u"guardado"_s));
    // Kept as the last step because the callback's owner may discard this screen; nothing after it
    // touches a member.
    if (_alCerrar)
        _alCerrar(true);
}
