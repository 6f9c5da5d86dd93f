/*
 * Builds the cash register card, the banner for a month awaiting its close, and the monthly close
 * dialog. Both widgets read the same provider state when constructed and again on each change
 * signal, and every rebuild throws away the old content instead of patching it. Button presses
 * start coroutines that call the cash service. Closing a month or retrying a failed read then
 * reloads the register notifier, and its change signal brings the new state back to the widgets.
 * The coroutines hold guarded pointers across their waits, because the widgets they started from
 * can be gone when the server answers. Texts and date arithmetic sit apart in a namespace of plain
 * functions that need no widget.
 */
#include "caja_panel.h"

#include "kit/format/cantidad.h"
#include "kit/format/meses.h"

using namespace Qt::StringLiterals;

namespace caja_panel {

namespace {

// Shared by the dialog's subtitle and the warning about uncounted sessions, so both word the same
// count in the same way.
QString sesionesDeCaja(qint64 n)
{
    return cantidad::conteo(n, u"sesión"_s, u"sesiones"_s) + u" de caja"_s;
}

} // namespace

QString tituloBanner(const Json &mesPendiente)
{
    return u"Cierre mensual pendiente: "_s + json::str(mesPendiente, "nombre_mes") + u" de "_s
        + json::str(mesPendiente, "anio");
}

// The caller decides who counts as an administrator; the banner passes true for super-users as
// well, since they also get the button that this line talks about.
QString lineaBanner(bool admin)
{
    return admin ? u"Cierra el mes para que los usuarios puedan abrir caja en el mes actual."_s
                 : u"Ningún usuario podrá abrir caja hasta que el administrador cierre este mes."_s;
}

QString nombreMes(int mes)
{
    return meses::nombreMes(mes);
}

// Counts back from the 1st, so the day of the month has no influence: 31 March 2026 becomes 1
// March, then 1 February, giving {2026, 2}. An invalid date stays invalid through these steps and
// gives {0, 0}.
MesCierre mesAnterior(const QDate &hoy)
{
    const QDate anterior = QDate(hoy.year(), hoy.month(), 1).addMonths(-1);
    return {anterior.year(), anterior.month()};
}

QString tituloCierre(const QString &nombreMes, int anio)
{
    return u"Cierre mensual — "_s + nombreMes + u' ' + QString::number(anio);
}

QString subtituloCierre(qint64 sesiones)
{
    return sesionesDeCaja(sesiones);
}

// The verb has to agree with the count that opens the sentence: 1 gives "se cerró", while 3, and
// also 0, give "se cerraron". The dialog adds this note only for counts above zero.
QString notaSinArquear(qint64 sesiones)
{
    return sesionesDeCaja(sesiones) + u" se "_s + (sesiones == 1 ? u"cerró"_s : u"cerraron"_s)
        + u" automáticamente a medianoche sin que nadie contara el efectivo (el cajero no cerró su turno a "
          u"tiempo). El contado y la diferencia del mes quedan pendientes hasta resolverlas."_s;
}

QString notaCajasAbiertas(const Json &meta)
{
    const Json *cajas = json::find(meta, "cajas_sin_cerrar");
    // The type is tested before the value is read as a number, and comparing as a double lets both
    // 1 and 1.0 take the singular sentence.
    const bool una = cajas && cajas->is_number() && cajas->get<double>() == 1;
    // An absent or null count is worded as 0, so the sentence still reads whole when the server
    // blocks the close without saying how many registers are open.
    const QString valor = cajas && !cajas->is_null() ? json::text(*cajas) : u"0"_s;
    const QString inicio = una ? u"Hay 1 caja diaria todavía abierta"_s
                               : u"Hay "_s + valor + u" cajas diarias todavía abiertas"_s;
    return inicio + u" este mes. Deben cerrarse antes de continuar con el cierre mensual."_s;
}

// An unknown difference is not a zero one: with no value this returns false, so the dialog paints
// the line in the warning colour and not as a success.
bool diferenciaCuadra(const std::optional<Dinero> &diferencia)
{
    return diferencia && diferencia->esCero();
}

} // namespace caja_panel

