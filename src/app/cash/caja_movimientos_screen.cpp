/*
 * Shows the cash movements of the open register session under a header with its four totals.
 * Loading takes two steps: recargar() has CajaNotifier read the register, then cargarDetalle()
 * asks CajaService for that session's rows. Both update flags and data, from which mostrar() picks
 * one of six stacked pages. Changes made elsewhere arrive through alCambiarCaja(), which updates
 * the header and asks for the rows again when the session is not the one last requested. A
 * generation counter discards answers that a newer request has overtaken.
 */
#include "caja_movimientos_screen.h"

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "commerce/caja_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"
#include "core/paginas.h"
#include "kit/app_button.h"
#include "kit/app_kpi_card.h"
#include "kit/app_loader.h"
#include "kit/app_page_header.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/tabla_lista.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/vista_error.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const Glyph kMovNuevo = boldGlyph(0xE3D4);          // plus
const Glyph kMovCaja = regularGlyph(0xED80);  // cash-register
const Glyph kMovAbrir = regularGlyph(0xE300);       // lock-key-open
const Glyph kMovBase = regularGlyph(0xE68A);        // wallet
const Glyph kMovEntradas = regularGlyph(0xE028);    // arrow-circle-down
const Glyph kMovSalidas = regularGlyph(0xE030);     // arrow-circle-up
const Glyph kMovEsperado = regularGlyph(0xED80);    // cash-register

using tabla::Celda;

// A key's text, "-" when it is missing or null.
QString textoOGuion(const Json &r, const char *clave)
{
    const Json *v = json::find(r, clave);
    return v && !v->is_null() ? json::text(*v) : u"-"_s;
}

// An amount that is there only when it is positive: "-" otherwise.
Celda montoSiHay(const Json &r, const char *clave, OrvaneColors::Slot tono)
{
    const Dinero monto = Dinero::de(r, clave);
    // A movement with entrada 500 and salida 0 thus shows one amount and one dash, not a zero.
    return monto > 0 ? Celda::cifra(moneda::formatoMoneda(monto), true, tono) : Celda::cifra(u"-"_s);
}

// ENTRADA and SALIDA go through montoSiHay(), but SALDO is formatted as it comes, since a balance
// of zero or below is still a figure to show. CONCEPTO has twice the weight of each other column.
QList<tabla::Columna> columnasMovimientos()
{
    return {
        {.titulo = u"FECHA"_s, .peso = 4,
         .celda = [](const Json &r) {
             const Json *fecha = json::find(r, "fecha");
             return Celda::linea(formatearFechaHora(fecha ? *fecha : Json()), AppType::caption().withSize(12));
         }},
        {.titulo = u"ORIGEN"_s, .peso = 4,
         .celda = [](const Json &r) { return Celda::linea(textoOGuion(r, "origen"), AppType::body()); }},
        {.titulo = u"CONCEPTO"_s, .peso = 8,
         .celda = [](const Json &r) { return Celda::linea(textoOGuion(r, "concepto"), AppType::title()); }},
        {.titulo = u"ENTRADA"_s, .peso = 4, .alineacion = Qt::AlignRight,
         .celda = [](const Json &r) { return montoSiHay(r, "entrada", &OrvaneColors::success); }},
        {.titulo = u"SALIDA"_s, .peso = 4, .alineacion = Qt::AlignRight,
         .celda = [](const Json &r) { return montoSiHay(r, "salida", &OrvaneColors::danger); }},
        {.titulo = u"SALDO"_s, .peso = 4, .alineacion = Qt::AlignRight,
         .celda = [](const Json &r) { return Celda::cifra(moneda::formatoMoneda(Dinero::de(r, "saldo")), true); }},
    };
}

// A block centred in the body.
QWidget *centrado(QWidget *w)
{
    using namespace Layouting;
    return Column{st, align(w, Qt::AlignHCenter), st}.emerge();
}

// Which register session the movements belong to: none without a register, -1 for one whose id
// cannot be read (its load says so).
std::optional<qint64> sesionDe(const CajaState &caja)
{
    if (!caja.hayCaja())
        return std::nullopt;
    // The -1 keeps an unreadable id distinct from having no register. When such a register
    // appears, "none" changes to -1 and cargarDetalle() runs once to show the error; the next
    // change compares -1 with -1 and does not ask again.
    return json::intId(*caja.caja, "id_caja_sesion").value_or(-1);
}

} // namespace

