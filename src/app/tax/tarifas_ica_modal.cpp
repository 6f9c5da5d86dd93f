/*
 * Loads a business's ICA rates, shows them on one of four stacked pages and lets the user create,
 * edit or delete one. CuerpoTarifasIca holds the loaded list and the failure text; after a
 * successful save or delete it fetches the list again instead of patching its copy. The form is a
 * second dialog whose typed values pass through FormularioTarifaIca, which yields either the
 * request body or the message that stops the save. Both bodies may be destroyed while a request is
 * pending, so after an await they check a QPointer to themselves before touching members.
 */
#include "tax/tarifas_ica_modal.h"

#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "tax/lista_tarifas_ica.h"
#include "tax/municipio_search_field.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolTip>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Layouting;

std::optional<double> tarifas_ica::leerTarifa(const QString &texto)
{
    // Commas become points before parsing, so "13,8" reads as 13.8 and the C locale never sees a
    // comma as a group separator. "1.234,5" turns into "1.234.5" and is refused.
    QString t = texto.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty() || t.contains(u'e', Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    // "inf" and "nan" can parse as doubles, and neither can be sent as a JSON number.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString tarifas_ica::textoTarifa(double tarifa)
{
    // Ungrouped, so that leerTarifa reads back exactly what the field opened with.
    return QString::number(tarifa, 'g', QLocale::FloatingPointShortest).replace(u'.', u',');
}

std::optional<qint64> tarifas_ica::codigoMunicipio(const Json &item)
{
    const Json *codigo = json::find(item, "codigo");
    if (!codigo)
        return std::nullopt;
    // The code may come as a JSON integer or as text; a fractional number, a boolean or null gives
    // nothing.
    if (codigo->is_number_integer())
        return json::intId(item, "codigo");
    if (!codigo->is_string())
        return std::nullopt;
    bool ok = false;
    // toLongLong reads base 10 by default, so the leading zero of "05001" is dropped rather than
    // taken as octal.
    const qint64 n = json::text(*codigo).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

FormularioTarifaIca FormularioTarifaIca::desde(const std::optional<TarifaIca> &tarifa)
{
    // Without a rate the form starts blank and editando() is false, which later makes cuerpo() add
    // the business id.
    FormularioTarifaIca f;
    f.tarifa = tarifa;
    if (!tarifa)
        return f;
    f.municipio = tarifa->municipio;
    f.codigoActividad = tarifa->codigoActividad;
    f.nombreActividad = tarifa->nombreActividad.value_or(QString());
    // A rate without a readable number leaves the field empty instead of showing 0, and cuerpo()
    // then asks for one.
    if (tarifa->tarifaPorMil)
        f.tarifaPorMil = tarifas_ica::textoTarifa(*tarifa->tarifaPorMil);
    return f;
}

std::variant<Json, QString> FormularioTarifaIca::cuerpo(qint64 idNegocio) const
{
    // The checks run in the order of the form's fields, so the user is told about the first gap
    // only.
    if (!municipio)
        return u"Busca y elige un municipio"_s;
    const QString codigo = codigoActividad.trimmed();
    const QString nombre = nombreActividad.trimmed();
    if (codigo.isEmpty() || nombre.isEmpty())
        return u"Completa el código y el nombre de la actividad"_s;
    const auto tasa = tarifas_ica::leerTarifa(tarifaPorMil);
    if (!tasa)
        return u"La tarifa por mil debe ser un número"_s;
    Json b = Json::object();
    b["municipality_id"] = *municipio;
    b["codigo_actividad"] = json::toStd(codigo);
    b["nombre_actividad"] = json::toStd(nombre);
    b["tarifa_por_mil"] = *tasa;
    // An update names its rate by the id in the path, so only a new rate carries the business.
    if (!editando())
        b["id_negocio"] = idNegocio;
    return b;
}

namespace {

const Glyph kErrorIca = glifo::error;

// ---- the rate form ----------------------------------------------------------------------------

class FormularioTarifaIcaCuerpo : public QWidget {
public:
    FormularioTarifaIcaCuerpo(qint64 idNegocio, std::optional<TarifaIca> tarifa)
        : _idNegocio(idNegocio)
        , _f(FormularioTarifaIca::desde(tarifa))
    {
        setObjectName(u"formularioTarifaIca"_s);
        // The search field opens with the code as the service wrote it, since a saved rate holds
        // no municipality name. The code already in _f stays in force until another municipality
        // is picked.
        const QString inicial = _f.editando() && _f.tarifa->municipio
            ? u"Código DANE "_s + _f.tarifa->municipioTexto + u" (busca para cambiarlo)"_s
            : QString();
        // A pick is written straight into _f, unlike the text fields, which guardar() reads when
        // saving. An item whose code cannot be read clears the municipality, and cuerpo() then
        // stops the save.
        _municipio = new MunicipioSearchField(
            [this](const Json &item) { _f.municipio = tarifas_ica::codigoMunicipio(item); }, u"MUNICIPIO"_s,
            inicial);
        _municipio->setObjectName(u"municipioIca"_s);
        _codigo = campoDeFormulario(u"CÓDIGO DE ACTIVIDAD (CIIU) *"_s, u"p. ej. 4321"_s, _f.codigoActividad,
                                    "codigoActividad");
        _nombre = campoDeFormulario(u"NOMBRE DE LA ACTIVIDAD *"_s, u"Como aparece en el RIT / acuerdo municipal"_s,
                                    _f.nombreActividad, "nombreActividad");
        _tarifa = campoDeFormulario(u"TARIFA POR MIL (‰) *"_s, u"p. ej. 7 (no porcentaje)"_s, _f.tarifaPorMil,
                                    "tarifaPorMil", AppKeyboard::decimal,
                                    {std::make_shared<DecimalInputFormatter>()});
        auto *ayuda = new TextoParrafo(u"Se cotiza EN POR MIL, como cualquier acuerdo municipal (p. ej. \"7 por mil\", "
                                       u"no \"7%\"). Rango válido: 2‰ a 13,8‰."_s,
                                       AppType::caption());
        _mensaje = new LineaMensaje;
        _mensaje->setObjectName(u"mensajeTarifaIca"_s);

        // The dialog is looked up at click time, because the body is built before AppModal::show
        // puts it in one.
        _cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                                         if (AppModal *m = AppModal::of(this))
                                                             m->close();
                                                     }});
        _guardar = AppButton::primary(u"Guardar"_s, {.onPressedAsync = [this] { return guardar(); }});
        _guardar->setObjectName(u"guardarTarifaIca"_s);

        Column{_municipio.data(), _codigo.data(), _nombre.data(), Column{_tarifa.data(), ayuda}.spacing(Metrics::kGapLabel),
               _mensaje.data()}
            .spacing(Metrics::kGapRowLoose)
            .attachTo(this);
    }

    // The buttons are not in this widget's layout: acciones() hands them to the dialog. The
    // destructor passes both on for the case where no dialog took them.
    ~FormularioTarifaIcaCuerpo() override { deleteUnclaimedActions(_cancelar, _guardar); }

    QList<QWidget *> acciones() const { return {_cancelar.data(), _guardar.data()}; }

private:
    // Gathers the typed texts, validates them and sends them. The dialog closes with true only
    // after the service accepted the rate; on any failure it stays open with a message.
    QCoro::Task<> guardar()
    {
        _f.codigoActividad = _codigo->text();
        _f.nombreActividad = _nombre->text();
        _f.tarifaPorMil = _tarifa->text();
        const auto cuerpo = _f.cuerpo(_idNegocio);
        // A message in place of a body ends the save before the button label changes or anything
        // is sent.
        if (const QString *mensaje = std::get_if<QString>(&cuerpo)) {
            _mensaje->mostrar(*mensaje);
            co_return;
        }
        // The user can close the dialog during the request, which may destroy this widget; self
        // turns null then, and the coroutine leaves without touching _guardar or _mensaje.
        QPointer<FormularioTarifaIcaCuerpo> self(this);
        // Takes away the message of an earlier attempt, so it is not read as the result of this
        // one.
        _mensaje->mostrar({});
        _guardar->setLabel(u"Guardando..."_s);
        const Json enviado = std::get<Json>(cuerpo);
        Resultado<Json> r;
        if (_f.editando() && _f.tarifa->id)
            r = co_await TarifasIcaService::actualizar(*_f.tarifa->id, enviado);
        else
            r = co_await TarifasIcaService::crear(enviado);
        if (!self)
            co_return;
        // The label goes back before the outcome is looked at, so a failed save leaves the button
        // ready for another try.
        _guardar->setLabel(u"Guardar"_s);
        if (r) {
            if (AppModal *m = AppModal::of(this))
                m->close(true);
            co_return;
        }
        // The form keeps what was typed, to correct it or send it again.
        _mensaje->mostrar(r.mensajeO(u"No se pudo guardar"_s));
    }

    qint64 _idNegocio;
    FormularioTarifaIca _f;
    QPointer<MunicipioSearchField> _municipio;
    QPointer<AppTextField> _codigo, _nombre, _tarifa;
    QPointer<LineaMensaje> _mensaje;
    QPointer<AppButton> _cancelar, _guardar;
};

// The form over the window of `context`; true when it saved the rate.
QCoro::Task<bool> abrirFormularioIca(QWidget *context, qint64 idNegocio, std::optional<TarifaIca> tarifa)
{
    const QString titulo = tarifa ? u"Editar tarifa de ICA"_s : u"Nueva tarifa de ICA"_s;
    auto *cuerpo = new FormularioTarifaIcaCuerpo(idNegocio, std::move(tarifa));
    AppModalOptions o;
    o.subtitle = u"Según el acuerdo municipal / RIT del negocio"_s;
    o.width = 460;
    o.actions = cuerpo->acciones();
    // The result is what the form passed to close(): true after a save. A dialog that ends without
    // a value gives an invalid QVariant, which toBool() reads as false.
    const QVariant r = co_await AppModal::show(cuerpo, context, titulo, std::move(o));
    co_return r.toBool();
}

// ---- the dialog's body ------------------------------------------------------------------------

class CuerpoTarifasIca : public QWidget {
public:
    explicit CuerpoTarifasIca(qint64 idNegocio)
        : _idNegocio(idNegocio)
    {
        setObjectName(u"tarifasIca"_s);
        auto *intro = new TextoParrafo(u"Cada tarifa aplica a las ventas, cotizaciones y órdenes de servicio de ese "
                                       u"municipio y actividad. Un cliente solo se retiene si además tiene activado "
                                       u"\"Retiene ICA\" en su ficha."_s,
                                       AppType::bodyMuted());

        auto *cargando = new QWidget;
        Column{align(new AppLoader(24), Qt::AlignHCenter)}.margins({0, Metrics::kGapGroup, 0, Metrics::kGapGroup})
            .attachTo(cargando);

        auto *fallo = new QWidget;
        fallo->setObjectName(u"errorTarifasIca"_s);
        _textoFallo = new OrvaneLabel({}, AppType::bodyMuted());
        _textoFallo->setWordWrap(true);
        _textoFallo->setAlignment(Qt::AlignHCenter);
        auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar,
                                                                  .onPressedAsync = [this] { return cargar(); }});
        Column{align(new GlyphIcon(kErrorIca, 28, &OrvaneColors::text3), Qt::AlignHCenter),
               align(new OrvaneLabel(u"No se pudieron cargar las tarifas de ICA"_s, AppType::heading()), Qt::AlignHCenter),
               _textoFallo.data(), align(reintentar, Qt::AlignHCenter)}
            .spacing(Metrics::kGapInline)
            .margins({0, Metrics::kGapBlock, 0, Metrics::kGapBlock})
            .attachTo(fallo);

        auto *vacio = new OrvaneLabel(u"Este negocio aún no tiene tarifas de ICA registradas."_s, AppType::bodyMuted());
        vacio->setObjectName(u"vacioTarifasIca"_s);
        vacio->setAlignment(Qt::AlignCenter);
        vacio->setWordWrap(true);
        vacio->setMinimumHeight(72);

        // formulario and eliminar take the rate by value: the coroutine keeps its own copy,
        // because the reference from the list may not outlive the first await.
        _lista = new ListaTarifasIca([this](const TarifaIca &t) { QCoro::connect(formulario(t), this, [] {}); },
                                     [this](const TarifaIca &t) { QCoro::connect(eliminar(t), this, [] {}); });

        auto *zona = new QWidget;
        _zona = new QStackedLayout(zona);
        // The order fixes the page numbers refrescar() uses: 0 loading, 1 failure, 2 empty, 3
        // list. Moving one here means changing the indexes there.
        for (QWidget *w : {cargando, fallo, static_cast<QWidget *>(vacio), static_cast<QWidget *>(_lista.data())})
            _zona->addWidget(w);

        _nueva = AppButton::primary(u"Nueva tarifa"_s, {.icon = regularGlyph(0xE3D4), .onPressed = [this] {
                                                            QCoro::connect(formulario(std::nullopt), this, [] {});
                                                        }});
        _nueva->setObjectName(u"nuevaTarifaIca"_s);

        Column{intro, zona, align(_nueva, Qt::AlignRight)}.spacing(Metrics::kGapBlock).attachTo(this);
        // Every widget refrescar() touches must exist by now. With no rates and no failure yet it
        // shows the loading page, and then the first load starts.
        refrescar();
        QCoro::connect(cargar(), this, [] {});
    }

    ListaTarifasIca *lista() const { return _lista; }

