/*
 * Lets the user edit the code and name of the account behind each concept, in a dialog opened once
 * the mapping has been requested. If that read fails the dialog still opens, with empty fields, a
 * warning, a retry button and saving disabled, so blanks cannot overwrite the stored accounts. A
 * successful retry rebuilds the content in place, and a successful save closes the dialog. The
 * flags for "read" and "saving" and the last message drive what refrescar() shows.
 */
#include "tax/cuentas_contables_modal.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/caja_mensaje.h"
#include "kit/franja_aviso.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "tax/contabilidad_service.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const QString kTextoMapeoIlegible =
    u"No se pudieron leer las cuentas contables de este negocio, así que \"Guardar\" está deshabilitado para no "
    u"dejarlas en blanco. Pulsa \"Leer de nuevo\", arriba, para intentarlo otra vez."_s;

class CuerpoCuentasContables : public QWidget {
public:
    CuerpoCuentasContables(qint64 idNegocio, std::optional<MapeoCuentas> mapeo)
        : _idNegocio(idNegocio)
    {
        setObjectName(u"cuentasContables"_s);
        _cerrar = AppButton::ghost(u"Cerrar"_s, {.onPressed = [this] {
                                                    if (AppModal *m = AppModal::of(this))
                                                        m->close();
                                                }});
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return guardar(); }});
        _guardar->setObjectName(u"guardarCuentas"_s);
        _columna = new QVBoxLayout(this);
        _columna->setContentsMargins(0, 0, 0, 0);
        // Must come after the buttons and the column exist: construir() adds to _columna and ends
        // in refrescar(), which uses _guardar.
        construir(std::move(mapeo));
    }

    // The buttons are handed out through acciones() and never placed in this body's own layout, so
    // the destructor has to account for both.
    ~CuerpoCuentasContables() override { deleteUnclaimedActions(_cerrar, _guardar); }

    QList<QWidget *> acciones() const { return {_cerrar.data(), _guardar.data()}; }