CajaMovimientosScreen::CajaMovimientosScreen(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _col(new QVBoxLayout(this))
    // The stack lives in its widget from the start: the first page it shows would otherwise be a
    // window of its own, and the program's window would lose the keyboard to it.
    , _cuerpo(new QStackedLayout(new QWidget))
    , _tabla(new tabla::TablaLista(columnasMovimientos(), {}))
{
    setObjectName(u"cajaMovimientos"_s);
    _tabla->setObjectName(u"tablaMovimientos"_s);

    auto *cargando = centrado(new AppLoader(24));
    cargando->setObjectName(u"cargandoMovimientos"_s);
    auto *vacio = centrado(new OrvaneLabel(u"Sin movimientos todavía en este turno"_s, AppType::bodyMuted()));
    vacio->setObjectName(u"sinMovimientos"_s);
    // In the order of Vista.
    _paginas = {cargando,
                vistaSinCaja(),
                vistaError(u"No se pudo consultar la caja"_s, u"errorCaja"_s, false),
                vacio,
                vistaError(u"No se pudieron cargar los movimientos"_s, u"errorMovimientos"_s, true),
                _tabla};
    // The stack takes the pages in list order and becomes their parent, including the table
    // created in the initializer list.
    for (QWidget *p : std::as_const(_paginas))
        _cuerpo->addWidget(p);

    QWidget *cuerpo = _cuerpo->parentWidget();
    _col->setContentsMargins(0, 0, 0, 0);
    _col->setSpacing(0);
    auto *marco = new QWidget;
    {
        using namespace Layouting;
        Column{grow(cuerpo)}.margins({Metrics::kGapPage, Metrics::kGapGroup, Metrics::kGapPage, Metrics::kGapGutter})
            .attachTo(marco);
    }
    _col->addWidget(marco, 1);

    construirEncabezado(_state.read<CajaNotifier>().state().hayCaja());
    // Must follow the building of the pages: mostrar() may write into the help labels that
    // vistaError() creates, and it picks its page from `_paginas`.
    mostrar();
    connect(&_state.read<CajaNotifier>(), &Provider::changed, this, [this] { alCambiarCaja(); });
}

void CajaMovimientosScreen::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A screen that is hidden and shown again does not load a second time.
    if (_iniciada)
        return;
    _iniciada = true;
    // After the first frame: the register, then its movements.
    QTimer::singleShot(0, this, [this] { QCoro::connect(recargar(), this, [] {}); });
}

QCoro::Task<> CajaMovimientosScreen::recargar()
{
    QPointer<CajaMovimientosScreen> self(this);
    const auto &sesion = _state.read<AuthNotifier>().sesion();
    if (!sesion) {
        // With nobody signed in there is nothing to read, but the flag must still be set or
        // mostrar() would stay on the loader.
        _registroLeido = true;
        mostrar();
        co_return;
    }
    // A failed read is not returned here; it is found afterwards in the notifier's state.
    co_await _state.read<CajaNotifier>().cargar(_state.read<AuthNotifier>().idNegocio().value_or(0));
    if (!self)
        co_return;
    // Set only after the read. On the first load, the changes signalled by cargar() find it false,
    // so alCambiarCaja() does not start a request of its own besides the one below.
    _registroLeido = true;
    // A register that could not be read has no movements to ask for: its error shows at once.
    if (_state.read<CajaNotifier>().state().error) {
        mostrar();
        co_return;
    }
    co_await cargarDetalle();
}

// One unreadable amount rejects the whole list, because a table with a wrong or missing figure
// would pass for a correct one. An empty list is accepted and leads to the "no movements" page.
bool CajaMovimientosScreen::filasLegibles(const QList<Json> &filas)
{
    return std::all_of(filas.begin(), filas.end(),
                       [](const Json &f) { return json::cifrasLegibles(f, {"entrada", "salida", "saldo"}); });
}

