/*
 * Common frame of the administration pages: a header with a "new" button, the box that includes
 * inactive records, and an area that shows loading, failure, emptiness or content. The constructor
 * makes the header and the box, and montar() adds the area, connects the signals and starts the
 * first read. Each cargar() obtains the records through pedir(), stores them in _registros, lets
 * recibir() take them in and then redraws. Dialogs go through confirmarRegistro(), and writes
 * through guardar(), which supplies the reload.
 */
#include "pagina_administrar.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_page_header.h"
#include "kit/app_skeleton.h"
#include "kit/app_text_field.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/solicitud.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/area_carga.h"
#include "restaurant/casilla_inactivas.h"
#include "restaurant/casilla_linea.h"

using namespace Qt::StringLiterals;

namespace {

// The pointer is a parameter, so the coroutine keeps its own copy and can be started after the
// page has gone.
QCoro::Task<> recargarAdministracion(QPointer<PaginaAdministrar> pagina)
{
    if (pagina)
        co_await pagina->cargar();
}

} // namespace

PaginaAdministrar::PaginaAdministrar(AppState &state, Navigator *navigator, Textos textos, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _textos(std::move(textos))
{
    QPointer<PaginaAdministrar> self(this);
    _nueva = AppButton::primary(_textos.nueva, {.icon = boldGlyph(0xE3D4), .onPressed = [self] {
                                                    if (self)
                                                        self->abrirNuevo();
                                                },
                                                .small = true});
    _nueva->setObjectName(_textos.nombreNueva);
    AppPageHeaderOptions o;
    o.subtitle = _textos.subtitulo;
    o.actions = {_nueva};
    o.onBack = [self] {
        if (self && self->_navigator)
            self->_navigator->pop();
    };
    _encabezado = new AppPageHeader(_textos.titulo, o, this);

    _casilla = new CasillaInactivas(_textos.casilla, this);
    _casilla->setObjectName(u"verInactivas"_s);
}

PaginaAdministrar::~PaginaAdministrar() = default;

// Creates _area, which cargar(), mostrar(), cargando() and cargaFallida() dereference, so it must
// be called before any of them.
void PaginaAdministrar::montar(QWidget *vacio, QWidget *contenido)
{
    QPointer<PaginaAdministrar> self(this);
    _area = new AreaCarga(new TableSkeleton({1, 1, 1}), vacio, contenido,
                          AreaCarga::falloCentrado(_textos.tituloFallo, _textos.nombreFallo, _textos.nombreReintentar,
                                                   [self] {
                                                       if (self)
                                                           self->recargar();
                                                   },
                                                   _textos.falloConMensaje),
                          this);
    using namespace Layouting;
    Column{_encabezado, _casilla, grow(_area)}
        .spacing(Metrics::kGapBlock)
        .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter})
        .attachTo(this);

    connect(_casilla, &QCheckBox::toggled, this, [this](bool on) { setIncluirInactivas(on); });
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, [this] { seguirPermisos(); });
    // The signal reports later changes only; this call sets the button for the permissions held
    // now.
    seguirPermisos();
    mostrar();
    recargar();
}

bool PaginaAdministrar::activa(const Json &registro)
{
    const Json *v = json::find(registro, "activa");
    // Only an explicit false makes a record inactive; an absent, null or non-boolean value counts
    // as active.
    return !(v && v->is_boolean() && !v->get<bool>());
}

bool PaginaAdministrar::cargando() const
{
    return _area->cargando();
}

bool PaginaAdministrar::cargaFallida() const
{
    return _area->fallida();
}

bool PaginaAdministrar::puede(const QString &accion) const
{
    return _state.read<PuedeProvider>().puede(_textos.modulo, accion);
}

void PaginaAdministrar::seguirPermisos()
{
    _nueva->setVisible(puede(u"crear"_s));
}

void PaginaAdministrar::recargar()
{
    QCoro::connect(cargar(), this, [] {});
}