private:
    // Fetches the rates and keeps either the list or the failure text. It serves the first load,
    // the retry button and the reload after a change.
    QCoro::Task<> cargar()
    {
        QPointer<CuerpoTarifasIca> self(this);
        // Each load takes the next number. If load 1 is still pending when load 2 starts,
        // _generacion is 2 when the answer to load 1 arrives, and that answer is dropped.
        const int generacion = ++_generacion;
        const auto r = co_await TarifasIcaService::fetchTarifas(_idNegocio);
        // Only the newest answer is shown.
        if (!self || generacion != _generacion)
            co_return;
        if (r) {
            _tarifas = r.valor();
            _lista->setTarifas(*_tarifas);
            _fallo.reset();
        } else {
            // The rates of an earlier load stay in _tarifas, but refrescar() tests the failure
            // first, so the error page covers them until a load succeeds.
            _fallo = r.mensaje();
        }
        refrescar();
    }

    void refrescar()
    {
        // The order of the tests matters: a failure wins over rates already loaded, and missing
        // rates mean still loading, which differs from a loaded but empty list.
        if (_fallo) {
            _textoFallo->setText(*_fallo);
            _zona->setCurrentIndex(1);
        } else if (!_tarifas) {
            _zona->setCurrentIndex(0);
        } else if (_tarifas->isEmpty()) {
            _zona->setCurrentIndex(2);
        } else {
            _zona->setCurrentIndex(3);
        }
        // While a deletion runs, the list is marked busy and no new rate can be started, whichever
        // page is showing.
        _lista->setOcupada(_ocupado);
        _nueva->setEnabled(!_ocupado);
    }

    QCoro::Task<> formulario(std::optional<TarifaIca> tarifa)
    {
        QPointer<CuerpoTarifasIca> self(this);
        // Noted before the rate is moved into the form, because the toast needs it afterwards.
        const bool nueva = !tarifa;
        const bool guardada = co_await abrirFormularioIca(this, _idNegocio, std::move(tarifa));
        // A cancelled form changed nothing, so there is neither a toast nor a reload.
        if (!self || !guardada)
            co_return;
        OrvaneToast::success(this, nueva ? u"Tarifa creada"_s : u"Tarifa actualizada"_s);
        co_await cargar();
    }

    QCoro::Task<> eliminar(TarifaIca tarifa)
    {
        // A rate without an id cannot be named in the request path, and a second deletion does not
        // start while one is in progress.
        if (_ocupado || !tarifa.id)
            co_return;
        QPointer<CuerpoTarifasIca> self(this);
        const bool confirmada = co_await confirmarEliminacionIca(this, tarifa);
        if (!self || !confirmada)
            co_return;
        // Set only after the confirmation, so cancelling leaves the list usable. It is cleared
        // before the answer is examined, so success and failure both enable the controls again.
        _ocupado = true;
        refrescar();
        const auto r = co_await TarifasIcaService::eliminar(*tarifa.id);
        if (!self)
            co_return;
        _ocupado = false;
        refrescar();
        if (!r) {
            OrvaneToast::error(this, r.mensajeO(u"No se pudo eliminar"_s));
            co_return;
        }
        OrvaneToast::success(this, u"Tarifa eliminada"_s);
        co_await cargar();
    }

    // Asks before deleting and gives true only when "Eliminar" was pressed.
    static QCoro::Task<bool> confirmarEliminacionIca(QWidget *contexto, TarifaIca tarifa)
    {
        auto *texto = new TextoParrafo(u"Se elimina de forma permanente. Los documentos ya facturados con esta tarifa no "
                                       u"se ven afectados: guardan su propio valor calculado."_s,
                                       AppType::body());
        auto *cuerpo = new QWidget;
        cuerpo->setObjectName(u"eliminarTarifaIca"_s);
        Column{texto}.attachTo(cuerpo);
        // The button callbacks hold this guarded pointer by value, so a click after the body is
        // gone finds null and does nothing.
        QPointer<QWidget> guardia(cuerpo);
        const auto cerrarCon = [guardia](bool valor) {
            if (AppModal *m = guardia ? AppModal::of(guardia) : nullptr)
                m->close(valor);
        };
        AppModalOptions o;
        o.subtitle = tarifa.nombreActividad.value_or(QString()) + u" · código DANE "_s + tarifa.municipioTexto;
        o.width = 440;
        o.actions = {AppButton::ghost(u"Cancelar"_s, {.onPressed = [cerrarCon] { cerrarCon(false); }}),
                     AppButton::primary(u"Eliminar"_s, {.icon = glifo::eliminar, .onPressed = [cerrarCon] {
                                                            cerrarCon(true);
                                                        }})};
        // Names "Eliminar", the last action, as the main one; adding a button after it would
        // change which one this picks.
        o.accionPrincipal = o.actions.last();
        const QVariant r = co_await AppModal::show(cuerpo, contexto, u"Eliminar tarifa de ICA"_s, std::move(o));
        // toBool() alone would also turn a nonzero number or most non-empty texts into true; a
        // permanent deletion requires an actual bool.
        co_return r.metaType() == QMetaType::fromType<bool>() && r.toBool();
    }

    qint64 _idNegocio;
    std::optional<QList<TarifaIca>> _tarifas;
    // Set while the last finished load failed; its presence selects the error page.
    std::optional<QString> _fallo;
    bool _ocupado = false;
    // Number of the newest load, compared by cargar() after its await.
    int _generacion = 0;

    QStackedLayout *_zona;
    QPointer<OrvaneLabel> _textoFallo;
    QPointer<ListaTarifasIca> _lista;
    QPointer<AppButton> _nueva;
};

} // namespace

void TarifasIcaModal::show(QWidget *context, qint64 idNegocio)
{
    AppModalOptions o;
    o.subtitle = u"Una tarifa por municipio y actividad económica"_s;
    o.width = 620;
    o.maxHeight = 720;
    // Nothing waits for this dialog: the task is tied to context and its result is dropped, since
    // the body makes its changes through the service itself.
    QCoro::connect(AppModal::show(new CuerpoTarifasIca(idNegocio), context, u"Tarifas de ICA"_s, std::move(o)), context,
                   [](const QVariant &) {});
}
