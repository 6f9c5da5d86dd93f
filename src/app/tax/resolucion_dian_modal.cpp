/*
 * Shows the dialog that registers a DIAN numbering for one business. A fixed table says, for each
 * document type, whether it needs a resolution number and which prefix to suggest; the form, the
 * prefix replacement and the validation all read it. A press validates the typed texts, sends them
 * through FacturacionElectronicaService and either closes the modal with true or shows what
 * failed. The form keeps its state in the chosen key, the busy flag and the message, and
 * refrescar() must follow a change to them for the widgets to show it.
 */
#include "tax/resolucion_dian_modal.h"

#include "commerce/facturacion_electronica_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/caja_mensaje.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;
using namespace Layouting;

const QList<TipoResolucion> &resolucion_dian::tipos()
{
    // Order matters: the drop-down lists the rows as they stand, and the first is the fallback of
    // tipo(). The keys are also what is sent as the document, and "documento_soporte" is compared
    // literally in refrescar(). Being static, the table outlives the references that tipo() hands
    // out.
    static const QList<TipoResolucion> tabla{
        {u"factura"_s, u"Factura electrónica de venta"_s, true, u"OVEK"_s},
        {u"documento_soporte"_s, u"Documento soporte"_s, true, u"ODSP"_s},
        {u"nota_credito"_s, u"Nota crédito"_s, false, u"ONC"_s},
        {u"nota_debito"_s, u"Nota débito"_s, false, u"OND"_s},
        {u"nota_ajuste_soporte"_s, u"Nota de ajuste al documento soporte"_s, false, u"ONAS"_s},
        {u"nomina"_s, u"Nómina electrónica"_s, false, u"ONOM"_s},
        {u"nota_ajuste_nomina"_s, u"Nota de ajuste a nómina"_s, false, u"ONAN"_s},
    };
    return tabla;
}

// An unknown key gives the first row, the sales invoice, so callers always get a valid reference
// but cannot tell that the key was not found.
const TipoResolucion &resolucion_dian::tipo(const QString &clave)
{
    for (const TipoResolucion &t : tipos())
        if (t.clave == clave)
            return t;
    return tipos().first();
}

// Replaces the prefix when the user has not made it their own. Going from "factura" to
// "nota_credito", an untouched "OVEK" or a blank field becomes "ONC", while a typed "SETT" stays.
// The comparison is case-sensitive, so "ovek" counts as typed.
QString resolucion_dian::prefijoAlCambiar(const QString &prefijo, const QString &anterior, const QString &nuevo)
{
    const QString escrito = prefijo.trimmed();
    if (escrito.isEmpty() || escrito == tipo(anterior).prefijoSugerido)
        return tipo(nuevo).prefijoSugerido;
    return prefijo;
}

// Returns the trimmed record ready to send, or the text to show for the first rule broken: prefix,
// then next number, then resolution.
std::variant<resolucion_dian::Registro, QString> resolucion_dian::validar(const QString &clave, const QString &prefijo,
                                                                          const QString &consecutivo,
                                                                          const QString &resolucion)
{
    Registro r{clave, prefijo.trimmed(), consecutivo.trimmed(), std::nullopt};
    if (r.prefijo.isEmpty())
        return u"El prefijo es obligatorio."_s;
    bool entero = false;
    // The conversion is just a test; the text itself is what goes out, so "0012" keeps its zeros.
    // Empty text, "12a" and a number beyond 64 bits are refused.
    r.consecutivo.toLongLong(&entero);
    if (!entero)
        return u"El consecutivo debe ser un número."_s;
    // For a type without a resolution the field stays nullopt, even if a number typed earlier for
    // another type is still in the hidden input.
    if (tipo(clave).exigeResolucion) {
        r.resolucion = resolucion.trimmed();
        if (r.resolucion->isEmpty())
            return u"La DIAN expide un número de resolución para este documento; es obligatorio."_s;
    }
    return r;
}

