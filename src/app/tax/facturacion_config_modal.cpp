/*
 * Builds the electronic invoicing settings dialog and turns its form into the JSON that is saved.
 * The entry point reads the configuration and the range catalogues, then opens a body widget whose
 * form state lives apart from the fields, so that parts of the screen can be rebuilt from it.
 * Typed texts are copied into that state by leerCampos(), while the switch and pickers write to it
 * as they change. Service calls are coroutines that may finish after the dialog has closed, so
 * each checks that the body still exists before touching it. A configuration that could not be
 * read keeps saving disabled until it is read successfully.
 */
#include "tax/facturacion_config_modal.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/caja_mensaje.h"
#include "kit/franja_aviso.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/password_toggle.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "tax/documentos_fe.h"
#include "tax/resolucion_dian_modal.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// Where a Factus account's API credentials are found.
const QString kPanelFactus = u"app.factus.com.co"_s;

const Glyph kProbarConexion = regularGlyph(0xE2A0);  // server drives
const Glyph kSincronizar = boldGlyph(0xE094);        // arrows clockwise

// The account's ranges as loaded; nothing for a catalogue that could not be read.
struct RangosCuenta {
    std::optional<QList<RangoNumeracion>> general;
    std::optional<QList<RangoNumeracion>> nomina;
};

// The two catalogues are read one after the other and fail separately: if the payroll one cannot
// be read, the general ranges are still usable. A failed read leaves its optional unset, which
// differs from a list that was read and is empty. Nothing here touches a widget, so it may finish
// after the dialog is gone.
QCoro::Task<RangosCuenta> cargarRangosCuenta(qint64 idNegocio)
{
    RangosCuenta r;
    const auto general =
        co_await FacturacionElectronicaService::catalogo(idNegocio, FacturacionElectronicaService::kCatalogoRangos);
    if (general)
        r.general = general.valor();
    const auto nomina = co_await FacturacionElectronicaService::catalogo(
        idNegocio, FacturacionElectronicaService::kCatalogoRangosNomina);
    if (nomina)
        r.nomina = nomina.valor();
    co_return r;
}

const QString kTextoConfigIlegible =
    u"No se pudo leer la configuración de facturación electrónica de este negocio, así que \"Guardar\" está "
    u"deshabilitado para no reemplazarla con valores vacíos. Puedes probar la conexión y sincronizar los "
    u"catálogos; pulsa \"Leer de nuevo\", arriba, para intentarlo otra vez."_s;
const QString kAvisoConfigIlegible =
    u"No se pudo leer la configuración de este negocio: lo que ves son valores vacíos, no los suyos."_s;
const QString kTextoRangosIlegibles =
    u"No se pudieron cargar las resoluciones de tu cuenta. Pulsa \"Reintentar\" para cargarlas de nuevo."_s;

// Help text in the caption style, wrapped whole.
TextoParrafo *ayudaConfigFe(const QString &texto)
{
    return new TextoParrafo(texto, AppType::caption());
}

// The body of the dialog. It owns the form state and rebuilds the parts that depend on it.
class CuerpoConfigFe : public QWidget {
public:
    CuerpoConfigFe(qint64 idNegocio, std::optional<QString> modo, std::optional<ConfiguracionFe> config,
                   RangosCuenta rangos)
        : _idNegocio(idNegocio)
        , _modo(std::move(modo))
        , _rangos(std::move(rangos))
    {
        setObjectName(u"facturacionConfig"_s);
        // The form must be filled before construir() runs, because the fields take their initial
        // values from it.
        aplicarConfig(config);
        // The footer buttons are created once, outside the content that construir() replaces, and
        // handed to the modal through acciones(). They must exist before construir(), whose final
        // refrescar() sets the label and enabled state of "Guardar".
        _cerrar = AppButton::ghost(u"Cerrar"_s, {.onPressed = [this] {
                                                    if (AppModal *m = AppModal::of(this))
                                                        m->close();
                                                }});
        _cerrar->setObjectName(u"cerrarConfigFe"_s);
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return accion(Accion::guardar); }});
        _guardar->setObjectName(u"guardarConfigFe"_s);
        _columna = new QVBoxLayout(this);
        _columna->setContentsMargins(0, 0, 0, 0);
        construir();
    }

    // The members are QPointers, so a button already destroyed by whoever received it reads as
    // null here.
    ~CuerpoConfigFe() override { deleteUnclaimedActions(_cerrar, _guardar); }

    QList<QWidget *> acciones() const { return {_cerrar.data(), _guardar.data()}; }

