/*
 * Builds the order form on top of the document editor, which holds the customer, the lines and the
 * withholding concept, while this screen holds the schedule, the technician and the free texts.
 * The constructor creates the editor, then the form's own fields, then fills them from an existing
 * order, and only after that wires saving and starts loading. Changes to the lines or the address
 * come back through refrescarProgramacion, which adjusts what is mandatory and visible. A save
 * runs its checks first, gathers both halves into one body in cuerpo, and sends it as a new order
 * or as an update depending on _id.
 */
#include "orden_servicio_form_screen.h"

#include "commerce/carrito.h"
#include "commerce/documento_comercial.h"
#include "commerce/editor_documento.h"
#include "commerce/fuente_catalogo.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/iso8601.h"
#include "core/sesion.h"
#include "core/tareas.h"
#include "kit/app_date_field.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "orders/orden_servicio_service.h"
#include "orders/ordenes_servicio_estados.h"
#include "commerce/selector_empleados.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using app_date_field::AppDateField;

namespace {

const Glyph kIconoReloj = regularGlyph(0xE19A);  // clock

// The hour field takes digits and ":" only, at most five characters.
class HoraInputFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        // The text is rebuilt from the accepted characters, and the cursor advances once for each
        // accepted character that stood before it. Typing "1a4:30" with the cursor at 3 gives
        // "14:30" with the cursor at 2. The loop ends at the fifth accepted character, so "12:345"
        // becomes "12:34".
        TextEditValue v;
        for (int i = 0; i < nuevo.text.size() && v.text.size() < 5; ++i) {
            const QChar c = nuevo.text[i];
            // QChar::isDigit also accepts digits of other scripts, which the hour pattern would
            // not match; the limit of 128 keeps only 0 to 9.
            if ((c.isDigit() && c.unicode() < 128) || c == u':') {
                v.text += c;
                if (i < nuevo.cursor)
                    ++v.cursor;
            }
        }
        return v;
    }
};

} // namespace

OpcionesEditorDocumento opcionesEditorOrden(bool edicion)
{
    OpcionesEditorDocumento o;
    o.titulo = edicion ? u"Editar orden de servicio"_s : u"Nueva orden de servicio"_s;
    o.subtitulo = edicion ? u"Ajusta el cliente, la programación o el detalle"_s
                          : u"Arma la orden: cliente, técnico, programación y líneas"_s;
    o.encabezado = u"ORDEN DE SERVICIO"_s;
    o.anchoPanel = 440;
    o.etiquetaCliente = u"CLIENTE (obligatorio)"_s;
    o.carritoVacio = u"Agrega productos o servicios del catálogo para armar la orden."_s;
    o.etiquetaTotal = u"Total"_s;
    o.tituloAgregar = u"Agregar a la orden"_s;
    o.etiquetaTotalLinea = u"TOTAL DE LA ORDEN"_s;
    o.subtituloDescartar = u"Esta orden tiene cambios sin guardar"_s;
    o.cuerpoDescartar = u"Si sales ahora, se pierde lo que modificaste desde que abriste esta orden."_s;
    o.datosDeServicioEnLineas = true;
    o.cerradaBloqueaContenido = true;
    return o;
}

namespace {

QString nombreEmpleado(const Json &e)
{
    const QString completo = json::str(e, "nombre_completo");
    if (!completo.isEmpty())
        return completo;
    return json::str(e, "nombres") + u' ' + json::str(e, "apellidos");
}

Json textoONulo(const QString &texto)
{
    // A field left blank or holding only spaces travels as null, not as an empty string; other
    // text is sent without its outer spaces.
    const QString t = texto.trimmed();
    return t.isEmpty() ? Json() : Json(json::toStd(t));
}

const QRegularExpression &patronHora()
{
    // Checks the shape only: "8:05" matches and "8:5" does not, but "29:75" matches too. Callers
    // must test the ranges of the hour and the minute themselves.
    static const QRegularExpression p(u"^(\\d{1,2}):(\\d{2})$"_s);
    return p;
}

} // namespace