QCoro::Task<> CajaMovimientosScreen::cargarDetalle()
{
    QPointer<CajaMovimientosScreen> self(this);
    // Each call takes a new number, and the answer is used only if that number is still the
    // latest. If request 1 is waiting when request 2 starts, the answer to 1 finds 2 and leaves
    // without touching anything, not even `_cargando`, which now belongs to 2. The early exits
    // below also advance it, so a register closed meanwhile cancels the pending answer.
    const quint64 g = ++_generacion;
    const CajaState &caja = _state.read<CajaNotifier>().state();
    // Noted before the wait, so a change signalled while the answer is pending does not ask for
    // the same session again.
    _sesionPedida = sesionDe(caja);
    // With no register, the rows and the error of the previous session are dropped as well, so
    // that neither can reappear.
    if (!caja.hayCaja()) {
        _detalle.reset();
        _cargando = false;
        _falloDetalle.reset();
        mostrar();
        co_return;
    }
    // Copied out before the wait, because `caja` refers to the notifier's live state, which can
    // change meanwhile.
    const std::optional<qint64> idSesion = json::intId(*caja.caja, "id_caja_sesion");
    if (!idSesion) {
        // A session without an integer id cannot be named in the request.
        _detalle.reset();
        _cargando = false;
        _falloDetalle = FalloLectura::de(Resultado<>::ilegible());
        mostrar();
        co_return;
    }
    _cargando = true;
    mostrar();
    Resultado<ReporteData> r = co_await CajaService::detalle(*idSesion);
    if (!self || g != _generacion)
        co_return;
    _cargando = false;
    // An answer that arrives but holds unreadable figures is turned into a failure too, keeping
    // its status. A good answer clears the error left by an earlier attempt.
    if (!r)
        _falloDetalle = FalloLectura::de(r);
    else if (!filasLegibles(r.valor().filas))
        _falloDetalle = FalloLectura::de(Resultado<>::ilegible(r.status()));
    else
        _falloDetalle.reset();
    // After a failure the old rows are dropped, so `_detalle` and `_falloDetalle` are not both
    // set.
    if (_falloDetalle)
        _detalle.reset();
    else
        _detalle = std::move(r.valor());
    Json filas = Json::array();
    if (_detalle)
        for (const Json &f : std::as_const(_detalle->filas))
            filas.push_back(f);
    // Also runs after a failure, with an empty array, so the hidden table does not keep old rows.
    _tabla->setRegistros(std::move(filas));
    mostrar();
}

QCoro::Task<> CajaMovimientosScreen::abrirCaja()
{
    // The register it opens reads its movements as it arrives (alCambiarCaja).
    co_await abrirCajaModal(this, _state);
}

QCoro::Task<> CajaMovimientosScreen::nuevoMovimiento()
{
    QPointer<CajaMovimientosScreen> self(this);
    const CajaState &caja = _state.read<CajaNotifier>().state();
    // The session is read when the button is pressed, not when the header was built. Without a
    // readable id there is nothing to attach a movement to, and no form opens.
    const std::optional<qint64> idSesion = caja.hayCaja() ? json::intId(*caja.caja, "id_caja_sesion") : std::nullopt;
    if (!idSesion)
        co_return;
    // The outcome of the form is not looked at: the rows are read again however it ended, provided
    // the screen still exists.
    co_await movimientoModal(this, _state, *idSesion);
    if (self)
        co_await cargarDetalle();
}

void CajaMovimientosScreen::alCambiarCaja()
{
    const CajaState &caja = _state.read<CajaNotifier>().state();
    // The header is rebuilt only when the register goes from open to closed or back. Other changes
    // just update the card values, which leaves its buttons in place.
    if (_encabezadoAbierta != caja.hayCaja())
        construirEncabezado(caja.hayCaja());
    // The cards exist only in a header built for an open register; the size check protects the
    // four fixed indexes below.
    if (caja.hayCaja() && _kpis.size() == 4) {
        const Json &c = *caja.caja;
        // Figures of a register that could not be read again are not shown as its figures.
        const auto cifra = [&caja](Dinero valor) { return caja.error ? u"—"_s : moneda::formatoMoneda(valor); };
        _kpis[0]->setValue(cifra(Dinero::de(c, "base_inicial")));
        _kpis[1]->setValue(cifra(Dinero::de(c, "total_entradas")));
        _kpis[2]->setValue(cifra(Dinero::de(c, "total_salidas")));
        _kpis[3]->setValue(cifra(esperadoEnCaja(c)));
    }
    // A register opened meanwhile (here or elsewhere) reads its movements at once: until then
    // the screen shows them loading, not missing.
    if (_registroLeido && !caja.isLoading && caja.hayCaja() && sesionDe(caja) != _sesionPedida) {
        // If session 7 was requested and the register is now 8, its rows are fetched; if only the
        // totals of 7 changed, they are not. Returning here is enough because cargarDetalle()
        // calls mostrar() itself.
        QCoro::connect(cargarDetalle(), this, [] {});
        return;
    }
    mostrar();
}