// =========================================================================================
// Widgets
// =========================================================================================

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "commerce/caja_service.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/navigator.h"
#include "core/paginas.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_status_badge.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/format/moneda.h"
#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "kit/vista_error.h"
#include "kit/recuadro.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Code points from the Unicode private use area, which mean nothing in an ordinary text font. They
// reach the screen through regularGlyph, or fillGlyph for the lock on the close button.
constexpr char32_t kIcAviso = 0xE4E0;        // warning
constexpr char32_t kIcCaja = 0xED80;         // cash-register
constexpr char32_t kIcCerrarCaja = 0xE2FE;   // lock-key
constexpr char32_t kIcAbrirCaja = 0xE300;    // lock-key-open
constexpr char32_t kIcCierreMensual = 0xE712; // calendar-check

// A box tinted with a colour, with a border in it, holding `contenido`.
class CajaTintada : public QWidget {
public:
    // Takes a palette slot, not a finished colour. `fondo` is the opacity of the fill, so 0.10
    // lets a tenth of the colour through over whatever lies behind.
    CajaTintada(OrvaneColors::Slot color, qreal fondo, bool borde, QWidget *parent = nullptr)
        : QWidget(parent)
        , _color(color)
        , _fondo(fondo)
        , _borde(borde)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The slot is looked up at each paint, so a repaint after a theme change picks up the new
        // palette without rebuilding the widget.
        const QColor c = OrvaneColorsX::c(this)[_color];
        // A default QColor is invalid, and it stands here for a box without a border.
        pintarRecuadro(this, _borde ? c : QColor(), withAlpha(c, _fondo), Metrics::kRadiusSurface);
    }

private:
    OrvaneColors::Slot _color;
    qreal _fondo;
    bool _borde;
};

TextStyle conTono(TextStyle st, OrvaneColors::Slot slot)
{
    return st.withRole(slot);
}

// The box is returned without a parent; the layout that receives it gives it one and with it an
// owner. Word wrap is needed because the notes are whole sentences, much longer than the dialog is
// wide.
QWidget *nota(const QString &texto, OrvaneColors::Slot color)
{
    auto *caja = new CajaTintada(color, 0.10, false);
    auto *h = new QHBoxLayout(caja);
    h->setContentsMargins(Metrics::kGapRow, Metrics::kGapIcon, Metrics::kGapRow, Metrics::kGapIcon);
    auto *label = new OrvaneLabel(texto, conTono(AppType::caption().withSize(12), color));
    label->setWordWrap(true);
    h->addWidget(label);
    return caja;
}

// Keeps "not given" apart from zero: a missing, null or non-numeric total becomes an empty
// optional, and the summary line receives that instead of an invented amount of 0.
std::optional<Dinero> total(const Json &totales, std::string_view key)
{
    const Json *v = json::find(totales, key);
    if (!v || !v->is_number())
        return std::nullopt;
    return Dinero::fromJson(*v);
}

// What the register views watch: the register state and whether the user is an administrator.
void seguirCajaYAdmin(QWidget *vista, AppState &state, const std::function<void()> &reconstruir)
{
    // The view is the context object of each connection, so Qt drops them when it is destroyed and
    // the callback cannot run on a dead widget. Several providers may signal for one event, for
    // example when the user changes, so `reconstruir` must bear being called repeatedly.
    for (Provider *p : std::initializer_list<Provider *>{&state.read<CajaNotifier>(), &state.read<EsAdminProvider>(),
                                                         &state.read<EsSuperProvider>()})
        QObject::connect(p, &Provider::changed, vista, reconstruir);
}

// The pointer is taken by value, as the task may be started from a callback that outlives the
// application state; with the state gone it finishes without doing anything.
QCoro::Task<> recargarCaja(QPointer<AppState> state, qint64 idNegocio)
{
    if (state)
        co_await state->read<CajaNotifier>().cargar(idNegocio);
}