void PaginaAdministrar::setIncluirInactivas(bool incluir)
{
    // The box is the source of truth. Calling this with true while it is unchecked checks it,
    // toggled calls back with the two already equal, and that inner call stores the value and
    // reloads. Without the return the page would be read twice.
    if (_casilla->isChecked() != incluir) {
        _casilla->setChecked(incluir);  // comes back here through toggled
        return;
    }
    _incluirInactivas = incluir;
    recargar();
}

QCoro::Task<> PaginaAdministrar::cargar()
{
    QPointer<PaginaAdministrar> self(this);
    const auto negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    // Marks this read as the current one. If the box is toggled while it is under way, a newer
    // read takes over and the check after the wait discards this answer, so a late reply cannot
    // replace newer records.
    const quint64 g = _area->empezar();
    mostrar();
    Resultado<Json> r = co_await pedir(*negocio, _incluirInactivas);
    if (!self || !_area->vigente(g))
        co_return;
    if (r) {
        _registros = std::move(r.valor());
        _area->acierto();
    } else {
        // Emptied before recibir(), which runs after a failure too and must not find the records
        // of the previous read.
        _registros = Json::array();
        _area->fallo(std::move(r));
    }
    recibir();
    mostrar();
}

void PaginaAdministrar::mostrar()
{
    _area->mostrar(_registros.empty());
}

QList<QWidget *> PaginaAdministrar::accionesConfirmar(QWidget *cuerpo, AppButton *confirmar)
{
    confirmar->setOnPressed(cerrarDialogoCon(cuerpo, true));
    // Both buttons close the dialog, with true or false as its answer, which confirmarRegistro()
    // reads.
    return {AppButton::ghost(u"Cancelar"_s, {.onPressed = cerrarDialogoCon(cuerpo, false)}), confirmar};
}

QCoro::Task<std::optional<PaginaAdministrar::Confirmado>>
PaginaAdministrar::confirmarRegistro(QWidget *cuerpo, AppTextField *nombre, AppTextField *numero, DialogoRegistro d)
{
    QPointer<PaginaAdministrar> self(this);
    AppModalOptions o;
    o.width = 400;
    o.subtitle = d.subtitulo;
    o.actions = accionesConfirmar(cuerpo, d.confirmar);
    // The fields belong to the dialog's body and may be gone once it closes, hence the check
    // before reading them.
    QPointer<AppTextField> pNombre(nombre), pNumero(numero);
    const QVariant respuesta = co_await AppModal::show(cuerpo, this, d.titulo, std::move(o));
    // An answer that does not convert to true counts as a cancel and ends without a message.
    if (!self || !respuesta.toBool() || !pNombre || !pNumero)
        co_return std::nullopt;
    Confirmado c;
    c.nombre = pNombre->text().trimmed();
    if (c.nombre.isEmpty()) {
        OrvaneToast::warning(this, d.faltaNombre);
        co_return std::nullopt;
    }
    // "12" gives 12, while a blank field, "abc", "4.5" or a number too large for 64 bits gives
    // numeroPorDefecto without a warning.
    bool esNumero = false;
    const qint64 leido = pNumero->text().toLongLong(&esNumero);
    c.numero = esNumero ? leido : d.numeroPorDefecto;
    // The body starts with id_negocio for a new record and empty for an edit; the name and number
    // travel beside it in Confirmado.
    c.cuerpo = Json::object();
    if (d.nuevo) {
        const auto negocio = _state.read<AuthNotifier>().idNegocio();
        if (!negocio)
            co_return std::nullopt;
        c.cuerpo["id_negocio"] = *negocio;
    }
    co_return c;
}

QCoro::Task<> PaginaAdministrar::guardar(QCoro::Task<Resultado<Json>> escritura, QString textoFallo, QString textoExito)
{
    QPointer<PaginaAdministrar> self(this);
    solicitud::Opciones o;
    // The reload goes through the free function with a guarded pointer, so it does nothing if the
    // page has closed while the write ran.
    o.recargando([self] { return recargarAdministracion(self); }).conTextoFallo(std::move(textoFallo));
    if (!textoExito.isEmpty())
        o.conTextoExito(textoExito);
    co_await solicitud::enviar(this, std::move(escritura), std::move(o));
}