private:
    enum class Accion { probar, sincronizar, guardar };

    void aplicarConfig(const std::optional<ConfiguracionFe> &config)
    {
        // Without a configuration the form falls back to its defaults. The _configLeida flag is
        // what tells those defaults apart from real stored values, and it is what holds "Guardar"
        // disabled.
        _f = FormularioFe::desde(config);
        _configLeida = config.has_value();
        // This selects the labels of the password and secret fields, so it must be set before they
        // are built.
        _credencialesCompletas = config && config->credencialesCompletas;
    }

    // The typed texts into the form, before anything rebuilds the fields.
    void leerCampos()
    {
        // Just the free-text fields are listed: the switch, the environment and the range pickers
        // update the form from their own callbacks.
        const std::pair<QPointer<AppTextField> *, QString *> campos[] = {
            {&_email, &_f.email},         {&_password, &_f.password},         {&_clientId, &_f.clientId},
            {&_clientSecret, &_f.clientSecret}, {&_municipio, &_f.municipio},
        };
        // A field that does not exist is skipped, leaving the form's previous text in place.
        for (const auto &[campo, destino] : campos)
            if (*campo)
                *destino = (*campo)->text();
    }

    // Replaces the whole content with one made from the current form, so anything typed must
    // either be in the form already or be meant to be discarded. The footer buttons are not
    // affected.
    void construir()
    {
        // The old content is hidden at once but deleted later, because this can run from the "Leer
        // de nuevo" button that lives inside it. Deleting it immediately would destroy that button
        // while its own action is still running.
        if (_contenido) {
            _contenido->hide();
            _contenido->deleteLater();
        }

        auto *activa = new AppSwitch(_f.activa, [this](bool on) { _f.activa = on; });
        activa->setObjectName(u"feActiva"_s);
        activa->setAccessibleName(u"Facturación electrónica activa"_s);
        auto *tituloActiva = new OrvaneLabel(u"Facturación electrónica activa"_s, AppType::title());
        auto *subtituloActiva = new OrvaneLabel(u"Las ventas se emitirán ante la DIAN al registrarse"_s,
                                                AppType::caption());
        subtituloActiva->setWordWrap(true);

        // The callback stores the choice and hands it back to the same field, which is updated in
        // place; the range pickers are rebuilt instead.
        _ambiente = new AppDropdownField(
            u"ENTORNO DE CONEXIÓN"_s, _f.ambiente,
            {{u"sandbox"_s, u"Pruebas (no genera facturas válidas ante la DIAN)"_s},
             {u"produccion"_s, u"Producción (factura real, con validez ante la DIAN)"_s}},
            [this](const QVariant &v) {
                _f.ambiente = v.toString();
                if (_ambiente)
                    _ambiente->setValue(v);
            });
        _ambiente->setObjectName(u"feAmbiente"_s);

        // The password and the secret are written only: their fields start empty, and a blank
        // one keeps what the service holds, which the labels say once credentials are stored.
        _email = campoDeFormulario(u"CORREO DE LA CUENTA FACTUS"_s, {}, _f.email, "feEmail", AppKeyboard::email);
        _password = campoSecreto(_credencialesCompletas ? u"CONTRASEÑA DE LA CUENTA (déjala vacía para no cambiarla)"_s
                                                        : u"CONTRASEÑA DE LA CUENTA"_s,
                                 _f.password, "fePassword");
        _clientId = campoDeFormulario(u"ID DE CLIENTE (Client ID)"_s, {}, _f.clientId, "feClientId");
        _clientSecret = campoSecreto(_credencialesCompletas
                                         ? u"CLAVE SECRETA (Client Secret) — déjala vacía para no cambiarla"_s
                                         : u"CLAVE SECRETA (Client Secret)"_s,
                                     _f.clientSecret, "feClientSecret");

        // Created empty: refrescar() supplies the text and decides whether the retry button beside
        // it shows.
        _textoRangos = ayudaConfigFe({});
        _textoRangos->setObjectName(u"textoRangos"_s);
        _reintentarRangos = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar,
                                                                   .onPressedAsync = [this] { return recargarRangos(); },
                                                                   .small = true});
        // An empty container that reconstruirSelectores() fills, so the pickers can be replaced
        // without rebuilding the rest of the form and losing what is typed there.
        _selectores = new QWidget;
        _registrar = AppButton::ghost(u"¿No aparece tu resolución? Regístrala"_s,
                                      {.icon = regularGlyph(0xE3D4), .onPressedAsync = [this] {
                                           return registrarResolucion();
                                       }});

        _municipio = campoDeFormulario(u"MUNICIPIO POR DEFECTO — CÓDIGO DANE (OPCIONAL)"_s, {}, _f.municipio,
                                       "feMunicipio", AppKeyboard::number);

        // The message box, the warning strip and "Leer de nuevo" are created on each build;
        // refrescar() then shows the strip and the button just while the configuration is unread.
        _mensaje = new CajaMensaje;
        _avisoIlegible = new FranjaAviso(glifo::error, &OrvaneColors::warning);
        _avisoIlegible->setObjectName(u"avisoConfigIlegible"_s);
        _avisoIlegible->setText(kAvisoConfigIlegible);
        _leerDeNuevo = AppButton::secondary(u"Leer de nuevo"_s, {.icon = glifo::reintentar,
                                                                 .onPressedAsync = [this] { return leerDeNuevo(); },
                                                                 .small = true});
        _probar = AppButton::secondary(u"Probar conexión"_s,
                                       {.icon = kProbarConexion, .onPressedAsync = [this] { return accion(Accion::probar); }});
        _sincronizar = AppButton::secondary(u"Sincronizar catálogos"_s,
                                            {.icon = kSincronizar,
                                             .onPressedAsync = [this] { return accion(Accion::sincronizar); }});

        auto *contenido = new QWidget;
        Column{
            Column{_avisoIlegible.data(), align(_leerDeNuevo, Qt::AlignLeft)}.spacing(Metrics::kGapInline),
            Row{grow(Column{tituloActiva, subtituloActiva}.spacing(Metrics::kGapHair)), align(activa, Qt::AlignVCenter)}
                .spacing(Metrics::kGapRow),
            _ambiente.data(),
            Group{u"CREDENCIALES DE TU CUENTA FACTUS"_s,
                  {ayudaConfigFe(u"Estas credenciales se obtienen en el panel de Factus ("_s + kPanelFactus
                                 + u"), en la sección de credenciales de la API de tu cuenta. No hay ninguna por "
                                   u"defecto: sin estos datos, la facturación electrónica no puede activarse."_s),
                   _email.data(), _password.data(), _clientId.data(), _clientSecret.data()}},
            Group{u"RESOLUCIONES DIAN DE TU CUENTA"_s,
                  {_textoRangos.data(), align(_reintentarRangos, Qt::AlignLeft), _selectores.data(),
                   align(_registrar, Qt::AlignLeft)}},
            Column{_municipio.data(),
                   ayudaConfigFe(u"Normalmente déjalo vacío: el municipio sale de la ciudad que registró el negocio "
                                 u"en su dirección, y el de cada cliente de la suya. Solo llénalo si necesitas forzar "
                                 u"otro municipio para los documentos."_s)}
                .spacing(Metrics::kGapLabel),
            ayudaConfigFe(u"Factus no maneja documento equivalente POS: las ventas a un cliente identificado se "
                          u"emiten como factura electrónica; las ventas de mostrador a Consumidor final no se envían "
                          u"a la DIAN."_s),
            _mensaje.data(),
            Row{grow(_probar), grow(_sincronizar)}.spacing(Metrics::kGapInline),
        }
            .spacing(Metrics::kGapSection)
            .attachTo(contenido);
        // The order matters from here: the pickers go into the _selectores container created
        // above, and refrescar() comes last because it sets texts, visibility and enabled states
        // on the new widgets. Without it, a rebuild during an unread state would not show the
        // warnings correctly.
        _contenido = contenido;
        _columna->addWidget(contenido);
        reconstruirSelectores();
        refrescar();
    }

    AppTextField *campoSecreto(const QString &etiqueta, const QString &texto, const char *nombre)
    {
        // The eye button and the field need each other: the button is passed in as the field's
        // suffix first, and attached to the field once that exists.
        auto *ojo = new PasswordToggle;
        auto *campo = new AppTextField(etiqueta, {.obscure = true, .suffix = ojo, .text = texto});
        ojo->attach(campo);
        campo->setObjectName(QString::fromLatin1(nombre));
        return campo;
    }

    // One picker per kind the mode offers, in table order.
    void reconstruirSelectores()
    {
        if (!_selectores)
            return;
        // The old pickers are collected before new ones are added, and direct children only, since
        // the pickers' inner widgets go away with them.
        const auto viejos = _selectores->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // Qt does not install a second layout on a widget that already has one, so the old layout
        // has to go first. Deleting a layout does not delete the widgets it arranged, which is why
        // they are removed separately below.
        delete _selectores->layout();
        // Deletion is deferred because this function is also called from a picker's own change
        // callback; an immediate delete would destroy the picker that is still running it.
        for (QWidget *w : viejos) {
            w->hide();
            w->deleteLater();
        }
        auto *col = new QVBoxLayout(_selectores);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(Metrics::kGapRow);
        // A kind that the mode does not offer gets no picker, but a range stored for it stays in
        // the form and is still sent by cuerpo().
        const QStringList ofrecidos = documentos_fe::delModo(_modo);
        for (const DocumentoFE &d : documentos_fe::todos())
            if (ofrecidos.contains(d.claveConfig))
                col->addWidget(selector(d));
    }

    AppDropdownField *selector(const DocumentoFE &d)
    {
        // Payroll ranges come from a separate catalogue, so one kind may be unreadable while the
        // other five work, or the reverse.
        const auto &lista = d.esNomina ? _rangos.nomina : _rangos.general;
        // A kind with no entry in the map has no choice yet, which is kept distinct from any id so
        // the picker opens with its hint.
        const std::optional<IdRango> actual = _f.seleccion.contains(d.claveConfig)
            ? std::optional<IdRango>(_f.seleccion.value(d.claveConfig))
            : std::nullopt;
        AppDropdownItems items;
        QString sinOpciones;
        // A list that was read, even an empty one, goes through opciones(), which can declare a
        // stored range absent from the account. An unread list cannot support that statement, so
        // the other branch shows the stored id plainly.
        if (lista) {
            for (const auto &[id, texto] : documentos_fe::opciones(d, *lista, actual))
                items.append({id_rango::aVariant(id), texto});
            sinOpciones = documentos_fe::textoSinOpciones(lista->isEmpty());
        } else {
            // Unread, the account may well hold the stored range: it is kept without a verdict.
            if (actual)
                items.append({id_rango::aVariant(*actual), u"Resolución "_s + id_rango::texto(*actual)});
            sinOpciones = u"No se pudieron cargar las resoluciones"_s;
        }
        const QString clave = d.claveConfig;
        // Changing a picker rebuilds them all, so each list is computed again from the new choice.
        // For example, if stored range 12 is not in the account and the user picks 7, the rebuilt
        // list no longer carries the extra entry for 12.
        auto *picker = new AppDropdownField(d.rotulo, actual ? id_rango::aVariant(*actual) : QVariant(), items,
                                            [this, clave](const QVariant &v) {
                                                leerCampos();
                                                // A value that does not convert to a range id leaves
                                                // the previous selection as it was.
                                                if (const auto id = id_rango::deVariant(v))
                                                    _f.seleccion.insert(clave, *id);
                                                reconstruirSelectores();
                                            },
                                            {.hint = u"Elige la resolución"_s, .disabledHint = sinOpciones});
        picker->setObjectName(clave);
        return picker;
    }

    // What depends on the busy state, the message and the catalogues.
    void refrescar()
    {
        // Both catalogues must have been read: if either failed, the text reports the failure and
        // "Reintentar" appears, even though the pickers of the other catalogue have their ranges.
        const bool rangosLeidos = _rangos.general && _rangos.nomina;
        // Three cases are tested in order. The emptiness test looks at the general catalogue and
        // is reached only once both optionals are known to be set, so dereferencing it is valid.
        if (_textoRangos)
            _textoRangos->setTexto(
                !rangosLeidos ? kTextoRangosIlegibles
                : !_rangos.general->isEmpty()
                    ? u"La DIAN autoriza una resolución distinta para cada tipo de documento. Elige la que "
                      u"corresponde a cada uno; no son intercambiables."_s
                    : u"Todavía no se han descargado las resoluciones de tu cuenta. Guarda las credenciales y pulsa "
                      u"\"Sincronizar catálogos\" para poder elegirlas aquí."_s);
        if (_reintentarRangos)
            _reintentarRangos->setVisible(!rangosLeidos);
        // The result of the last action comes first and the unread-configuration notice follows
        // after a blank line, so the notice stays visible after testing the connection. With
        // neither, the text is empty.
        if (_mensaje) {
            QStringList textos;
            if (_mensajeAccion)
                textos << *_mensajeAccion;
            if (!_configLeida)
                textos << kTextoConfigIlegible;
            _mensaje->setTexto(textos.join(u"\n\n"_s));
        }
        if (_leerDeNuevo)
            _leerDeNuevo->setVisible(!_configLeida);
        if (_avisoIlegible)
            _avisoIlegible->setVisible(!_configLeida);
        // Each pointer is checked because a QPointer becomes null once its widget is destroyed.
        for (AppButton *b : {_probar.data(), _sincronizar.data(), _registrar.data()})
            if (b)
                b->setEnabled(!_ocupado);
        if (_guardar) {
            // "Guardando..." only while the save itself runs; any running action holds it.
            _guardar->setLabel(_guardando ? u"Guardando..."_s : u"Guardar"_s);
            // Two independent conditions: no action running, and a configuration that was really
            // read. Dropping the second would let a form of defaults overwrite the stored
            // settings.
            _guardar->setEnabled(!_ocupado && _configLeida);
        }
    }

    // Runs one of the three service actions under a shared busy flag, so they exclude one another.
    // The form is read and the state shown before the first wait; the result message is kept in a
    // local until the body is known to still exist.
    QCoro::Task<> accion(Accion que)
    {
        // A second press while an action is running is dropped, not queued.
        if (_ocupado)
            co_return;
        // The coroutine can resume after the dialog has closed and this object is destroyed. The
        // guarded pointer is a local of the coroutine, so it can still be tested then, unlike any
        // member.
        QPointer<CuerpoConfigFe> self(this);
        leerCampos();
        _ocupado = true;
        // Set together with _ocupado but for saving alone, so testing or synchronising disables
        // "Guardar" without changing its label.
        _guardando = que == Accion::guardar;
        _mensajeAccion.reset();
        refrescar();
        QString mensaje;
        switch (que) {
        case Accion::probar: {
            // The call receives the business id and none of the form's values, so text typed but
            // not saved is not passed to the test.
            const auto r = co_await FacturacionElectronicaService::probarConexion(_idNegocio);
            mensaje = r.mensaje();
            break;
        }
        case Accion::sincronizar: {
            // Copied to a local because the second request below starts after a wait, when this
            // object, and _idNegocio with it, may no longer exist.
            const qint64 negocio = _idNegocio;
            const auto r = co_await FacturacionElectronicaService::sincronizarCatalogos(negocio);
            // Whatever came of it: a refresh that ran out of time may still have changed them.
            RangosCuenta rangos = co_await cargarRangosCuenta(negocio);
            // This case needs its own check ahead of the common one after the switch, since it
            // assigns _rangos and rebuilds the pickers.
            if (!self)
                co_return;
            // If the reload failed, the unset lists replace the old ones and the pickers show that
            // the ranges could not be loaded.
            _rangos = std::move(rangos);
            reconstruirSelectores();
            mensaje = r.mensaje();
            break;
        }
        case Accion::guardar: {
            // The body is built from the form as read at the start of the action; edits made while
            // the request runs are not part of it.
            const auto r = co_await FacturacionElectronicaService::guardarConfig(_idNegocio, _f.cuerpo());
            mensaje = r.mensaje();
            break;
        }
        }
        if (!self)
            co_return;
        // Reached for success and failure alike, as neither is told apart here: the busy state is
        // released and the service's own message is shown in both cases.
        _ocupado = false;
        _guardando = false;
        _mensajeAccion = mensaje;
        refrescar();
    }

    QCoro::Task<> recargarRangos()
    {
        QPointer<CuerpoConfigFe> self(this);
        // Started before anything is changed, so the current pickers stay in place until the new
        // lists arrive.
        RangosCuenta rangos = co_await cargarRangosCuenta(_idNegocio);
        if (!self)
            co_return;
        // Read after the wait, so text typed while the ranges were loading is what enters the
        // form.
        leerCampos();
        _rangos = std::move(rangos);
        reconstruirSelectores();
        refrescar();
    }

    QCoro::Task<> registrarResolucion()
    {
        QPointer<CuerpoConfigFe> self(this);
        const bool registrada = co_await ResolucionDianModal::show(this, _idNegocio);
        // Closing the registration dialog without registering leaves the ranges and the current
        // message untouched.
        if (!self || !registrada)
            co_return;
        // The member can be read here because the check above has just confirmed that the body
        // exists; the new wait then requires another check.
        RangosCuenta rangos = co_await cargarRangosCuenta(_idNegocio);
        if (!self)
            co_return;
        leerCampos();
        _rangos = std::move(rangos);
        reconstruirSelectores();
        // The message is set after the pickers are rebuilt and appears with the refrescar() that
        // follows, once the reloaded ranges are in place.
        _mensajeAccion = u"Resolución registrada. Ya puedes elegirla arriba."_s;
        refrescar();
    }

    // A configuration that could not be read, read again: the dialog starts over from it.
    QCoro::Task<> leerDeNuevo()
    {
        QPointer<CuerpoConfigFe> self(this);
        const auto config = co_await FacturacionElectronicaService::fetchConfig(_idNegocio);
        // A read that fails again changes nothing: the warning stays, "Guardar" stays disabled and
        // what the user typed is kept.
        if (!self || !config)
            co_return;
        // The form is replaced, not merged, so text typed over the empty defaults is discarded in
        // favour of the stored values. This must come before construir(), which builds the fields
        // from it. The range lists are not read again; the existing ones are reused.
        aplicarConfig(config.valor());
        _mensajeAccion.reset();
        construir();
    }

    qint64 _idNegocio;
    std::optional<QString> _modo;
    // Each list can be unset, meaning it could not be read; check before dereferencing.
    RangosCuenta _rangos;
    // The form's single source of truth across rebuilds. For typed texts it lags behind the fields
    // until leerCampos() runs.
    FormularioFe _f;
    bool _configLeida = false;
    bool _credencialesCompletas = false;
    bool _ocupado = false;
    bool _guardando = false;
    // Unset means that there is no action result to show, as after starting a new action or
    // reading the configuration again.
    std::optional<QString> _mensajeAccion;

    QVBoxLayout *_columna;
    // Guarded pointers, because the content and the pickers are replaced during the dialog's life
    // and the footer buttons are handed out to the modal.
    QPointer<QWidget> _contenido;
    QPointer<AppDropdownField> _ambiente;
    QPointer<AppTextField> _email, _password, _clientId, _clientSecret, _municipio;
    QPointer<TextoParrafo> _textoRangos;
    QPointer<QWidget> _selectores;
    QPointer<CajaMensaje> _mensaje;
    QPointer<FranjaAviso> _avisoIlegible;
    QPointer<AppButton> _reintentarRangos, _registrar, _leerDeNuevo, _probar, _sincronizar, _cerrar, _guardar;
};

} // namespace

