/*
 * Runs the dialog that moves a product's stock from one site to another. show builds the body,
 * gives its two buttons to AppModal as actions and awaits the value the dialog closes with. The
 * dropdown callbacks copy each choice into _origen, _destino and _tipoStock, while quantity and
 * reason are read from their fields only when trasladar runs. trasladar checks the input, sends it
 * through InventarioService and leaves the busy state and the messages to solicitud::enviar.
 */
#include "traslado_modal.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/metrics.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Layouting;


namespace {

AppDropdownItems opcionesSedes(const QList<Json> &sedes, std::optional<qint64> sin = std::nullopt)
{
    AppDropdownItems items;
    for (const Json &s : sedes) {
        const auto id = json::intId(s, "id_sede");
        // A site without an id is left out, as the id is the option's value. With sin empty, a
        // present id always differs from it, so no site is excluded.
        if (id && id != sin)
            items.append({QVariant(*id), json::str(s, "nombre")});
    }
    return items;
}

// An empty QVariant, which stands for no choice in these dropdowns, gives no id, and so does a
// value that does not convert to a number.
std::optional<qint64> idDe(const QVariant &v)
{
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return ok && v.isValid() ? std::optional<qint64>(id) : std::nullopt;
}

// A refused transfer tells the body's "error" first, where the service's own reading puts its
// "message" first.
QCoro::Task<Resultado<Json>> trasladoConSuError(QCoro::Task<Resultado<Json>> envio)
{
    // The task was passed by value and is moved into the await, so this coroutine owns it until
    // the answer comes.
    Resultado<Json> r = co_await std::move(envio);
    // Only the wording changes: kind of failure, status and body are carried over. Without an
    // "error" text the service's own result is returned as it came.
    if (!r) {
        const QString error = json::str(r.cuerpo(), "error");
        if (!error.isEmpty())
            co_return Resultado<Json>::fallo(error, r.tipoFallo(), r.status(), r.cuerpo());
    }
    co_return r;
}

} // namespace

// Both decimal signs are accepted: "2,5" and "2.5" give 2.5. Thousands separators are not, so
// "1.234,5" turns into "1.234.5", fails to parse and gives 0, the value trasladar refuses.
double TrasladoModal::leerCantidad(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

TrasladoModal::TrasladoModal(qint64 idNegocio, ProductoInventario producto, QList<Json> sedesActivas,
                             std::optional<qint64> origen)
    : _idNegocio(idNegocio)
    , _producto(std::move(producto))
    , _sedes(std::move(sedesActivas))
{
    setObjectName(u"traslado"_s);
    _origen = origen;
    // Without a given origin the first site is preselected. The origin can still be empty, when
    // there are no sites or the first has no id, and trasladar checks for that.
    if (!_origen && !_sedes.isEmpty())
        _origen = json::intId(_sedes.first(), "id_sede");
    const QPointer<TrasladoModal> self(this);
    _campoOrigen = new AppDropdownField(u"SEDE ORIGEN"_s, _origen ? QVariant(*_origen) : QVariant(),
                                        opcionesSedes(_sedes), [self](const QVariant &v) {
                                            if (!self)
                                                return;
                                            // The destination stays as it was, even when it is now
                                            // the origin: the check tells.
                                            self->_origen = idDe(v);
                                            self->_campoOrigen->setValue(v);
                                            // The options depend on the origin, so they are
                                            // rebuilt to leave out the site just chosen.
                                            self->actualizarDestinos();
                                        });
    _campoOrigen->setObjectName(u"sedeOrigen"_s);
    _campoDestino = new AppDropdownField(u"SEDE DESTINO"_s, QVariant(), {}, [self](const QVariant &v) {
        if (!self)
            return;
        self->_destino = idDe(v);
        self->_campoDestino->setValue(v);
    });
    _campoDestino->setObjectName(u"sedeDestino"_s);
    // The first text of each pair is the value kept in _tipoStock and sent with the transfer; the
    // second is what the user reads.
    _campoTipo = new AppDropdownField(u"TIPO DE STOCK"_s, _tipoStock,
                                      {{u"empaquetado"_s, u"Empaquetado"_s}, {u"menudeo"_s, u"Menudeo"_s}},
                                      [self](const QVariant &v) {
                                          if (!self)
                                              return;
                                          self->_tipoStock = v.toString();
                                          self->_campoTipo->setValue(v);
                                      });
    _campoTipo->setObjectName(u"tipoStock"_s);
    _cantidad = new AppTextField(u"CANTIDAD *"_s, {.hint = u"0"_s, .keyboardType = AppKeyboard::decimal});
    _cantidad->setObjectName(u"cantidadTraslado"_s);
    _motivo = new AppTextField(u"MOTIVO"_s, {.hint = u"Motivo del movimiento"_s});
    _motivo->setObjectName(u"motivoTraslado"_s);
    // Fills the destination options for the first time, so it has to follow both the choice of
    // _origen and the creation of the field.
    actualizarDestinos();

    _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [self] {
                                                     if (self)
                                                         if (AppModal *m = AppModal::of(self))
                                                             m->close(false);
                                                 }});
    _cancelar->setObjectName(u"cancelarTraslado"_s);
    _trasladar = AppButton::primary(u"Trasladar"_s, {.icon = regularGlyph(0xE0A0),  // arrows left-right
                                                     .onPressedAsync = [this] { return trasladar(); }});
    _trasladar->setObjectName(u"confirmarTraslado"_s);

    // The two buttons are left out of the column because show places them among the dialog's
    // actions.
    Column{_campoOrigen, _campoDestino, _campoTipo, _cantidad, _motivo}.spacing(Metrics::kGapRowLoose).attachTo(this);
}