// `abierta` must match the notifier's state: when it is true the register is dereferenced without
// another check.
void CajaMovimientosScreen::construirEncabezado(bool abierta)
{
    _encabezadoAbierta = abierta;
    // The old cards belong to the header about to be replaced, so their pointers are dropped
    // before it goes.
    _kpis.clear();
    AppPageHeader::Options o;
    o.subtitle = u"Entradas y salidas de efectivo del turno actual"_s;
    if (abierta) {
        const Json &c = *_state.read<CajaNotifier>().state().caja;
        AppButton::Options nuevo;
        nuevo.icon = kMovNuevo;
        nuevo.small = true;
        nuevo.onPressedAsync = [this] { return nuevoMovimiento(); };
        auto *boton = AppButton::primary(u"Nuevo movimiento"_s, nuevo);
        boton->setObjectName(u"nuevoMovimiento"_s);
        o.actions = {boton};
        _kpis = {new AppKpiCard(u"Base inicial"_s, moneda::formatoMoneda(Dinero::de(c, "base_inicial")), kMovBase),
                 new AppKpiCard(u"Entradas"_s, moneda::formatoMoneda(Dinero::de(c, "total_entradas")), kMovEntradas),
                 new AppKpiCard(u"Salidas"_s, moneda::formatoMoneda(Dinero::de(c, "total_salidas")), kMovSalidas),
                 new AppKpiCard(u"Esperado en caja"_s, moneda::formatoMoneda(esperadoEnCaja(c)), kMovEsperado)};
        for (AppKpiCard *k : std::as_const(_kpis))
            o.metrics.append(k);
    }
    // Needs a navigator to open the page on, and an administrator. It does not depend on the
    // register being open, so it is also there when the header has no cards.
    if (_navigator && _state.read<EsAdminProvider>().value()) {
        auto *soporte = AppButton::secondary(u"Generar documentos soporte"_s,
                                             {.onPressed = [this] { abrirDocumentosSoporte(); }, .small = true});
        soporte->setObjectName(u"abrirDocumentosSoporte"_s);
        o.actions.prepend(soporte);
    }
    auto *nuevo = new AppPageHeader(u"Movimientos de Caja"_s, o);
    nuevo->setObjectName(u"encabezadoMovimientos"_s);
    if (_encabezado) {
        // The layout hands back the item that held the old header; it is ours to delete.
        delete _col->replaceWidget(_encabezado, nuevo);
        // replaceWidget() takes the old header out of the layout but leaves it a child of this
        // screen. Unless hidden, it would stay visible until the event loop deletes it.
        _encabezado->hide();
        _encabezado->deleteLater();
    } else {
        _col->insertWidget(0, nuevo);
    }
    // Kept so that the next rebuild knows which header to replace.
    _encabezado = nuevo;
}

// The order of the tests decides which page wins: the state of the register comes before that of
// its movements. While the register is read again with rows already held, the first two tests are
// skipped and the table stays instead of giving way to the loader.
void CajaMovimientosScreen::mostrar()
{
    const CajaState &caja = _state.read<CajaNotifier>().state();
    if (!_registroLeido || (caja.isLoading && !_detalle)) {
        // While the register is being read nothing invites opening one, and no movements are
        // said to be missing.
        _vista = Vista::Cargando;
    } else if (caja.error && !caja.isLoading) {
        // A register that could not be read is neither closed nor the one known before.
        _vista = Vista::ErrorCaja;
        _ayudaErrorCaja->setText(VistaError::ayudaDe(*caja.error));
    } else if (!caja.hayCaja()) {
        _vista = Vista::SinCaja;
    } else if (_cargando) {
        _vista = Vista::Cargando;
    } else if (_falloDetalle) {
        _vista = Vista::ErrorDetalle;
        _ayudaErrorDetalle->setText(VistaError::ayudaDe(*_falloDetalle));
    } else if (!_detalle || _detalle->filas.isEmpty()) {
        _vista = Vista::SinMovimientos;
    } else {
        _vista = Vista::Tabla;
    }
    // The value of Vista is used as an index into `_paginas`, so a new view needs its page at the
    // same position in that list.
    _cuerpo->setCurrentWidget(_paginas.at(int(_vista)));
}

