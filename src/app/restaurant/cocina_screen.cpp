#include "cocina_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/segundo_plano.h"
#include "kit/app_button.h"
#include "kit/franja_aviso.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "platform/desktop_settings.h"
#include "restaurant/administrar_estaciones_screen.h"
#include "kit/area_carga.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/salon_service.h"
#include "restaurant/tablero_cocina.h"
#include "kit/vistas_estado.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCocina = regularGlyph(0xE262);  // fork and knife

bool tienePlatos(const QList<EstacionDispuesta> &estaciones)
{
    return std::any_of(estaciones.begin(), estaciones.end(),
                       [](const EstacionDispuesta &e) { return !e.platos.isEmpty(); });
}

} // namespace

CocinaScreen::CocinaScreen(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo, QWidget *parent)
    : PantallaEnVivo(state, navigator, ritmo, u"cocina"_s, u"refrescoCocina"_s, parent)
{
    QPointer<CocinaScreen> self(this);

    auto *actualizar = AppButton::secondary(u"Actualizar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                   if (self)
                                                                       self->recargar(false);
                                                               },
                                                               .small = true});
    actualizar->setObjectName(u"actualizarCocina"_s);
    _botonEstaciones = AppButton::secondary(u"Estaciones"_s, {.icon = kIconoCocina, .onPressed = [self] {
                                                                  if (self)
                                                                      self->abrirAdministracion();
                                                              },
                                                              .small = true});
    _botonEstaciones->setObjectName(u"estacionesCocina"_s);
    AppPageHeaderOptions o;
    o.subtitle = u"Se actualiza sola cada 4 segundos — lo más viejo va arriba"_s;
    o.actions = {actualizar, _botonEstaciones};
    auto *encabezado = new AppPageHeader(u"Cocina"_s, o, this);

    using namespace Layouting;
    QWidget *espera = Column{st, align(new AppLoader(32), Qt::AlignHCenter), Stretch{2}}.emerge();
    QWidget *vacio = vistas_estado::vacia(kIconoCocina, u"Sin platos pendientes"_s,
                                          u"Lo que se envíe desde una cuenta aparece acá"_s);
    vacio->setObjectName(u"sinPlatos"_s);
    _tablero = new TableroCocina(
        [self](const PlatoCocina &plato) {
            if (self)
                QCoro::connect(self->marcarLista(plato), self.data(), [] {});
        },
        [self](const PlatoCocina &plato) {
            if (self)
                QCoro::connect(self->devolverAPreparacion(plato), self.data(), [] {});
        });
    // A board of another width (the window, or another number of stations) measures its cards again.
    connect(_tablero, &TableroCocina::anchoCambiado, this, [this] { QCoro::connect(redisponer(), this, [] {}); });
    _aviso = new FranjaAviso(glifo::error, &OrvaneColors::warning);
    _aviso->setObjectName(u"avisoCocinaNoActual"_s);
    _aviso->hide();

    _area = new AreaCarga(espera, vacio, _tablero,
                          AreaCarga::falloCentrado(u"No se pudo cargar la cocina"_s, u"errorCocina"_s,
                                                   u"reintentarCocina"_s, [self] {
                                                       if (self)
                                                           self->recargar(false);
                                                   }),
                          this);

    Column{encabezado, _aviso, grow(_area)}
        .spacing(Metrics::kGapBlock)
        .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter})
        .attachTo(this);

    connect(_refresco, &QTimer::timeout, this, [this] { alPulso(); });
    connect(&DesktopSettings::instance(), &DesktopSettings::appActiveChanged, this,
            [this](bool activa) { alCambiarActividad(activa); });
    connect(&_state.read<PuedeProvider>(), &Provider::changed, this, [this] { seguirPermisos(); });
    seguirPermisos();
    mostrar();
    recargar(false);
    if (DesktopSettings::instance().appActive())
        iniciarPolling();
}

CocinaScreen::~CocinaScreen() = default;

bool CocinaScreen::cargando() const
{
    return _area->cargando();
}

bool CocinaScreen::cargaFallida() const
{
    return _area->fallida();
}

const QList<EstacionDispuesta> &CocinaScreen::estaciones() const
{
    return _tablero->estaciones();
}

QList<ColumnaEstacion *> CocinaScreen::columnas() const
{
    return _tablero->columnas();
}

bool CocinaScreen::puede(const QString &accion) const
{
    return _state.read<PuedeProvider>().puede(u"COCINA"_s, accion);
}

void CocinaScreen::seguirPermisos()
{
    _botonEstaciones->setVisible(puede(u"crear"_s) || puede(u"editar"_s));
    // The cards are buttons only for a cook who may edit, and only then carry the link.
    if (puede(u"editar"_s) != _editarDispuesto)
        QCoro::connect(redisponer(), this, [] {});
}