void TrasladoModal::actualizarDestinos()
{
    _campoDestino->setItems(opcionesSedes(_sedes, _origen));
    // Put back after the options change, and it may be a site they no longer offer.
    _campoDestino->setValue(_destino ? QVariant(*_destino) : QVariant());
}

QCoro::Task<bool> TrasladoModal::show(QWidget *contexto, qint64 idNegocio, ProductoInventario producto,
                                      QList<Json> sedesActivas, std::optional<qint64> origen)
{
    // Taken before producto is moved into the body, which would leave the name empty here.
    const QString nombre = producto.nombre.value_or(QString());
    auto *cuerpo = new TrasladoModal(idNegocio, std::move(producto), std::move(sedesActivas), origen);
    AppModalOptions o;
    o.subtitle = nombre;
    o.width = 440;
    o.actions = {cuerpo->_cancelar, cuerpo->_trasladar};
    const QVariant r = co_await AppModal::show(cuerpo, contexto, u"Trasladar stock"_s, std::move(o));
    // An empty QVariant converts to false, so a dialog closed without a value counts as no
    // transfer.
    co_return r.toBool();
}

QCoro::Task<> TrasladoModal::trasladar()
{
    if (!_destino) {
        OrvaneToast::warning(this, u"Elige la sede de destino."_s);
        co_return;
    }
    // Possible although the options leave out the origin: choose origin 1 and destination 2, then
    // change the origin to 2, and both are 2.
    if (_destino == _origen) {
        OrvaneToast::warning(this, u"El origen y el destino deben ser sedes distintas."_s);
        co_return;
    }
    const double cantidad = leerCantidad(_cantidad->text());
    // Stops negative amounts as well as the 0 that leerCantidad gives for text it cannot read.
    if (!(cantidad > 0)) {
        OrvaneToast::warning(this, u"Escribe una cantidad mayor que cero."_s);
        co_return;
    }
    // Both optionals are dereferenced in the call below, so neither may be empty past this point.
    if (!_origen || !_producto.id)
        co_return;
    // After a refusal the dialog keeps every value for another attempt. Built before the
    // co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(this, solicitud::Cierre::AlAcertar, true)
        .conOcupado(
            [this](bool ocupado) {
                // Cancel is disabled while the request runs, so that button cannot close the
                // dialog before the answer is known.
                _trasladar->setLabel(ocupado ? u"Trasladando..."_s : u"Trasladar"_s);
                _cancelar->setEnabled(!ocupado);
            },
            true)
        .conTextoExito(u"Traslado registrado"_s)
        .conTextoFallo(u"No se pudo trasladar"_s);
    // A QCoro task starts when it is created, so the request is already under way when enviar
    // receives it. Any check that must be able to stop a transfer belongs above this call.
    co_await solicitud::enviar(this,
                               trasladoConSuError(InventarioService::trasladar(_idNegocio, *_producto.id, *_origen,
                                                                                *_destino, cantidad, _tipoStock,
                                                                                _motivo->text().trimmed())),
                               std::move(opciones));
}
