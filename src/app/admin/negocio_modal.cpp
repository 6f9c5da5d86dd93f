/*
 * Builds the identity form from a business record, holds the edits while the dialog is open and
 * sends them in one write. Free text stays in its fields until saving, while the person type,
 * sector and location are copied into members by their controls' callbacks. The entry point
 * creates the body, hands its buttons to the modal and does not wait for the dialog to end. A
 * successful save passes the server's record to the caller's callback and then closes the modal; a
 * failed one leaves the form open with its edits.
 */
#include "admin/negocio_modal.h"

#include "commerce/negocio_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "kit/ubicacion_fields.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// The first text of each pair is the value kept and sent, the second is the label on screen, so
// "tecnología" travels in lower case with its accent. The list is built once and handed out by
// reference.
const AppDropdownItems &sectores()
{
    static const AppDropdownItems items{{u"comercio"_s, u"Comercio"_s},       {u"servicios"_s, u"Servicios"_s},
                                        {u"tecnología"_s, u"Tecnología"_s},   {u"salud"_s, u"Salud"_s},
                                        {u"restaurante"_s, u"Restaurante"_s}, {u"otro"_s, u"Otro"_s}};
    return items;
}

// Keeps "no value" apart from text: a missing key or a null gives nullopt, and anything else, an
// empty string included, comes back as a value.
std::optional<QString> textoOpcional(const Json &registro, const char *clave)
{
    const Json *v = json::find(registro, clave);
    if (!v || v->is_null())
        return std::nullopt;
    return json::text(*v);
}

// The modal's body and the holder of the edited state. Its two buttons are created here but shown
// by the modal, so they are held through QPointer and may be gone before this widget is.
class CuerpoIdentidad : public QWidget {
public:
    CuerpoIdentidad(const Json &negocio, std::function<void(Json)> alGuardar)
        : _idNegocio(json::integer(negocio, "id_negocio"))
        , _alGuardar(std::move(alGuardar))
    {
        setObjectName(u"informacionNegocio"_s);
        _tipoPersona = json::str(negocio, "tipo_persona", u"juridica"_s);
        // An empty type counts as missing: a record with "" starts on Jurídica, with the name
        // labelled RAZÓN SOCIAL.
        if (_tipoPersona.isEmpty())
            _tipoPersona = u"juridica"_s;
        _sector = json::str(negocio, "sector");
        // The fallback is also what a save sends when the user never touches the sector.
        if (_sector.isEmpty())
            _sector = u"comercio"_s;
        _departamento = textoOpcional(negocio, "departamento");
        _ciudad = textoOpcional(negocio, "ciudad");

        // The callback uses _nombre, which is created just below, so it must not run before the
        // constructor gets there.
        _persona = new AppSegmented({{u"juridica"_s, u"Jurídica"_s, {}}, {u"natural"_s, u"Natural"_s, {}}}, _tipoPersona,
                                    [this](const QVariant &v) {
                                        // Set before the label changes, because etiquetaNombre()
                                        // reads it.
                                        _tipoPersona = v.toString();
                                        _persona->setValue(v);
                                        _nombre->labelWidget()->setText(etiquetaNombre());
                                    });
        _persona->setObjectName(u"tipoPersona"_s);
        _nombre = new AppTextField(etiquetaNombre(),
                                   {.hint = u"Nombre comercial"_s, .text = json::str(negocio, "nombre_negocio")});
        _nombre->setObjectName(u"nombreNegocio"_s);
        // A local variable is enough, since guardar() never reads this field back.
        auto *nit = new AppTextField(u"NIT"_s, {.enabled = false, .text = json::str(negocio, "nit")});
        nit->setObjectName(u"nitNegocio"_s);
        _sectorCampo = new AppDropdownField(u"SECTOR"_s, _sector, sectores(), [this](const QVariant &v) {
            _sector = v.toString();
            _sectorCampo->setValue(v);
        });
        _sectorCampo->setObjectName(u"sectorNegocio"_s);
        _email = new AppTextField(u"CORREO DE FACTURACIÓN"_s,
                                  {.keyboardType = AppKeyboard::email, .text = json::str(negocio, "email_negocio")});
        _email->setObjectName(u"emailNegocio"_s);
        // A long address reads from its start.
        _email->lineEdit()->setCursorPosition(0);
        _telefono = new AppTextField(u"TELÉFONO PBX"_s,
                                     {.keyboardType = AppKeyboard::phone, .text = json::str(negocio, "telefono_negocio")});
        _telefono->setObjectName(u"telefonoNegocio"_s);
        QWidget *lugar = filaUbicacion(_departamento, _ciudad,
                                       [this](const std::optional<QString> &d, const std::optional<QString> &m) {
                                           // Both values are replaced together, nullopt included,
                                           // so a save sends the pair the fields last reported.
                                           _departamento = d;
                                           _ciudad = m;
                                       },
                                       u"departamentoNegocio"_s, u"ciudadNegocio"_s);
        _direccion = new AppTextField(u"DIRECCIÓN"_s, {.text = json::str(negocio, "direccion")});
        _direccion->setObjectName(u"direccionNegocio"_s);

        _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                        if (AppModal *m = AppModal::of(this))
                                                            m->close();
                                                    }});
        _guardar = AppButton::primary(u"Guardar cambios"_s, {.onPressedAsync = [this] { return guardar(); }});
        _guardar->setObjectName(u"guardarNegocio"_s);

        Column{_persona,
               _nombre,
               nit,
               _sectorCampo,
               Row{grow(_email), grow(_telefono)},
               new Divider,
               lugar,
               _direccion}
            .spacing(Metrics::kGapRowLoose)
            .attachTo(this);
    }
    // The buttons are not in the column layout, so they need their own cleanup; a button already
    // destroyed reads as null here.
    ~CuerpoIdentidad() override { deleteUnclaimedActions(_cancelar, _guardar); }

    QList<QWidget *> acciones() const { return {_cancelar.data(), _guardar.data()}; }