QCoro::Task<> CocinaScreen::redisponer()
{
    QPointer<CocinaScreen> self(this);
    const bool editar = puede(u"editar"_s);
    _editarDispuesto = editar;
    // The board shown, measured again: dropped when a newer answer is shown meanwhile, or when a
    // later measuring of the same board was asked.
    const quint64 version = _version;
    const quint64 vuelta = ++_redisposiciones;
    QList<EstacionCocina> estaciones;
    for (const EstacionDispuesta &e : _tablero->estaciones())
        estaciones.append({e.nombre, e.platos});
    const int ancho = _tablero->anchoColumna(estaciones.size());
    auto medir = [estaciones = std::move(estaciones), m = MedidasTarjeta::actuales(ancho), editar]() mutable {
        return disponerEstaciones(std::move(estaciones), m, editar);
    };
    QList<EstacionDispuesta> tablero = co_await enSegundoPlano(std::move(medir));
    if (self && version == _version && vuelta == _redisposiciones)
        _tablero->mostrar(std::move(tablero), editar, _ultimaLectura, ancho);
}

void CocinaScreen::iniciarPolling()
{
    _refresco->start();
}

void CocinaScreen::alCambiarActividad(bool activa)
{
    if (!activa) {
        _refresco->stop();
        return;
    }
    iniciarPolling();
    recargar(true);
}

void CocinaScreen::recargar(bool silencioso)
{
    QCoro::connect(cargar(silencioso), this, [] {});
}

void CocinaScreen::alPulso()
{
    // A read still on its way is waited for: a service that does not answer gets one read, which
    // ends in its time-out.
    if (_lecturasEnCurso == 0)
        recargar(true);
}

QCoro::Task<> CocinaScreen::cargar(bool silencioso)
{
    QPointer<CocinaScreen> self(this);
    const std::optional<qint64> negocio = _state.read<AuthNotifier>().idNegocio();
    if (!negocio)
        co_return;
    const quint64 g = _area->empezar(!silencioso);
    if (!silencioso)
        mostrar();
    ++_lecturasEnCurso;
    const auto terminada = qScopeGuard([self] {
        if (self)
            --self->_lecturasEnCurso;
    });
    Resultado<QList<EstacionCocina>> r = co_await SalonService::fetchCocina(*negocio);
    // A later read (a tick, a button, a move) owns the board now.
    if (!self || !_area->vigente(g))
        co_return;
    if (r) {
        const bool editar = puede(u"editar"_s);
        const int ancho = _tablero->anchoColumna(r.valor().size());
        if (_tablero->muestra(r.valor(), editar, ancho)) {
            // Nothing changed since the last answer: nothing is measured, laid out or painted
            // again, only a time a card shows when it now reads another.
            ++_version;  // a measuring of an older board still on its way is not shown over it
            _ultimaLectura = Clock::now();
            _noActual = false;
            _area->acierto();
            _tablero->ponerHora(_ultimaLectura);
            mostrar();
            co_return;
        }
        const quint64 version = ++_version;
        auto medir = [estaciones = std::move(r.valor()), m = MedidasTarjeta::actuales(ancho), editar]() mutable {
            return disponerEstaciones(std::move(estaciones), m, editar);
        };
        QList<EstacionDispuesta> tablero = co_await enSegundoPlano(std::move(medir));
        if (!self || !_area->vigente(g) || version != _version)
            co_return;
        ++_version;  // a measuring of the older board still on its way is not shown over this one
        _editarDispuesto = editar;
        _ultimaLectura = Clock::now();
        _noActual = false;
        _area->acierto();
        _tablero->mostrar(std::move(tablero), editar, _ultimaLectura, ancho);
    } else if (!silencioso || _area->cargando()) {
        // A visible read failed, or a silent one took the place of a visible read still waiting.
        _area->fallo(Resultado<Json>::falloDe(r));
    } else {
        // A silent read that failed: the board stays, but a kitchen must not cook from it as if
        // it were live.
        _noActual = true;
    }
    mostrar();
}

void CocinaScreen::mostrar()
{
    const bool conTablero = !_area->cargando() && !_area->fallida();
    _aviso->setVisible(conTablero && _noActual);
    if (_noActual)
        _aviso->setText(u"Sin actualizar desde las "_s + _ultimaLectura.toLocalTime().toString(u"HH:mm:ss"_s)
                        + u": no se pudo consultar la cocina. Se sigue intentando."_s);
    _area->mostrar(!tienePlatos(_tablero->estaciones()));
}

QCoro::Task<> CocinaScreen::marcarLista(PlatoCocina plato)
{
    return mover(std::move(plato), cocina_estados::kLista, u"No se pudo marcar como lista"_s);
}

QCoro::Task<> CocinaScreen::devolverAPreparacion(PlatoCocina plato)
{
    return mover(std::move(plato), cocina_estados::kEnPreparacion, u"No se pudo devolver a preparación"_s);
}

QCoro::Task<> CocinaScreen::mover(PlatoCocina plato, QString destino, QString textoFallo)
{
    QPointer<CocinaScreen> self(this);
    if (!plato.id)
        co_return;
    const Resultado<Json> r = co_await SalonService::cambiarEstadoLinea(*plato.id, destino);
    if (!self)
        co_return;
    if (r)
        recargar(true);
    else
        OrvaneToast::error(this, r.mensajeO(textoFallo));
}

void CocinaScreen::abrirAdministracion()
{
    // Back from the stations: the board may have changed columns.
    abrirEncima([this] { return new AdministrarEstacionesScreen(_state, _navigator); }, [this] { recargar(true); });
}