namespace {

// The modal's body. It holds the inputs and makes the two footer buttons, which acciones() hands
// to the modal, so they live outside this widget's own layout.
class CuerpoResolucionDian : public QWidget {
public:
    explicit CuerpoResolucionDian(qint64 idNegocio)
        : _idNegocio(idNegocio)
    {
        setObjectName(u"resolucionDian"_s);
        AppDropdownItems items;
        for (const TipoResolucion &t : resolucion_dian::tipos())
            items.append({t.clave, t.etiqueta});
        _tipo = new AppDropdownField(u"TIPO DE DOCUMENTO"_s, _clave, items,
                                     [this](const QVariant &v) { cambiarTipo(v.toString()); });
        _tipo->setObjectName(u"tipoResolucion"_s);
        // Starts with the suggestion for the initial key, "OVEK", which lets the first change of
        // type recognise it as untouched.
        _prefijo = campoDeFormulario(u"PREFIJO (MÁXIMO 4 CARACTERES)"_s, {},
                                     resolucion_dian::tipo(_clave).prefijoSugerido, "prefijoResolucion");
        _ayudaYaTiene = new TextoParrafo(
            u"¿Ya tienes una resolución de la DIAN? Reemplaza esto por el prefijo que aparece en ella — es el que la "
            u"DIAN aprobó, tú lo propusiste al pedirla y ella lo fijó al concederla; uno distinto no corresponde a "
            u"ninguna numeración autorizada."_s,
            AppType::caption());
        // Created empty, like the help of the next number: both texts depend on the type and are
        // written by refrescar().
        _ayudaSugerencia = new TextoParrafo({}, AppType::caption());
        _resolucion = campoDeFormulario(u"NÚMERO DE RESOLUCIÓN DIAN"_s, u"Ej: 18760000001"_s, {}, "numeroResolucion",
                                        AppKeyboard::number);
        _consecutivo = campoDeFormulario(u"CONSECUTIVO SIGUIENTE"_s,
                                         u"El número del próximo documento que vas a emitir"_s, u"1"_s,
                                         "consecutivoResolucion", AppKeyboard::number);
        _ayudaConsecutivo = new TextoParrafo({}, AppType::caption());
        _ayudaSoporte = new TextoParrafo(
            u"Es el documento que TU NEGOCIO emite (no el proveedor) al comprarle a alguien no obligado a facturar "
            u"electrónicamente — en la práctica, la \"factura\" de esa compra. Su prefijo es el de la resolución de "
            u"documento soporte, que la DIAN expide aparte de la de factura de venta."_s,
            AppType::caption());
        _mensaje = new CajaMensaje;

        _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                         if (AppModal *m = AppModal::of(this))
                                                             m->close();
                                                     }});
        _registrar = AppButton::primary(u"Registrar"_s, {.onPressedAsync = [this] { return registrar(); }});
        _registrar->setObjectName(u"registrarResolucion"_s);

        Column{
            _tipo.data(),
            Column{_prefijo.data(), _ayudaYaTiene.data(), _ayudaSugerencia.data()}.spacing(Metrics::kGapLabel),
            _resolucion.data(),
            Column{_consecutivo.data(), _ayudaConsecutivo.data()}.spacing(Metrics::kGapLabel),
            _ayudaSoporte.data(),
            _mensaje.data(),
        }
            .spacing(Metrics::kGapRowLoose)
            .attachTo(this);
        // What the last press said is about what was typed then: an edit retires it.
        for (AppTextField *campo : {_prefijo.data(), _resolucion.data(), _consecutivo.data()})
            connect(campo->lineEdit(), &QLineEdit::textEdited, this, [this] { olvidarMensaje(); });
        // Fills the type-dependent texts and hides what the initial type does not use, before the
        // form is first shown.
        refrescar();
    }

    // The buttons are made here but placed by the modal; this call deals with those that no modal
    // took, as when the body is destroyed without having been shown.
    ~CuerpoResolucionDian() override { deleteUnclaimedActions(_cancelar, _registrar); }

    QList<QWidget *> acciones() const { return {_cancelar.data(), _registrar.data()}; }