OrdenServicioFormScreen::OrdenServicioFormScreen(AppState &state, std::optional<Json> orden,
                                                 std::function<void(bool)> onCerrar, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _onCerrar(std::move(onCerrar))
{
    setObjectName(u"ordenServicioForm"_s);
    const bool edicion = orden.has_value();
    _editor = new EditorDocumento(state, new CatalogoPaginadoCliente(state), opcionesEditorOrden(edicion), orden, this);
    auto *capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(_editor);

    // The order of these steps matters: programacionYTextos creates the fields that
    // precargarCabecera writes to, and both need _editor to exist already.
    _editor->setSeccionesPropias(programacionYTextos());
    if (orden)
        precargarCabecera(*orden);
    // The callbacks handed to the editor hold a guarded pointer, so one that runs after the form
    // has been destroyed does nothing instead of touching freed memory.
    QPointer<OrdenServicioFormScreen> self(this);
    _editor->setAccionesGuardar({AccionGuardar{edicion ? u"Guardar cambios"_s : u"Guardar orden"_s, true,
                                               [self]() -> QCoro::Task<> {
                                                   return self ? self->guardar() : tareaTerminada();
                                               }}});
    _editor->setCargaPropia([self]() -> QCoro::Task<> { return self ? self->cargarEmpleados() : tareaTerminada(); });
    _editor->setOnSalir([self] {
        if (self && self->_onCerrar)
            self->_onCerrar(false);
    });
    // Must come after the preload, which is what sets _estado; before it the state would still be
    // the default draft.
    if (edicion && !ordenes_estados::puedeEditarContenido(_estado)) {
        _editor->setAvisoCerrada(_estado == u"facturada"_s ? u"Esta orden ya se facturó: quedó de solo lectura."_s
                                                          : u"Esta orden está anulada: quedó de solo lectura."_s);
        _editor->setGuardable(false);
        for (AppTextField *t : {_direccion, _diagnostico, _notas, _observaciones})
            t->setEnabled(false);
    }
    // The lines live in the editor, yet they decide whether a date is mandatory and whether the
    // address shows, so each document change recomputes both.
    connect(_editor, &EditorDocumento::documentoCambiado, this, [this] { refrescarProgramacion(); });
    // Sets the starting visibility directly, since a new order has had no change yet to trigger
    // it.
    refrescarProgramacion();
    // Loading starts last, once the editor has its sections, the staff loader and the save action.
    QCoro::connect(_editor->cargarDatos(), this, [] {});
}

AppTextField *OrdenServicioFormScreen::campoTexto(const QString &etiqueta, const QString &hint, const QString &nombre,
                                                  int maxLineas)
{
    AppTextField::Options o;
    o.hint = hint;
    o.maxLines = std::max(maxLineas, 1);
    // The flag keeps texts written by the preload from counting as the user's edits. The refresh
    // runs in both cases, because the address text itself decides whether its field stays visible.
    o.onChanged = [this](const QString &) {
        if (!_precargando)
            _editor->marcarCambio();
        refrescarProgramacion();
    };
    auto *campo = new AppTextField(etiqueta, o);
    campo->setObjectName(nombre);
    return campo;
}

QWidget *OrdenServicioFormScreen::programacionYTextos()
{
    AppDateField::Options fecha;
    // An order is scheduled ahead: the calendar reaches five years past today.
    fecha.lastDate = Clock::today().addYears(5);
    _fecha = new AppDateField(u"FECHA"_s, [this](std::optional<QDate> d) { onFechaCambiada(d); }, fecha);
    _fecha->setObjectName(u"fechaProgramada"_s);

    AppTextField::Options hora;
    hora.hint = u"HH:mm"_s;
    hora.icon = kIconoReloj;
    hora.keyboardType = AppKeyboard::datetime;
    hora.inputFormatters = {std::make_shared<HoraInputFormatter>()};
    hora.onChanged = [this](const QString &) { _editor->marcarCambio(); };
    _hora = new AppTextField(u"HORA (24 H)"_s, hora);
    _hora->setObjectName(u"horaProgramada"_s);

    _notaAgenda = new OrvaneLabel(u"Uno de los servicios de esta orden requiere agenda: la fecha programada es obligatoria."_s,
                                  AppType::caption().withRole(&OrvaneColors::warning));
    _notaAgenda->setObjectName(u"notaAgenda"_s);
    _notaAgenda->setWordWrap(true);

    AppDropdownField::Options tecnico;
    tecnico.hint = u"Sin asignar"_s;
    tecnico.disabledHint = u"Sin asignar"_s;
    // _idTecnico is the value that cuerpo sends; the drop-down only displays it, so both are
    // updated together on each choice.
    _tecnico = new AppDropdownField(u"TÉCNICO RESPONSABLE"_s, QVariant(), {}, [this](const QVariant &v) {
        _idTecnico = v.toLongLong();
        _tecnico->setValue(v);
        _editor->marcarCambio();
    }, tecnico);
    _tecnico->setObjectName(u"tecnicoResponsable"_s);
    // Staff that could not be read is said in the picker's place, never as no one to assign.
    _lugarTecnico = new SelectorEmpleados(_state.read<AuthNotifier>().idNegocio().value_or(0), u"NOMBRE"_s,
                                          [this](const Json &empleados) { return tecnicosLeidos(empleados); });
    _lugarTecnico->mostrar(_tecnico);

    _direccion = campoTexto(u"DIRECCIÓN DEL SERVICIO"_s, u"Dónde se ejecuta el servicio"_s, u"direccionServicio"_s, 1);
    _diagnostico = campoTexto(u"DIAGNÓSTICO"_s, u"Qué encontró el técnico, qué se va a hacer..."_s, u"diagnostico"_s);
    _notas = campoTexto(u"NOTAS"_s, u"Condiciones, acuerdos con el cliente..."_s, u"notasOrden"_s);
    _observaciones = campoTexto(u"OBSERVACIONES DE CIERRE"_s, u"Qué quedó al terminar el servicio..."_s,
                                u"observacionesCierre"_s);

    using namespace Layouting;
    auto *w = new QWidget;
    Column{new OrvaneLabel(u"PROGRAMACIÓN"_s, AppType::labelMuted()),
           Row{grow(_fecha, 3), grow(_hora, 2)}.spacing(Metrics::kGapRow),
           _notaAgenda,
           _lugarTecnico,
           _direccion,
           _diagnostico,
           _notas,
           _observaciones}
        .spacing(Metrics::kGapInline)
        .attachTo(w);
    return w;
}

void OrdenServicioFormScreen::precargarCabecera(const Json &c)
{
    // Raised for the whole preload and lowered at its end, so the text fields can tell stored
    // values from typed ones.
    _precargando = true;
    // Having an id is what makes guardar update this order instead of registering another one.
    _id = json::intId(c, "id_orden");
    _estado = json::str(c, "estado", u"borrador"_s);
    // The customer is rebuilt under the keys used here for the editor, from columns that carry
    // other names in the order. With a missing or null id no customer is set, and guardar asks for
    // one before it sends anything.
    if (const Json *id = json::find(c, "id_cliente"); id && !id->is_null())
        _editor->setCliente(Json{{"id_cliente", *id},
                                 {"nombre", json::toStd(json::str(c, "nombre_cliente"))},
                                 {"identificacion", json::toStd(json::str(c, "identificacion_cliente"))}});
    _idTecnico = json::intId(c, "id_empleado_responsable");
    _direccion->setText(json::str(c, "direccion_servicio"));
    _diagnostico->setText(json::str(c, "diagnostico"));
    _notas->setText(json::str(c, "notas"));
    _observaciones->setText(json::str(c, "observaciones_cierre"));
    // A missing key and a null one both mean no concept.
    const Json *concepto = json::find(c, "concepto_retencion");
    _editor->setConcepto(concepto && !concepto->is_null() ? std::optional<QString>(json::text(*concepto)) : std::nullopt,
                         true);
    // Edited on the local clock: a moment with a zone is told in local time, and sent back as such.
    if (const auto programada = iso8601::parse(json::str(c, "fecha_programada"))) {
        _fechaProgramada = programada->date();
        _fecha->setValue(_fechaProgramada);
        _hora->setText(programada->toString(u"HH:mm"_s));
    }
    _precargando = false;
}

QCoro::Task<> OrdenServicioFormScreen::cargarEmpleados()
{
    // The selector was created with 0 in place of a missing business id, and this return keeps
    // that 0 from being used for a read.
    if (!_state.read<AuthNotifier>().idNegocio())
        co_return;
    co_await _lugarTecnico->leer();
}

QWidget *OrdenServicioFormScreen::tecnicosLeidos(const Json &empleados)
{
    // Runs when the selector has read the staff, and returns the widget to show in its place.
    // Entries without an id are left out, as they could not be assigned.
    _empleados = empleados;
    AppDropdownItems items;
    for (const Json &e : _empleados)
        if (const auto id = json::intId(e, "id_empleado"))
            items.append({QVariant(*id), nombreEmpleado(e)});
    // The items go in first and the value is applied again afterwards, because the preload sets
    // _idTecnico before there is a list to choose from.
    _tecnico->setItems(items);
    // A technician who is not among the active employees shows as unassigned and stays assigned.
    _tecnico->setValue(_idTecnico ? QVariant(*_idTecnico) : QVariant());
    return _tecnico;
}

void OrdenServicioFormScreen::onFechaCambiada(std::optional<QDate> fecha)
{
    _fechaProgramada = fecha;
    // Without this default a date chosen with no hour would be saved as midnight. An hour already
    // typed is kept: picking a new day with "14:30" in the field leaves "14:30".
    if (fecha && _hora->text().trimmed().isEmpty())
        _hora->setText(u"08:00"_s);
    _editor->marcarCambio();
    refrescarProgramacion();
}

bool OrdenServicioFormScreen::requiereAgenda() const
{
    // A single line that needs scheduling is enough to make the date mandatory for the whole
    // order.
    for (const Json &l : _editor->carrito())
        if (json::isTrue(l, "requiere_agenda"))
            return true;
    return false;
}

bool OrdenServicioFormScreen::mostrarDireccion() const
{
    // An address already written stays in view.
    if (_direccion && !_direccion->text().trimmed().isEmpty())
        return true;
    for (const Json &l : _editor->carrito())
        if (json::isTrue(l, "ejecutable_en_sitio"))
            return true;
    return false;
}

void OrdenServicioFormScreen::refrescarProgramacion()
{
    // Does nothing until the date field exists, because the fields below are created after it by
    // the same method.
    if (!_fecha)
        return;
    const bool obligatoria = requiereAgenda();
    if (OrvaneLabel *etiqueta = _fecha->labelWidget())
        etiqueta->setText(obligatoria ? u"FECHA *"_s : u"FECHA"_s);
    // The warning goes away once a date is chosen, while the asterisk on the label stays for as
    // long as a line requires scheduling.
    _notaAgenda->setVisible(obligatoria && !_fechaProgramada);
    // The field is hidden only while its text is blank, so a hidden address goes out as null and
    // never as text the user cannot see.
    _direccion->setVisible(mostrarDireccion());
}

bool OrdenServicioFormScreen::horaValida(const QString &hora)
{
    // The text is not trimmed here, so callers pass it trimmed. "7:05" and "23:59" are valid;
    // "24:00" and "12:60" have the right shape but fail the ranges.
    const auto m = patronHora().match(hora);
    return m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59;
}

std::optional<QDateTime> OrdenServicioFormScreen::momentoProgramado(std::optional<QDate> fecha, const QString &hora)
{
    if (!fecha)
        return std::nullopt;
    // A blank hour is a valid choice and means midnight, whereas an unreadable one gives nothing
    // at all. 5 May 2025 with "9:05" gives 09:05 of that day; with "25:00" the date is lost as
    // well. That is why guardar rejects a bad hour before cuerpo calls this.
    const QString h = hora.trimmed();
    if (h.isEmpty())
        return QDateTime(*fecha, QTime(0, 0));
    const auto m = patronHora().match(h);
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59)
        return std::nullopt;
    return QDateTime(*fecha, QTime(m.captured(1).toInt(), m.captured(2).toInt()));
}