QCoro::Task<> confirmarCierreMensual(QPointer<QWidget> context, QPointer<QWidget> body, QPointer<AppState> state,
                                     qint64 idNegocio, int anio, int mes, QPointer<AppTextField> notas)
{
    // The text is copied before the first wait, while the field still exists. Once the request is
    // under way the dialog may close and take the field with it.
    const QString texto = notas ? notas->text() : QString();
    solicitud::Opciones opciones;
    // The reload callback runs later, so it carries its own copies of the guarded state and the
    // business id. Reloading the notifier is what makes the banner and the card show the month as
    // closed.
    opciones.cerrando(body)
        .conTextoExito(u"Mes cerrado correctamente"_s)
        .recargando([state, idNegocio] { return recargarCaja(state, idNegocio); });
    co_await solicitud::enviar(context, CajaService::cerrarMes(idNegocio, anio, mes, texto), std::move(opciones));
}

// Runs in two waits: first the server's preview, then the dialog until it is closed. Parameters
// are held by value because a coroutine continues after its caller's variables are gone.
QCoro::Task<> cierreMensualImpl(QPointer<QWidget> context, QPointer<AppState> state, int anio, int mes,
                                QString nombreMes)
{
    if (!context || !state)
        co_return;
    const qint64 idNegocio = state->read<AuthNotifier>().idNegocio().value_or(0);
    const Resultado<ReporteData> preview = co_await CajaService::previewCierreMensual(idNegocio, anio, mes);
    // The screen may have been left or the state destroyed during the request, so both are tested
    // again before anything is shown. Tests made before a wait prove nothing after it.
    if (!sigueEnPantalla(context) || !state)
        co_return;
    if (!preview) {
        mostrarSnackCaja(context, preview.mensaje(), false);
        co_return;
    }
    const Json &meta = preview.valor().meta;
    const Json &totales = preview.valor().totales;
    // The server decides whether the month can be closed. This flag controls both the danger note
    // and the confirm button's action, so the two cannot disagree.
    const bool puedeCerrar = json::isTrue(meta, "puede_cerrar");
    const qint64 sinArquear = json::integer(meta, "sesiones_sin_arquear");
    const qint64 sesiones = json::integer(meta, "cantidad_sesiones");

    // Created after the last early return: the widget has no parent until the modal receives it,
    // so leaving between these two points would leak it.
    auto *body = new QWidget;
    body->setObjectName(u"cierreMensual"_s);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapInline);
    col->addWidget(new ResumenLineaCaja(u"Base inicial total"_s, total(totales, "base"), &OrvaneColors::text2));
    col->addWidget(new ResumenLineaCaja(u"Entradas totales"_s, total(totales, "entradas"), &OrvaneColors::success));
    col->addWidget(new ResumenLineaCaja(u"Salidas totales"_s, total(totales, "salidas"), &OrvaneColors::danger));
    col->addWidget(new ResumenLineaCaja(u"Esperado total"_s, total(totales, "esperado"), &OrvaneColors::accent));
    col->addWidget(new ResumenLineaCaja(u"Contado total"_s, total(totales, "contado"), &OrvaneColors::text2));
    const auto diferencia = total(totales, "diferencia");
    col->addWidget(new ResumenLineaCaja(u"Diferencia total"_s, diferencia,
                                        caja_panel::diferenciaCuadra(diferencia) ? &OrvaneColors::success
                                                                                 : &OrvaneColors::warning));
    // The two notes are independent and can appear together. Uncounted sessions only warn: with
    // sinArquear = 2 and puedeCerrar true, the note is shown and the month can still be confirmed.
    if (sinArquear > 0)
        col->addWidget(nota(caja_panel::notaSinArquear(sinArquear), &OrvaneColors::warning));
    if (!puedeCerrar)
        col->addWidget(nota(caja_panel::notaCajasAbiertas(meta), &OrvaneColors::danger));
    col->addSpacing(6);
    AppTextField::Options o;
    o.hint = u"Observaciones del cierre mensual"_s;
    auto *notas = new AppTextField(u"NOTAS (opcional)"_s, o);
    notas->setObjectName(u"notas"_s);
    col->addWidget(notas);

    AppButton::Options cancelar;
    // The modal is looked up when the button is pressed, because at this point the body has not
    // yet been placed in one.
    cancelar.onPressed = [body] {
        if (AppModal *modal = AppModal::of(body))
            modal->close();
    };
    AppButton::Options confirmar;
    // Without permission to close, no action is set and the confirm button stays disabled, while
    // the figures and the reason remain readable.
    if (puedeCerrar) {
        // The callback gets guarded pointers to the body and the field, since the request it
        // starts can still be running after the dialog has been destroyed.
        QPointer<QWidget> bodyGuard(body);
        QPointer<AppTextField> notasGuard(notas);
        confirmar.onPressedAsync = [context, bodyGuard, state, idNegocio, anio, mes, notasGuard] {
            return confirmarCierreMensual(context, bodyGuard, state, idNegocio, anio, mes, notasGuard);
        };
    }
    AppModalOptions opciones;
    opciones.subtitle = caja_panel::subtituloCierre(sesiones);
    opciones.width = 480;
    opciones.actions = {AppButton::secondary(u"Cancelar"_s, cancelar),
                        AppButton::primary(u"Confirmar cierre"_s, confirmar)};
    // Waiting for the modal keeps this task unfinished while the dialog is open, and the button
    // that started it stays busy for as long.
    co_await AppModal::show(body, context, caja_panel::tituloCierre(nombreMes, anio), opciones);
}

} // namespace