private:
    void cambiarTipo(const QString &nuevo)
    {
        // Must run before _clave changes: it needs the old key to tell whether the present prefix
        // is that type's suggestion.
        _prefijo->setText(resolucion_dian::prefijoAlCambiar(_prefijo->text(), _clave, nuevo));
        _clave = nuevo;
        _tipo->setValue(nuevo);
        if (!_ocupado)
            _textoMensaje.clear();
        refrescar();
    }

    // Runs on textEdited, which Qt emits for the user's typing but not for setText, so the prefix
    // replaced by cambiarTipo() does not pass through here; that method clears the message itself.
    void olvidarMensaje()
    {
        if (_ocupado || _textoMensaje.isEmpty())
            return;
        _textoMensaje.clear();
        refrescar();
    }

    // Rewrites all that depends on the key, the busy flag and the message. It can be repeated
    // freely, since it reads state and changes none of it.
    void refrescar()
    {
        const TipoResolucion &t = resolucion_dian::tipo(_clave);
        _ayudaSugerencia->setTexto(u"¿Todavía vas a solicitarla? Dejamos \""_s + t.prefijoSugerido
                                   + u"\" como sugerencia con la marca del software — puedes usarlo al pedirla o "
                                     u"proponer el que prefieras."_s);
        // The number keeps what was typed while hidden; only a type that has one sends it.
        _resolucion->setVisible(t.exigeResolucion);
        _ayudaConsecutivo->setTexto(
            t.exigeResolucion
                ? u"Si vienes de otro software o de talonario, pon el número por el que va tu numeración: si no "
                  u"arranca donde quedó, la DIAN rechaza los documentos. El rango, la vigencia y la clave técnica "
                  u"los completa Factus consultando tu resolución ante la DIAN."_s
                : u"Este documento no lleva número de resolución de la DIAN: basta el prefijo y el consecutivo por "
                  u"el que vas."_s);
        _ayudaSoporte->setVisible(_clave == u"documento_soporte"_s);
        _mensaje->setTexto(_textoMensaje);
        _registrar->setLabel(_ocupado ? u"Registrando..."_s : u"Registrar"_s);
    }

    // Runs from the press to the answer. The busy flag is raised before the wait, so a second
    // press meanwhile returns at once and does not register twice.
    QCoro::Task<> registrar()
    {
        if (_ocupado)
            co_return;
        const auto validado =
            resolucion_dian::validar(_clave, _prefijo->text(), _consecutivo->text(), _resolucion->text());
        if (const QString *mensaje = std::get_if<QString>(&validado)) {
            // A refused form sends nothing, and the inputs keep what was typed.
            _textoMensaje = *mensaje;
            refrescar();
            co_return;
        }
        // A copy held by the coroutine: edits made while the request runs do not alter what was
        // sent.
        const auto r = std::get<resolucion_dian::Registro>(validado);
        QPointer<CuerpoResolucionDian> self(this);
        _ocupado = true;
        _textoMensaje.clear();
        refrescar();
        const auto resultado = co_await FacturacionElectronicaService::registrarResolucion(
            _idNegocio, r.documento, r.prefijo, r.consecutivo, r.resolucion);
        // The body may have been destroyed during the wait; from here on, members are used only if
        // it still exists.
        if (!self)
            co_return;
        if (resultado) {
            // The value true is what show() reports as registered. _ocupado is left set, so a
            // press while the modal is closing cannot send the form again.
            if (AppModal *m = AppModal::of(this))
                m->close(true);
            co_return;
        }
        // Lowered before refrescar(), which gives the button its "Registrar" label back and shows
        // the message; the user can correct the form and press again.
        _ocupado = false;
        _textoMensaje = resultado.mensajeO(u"No se pudo registrar la resolución"_s);
        refrescar();
    }

    qint64 _idNegocio;
    QString _clave = u"factura"_s;
    bool _ocupado = false;
    QString _textoMensaje;

    // Guarded pointers, because other owners, such as the layout or the modal, may destroy these
    // widgets; a guarded pointer turns null then and does not dangle.
    QPointer<AppDropdownField> _tipo;
    QPointer<AppTextField> _prefijo, _resolucion, _consecutivo;
    QPointer<TextoParrafo> _ayudaYaTiene, _ayudaSugerencia, _ayudaConsecutivo, _ayudaSoporte;
    QPointer<CajaMensaje> _mensaje;
    QPointer<AppButton> _cancelar, _registrar;
};

} // namespace

// Waits until the modal closes and gives true after a successful registration. A close that
// carries no value yields an empty QVariant, which reads as false, so callers can reload on true
// alone.
QCoro::Task<bool> ResolucionDianModal::show(QWidget *context, qint64 idNegocio)
{
    auto *cuerpo = new CuerpoResolucionDian(idNegocio);
    AppModalOptions o;
    o.subtitle = u"Los datos que aparecen en la resolución que te expidió la DIAN"_s;
    o.width = 480;
    o.actions = cuerpo->acciones();
    const QVariant cerrado = co_await AppModal::show(cuerpo, context, u"Registrar resolución de la DIAN"_s, std::move(o));
    co_return cerrado.toBool();
}