Json OrdenServicioFormScreen::cuerpo() const
{
    const std::optional<qint64> idNegocio = _state.read<AuthNotifier>().idNegocio();
    // Each key is written even when it has no value, in which case it carries null, so an update
    // can also clear what the order had.
    Json b = Json::object();
    b["id_negocio"] = idNegocio ? Json(*idNegocio) : Json();
    const Json *idCliente = _editor->cliente() ? json::find(*_editor->cliente(), "id_cliente") : nullptr;
    b["id_cliente"] = idCliente ? *idCliente : Json();
    b["id_empleado_responsable"] = _idTecnico ? Json(*_idTecnico) : Json();
    const auto momento = momentoProgramado(_fechaProgramada, _hora->text());
    // Written without a zone, as local time: 5 May 2025 at 14:30 becomes
    // "2025-05-05T14:30:00.000".
    b["fecha_programada"] = momento ? Json(json::toStd(momento->toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s))) : Json();
    b["direccion_servicio"] = textoONulo(_direccion->text());
    b["diagnostico"] = textoONulo(_diagnostico->text());
    b["notas"] = textoONulo(_notas->text());
    b["observaciones_cierre"] = textoONulo(_observaciones->text());
    b["concepto_retencion"] = _editor->concepto() ? Json(json::toStd(*_editor->concepto())) : Json();
    b["productos"] = carrito::lineasParaPayload(_editor->carrito());
    return b;
}

