/*
 * Shows the accounts with a balance and keeps three figures, a card list and the placeholder views
 * in step. `cargar` reads the accounts, recomputes the summary and hands both on; `mostrar` then
 * derives what is visible from the loading, error and data flags, so it must run after they
 * change. A confirmed payment goes from the dialog to `procesarAbono`, which starts a fresh load
 * and, after it, the success toast. Coroutines hold a QPointer to the screen and test it after
 * waiting before touching members.
 */
#include "pantalla_cartera.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/lista_registros.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QStackedLayout>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kCartera = regularGlyph(0xE588);   // money
const Glyph kVencido = regularGlyph(0xE4E0);   // warning
const Glyph kProximos = regularGlyph(0xE108);  // calendar
const Glyph kAlDia = fillGlyph(0xE184);        // check circle

} // namespace

PantallaCartera::PantallaCartera(AppState &state, DescriptorCartera descriptor, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _d(std::move(descriptor))
{
    // The cards start with a dash, the same text `mostrar` uses while there are no figures.
    _kpiTotal = new AppKpiCard(_d.kpiTotal, u"—"_s, kCartera);
    _kpiTotal->setObjectName(u"kpiCarteraTotal"_s);
    _kpiVencido = new AppKpiCard(u"Vencido / hoy"_s, u"—"_s, kVencido);
    _kpiVencido->setObjectName(u"kpiVencido"_s);
    _kpiProximos = new AppKpiCard(u"Próximos 7 días"_s, u"—"_s, kProximos);
    _kpiProximos->setObjectName(u"kpiProximos"_s);
    AppPageHeaderOptions o;
    o.subtitle = _d.subtitulo;
    o.metrics = {_kpiTotal, _kpiVencido, _kpiProximos};
    auto *encabezado = new AppPageHeader(_d.titulo, o);

    _espera = new QWidget;
    Column{Stretch{}, align(new AppLoader(28), Qt::AlignCenter), Stretch{}}.attachTo(_espera);
    _espera->setObjectName(u"esperaCuentas"_s);
    _vistaError = vistaError();
    _vistaVacia = vistaVacia();
    _lista = new ListaCuentas(_d.tarjeta);
    QPointer<PantallaCartera> self(this);
    _lista->alAbonar = [self](const Json &c) {
        // The callback may outlive the screen, hence the guarded pointer. The task is tied to the
        // screen as context, and its completion needs no follow-up, hence the empty function.
        if (self)
            QCoro::connect(self->mostrarAbono(c), self.data(), [] {});
    };
    _lista->alVerHistorial = [self](const Json &c) {
        if (self)
            QCoro::connect(self->verHistorial(c), self.data(), [] {});
    };
    auto *area = new QWidget;
    _contenido = new QStackedLayout(area);
    // The cast gives the braced list a single element type; without it the type could not be
    // deduced. Adding the views to the layout also makes them children of `area`, which owns them
    // from then on.
    for (QWidget *w : {_espera, _vistaError, _vistaVacia, static_cast<QWidget *>(_lista)})
        _contenido->addWidget(w);

    Column{encabezado, grow(area)}
        .spacing(Metrics::kGapBlock)
        .margins(QMargins(Metrics::kGapPage, Metrics::kGapGutter, Metrics::kGapPage, Metrics::kGapGutter))
        .attachTo(this);
    // With no load started, no error and an empty list, this first call selects the waiting view.
    // It needs the cards and the four views to exist already.
    mostrar();
    // The first load once the screen has been shown.
    QTimer::singleShot(0, this, [self] {
        if (self)
            QCoro::connect(self->cargar(), self.data(), [] {});
    });
}

QWidget *PantallaCartera::vistaError()
{
    auto *w = new QWidget;
    w->setObjectName(u"errorCuentas"_s);
    auto *ayuda = new OrvaneLabel(u"Verifica tu conexión e inténtalo de nuevo"_s, AppType::bodyMuted());
    ayuda->setObjectName(u"ayudaErrorCuentas"_s);
    ayuda->setWordWrap(true);
    ayuda->setAlignment(Qt::AlignHCenter);
    // Kept as a member because `cargar` replaces this text with help that fits the failure.
    _ayudaError = ayuda;
    QPointer<PantallaCartera> self(this);
    auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = [self] {
                                                                  if (self)
                                                                      QCoro::connect(self->cargar(), self.data(), [] {});
                                                              }});
    reintentar->setObjectName(u"reintentarCuentas"_s);
    Column{Space{48},
           align(new GlyphIcon(glifo::error, 64, &OrvaneColors::text3), Qt::AlignHCenter),
           align(new OrvaneLabel(u"No se pudo cargar la información"_s, AppType::heading()), Qt::AlignHCenter),
           ayuda,
           align(reintentar, Qt::AlignHCenter),
           Stretch{}}
        .spacing(Metrics::kGapIcon)
        .attachTo(w);
    return w;
}