// A plain function, not a coroutine: it turns the raw pointer and the reference into guarded
// pointers before the coroutine starts, so no bare reference is kept across a wait.
QCoro::Task<> cierreMensualDialog(QWidget *context, AppState &state, int anio, int mes, QString nombreMes)
{
    return cierreMensualImpl(QPointer<QWidget>(context), QPointer<AppState>(&state), anio, mes, std::move(nombreMes));
}

BannerMesPendiente::BannerMesPendiente(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _layout(new QVBoxLayout(this))
{
    setObjectName(u"bannerMesPendiente"_s);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The first build is explicit because the subscription reacts only to later changes.
    construir();
    seguirCajaYAdmin(this, state, [this] { construir(); });
}

// The banner itself draws nothing; the tinted box inside it paints the fill and the border.
void BannerMesPendiente::paintEvent(QPaintEvent *)
{
}

// Rebuilds from the current state, whatever was shown before. Deletion is deferred because a
// rebuild can be set off by a button inside the old content whose press has not finished.
void BannerMesPendiente::construir()
{
    if (_contenido) {
        _layout->removeWidget(_contenido);
        _contenido->deleteLater();
        _contenido = nullptr;
    }
    const std::optional<Json> mes = _state.read<CajaNotifier>().state().mesPendiente;
    _vacio = !mes;
    if (!mes) {
        // The bottom margin goes too, otherwise an empty banner would leave a gap above the
        // register card.
        _layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    const bool admin = _state.read<EsAdminProvider>().value() || _state.read<EsSuperProvider>().value();
    _layout->setContentsMargins(0, 0, 0, Metrics::kGapRow);

    auto *caja = new CajaTintada(&OrvaneColors::warning, 0.10, true);
    auto *h = new QHBoxLayout(caja);
    h->setContentsMargins(Metrics::kGapBlock, Metrics::kGapRow, Metrics::kGapRowLoose, Metrics::kGapRow);
    h->setSpacing(Metrics::kGapRow);
    h->addWidget(new GlyphIcon(regularGlyph(kIcAviso), 22, &OrvaneColors::warning), 0, Qt::AlignVCenter);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(Metrics::kGapHair);
    auto *titulo = new OrvaneLabel(caja_panel::tituloBanner(*mes), AppType::title());
    titulo->setObjectName(u"bannerTitulo"_s);
    textos->addWidget(titulo);
    auto *linea = new OrvaneLabel(caja_panel::lineaBanner(admin), AppType::caption().withSize(12));
    linea->setObjectName(u"bannerLinea"_s);
    linea->setWordWrap(true);
    textos->addWidget(linea);
    h->addLayout(textos, 1);
    if (admin) {
        // Year, number and name are copied out for the button's callback, as `mes` is a local that
        // ends with this method.
        const int anio = int(json::integer(*mes, "anio"));
        const int numero = int(json::integer(*mes, "mes"));
        const QString nombre = json::str(*mes, "nombre_mes");
        AppButton::Options o;
        o.small = true;
        // Busy until the dialog closes: a second press while the preview loads opens no second one.
        o.onPressedAsync = [this, anio, numero, nombre] { return cierreMensualDialog(this, _state, anio, numero, nombre); };
        auto *boton = AppButton::primary(u"Cerrar mes"_s, o);
        boton->setObjectName(u"cerrarMes"_s);
        h->addWidget(boton, 0, Qt::AlignVCenter);
    }
    _contenido = caja;
    _layout->addWidget(caja);
}

// ---- Register card -----------------------------------------------------------------------

namespace {

// The register card's frame: the surface, with its border in `borde`.
class MarcoCaja : public QWidget {
public:
    // The caller chooses the border slot from the register's state. The frame does not follow that
    // state itself: a change makes the panel build a new one.
    explicit MarcoCaja(OrvaneColors::Slot borde, QWidget *parent = nullptr)
        : QWidget(parent)
        , _borde(borde)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const OrvaneColors &c = OrvaneColorsX::c(this);
        pintarRecuadro(this, c[_borde], c.surface, Metrics::kRadiusCard);
    }

private:
    OrvaneColors::Slot _borde;
};

// The register icon on a square tinted with its colour.
GlyphTile *iconoCaja(OrvaneColors::Slot color)
{
    GlyphTile::Estilo e;
    e.lado = 44;
    e.radio = Metrics::kRadiusSurface;
    e.tamanoIcono = 22;
    // Both colours are functions of the palette, so the tile can be coloured again for another
    // theme; the background is the icon's own colour at 12% opacity.
    e.fondo = [color](const OrvaneColors &c) { return withAlpha(c[color], 0.12); };
    e.tinta = [color](const OrvaneColors &c) { return c[color]; };
    return new GlyphTile(regularGlyph(kIcCaja), e);
}

// A caption over an amount.
QWidget *cifra(const QString &nombre, const QString &caption, Dinero monto, OrvaneColors::Slot color, int peso)
{
    // `nombre` becomes the object name by which the amount can be found, and is not shown; `peso`
    // is the font weight, 700 for the ordinary figures and 800 for the expected cash.
    auto *valor = new OrvaneLabel(moneda::formatoMoneda(monto), conTono(AppType::heading().withWeight(peso), color));
    valor->setObjectName(nombre);
    using namespace Layouting;
    return Column{new OrvaneLabel(caption, AppType::caption()), valor}.spacing(Metrics::kGapHair).emerge();
}

} // namespace

CajaPanel::CajaPanel(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _layout(new QVBoxLayout(this))
{
    setObjectName(u"cajaPanel"_s);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The banner follows the same state by itself, and takes no room while no month waits.
    _layout->addWidget(new BannerMesPendiente(state, this));
    construir();
    seguirCajaYAdmin(this, state, [this] { construir(); });
}

// Replaces everything below the banner, which is a separate item placed first in the layout and
// rebuilds itself. New content is appended, so it lands under the banner each time.
void CajaPanel::construir()
{
    if (_contenido) {
        _layout->removeWidget(_contenido);
        // Hidden at once because deleteLater acts only when control returns to the event loop;
        // until then the old card would be visible along with the new one.
        _contenido->hide();
        _contenido->deleteLater();
    }
    const CajaState &caja = _state.read<CajaNotifier>().state();
    const bool admin = _state.read<EsAdminProvider>().value() || _state.read<EsSuperProvider>().value();
    QWidget *cierre = nullptr;
    // While a month is pending, the banner already offers administrators the close of that month,
    // so this button for the previous calendar month is left out.
    if (admin && !caja.mesPendiente) {
        AppButton::GhostOptions o;
        o.icon = regularGlyph(kIcCierreMensual);
        o.small = true;
        // The month before today's, by the app's clock.
        o.onPressedAsync = [this] {
            const caja_panel::MesCierre m = caja_panel::mesAnterior(Clock::today());
            return cierreMensualDialog(this, _state, m.anio, m.mes, caja_panel::nombreMes(m.mes));
        };
        cierre = AppButton::ghost(u"Cierre mensual"_s, o);
        cierre->setObjectName(u"cierreMensual"_s);
    }
    using namespace Layouting;
    // The stretch before the button pushes it to the far end of the row.
    QWidget *filaCierre = cierre ? Row{st, cierre}.emerge() : nullptr;
    _contenido = Column{tarjeta(), filaCierre}.spacing(Metrics::kGapInline).emerge();
    _layout->addWidget(_contenido);
}

QWidget *CajaPanel::tarjeta()
{
    const CajaState &caja = _state.read<CajaNotifier>().state();
    // The open register's green edge only around its figures: a failed read is not an open register.
    auto *marco = new MarcoCaja(caja.hayCaja() && !caja.error ? &OrvaneColors::success : &OrvaneColors::border);
    marco->setObjectName(u"tarjetaCaja"_s);
    QWidget *vista = nullptr;
    // The order of these cases matters. Loading wins over an earlier error or earlier figures, and
    // an error wins over a register still held from a previous read; "closed" is concluded only
    // when neither applies and there is no register.
    if (caja.isLoading) {
        vista = new AppSpinner(18, 2);
        vista->setObjectName(u"cargandoCaja"_s);
    } else if (caja.error) {
        // A register that could not be read again: its earlier figures are not shown as current.
        vista = vistaError(*caja.error);
    } else if (caja.hayCaja()) {
        vista = vistaAbierta(*caja.caja);
    } else {
        vista = vistaCerrada(caja.mesPendiente.has_value());
    }
    using namespace Layouting;
    if (caja.isLoading)
        Column{align(vista, Qt::AlignCenter)}.margins({20, 28, 20, 28}).attachTo(marco);
    else
        Column{vista}.margins({20, 18, 20, 18}).attachTo(marco);
    return marco;
}

QCoro::Task<> CajaPanel::verDetalle(qint64 idCajaSesion)
{
    // Taken before the wait, since afterwards `this` may be dangling; members are touched only
    // once the guard has passed.
    QPointer<CajaPanel> self(this);
    const Resultado<ReporteData> r = co_await CajaService::detalle(idCajaSesion);
    if (!sigueEnPantalla(self))
        co_return;
    if (!r) {
        OrvaneToast::error(this, u"No se pudo cargar el detalle"_s);
        co_return;
    }
    // Without a navigator there is nowhere to push the viewer, so nothing opens.
    if (_navigator)
        _navigator->push(Paginas::crear(Pagina::VisorReporte, _state, _navigator, r.valor().toJson()));
}

QWidget *CajaPanel::vistaAbierta(const Json &caja)
{
    auto *titulo = new OrvaneLabel(u"Caja abierta"_s, AppType::heading());
    auto *badge = AppStatusBadge::success(u"EN CURSO"_s);
    const Json *fecha = json::find(caja, "fecha_apertura");
    auto *abierta = new OrvaneLabel(u"Abierta: "_s + formatearFechaHora(fecha ? *fecha : Json()), AppType::caption());
    abierta->setObjectName(u"fechaApertura"_s);
    const Dinero base = Dinero::de(caja, "base_inicial");
    // Computed once for both the figure on the card and the close dialog, so the cashier counts
    // against the same amount that was on screen.
    const Dinero esperado = esperadoEnCaja(caja);

    AppButton::DangerOptions cerrar;
    cerrar.icon = fillGlyph(kIcCerrarCaja);
    cerrar.small = true;
    // A copy, because `caja` refers to data held by the notifier, which a reload can replace
    // before the button is pressed.
    const Json sesion = caja;
    cerrar.onPressed = [this, sesion, esperado] { cerrarCajaModal(this, _state, sesion, esperado); };
    auto *botonCerrar = AppButton::danger(u"Cerrar caja"_s, cerrar);
    botonCerrar->setObjectName(u"cerrarCaja"_s);

    // The session's movements: a session without an integer id cannot be asked for.
    AppButton::GhostOptions detalle;
    detalle.small = true;
    if (const std::optional<qint64> id = json::intId(caja, "id_caja_sesion"))
        detalle.onPressedAsync = [this, id = *id] { return verDetalle(id); };
    auto *botonDetalle = AppButton::ghost(u"Ver detalle"_s, detalle);
    botonDetalle->setObjectName(u"verDetalleCaja"_s);

    using namespace Layouting;
    return Column{
        Row{iconoCaja(&OrvaneColors::success),
            Column{Row{titulo, align(badge, Qt::AlignVCenter), st}.spacing(Metrics::kGapInline), abierta}
                .spacing(Metrics::kGapHair),
            st}
            .spacing(Metrics::kGapRowLoose),
        Row{grow(cifra(u"cifraBase"_s, u"Base inicial"_s, base, &OrvaneColors::text, 700)),
            grow(cifra(u"cifraEntradas"_s, u"Entradas"_s, Dinero::de(caja, "total_entradas"), &OrvaneColors::success, 700)),
            grow(cifra(u"cifraSalidas"_s, u"Salidas"_s, Dinero::de(caja, "total_salidas"), &OrvaneColors::danger, 700)),
            grow(cifra(u"cifraEsperado"_s, u"Esperado en caja"_s, esperado, &OrvaneColors::accent, 800))}
            .spacing(Metrics::kGapBlock),
        Row{botonDetalle, st, botonCerrar},
    }
        .spacing(Metrics::kGapBlock)
        .emerge();
}

// Covers both reasons for having no open register; the pending month changes the explanation and
// takes the action away, but the button stays in place.
QWidget *CajaPanel::vistaCerrada(bool mesPendiente)
{
    auto *linea = new OrvaneLabel(mesPendiente ? u"No puedes abrir caja hasta que se cierre el mes pendiente."_s
                                               : u"Abre la caja para registrar movimientos de efectivo del turno."_s,
                                  AppType::bodyMuted());
    linea->setObjectName(u"lineaCaja"_s);
    linea->setWordWrap(true);
    AppButton::Options abrir;
    abrir.icon = regularGlyph(kIcAbrirCaja);
    abrir.small = true;
    // While a month waits the button has no action, so it is disabled.
    if (!mesPendiente)
        abrir.onPressedAsync = [this] { return abrirCajaModal(this, _state); };
    auto *boton = AppButton::primary(u"Abrir caja"_s, abrir);
    boton->setObjectName(u"abrirCaja"_s);
    using namespace Layouting;
    return Row{iconoCaja(&OrvaneColors::text3),
               grow(Column{new OrvaneLabel(u"Caja cerrada"_s, AppType::heading()), linea}.spacing(Metrics::kGapHair)),
               align(boton, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}

QWidget *CajaPanel::vistaError(const FalloLectura &fallo)
{
    AppButton::GhostOptions o;
    o.icon = glifo::reintentar;
    o.small = true;
    // The business id is read when the button is pressed, not when the card is built. The result
    // is not handled here: the notifier's change signal rebuilds the card with figures, a closed
    // register or a new error.
    o.onPressedAsync = [this] { return recargarCaja(QPointer<AppState>(&_state), _state.read<AuthNotifier>().idNegocio().value_or(0)); };
    auto *reintentar = AppButton::ghost(u"Reintentar"_s, o);
    reintentar->setObjectName(u"reintentarCaja"_s);
    auto *linea = new OrvaneLabel(VistaError::ayudaDe(fallo), AppType::bodyMuted());
    linea->setObjectName(u"ayudaError"_s);
    linea->setWordWrap(true);
    using namespace Layouting;
    return Row{iconoCaja(&OrvaneColors::danger),
               grow(Column{new OrvaneLabel(u"No se pudo consultar la caja"_s, AppType::heading()), linea}
                        .spacing(Metrics::kGapHair)),
               align(reintentar, Qt::AlignVCenter)}
        .spacing(Metrics::kGapRowLoose)
        .emerge();
}