private:
    // The fields of one row. The concept and label are kept beside them so that guardar() can
    // rebuild the row without the mapping.
    struct Campos {
        QString concepto;
        QString etiqueta;
        QPointer<AppTextField> codigo, nombre;
    };

    void construir(std::optional<MapeoCuentas> mapeo)
    {
        // A retry arrives here from the handler of a button that sits inside the old content, so
        // that content is hidden at once but deleted later; deleting it directly would destroy the
        // button while its handler is still running.
        if (_contenido) {
            _contenido->hide();
            _contenido->deleteLater();
        }
        _leido = mapeo.has_value();
        _campos.clear();
        auto *contenido = new QWidget;
        _avisoIlegible = new FranjaAviso(glifo::error, &OrvaneColors::warning);
        _avisoIlegible->setText(u"No se pudieron leer las cuentas de este negocio: los campos están vacíos, no son las "
                                u"suyas."_s);
        _leerDeNuevo = AppButton::secondary(u"Leer de nuevo"_s, {.icon = glifo::reintentar,
                                                                 .onPressedAsync = [this] { return leerDeNuevo(); },
                                                                 .small = true});
        auto col = Column{_avisoIlegible.data(), align(_leerDeNuevo, Qt::AlignLeft), new TextoParrafo(
            u"Cada concepto ya trae un código PUC estándar por defecto. Si tu contador usa cuentas distintas, "
            u"edítalas aquí — los valores que se calculan no cambian, solo el nombre/código de la cuenta con la que se "
            u"exportan."_s,
            AppType::bodyMuted())};
        col.spacing(Metrics::kGapBlock);
        // Without a mapping this still yields the known concepts, with empty fields.
        for (const FilaCuenta &f : ContabilidadService::filas(mapeo)) {
            Campos c{f.concepto, f.etiqueta, nullptr, nullptr};
            c.codigo = new AppTextField(u"CÓDIGO"_s, {.text = f.cuenta.codigo});
            c.codigo->setObjectName(u"codigo_"_s + f.concepto);
            c.codigo->setFixedWidth(110);
            c.nombre = new AppTextField(u"NOMBRE DE LA CUENTA"_s, {.text = f.cuenta.nombre});
            c.nombre->setObjectName(u"nombre_"_s + f.concepto);
            auto *titulo = new TextoParrafo(f.etiqueta, AppType::title());
            col.add(Column{titulo, Row{c.codigo.data(), grow(c.nombre.data())}}.spacing(Metrics::kGapLabel));
            _campos.append(std::move(c));
        }
        _mensaje = new CajaMensaje;
        col.add(_mensaje.data());
        col.attachTo(contenido);
        _contenido = contenido;
        _columna->addWidget(contenido);
        // Last, because refrescar() uses the message box, the notice and the retry button created
        // above.
        refrescar();
    }

    void refrescar()
    {
        // The save message and the unreadable notice can appear together, separated by a blank
        // line; with neither, the box receives an empty text.
        QStringList textos;
        if (!_texto.isEmpty())
            textos << _texto;
        if (!_leido)
            textos << kTextoMapeoIlegible;
        _mensaje->setTexto(textos.join(u"\n\n"_s));
        _leerDeNuevo->setVisible(!_leido);
        _avisoIlegible->setVisible(!_leido);
        _guardar->setLabel(_ocupado ? u"Guardando..."_s : u"Guardar"_s);
        // Depends on the read alone. During a save only the label changes, and the _ocupado check
        // in guardar() turns away a second press.
        _guardar->setEnabled(_leido);
    }

    QCoro::Task<> guardar()
    {
        if (_ocupado || !_leido)
            co_return;
        // The typed texts are copied before the wait, so edits made while the request runs are not
        // part of it. A field that no longer exists counts as empty.
        QList<FilaCuenta> filas;
        for (const Campos &c : std::as_const(_campos))
            filas.append({c.concepto, c.etiqueta, {c.codigo ? c.codigo->text() : QString(),
                                                   c.nombre ? c.nombre->text() : QString()}});
        // The dialog may be closed during the request; after the wait, members may be touched only
        // if this pointer still holds.
        QPointer<CuerpoCuentasContables> self(this);
        _ocupado = true;
        _texto.clear();
        refrescar();
        const auto r = co_await ContabilidadService::guardarCuentas(_idNegocio, ContabilidadService::cuerpo(filas));
        if (!self)
            co_return;
        _ocupado = false;
        _texto = r.mensaje();
        refrescar();
        // A refused save leaves the dialog open with its message and the typed values, since the
        // rows are not rebuilt.
        if (r) {
            OrvaneToast::success(this, r.mensaje());
            if (AppModal *m = AppModal::of(this))
                m->close();
        }
    }

    QCoro::Task<> leerDeNuevo()
    {
        QPointer<CuerpoCuentasContables> self(this);
        auto r = co_await ContabilidadService::fetchCuentas(_idNegocio);
        // Another failed read changes nothing: the warning, the retry button and the disabled save
        // stay as they were.
        if (!self || !r)
            co_return;
        // Cleared before construir(), whose refrescar() would otherwise show the old message
        // again.
        _texto.clear();
        construir(std::move(r.valor()));
    }

    qint64 _idNegocio;
    // True only when the fields hold a mapping that was really read; saving depends on it.
    bool _leido = false;
    bool _ocupado = false;
    // Result message of the last save; emptied when a new save starts or a retry succeeds.
    QString _texto;
    QList<Campos> _campos;
    QVBoxLayout *_columna;
    QPointer<QWidget> _contenido;
    QPointer<CajaMensaje> _mensaje;
    QPointer<FranjaAviso> _avisoIlegible;
    QPointer<AppButton> _leerDeNuevo, _cerrar, _guardar;
};

} // namespace

QCoro::Task<> CuentasContablesModal::show(QWidget *context, qint64 idNegocio)
{
    // The calling widget can disappear while the accounts are being read, so it is watched and
    // checked before anything is built on it.
    QPointer<QWidget> ctx(context);
    auto r = co_await ContabilidadService::fetchCuentas(idNegocio);
    if (!sigueEnPantalla(ctx))
        co_return;
    // A failed read becomes nullopt, which the body shows as the unreadable state instead of
    // keeping the dialog from opening.
    auto *cuerpo =
        new CuerpoCuentasContables(idNegocio, r ? std::optional<MapeoCuentas>(std::move(r.valor())) : std::nullopt);
    AppModalOptions o;
    o.subtitle = u"Mapeo usado por el Libro auxiliar y el Comprobante de diario"_s;
    o.width = 560;
    o.maxHeight = 680;
    o.actions = cuerpo->acciones();
    co_await AppModal::show(cuerpo, ctx, u"Cuentas contables (PUC)"_s, std::move(o));
}