// The password and the client secret are not copied, so they stay empty, and cuerpo() then leaves
// them out unless the user types new ones.
FormularioFe FormularioFe::desde(const std::optional<ConfiguracionFe> &config)
{
    FormularioFe f;
    if (!config)
        return f;
    f.activa = config->activa;
    f.ambiente = config->ambiente;
    f.email = config->email;
    f.clientId = config->clientId;
    f.seleccion = config->rangos;
    f.municipio = config->municipioDefecto;
    return f;
}

// Range keys are written whether or not a range is chosen, while the two secrets are written only
// when filled in. An omitted secret therefore means "unchanged", and an unchosen range is sent
// explicitly as empty.
Json FormularioFe::cuerpo() const
{
    Json b = Json::object();
    b["fe_activa"] = activa;
    b["fe_ambiente"] = json::toStd(ambiente);
    b["fe_client_id"] = json::toStd(clientId.trimmed());
    b["fe_email"] = json::toStd(email.trimmed());
    // An unchosen kind is sent as an empty string for payroll and as 0 for the others; a chosen
    // one keeps the form of its id through aJson(). With range 7 chosen for invoices and nothing
    // else, the invoice key carries 7, payroll carries "" and the remaining keys carry 0.
    for (const QString &clave : ConfiguracionFe::kClavesRango) {
        const auto it = seleccion.constFind(clave);
        if (it != seleccion.constEnd())
            b[json::toStd(clave)] = id_rango::aJson(*it);
        else if (clave == u"fe_numbering_range_nomina"_s)
            b[json::toStd(clave)] = "";
        else
            b[json::toStd(clave)] = 0;
    }
    b["fe_municipio_defecto"] = json::toStd(municipio.trimmed());
    // Trimmed before the test, so a field holding just spaces counts as blank and does not replace
    // the stored secret.
    if (const QString secreto = clientSecret.trimmed(); !secreto.isEmpty())
        b["fe_client_secret"] = json::toStd(secreto);
    if (const QString clave = password.trimmed(); !clave.isEmpty())
        b["fe_password"] = json::toStd(clave);
    return b;
}