QWidget *CajaMovimientosScreen::vistaSinCaja()
{
    auto *icono = new GlyphIcon(kMovCaja, 64, &OrvaneColors::text3);
    icono->setOpacity(0.35);
    auto *titulo = new OrvaneLabel(u"No tienes una caja abierta"_s, AppType::heading());
    auto *linea = new OrvaneLabel(u"Ábrela para poder registrar entradas y salidas de efectivo."_s, AppType::bodyMuted());
    AppButton::Options abrir;
    abrir.icon = kMovAbrir;
    abrir.onPressedAsync = [this] { return abrirCaja(); };
    auto *boton = AppButton::primary(u"Abrir caja"_s, abrir);
    boton->setObjectName(u"abrirCaja"_s);
    using namespace Layouting;
    auto *bloque = Column{align(icono, Qt::AlignHCenter), space(Metrics::kGapHair), align(titulo, Qt::AlignHCenter),
                          align(linea, Qt::AlignHCenter), space(Metrics::kGapInline), align(boton, Qt::AlignHCenter)}
                       .spacing(Metrics::kGapLabel)
                       .emerge();
    auto *vista = centrado(bloque);
    vista->setObjectName(u"sinCaja"_s);
    return vista;
}

// Called twice by the constructor, once for each kind of error. `soloDetalle` decides both which
// label member receives the help text and what the retry does: the movements error repeats just
// that request, while the register error starts again from the register.
QWidget *CajaMovimientosScreen::vistaError(const QString &texto, const QString &nombre, bool soloDetalle)
{
    auto *icono = new GlyphIcon(glifo::error, 40, &OrvaneColors::danger);
    auto *titulo = new OrvaneLabel(texto, AppType::heading());
    // Its text is the failure's, set when the view is shown.
    auto *ayuda = new OrvaneLabel(QString(), AppType::bodyMuted());
    ayuda->setObjectName(u"ayudaError"_s);
    (soloDetalle ? _ayudaErrorDetalle : _ayudaErrorCaja) = ayuda;
    AppButton::GhostOptions o;
    o.icon = glifo::reintentar;
    o.small = true;
    if (soloDetalle)
        o.onPressedAsync = [this] { return cargarDetalle(); };
    else
        o.onPressedAsync = [this] { return recargar(); };
    auto *reintentar = AppButton::ghost(u"Reintentar"_s, o);
    reintentar->setObjectName(u"reintentar"_s);
    using namespace Layouting;
    auto *bloque = Column{align(icono, Qt::AlignHCenter), align(titulo, Qt::AlignHCenter),
                          align(ayuda, Qt::AlignHCenter), space(Metrics::kGapInline),
                          align(reintentar, Qt::AlignHCenter)}
                       .spacing(Metrics::kGapLabel)
                       .emerge();
    auto *vista = centrado(bloque);
    vista->setObjectName(nombre);
    return vista;
}

void CajaMovimientosScreen::abrirDocumentosSoporte()
{
    if (!_navigator)
        return;
    QWidget *pagina = Paginas::crear(Pagina::DocumentosSoporte, _state, _navigator);
    const QPointer<CajaMovimientosScreen> self(this);
    // The page hands back no result, so its destruction is taken as the sign that the user has
    // left it. The register and its movements are then read again, to pick up whatever changed
    // meanwhile.
    connect(pagina, &QObject::destroyed, this, [self] {
        if (self)
            QCoro::connect(self->recargar(), self.data(), [] {});
    });
    _navigator->push(pagina);
}
