#include "cocina_screen.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/layout_builder.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "platform/desktop_settings.h"
#include "restaurant/administrar_estaciones_screen.h"
#include "restaurant/area_carga.h"
#include "restaurant/cocina_estados.h"
#include "restaurant/salon_service.h"
#include "restaurant/tablero_cocina.h"
#include "restaurant/vistas_estado.h"

#include <QtCore/QTimer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoCocina = regularGlyph(0xE262);  // fork and knife

bool tienePlatos(const Json &estaciones)
{
    for (const Json &e : estaciones)
        if (const Json *lineas = json::find(e, "lineas"); lineas && lineas->is_array() && !lineas->empty())
            return true;
    return false;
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
    _tablero = new QScrollArea;
    _tablero->setObjectName(u"tableroCocina"_s);
    _tablero->setFrameShape(QFrame::NoFrame);
    _tablero->setWidgetResizable(true);
    _tablero->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _tablero->viewport()->setAutoFillBackground(false);

    _area = new AreaCarga(espera, vacio, _tablero,
                          AreaCarga::falloCentrado(u"No se pudo cargar la cocina"_s, u"errorCocina"_s,
                                                   u"reintentarCocina"_s, [self] {
                                                       if (self)
                                                           self->recargar(false);
                                                   }),
                          this);

    Column{encabezado, grow(_area)}
        .spacing(Metrics::kGapBlock)
        .margins({Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter})
        .attachTo(this);

    connect(_refresco, &QTimer::timeout, this, [this] { recargar(true); });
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

QList<ColumnaEstacion *> CocinaScreen::columnas() const
{
    return _tablero->widget() ? _tablero->widget()->findChildren<ColumnaEstacion *>(Qt::FindDirectChildrenOnly)
                              : QList<ColumnaEstacion *>();
}

bool CocinaScreen::puede(const QString &accion) const
{
    return _state.read<PuedeProvider>().puede(u"COCINA"_s, accion);
}

void CocinaScreen::seguirPermisos()
{
    _botonEstaciones->setVisible(puede(u"crear"_s) || puede(u"editar"_s));
    // The cards are buttons only for a cook who may edit.
    if (!_area->cargando() && !_area->fallida())
        construirTablero();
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

QCoro::Task<> CocinaScreen::cargar(bool silencioso)
{
    QPointer<CocinaScreen> self(this);
    const std::optional<qint64> negocio = idNegocio();
    if (!negocio)
        co_return;
    const quint64 g = _area->empezar(!silencioso);
    if (!silencioso)
        mostrar();
    Resultado<Json> r = co_await SalonService::fetchCocina(*negocio);
    // A later read (a tick, a button, a move) owns the board now.
    if (!self || !_area->vigente(g))
        co_return;
    if (r) {
        _estaciones = std::move(r.valor());
        _area->acierto();
        construirTablero();
    } else if (!silencioso || _area->cargando()) {
        // A visible read failed, or a silent one took the place of a visible read still waiting.
        _area->fallo(std::move(r));
    } else {
        co_return;  // a silent read that failed leaves the board as it was
    }
    mostrar();
}

void CocinaScreen::mostrar()
{
    _area->mostrar(!tienePlatos(_estaciones));
}

void CocinaScreen::construirTablero()
{
    const bool editar = puede(u"editar"_s);
    const QDateTime ahora = Clock::now();
    // The same stations as on the board: the columns take the new dishes in place and keep
    // where each one was scrolled to.
    const QList<ColumnaEstacion *> actuales = columnas();
    bool mismas = _estaciones.is_array() && actuales.size() == qsizetype(_estaciones.size());
    for (qsizetype i = 0; mismas && i < actuales.size(); ++i)
        mismas = actuales.at(i)->nombre() == ColumnaEstacion::nombreDe(_estaciones.at(size_t(i)));
    if (mismas) {
        for (qsizetype i = 0; i < actuales.size(); ++i)
            actuales.at(i)->actualizar(_estaciones.at(size_t(i)), editar, ahora);
        return;
    }

    QPointer<CocinaScreen> self(this);
    const int desplazado = _tablero->horizontalScrollBar() ? _tablero->horizontalScrollBar()->value() : 0;
    using namespace Layouting;
    Row filas(std::initializer_list<Item>{});
    filas.spacing(Metrics::kGapRowLoose).margins({0, 0, 0, Metrics::kGapTight});
    for (const Json &estacion : _estaciones) {
        filas.add(new ColumnaEstacion(
            estacion, editar, ahora,
            [self](const Json &plato) {
                if (self)
                    QCoro::connect(self->marcarLista(plato), self.data(), [] {});
            },
            [self](const Json &plato) {
                if (self)
                    QCoro::connect(self->devolverAPreparacion(plato), self.data(), [] {});
            }));
    }
    filas.add(st);
    // Other stations: a new board, at the same sideways position.
    QWidget *fila = filas.emerge();
    fila->setAutoFillBackground(false);
    _tablero->setWidget(fila);
    _tablero->horizontalScrollBar()->setValue(desplazado);
}

QCoro::Task<> CocinaScreen::marcarLista(Json plato)
{
    return mover(std::move(plato), cocina_estados::kLista, u"No se pudo marcar como lista"_s);
}

QCoro::Task<> CocinaScreen::devolverAPreparacion(Json plato)
{
    return mover(std::move(plato), cocina_estados::kEnPreparacion, u"No se pudo devolver a preparación"_s);
}

QCoro::Task<> CocinaScreen::mover(Json plato, QString destino, QString textoFallo)
{
    QPointer<CocinaScreen> self(this);
    const auto id = json::intId(plato, "id_detalle_cuenta_mesa");
    if (!id)
        co_return;
    const Resultado<Json> r = co_await SalonService::cambiarEstadoLinea(*id, destino);
    if (!self)
        co_return;
    if (r)
        recargar(true);
    else
        OrvaneToast::error(this, r.mensaje().isEmpty() ? textoFallo : r.mensaje());
}

void CocinaScreen::abrirAdministracion()
{
    // Back from the stations: the board may have changed columns.
    abrirEncima([this] { return new AdministrarEstacionesScreen(_state, _navigator); }, [this] { recargar(true); });
}