QCoro::Task<> FacturacionConfigModal::show(QWidget *context, qint64 idNegocio, std::optional<QString> modoNegocio)
{
    // The window may be closed during either read, so it is held by a guarded pointer and checked
    // after each one.
    QPointer<QWidget> ctx(context);
    const auto config = co_await FacturacionElectronicaService::fetchConfig(idNegocio);
    if (!ctx)
        co_return;
    RangosCuenta rangos = co_await cargarRangosCuenta(idNegocio);
    if (!sigueEnPantalla(ctx))
        co_return;
    // The body is created after the last check, so an early return leaves no unowned widget
    // behind. A failed read is passed on as an unset configuration and does not prevent opening:
    // the connection test and the synchronisation remain available.
    auto *cuerpo = new CuerpoConfigFe(idNegocio, std::move(modoNegocio),
                                      config ? std::optional<ConfiguracionFe>(config.valor()) : std::nullopt,
                                      std::move(rangos));
    AppModalOptions o;
    o.subtitle = u"Facturamos con Factus: cada negocio conecta su propia cuenta"_s;
    o.width = 520;
    o.maxHeight = 820;
    // The footer buttons are taken from the body before it is handed to the modal.
    o.actions = cuerpo->acciones();
    co_await AppModal::show(cuerpo, ctx, u"Facturación electrónica"_s, std::move(o));
}