private:
    // Any type other than "juridica" gets the establishment label.
    QString etiquetaNombre() const
    {
        return _tipoPersona == u"juridica"_s ? u"RAZÓN SOCIAL"_s : u"NOMBRE DEL ESTABLECIMIENTO"_s;
    }

    // Runs in the order check, write, report, close. The form is read before the wait, so edits
    // made during the request are not part of it.
    QCoro::Task<> guardar()
    {
        // Spaces alone count as empty, but the name is passed on as typed, not trimmed.
        if (_nombre->text().trimmed().isEmpty()) {
            OrvaneToast::warning(this, u"La razón social / nombre comercial es obligatorio"_s);
            co_return;
        }
        const Json cuerpo = NegocioService::cuerpoIdentidad({.nombre = _nombre->text(),
                                                             .tipoPersona = _tipoPersona,
                                                             .sector = _sector,
                                                             .email = _email->text(),
                                                             .telefono = _telefono->text(),
                                                             .departamento = _departamento,
                                                             .ciudad = _ciudad,
                                                             .direccion = _direccion->text()});
        // The dialog can be destroyed while the request is under way, so the guard is taken before
        // the wait and tested before any member is used again.
        QPointer<CuerpoIdentidad> self(this);
        const Resultado<Json> r = co_await NegocioService::actualizarNegocio(_idNegocio, cuerpo);
        if (!self)
            co_return;
        if (!r) {
            OrvaneToast::error(this, r.mensaje());
            co_return;
        }
        // The callback gets its own copy of the record, and only when the answer holds "negocio"
        // as an object. Without it the dialog still closes as saved, but the caller is told
        // nothing.
        const Json *guardado = json::find(r.valor(), "negocio");
        if (guardado && guardado->is_object() && _alGuardar)
            _alGuardar(*guardado);
        // The true result marks a save; Cancelar closes without one.
        if (AppModal *m = AppModal::of(this))
            m->close(true);
    }

    qint64 _idNegocio;
    std::function<void(Json)> _alGuardar;
    QString _tipoPersona;
    QString _sector;
    std::optional<QString> _departamento;
    std::optional<QString> _ciudad;
    AppSegmented *_persona;
    AppTextField *_nombre;
    AppDropdownField *_sectorCampo;
    AppTextField *_email;
    AppTextField *_telefono;
    AppTextField *_direccion;
    QPointer<AppButton> _cancelar, _guardar;
};

} // namespace

void NegocioModal::show(QWidget *context, const Json &negocio, std::function<void(Json)> alGuardar)
{
    auto *cuerpo = new CuerpoIdentidad(negocio, std::move(alGuardar));
    AppModalOptions o;
    o.subtitle = json::str(negocio, "nombre_negocio");
    o.width = 560;
    o.actions = cuerpo->acciones();
    // The dialog's result is ignored, because saved data reaches the caller through alGuardar.
    QCoro::connect(AppModal::show(cuerpo, context, u"Información del negocio"_s, std::move(o)), context,
                   [](const QVariant &) {});
}