QCoro::Task<> OrdenServicioFormScreen::guardar()
{
    // Each check ends the save before anything is sent, and the first one that fails is the only
    // one reported. Without a session it ends with no message.
    if (!_state.read<AuthNotifier>().sesion())
        co_return;
    if (!_editor->cliente()) {
        OrvaneToast::warning(this, u"Selecciona un cliente: una orden de servicio siempre necesita a quién llamar o visitar"_s);
        co_return;
    }
    if (_editor->carrito().isEmpty()) {
        OrvaneToast::warning(this, u"Agrega al menos un producto o servicio a la orden"_s);
        co_return;
    }
    const QString hora = _hora->text().trimmed();
    // The hour matters only together with a date, since without one cuerpo sends a null moment
    // whatever the hour says.
    if (_fechaProgramada && !hora.isEmpty() && !horaValida(hora)) {
        OrvaneToast::warning(this, u"Escribe la hora como HH:mm, en formato de 24 horas (por ejemplo 14:30)."_s);
        co_return;
    }
    if (requiereAgenda() && !_fechaProgramada) {
        OrvaneToast::warning(this, u"Uno de los servicios de esta orden requiere agenda: selecciona la fecha programada"_s);
        co_return;
    }
    // The form can be destroyed while the request is under way, so after each wait this pointer is
    // tested before any member is used.
    QPointer<OrdenServicioFormScreen> self(this);
    // The body is complete before the wait, so edits made while the request is running are not
    // part of this save.
    Json body = cuerpo();
    QString codigo;
    QString fallo;
    bool exito = false;
    // The two calls answer with different types: an update returns the order itself and a
    // registration a small record with an optional code. Both branches reduce their answer to the
    // same three variables, and the value is read only on success.
    if (_id) {
        const Resultado<Json> r = co_await OrdenServicioService::actualizarOrden(*_id, std::move(body));
        if (!self)
            co_return;
        exito = r.ok();
        codigo = exito ? json::str(r.valor(), "codigo_comercial") : QString();
        fallo = r.mensaje();
    } else {
        const Resultado<DocumentoRegistrado> r = co_await OrdenServicioService::registrarOrden(std::move(body));
        if (!self)
            co_return;
        exito = r.ok();
        codigo = exito ? r.valor().codigoComercial.value_or(QString()) : QString();
        fallo = r.mensaje();
    }
    // On failure the form stays open with its contents, so the user can try again. A generic text
    // covers an error that brings no message.
    if (!exito) {
        OrvaneToast::error(this, fallo.isEmpty() ? u"No se pudo guardar la orden"_s : fallo);
        co_return;
    }
    OrvaneToast::success(this, documentoConCodigo(u"Orden"_s, codigo, u"guardada"_s));
    // Kept as the last step because the owner may remove the form in response; no member is used
    // after it.
    if (_onCerrar)
        _onCerrar(true);
}