QWidget *PantallaCartera::vistaVacia()
{
    auto *w = new QWidget;
    w->setObjectName(u"carteraAlDia"_s);
    Column{Space{56},
           align(new GlyphIcon(kAlDia, 56, &OrvaneColors::success), Qt::AlignHCenter),
           align(new OrvaneLabel(_d.alDia, AppType::bodyMuted()), Qt::AlignHCenter),
           Stretch{}}
        .spacing(Metrics::kGapRow)
        .attachTo(w);
    return w;
}

void PantallaCartera::mostrar()
{
    // A reload after a good read keeps the old figures on the cards while the loader shows. A
    // retry after an error keeps the dashes until the answer arrives, since `_error` is cleared
    // only then.
    const bool sinFiguras = _error || !_conDatos;
    _kpiTotal->setValue(sinFiguras ? u"—"_s : moneda::formatoMoneda(_resumen.total));
    _kpiVencido->setValue(sinFiguras ? u"—"_s : moneda::formatoMoneda(_resumen.vencido));
    _kpiProximos->setValue(sinFiguras ? u"—"_s : moneda::formatoMoneda(_resumen.proximos));
    // Loading is tested first so that a retry swaps the error view for the loader. An empty list
    // counts as settled accounts only once a read has succeeded; before that it means nothing is
    // known yet.
    if (_cargando)
        _contenido->setCurrentWidget(_espera);
    else if (_error)
        _contenido->setCurrentWidget(_vistaError);
    else if (_cuentas.empty())
        _contenido->setCurrentWidget(_conDatos ? _vistaVacia : _espera);
    else
        _contenido->setCurrentWidget(_lista);
}

QCoro::Task<> PantallaCartera::cargar()
{
    QPointer<PantallaCartera> self(this);
    // Leaves before the generation moves, so a load already on its way still counts as the newest.
    if (!_state.read<AuthNotifier>().haySesion())
        co_return;
    const qint64 negocio = _state.read<AuthNotifier>().idNegocio().value_or(0);
    // Numbers this load. If loads 1 and 2 overlap, the answer to 1 finds `_generacion` at 2 and is
    // dropped; it leaves `_cargando` set, and load 2 clears it.
    const quint64 g = ++_generacion;
    _cargando = true;
    mostrar();
    const Resultado<Json> r = co_await _d.leer(negocio);
    // The pointer is tested first because `_generacion` is a member and reading it needs a living
    // screen.
    if (!self || g != _generacion)
        co_return;
    _cargando = false;
    if (!r) {
        // The previous list and figures stay, but are not shown.
        _error = true;
        _ayudaError->setText(VistaError::ayudaDe(r.tipoFallo(), r.mensaje()));
    } else {
        _error = false;
        _conDatos = true;
        _cuentas = r.valor();
        // One reading of the clock serves the summary and the cards, so an account cannot count as
        // due in one and not in the other around midnight.
        const QDateTime ahora = Clock::now();
        _resumen = cartera::calcularResumen(_cuentas, ahora);
        _lista->setCuentas(_cuentas, ahora);
    }
    mostrar();
}

QCoro::Task<> PantallaCartera::mostrarAbono(Json cuenta)
{
    // The id is taken here because `cuenta` is moved into the dialog below. Without an id there is
    // nothing to register a payment against, so no dialog opens.
    const auto id = json::intId(cuenta, _d.abono.claveId);
    if (!id)
        co_return;
    QPointer<PantallaCartera> self(this);
    const qint64 idCuenta = *id;
    // Built before the co_await: GCC 12 destroys a capturing lambda that is a temporary of a
    // co_await expression twice.
    abonos::RegistrarAbono registrar = [self, idCuenta, enviar = _d.registrar](AbonoElegido abono) {
        // Decided when the payment is confirmed, not when the dialog opens. With the screen gone,
        // the captured copy of the sender still posts the payment, without the reload and the
        // toast.
        return self ? self->procesarAbono(idCuenta, abono.metodo, abono.monto)
                    : enviar(idCuenta, abono.metodo, abono.monto);
    };
    QCoro::Task<std::optional<AbonoElegido>> dialogo =
        abonos::pedirAbono(this, std::move(cuenta), std::move(registrar), _d.abono);
    co_await std::move(dialogo);
}

QCoro::Task<Resultado<Json>> PantallaCartera::procesarAbono(qint64 id, QString metodo, Dinero monto)
{
    QPointer<PantallaCartera> self(this);
    Resultado<Json> r = co_await _d.registrar(id, metodo, monto);
    // The balances change with a payment: the list is read again, whatever the dialog does.
    if (self && r)
        QCoro::connect(trasAbono(monto), this, [] {});
    co_return r;
}

QCoro::Task<> PantallaCartera::trasAbono(Dinero monto)
{
    QPointer<PantallaCartera> self(this);
    // The toast waits until the list has been read again, and appears even if that read failed,
    // because the payment itself was registered. The screen may disappear during the wait.
    co_await cargar();
    if (self)
        OrvaneToast::success(this, _d.exito + moneda::formatoMoneda(monto) + u" registrado con éxito"_s);
}

QCoro::Task<> PantallaCartera::verHistorial(Json cuenta)
{
    co_await abonos::verHistorial(this, std::move(cuenta), _d.abono);
}
