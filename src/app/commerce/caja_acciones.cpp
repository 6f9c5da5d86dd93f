/*
 * Holds the rules of a cash register shift and the dialogs that open it, record a manual movement
 * and close it against a count. The functions in `caja_acciones` decide texts, defaults and
 * validity without touching widgets, and the dialogs build on them. Each dialog shares a small
 * data struct between its fields and its confirm coroutine, which reads and checks the fields and
 * sends the request through `solicitud::enviar`. Opening and movement return tasks that also wait
 * for a request still running when the dialog closes; closing the register is started without a
 * task for the caller to await.
 */
#include "caja_acciones.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/iso8601.h"

#include <cmath>

using namespace Qt::StringLiterals;

// A null gives "-", while a text that cannot be read as a date is shown as it came instead of
// being hidden.
QString formatearFechaHora(const Json &value)
{
    if (value.is_null())
        return u"-"_s;
    const QString texto = json::text(value);
    return iso8601::mostrar(texto, u"dd/MM/yyyy HH:mm"_s).value_or(texto);
}

// The base the shift began with stands in when the register brings no current expected balance. A
// register with only a `base_inicial` of 100.000 is expected to hold 100.000.
Dinero esperadoEnCaja(const Json &caja)
{
    return Dinero::de(caja, "saldo_esperado_actual", Dinero::de(caja, "base_inicial"));
}

namespace caja_acciones {

QString subtituloApertura(Dinero monto, const std::optional<QString> &origen)
{
    // An origin matters only together with a positive amount: with zero suggested, the field
    // starts empty and a text about a suggestion would be misleading. An absent origin equals
    // neither name, so it also falls to the general text.
    if (monto > 0 && origen == u"caja_anterior"_s)
        return u"La caja anterior se cerró sola con efectivo sin retirar: se sugiere como base"_s;
    if (monto > 0 && origen == u"configuracion"_s)
        return u"Se sugiere la base de Configuración › Caja: revísala antes de abrir"_s;
    return u"Registra el efectivo con el que inicia el turno"_s;
}

QString textoBaseSugerida(Dinero monto)
{
    // No suggestion gives an empty text instead of "0", so the field shows its hint and typing
    // starts clean.
    if (!(monto > 0))
        return {};
    return QString::number(monto.enPesos());
}

std::optional<qint64> sedeInicial(std::optional<qint64> sedeUsuario, const QList<Json> &activas)
{
    // The user's own site wins, without being looked up among the active ones. Otherwise the first
    // active site is proposed, and with none, or one without an integer id, the result is empty.
    if (sedeUsuario)
        return sedeUsuario;
    if (!activas.isEmpty())
        return json::intId(activas.first(), "id_sede");
    return std::nullopt;
}

// The difference is counted minus expected and keeps its sign. With 100.000 expected, counting
// 95.000 gives "Faltante" with -5.000 and counting 102.000 gives "Sobrante" with 2.000. No count
// gives no result, which is not the same as a count of zero: that is a shortage of the whole
// 100.000.
std::optional<Diferencia> diferenciaArqueo(std::optional<Dinero> contado, Dinero esperado)
{
    if (!contado)
        return std::nullopt;
    const Dinero diferencia = *contado - esperado;
    if (diferencia > 0)
        return Diferencia{u"Sobrante"_s, diferencia, Tono::Info};
    if (diferencia < 0)
        return Diferencia{u"Faltante"_s, diferencia, Tono::Danger};
    return Diferencia{u"Cuadre exacto"_s, 0, Tono::Success};
}

bool movimientoValido(Dinero monto, const QString &concepto)
{
    // The concept is trimmed for the test, so one made of spaces counts as missing.
    return monto > 0 && !concepto.trimmed().isEmpty();
}

QString textoSnack(const std::optional<QString> &mensaje, bool exito)
{
    // A given message wins whatever the outcome; the generic words are used only when there is
    // none.
    if (mensaje)
        return *mensaje;
    return exito ? u"Listo"_s : u"Error"_s;
}

} // namespace caja_acciones

// =========================================================================================
// Dialogs
// =========================================================================================

#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "commerce/caja_provider.h"
#include "commerce/caja_service.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/layout_builder.h"
#include "kit/solicitud.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtCore/QTimer>

#include <coroutine>
#include <memory>

namespace {

constexpr char32_t kIcAbrir = 0xE300;    // lock-key-open
constexpr char32_t kIcCerrar = 0xE2FE;   // lock-key
constexpr char32_t kIcSede = 0xE470;     // storefront
constexpr char32_t kIcEntrada = 0xE028;  // arrow-circle-down
constexpr char32_t kIcSalida = 0xE030;   // arrow-circle-up
constexpr char32_t kIcConcepto = 0xE484; // text-align-left

// Accepts a null body and one that is no longer inside a modal, and does nothing for either.
void cerrarDialogo(QWidget *body)
{
    if (!body)
        return;
    if (AppModal *modal = AppModal::of(body))
        modal->close();
}

AppTextField *campoDinero(const QString &label, const QString &texto, std::function<void(const QString &)> onChanged = {})
{
    AppTextField::Options o;
    o.hint = u"0"_s;
    o.keyboardType = AppKeyboard::number;
    o.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
    o.text = texto;
    o.onChanged = std::move(onChanged);
    return new AppTextField(label, o);
}

// Waits for a timer that may not be started yet (QCoro's own wait on a timer ends at once then).
// The slot takes no arguments: QCoro's wait on a signal takes QTimer::timeout's private tag too,
// which Qt hands over as a null reference.
struct TimeoutDe {
    // Borrowed, not owned: the timer has to outlive the wait, as `fin` does in `esperarEnCurso`.
    QTimer *timer;

    // Answering false forces a suspension even while the timer is idle, which is the normal case
    // here: it starts only when the marker dies.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> espera) const
    {
        // The connection is single-shot because a coroutine handle may be resumed only once per
        // suspension; a second delivery would resume a coroutine that has moved on or finished.
        QObject::connect(timer, &QTimer::timeout, timer, [espera] { espera.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}
};

// A dialog closed from its own close button while its request still runs: the caller waits
// for that request, so it reads the register state as the request left it. The wait is a timer of
// its own, started by the marker's destruction: a wait on the marker's own signal is delivered
// through the marker, which is gone by then, so it never ended and kept the caller for good.
QCoro::Task<> esperarEnCurso(QPointer<QObject> enCurso)
{
    // A null marker means that no request was sent or that it has already ended, so there is
    // nothing to wait for.
    if (!enCurso)
        co_return;
    QTimer fin;
    fin.setSingleShot(true);
    // Starting the timer at 0 resumes the caller from the event loop, after the marker's
    // destruction has finished, not from inside it. Nothing can be missed between this line and
    // the wait below either, since the timer fires only once control returns to the loop.
    QObject::connect(enCurso.data(), &QObject::destroyed, &fin, [&fin] { fin.start(0); });
    TimeoutDe timeout{&fin};
    co_await timeout;
}

AppTextField *campoNotas(const QString &hint)
{
    AppTextField::Options o;
    o.hint = hint;
    return new AppTextField(u"NOTAS (opcional)"_s, o);
}

// ---- Opening ------------------------------------------------------------------------------

struct Apertura {
    // Written by `sedeDelTurno` as the sites are known. While it is false, `confirmarApertura`
    // sends no site, whatever `sede` holds.
    bool multisede = false;
    std::optional<qint64> sede;
    // The fields belong to the dialog and this struct can outlive it, so they are held as guarded
    // pointers.
    QPointer<AppTextField> base;
    QPointer<AppTextField> notas;
    // Alive while an opening request runs.
    QPointer<QObject> enCurso;
};

QCoro::Task<> confirmarApertura(QPointer<QWidget> context, QPointer<QWidget> body, QPointer<AppState> state,
                                std::shared_ptr<Apertura> datos)
{
    // The fields are gone if the dialog was destroyed before this ran, and then there is nothing
    // to read.
    if (!state || !datos->base || !datos->notas)
        co_return;
    // Everything is read from the fields before the request starts, so the waiting part does not
    // depend on the widgets.
    const Dinero base = moneda::parseDineroOCero(datos->base->text());
    const std::optional<qint64> sede = datos->multisede ? datos->sede : std::nullopt;
    const QString notas = datos->notas->text();
    const qint64 idNegocio = state->read<AuthNotifier>().idNegocio().value_or(0);
    // The marker lives in this coroutine's frame, so it is destroyed however the coroutine ends,
    // on success or failure. That destruction clears `enCurso` and wakes `esperarEnCurso`. It has
    // to be set before the request begins, or a dialog closed straight away would seem to have
    // nothing running.
    auto marca = std::make_unique<QObject>();
    datos->enCurso = marca.get();
    // A failure keeps the dialog with what was typed: pressing again retries it.
    solicitud::Opciones opciones;
    opciones.cerrando(body).conTextoExito(u"Caja abierta"_s);
    co_await solicitud::enviar(context, state->read<CajaNotifier>().abrir(idNegocio, sede, notas, base),
                               std::move(opciones));
}

// The site of the shift, as the sites are: a choice for who may pick one, its name for who may
// not, nothing in a business of one site. The site shown is the one the opening names.
QWidget *sedeDelTurno(AppState &state, const std::shared_ptr<Apertura> &datos, const SedeState &sedes)
{
    // Both values are set before the function can return, so the confirmation finds them whether a
    // dropdown, a name or nothing is shown.
    datos->multisede = sedes.multisede;
    const QList<Json> activas = sedes.activas();
    datos->sede = caja_acciones::sedeInicial(state.read<SedeUsuarioProvider>().value(), activas);
    if (!datos->multisede)
        return nullptr;
    if (state.read<PuedeElegirSedeProvider>().value()) {
        AppDropdownItems items;
        // A site without an integer id is left out of the choices, because the request could not
        // name it.
        for (const Json &s : activas)
            if (const auto id = json::intId(s, "id_sede"))
                items.append({QVariant(*id), json::str(s, "nombre")});
        const QVariant valor = datos->sede ? QVariant(*datos->sede) : QVariant();
        // The field shows what its owner says: the choice is kept here and shown back on it.
        auto campo = std::make_shared<QPointer<AppDropdownField>>();
        // The field holds the data weakly: a change notified after the dialog's data has been
        // released is ignored and does not keep it alive.
        std::weak_ptr<Apertura> debil = datos;
        auto *dropdown = new AppDropdownField(u"SEDE DEL TURNO"_s, valor, items, [campo, debil](const QVariant &v) {
            if (const auto d = debil.lock())
                d->sede = v.toLongLong();
            if (*campo)
                (*campo)->setValue(v);
        });
        *campo = dropdown;
        dropdown->setObjectName(u"sedeDelTurno"_s);
        return dropdown;
    }
    // This user cannot choose, so the row is plain text. It takes the same `datos->sede` that will
    // be sent, which keeps the name and the request in agreement.
    const QString nombreSede = sedes.nombreSede(datos->sede ? Json(*datos->sede) : Json());
    auto *fila = new QWidget;
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(Metrics::kGapInline);
    h->addWidget(new GlyphIcon(regularGlyph(kIcSede), 16, &OrvaneColors::text2));
    auto *texto = new OrvaneLabel(u"Sede del turno: "_s + nombreSede, AppType::bodyMuted());
    texto->setObjectName(u"sedeDelTurno"_s);
    h->addWidget(texto, 1);
    return fila;
}

// The suggestion is read before anything is shown, because the starting amount and the subtitle
// both come from it.
QCoro::Task<> abrirCajaImpl(QPointer<QWidget> context, QPointer<AppState> state)
{
    if (!context || !state)
        co_return;
    // Without a suggestion the base starts empty, with the default subtitle.
    const Resultado<BaseSugerida> leida = co_await CajaService::baseSugerida(state->read<AuthNotifier>().idNegocio().value_or(0));
    const BaseSugerida sugerida = leida.valorO(BaseSugerida());
    // The screen or the state may have gone during the read, so both are checked again before
    // being used.
    if (!sigueEnPantalla(context) || !state)
        co_return;

    auto datos = std::make_shared<Apertura>();
    auto *body = new QWidget;
    body->setObjectName(u"abrirCaja"_s);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRowLoose);
    AppState *estado = state.data();
    // The site row is left to `SelectorSede`, which calls back with the sites it has. The callback
    // shares `datos`, so the row it builds and the confirmation work on the same choice.
    col->addWidget(new SelectorSede(*state, [estado, datos](const SedeState &sedes) {
        return sedeDelTurno(*estado, datos, sedes);
    }));
    datos->base = campoDinero(u"BASE INICIAL"_s, caja_acciones::textoBaseSugerida(sugerida.monto));
    datos->base->setObjectName(u"baseInicial"_s);
    col->addWidget(datos->base);
    datos->notas = campoNotas(u"Observaciones"_s);
    datos->notas->setObjectName(u"notas"_s);
    col->addWidget(datos->notas);

    AppButton::Options cancelar;
    cancelar.onPressed = [body] { cerrarDialogo(body); };
    AppButton::Options abrir;
    abrir.icon = regularGlyph(kIcAbrir);
    QPointer<QWidget> bodyGuard(body);
    QPointer<AppState> stateGuard(state);
    // The lambda only starts the coroutine. The guarded pointers and the shared data are copied
    // into the coroutine's frame, so they remain valid if the button is destroyed during the
    // request.
    abrir.onPressedAsync = [context, bodyGuard, stateGuard, datos] {
        return confirmarApertura(context, bodyGuard, stateGuard, datos);
    };
    AppModalOptions o;
    o.subtitle = caja_acciones::subtituloApertura(sugerida.monto, sugerida.origen);
    o.width = 420;
    // A click outside does not close the dialog, so a stray one cannot discard what was typed.
    o.barrierDismissible = false;
    o.actions = {AppButton::secondary(u"Cancelar"_s, cancelar), AppButton::primary(u"Abrir"_s, abrir)};
    co_await AppModal::show(body, context, u"Abrir caja"_s, o);
    // This coroutine still owns `datos`, so the marker can be consulted after the body has gone.
    co_await esperarEnCurso(datos->enCurso);
}

// ---- Manual movement ----------------------------------------------------------------------

struct Movimiento {
    qint64 idSesion = 0;
    // It has to match the option `movimientoImpl` marks at the start: the control reports changes,
    // so confirming without touching it sends this value.
    QString tipo = QStringLiteral("entrada");
    QPointer<AppTextField> monto;
    QPointer<AppTextField> concepto;
    // Alive while the movement request runs.
    QPointer<QObject> enCurso;
};

// Every entry is an "other income" and every exit an expense.
QString categoriaDe(const QString &tipo)
{
    // Anything other than "salida" counts as income, so the text compared here must stay equal to
    // the value of the control's option.
    return tipo == u"salida"_s ? u"gasto"_s : u"otro_ingreso"_s;
}

QCoro::Task<> confirmarMovimiento(QPointer<QWidget> context, QPointer<QWidget> body, QPointer<AppState> state,
                                  std::shared_ptr<Movimiento> datos)
{
    if (!state || !datos->monto || !datos->concepto)
        co_return;
    const Dinero monto = moneda::parseDineroOCero(datos->monto->text());
    // The trimmed concept is both the one checked and the one sent.
    const QString concepto = datos->concepto->text().trimmed();
    if (!caja_acciones::movimientoValido(monto, concepto)) {
        // The dialog stays with what was typed.
        OrvaneToast::error(body ? body.data() : context.data(), u"Monto y concepto son obligatorios"_s);
        co_return;
    }
    const QString tipo = datos->tipo;
    const QString categoria = categoriaDe(tipo);
    const qint64 idNegocio = state->read<AuthNotifier>().idNegocio().value_or(0);
    // The marker is created after the check, so a refused form leaves none and closing the dialog
    // then waits for nothing.
    auto marca = std::make_unique<QObject>();
    datos->enCurso = marca.get();
    // Category and concept are neighbouring texts, and the kind is a third one further on, so the
    // compiler would not notice them swapped.
    QCoro::Task<Resultado<Json>> tarea =
        state->read<CajaNotifier>().registrarMovimiento(datos->idSesion, categoria, concepto, idNegocio, tipo, monto);
    solicitud::Opciones opciones;
    opciones.cerrando(body).conTextoExito(u"Movimiento registrado"_s);
    co_await solicitud::enviar(context, std::move(tarea), std::move(opciones));
}

QCoro::Task<> movimientoImpl(QPointer<QWidget> context, QPointer<AppState> state, qint64 idCajaSesion)
{
    if (!context || !state)
        co_return;
    auto datos = std::make_shared<Movimiento>();
    datos->idSesion = idCajaSesion;

    auto *body = new QWidget;
    body->setObjectName(u"movimientoCaja"_s);
    // The control shows what its owner says: the kind is kept here and shown back on it.
    auto campoTipo = std::make_shared<QPointer<AppSegmented>>();
    // The callback needs the control it belongs to, which does not exist until its constructor
    // returns. It therefore gets a shared holder filled in just after, and tests it before use.
    std::weak_ptr<Movimiento> debil = datos;
    auto *tipo = new AppSegmented({{u"entrada"_s, u"Entrada"_s, regularGlyph(kIcEntrada)},
                                   {u"salida"_s, u"Salida"_s, regularGlyph(kIcSalida)}},
                                  u"entrada"_s, [debil, campoTipo](const QVariant &v) {
        if (const auto d = debil.lock())
            d->tipo = v.toString();
        if (*campoTipo)
            (*campoTipo)->setValue(v);
    });
    *campoTipo = tipo;
    tipo->setObjectName(u"tipoMovimiento"_s);
    datos->monto = campoDinero(u"MONTO"_s, {});
    datos->monto->setObjectName(u"monto"_s);
    AppTextField::Options concepto;
    concepto.hint = u"Descripción del egreso"_s;
    concepto.icon = regularGlyph(kIcConcepto);
    datos->concepto = new AppTextField(u"CONCEPTO"_s, concepto);
    datos->concepto->setObjectName(u"concepto"_s);
    {
        using namespace Layouting;
        Column{tipo, datos->monto, datos->concepto}.spacing(Metrics::kGapRowLoose).attachTo(body);
    }

    AppButton::Options cancelar;
    cancelar.onPressed = [body] { cerrarDialogo(body); };
    AppButton::Options registrar;
    QPointer<QWidget> bodyGuard(body);
    registrar.onPressedAsync = [context, bodyGuard, state, datos] {
        return confirmarMovimiento(context, bodyGuard, state, datos);
    };
    AppModalOptions o;
    o.subtitle = u"Entrada o salida manual de efectivo"_s;
    o.width = 440;
    o.barrierDismissible = false;
    o.actions = {AppButton::secondary(u"Cancelar"_s, cancelar), AppButton::primary(u"Registrar"_s, registrar)};
    co_await AppModal::show(body, context, u"Registrar movimiento"_s, o);
    // The caller is released only after a movement still being sent has ended, as in the opening
    // dialog.
    co_await esperarEnCurso(datos->enCurso);
}

// ---- Close with count ---------------------------------------------------------------------

struct Cierre {
    // May be empty when the register brings no integer id; `confirmarCierre` checks it before
    // sending.
    std::optional<qint64> idSesion;
    // Fixed when the dialog opens: the line on top and the difference under the count are both
    // measured against this figure.
    Dinero esperado;
    QPointer<AppTextField> contado;
    QPointer<AppTextField> notas;
    QPointer<QWidget> diferencia;  // the line under the count, rebuilt on every change of it
};

QWidget *lineaDiferencia(const QString &contado, Dinero esperado)
{
    // A blank field is separated from a zero before parsing. Blank gives the hint, while "0" is a
    // real count of an empty drawer and gives a shortage.
    const std::optional<Dinero> valor = contado.trimmed().isEmpty()
        ? std::nullopt
        : std::optional<Dinero>(moneda::parseDineroOCero(contado));
    const auto dif = caja_acciones::diferenciaArqueo(valor, esperado);
    if (!dif) {
        auto *hint = new OrvaneLabel(u"Escribe el efectivo que contaste para ver si cuadra."_s, AppType::caption());
        hint->setObjectName(u"diferencia"_s);
        return hint;
    }
    // Success is the starting tone and covers the exact match; the two tests below replace it for
    // a surplus or a shortage.
    OrvaneColors::Slot slot = &OrvaneColors::success;
    if (dif->tono == caja_acciones::Tono::Info)
        slot = &OrvaneColors::info;
    else if (dif->tono == caja_acciones::Tono::Danger)
        slot = &OrvaneColors::danger;
    auto *linea = new ResumenLineaCaja(dif->label, dif->monto, slot);
    // The hint and the amount line carry the same object name, so the line can be found by it
    // whichever of the two is showing.
    linea->setObjectName(u"diferencia"_s);
    return linea;
}

QCoro::Task<> confirmarCierre(QPointer<QWidget> context, QPointer<QWidget> body, QPointer<AppState> state,
                              std::shared_ptr<Cierre> datos)
{
    if (!state || !datos->contado || !datos->notas)
        co_return;
    const QString contadoTexto = datos->contado->text();
    // Only a blank count is refused. A typed "0" goes on, as does a count that differs from the
    // expected balance: the difference is shown, not forbidden.
    if (contadoTexto.trimmed().isEmpty()) {
        // The message goes over the dialog while it exists and over the calling screen otherwise.
        OrvaneToast::error(body ? body.data() : context.data(), u"Escribe el efectivo que contaste antes de cerrar la caja"_s);
        co_return;
    }
    if (!datos->idSesion) {
        // A session without an integer id cannot be named in the request.
        if (context) {
            // Retyping cannot repair a missing id, so unlike a failed request this closes the
            // dialog. With no message to show, the notice is the general "Error".
            cerrarDialogo(body);
            mostrarSnackCaja(context, std::nullopt, false);
        }
        co_return;
    }
    const Dinero contado = moneda::parseDineroOCero(contadoTexto);
    const QString notas = datos->notas->text();
    // A failure keeps the dialog with the count typed in it.
    solicitud::Opciones opciones;
    opciones.cerrando(body).conTextoExito(u"Caja cerrada"_s);
    co_await solicitud::enviar(context, state->read<CajaNotifier>().cerrar(*datos->idSesion, notas, contado),
                               std::move(opciones));
}

// The register is taken by value because the coroutine goes on after `cerrarCajaModal` has
// returned.
QCoro::Task<> cerrarCajaImpl(QPointer<QWidget> context, QPointer<AppState> state, Json caja, Dinero esperado)
{
    if (!context || !state)
        co_return;
    auto datos = std::make_shared<Cierre>();
    datos->idSesion = json::intId(caja, "id_caja_sesion");
    datos->esperado = esperado;

    auto *body = new QWidget;
    body->setObjectName(u"cerrarCaja"_s);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRowLoose);
    auto *saldo = new ResumenLineaCaja(u"Saldo esperado"_s, esperado, &OrvaneColors::accent);
    saldo->setObjectName(u"saldoEsperado"_s);
    col->addWidget(saldo);
    std::weak_ptr<Cierre> debil = datos;
    // The field is created before the line it updates. Until `datos->diferencia` is set below, the
    // callback finds it null and returns.
    datos->contado = campoDinero(u"EFECTIVO CONTADO"_s, {}, [debil, col](const QString &texto) {
        const auto d = debil.lock();
        if (!d || !d->diferencia)
            return;
        // A new line is built on each change because the hint and the amount are different kinds
        // of widget, so one cannot simply be updated into the other.
        QWidget *nueva = lineaDiferencia(texto, d->esperado);
        QWidget *vieja = d->diferencia;
        // The layout hands back the item that held the old line; it is ours to delete.
        delete col->replaceWidget(vieja, nueva);
        // The old line is deleted later, from the event loop, and not in the middle of the text
        // change that replaced it.
        vieja->deleteLater();
        d->diferencia = nueva;
    });
    datos->contado->setObjectName(u"efectivoContado"_s);
    col->addWidget(datos->contado);
    // The first line is made from an empty text, so it is the hint. It is added between the count
    // and the notes, and each replacement takes that same place in the layout.
    datos->diferencia = lineaDiferencia({}, esperado);
    col->addWidget(datos->diferencia);
    datos->notas = campoNotas(u"Observaciones del cierre"_s);
    datos->notas->setObjectName(u"notas"_s);
    col->addWidget(datos->notas);

    AppButton::Options cancelar;
    cancelar.onPressed = [body] { cerrarDialogo(body); };
    AppButton::DangerOptions cerrar;
    cerrar.icon = fillGlyph(kIcCerrar);
    QPointer<QWidget> bodyGuard(body);
    cerrar.onPressedAsync = [context, bodyGuard, state, datos] {
        return confirmarCierre(context, bodyGuard, state, datos);
    };
    AppModalOptions o;
    o.subtitle = u"Cuenta el efectivo físico y regístralo"_s;
    o.width = 440;
    o.barrierDismissible = false;
    o.actions = {AppButton::secondary(u"Cancelar"_s, cancelar), AppButton::danger(u"Cerrar caja"_s, cerrar)};
    co_await AppModal::show(body, context, u"Cerrar caja (arqueo)"_s, o);
}

} // namespace

QCoro::Task<> abrirCajaModal(QWidget *context, AppState &state)
{
    // The plain pointers become guarded ones before the coroutine starts, since it waits on a read
    // and on the user, and either object may go meanwhile.
    return abrirCajaImpl(QPointer<QWidget>(context), QPointer<AppState>(&state));
}

QCoro::Task<> movimientoModal(QWidget *context, AppState &state, qint64 idCajaSesion)
{
    return movimientoImpl(QPointer<QWidget>(context), QPointer<AppState>(&state), idCajaSesion);
}

void cerrarCajaModal(QWidget *context, AppState &state, Json caja, Dinero esperado)
{
    // The task is handed to `QCoro::connect` with an empty continuation tied to `context`, so this
    // returns while the dialog is still open.
    QCoro::connect(cerrarCajaImpl(QPointer<QWidget>(context), QPointer<AppState>(&state), std::move(caja), esperado),
                   context, [] {});
}

void mostrarSnackCaja(QWidget *context, const std::optional<QString> &mensaje, bool exito)
{
    if (!context)
        return;
    const QString texto = caja_acciones::textoSnack(mensaje, exito);
    if (exito)
        OrvaneToast::success(context, texto);
    else
        OrvaneToast::error(context, texto);
}

// ---- Summary line ------------------------------------------------------------------------

ResumenLineaCaja::ResumenLineaCaja(QString label, std::optional<Dinero> monto, OrvaneColors::Slot color, QWidget *parent)
    : QWidget(parent)
    , _label(std::move(label))
    , _monto(monto)
    , _color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A line without an amount reads "Pendiente", which keeps an unknown figure apart from a zero.
QString ResumenLineaCaja::montoTexto() const
{
    return _monto ? moneda::formatoMoneda(*_monto) : u"Pendiente"_s;
}

namespace {
// The two styles are shared by the measuring and the painting; changing a font in only one of them
// would make the size hint wrong.
TextStyle estiloLabelResumen()
{
    return AppType::body().withWeight(600);
}
TextStyle estiloMontoResumen()
{
    return AppType::body().withSize(14).withWeight(800);
}
} // namespace

QSize ResumenLineaCaja::sizeHint() const
{
    const QFontMetricsF a(estiloLabelResumen().font());
    const QFontMetricsF b(estiloMontoResumen().font());
    // The 24 px are the 12 px margins that `paintEvent` leaves on each side, and 16 px separate
    // label and amount. The height is that of the taller font plus 20 px.
    return QSize(int(a.horizontalAdvance(_label) + b.horizontalAdvance(montoTexto())) + 24 + 16,
                 int(std::max(a.height(), b.height())) + 20);
}

QSize ResumenLineaCaja::minimumSizeHint() const
{
    // The line may shrink below its natural width because the label can be elided; the height may
    // not.
    return QSize(120, sizeHint().height());
}

void ResumenLineaCaja::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    const QColor color = c[_color];
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(color, 0.08));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    const QRectF dentro = QRectF(rect()).adjusted(12, 0, -12, 0);
    const QFont fm = estiloMontoResumen().font();
    const QString monto = montoTexto();
    // The amount is measured first and the label gets the rest. In a 300 px line the inside is 276
    // px; an amount of 90 px takes 92 with its margin, and 8 px of gap leave 176 for the label,
    // elided if longer. The lower limit of zero covers a line too narrow for its amount.
    const qreal anchoMonto = QFontMetricsF(fm).horizontalAdvance(monto) + 2;
    p.setFont(fm);
    p.setPen(color);
    p.drawText(dentro, Qt::AlignRight | Qt::AlignVCenter, monto);
    const QFont fl = estiloLabelResumen().font();
    p.setFont(fl);
    p.setPen(c.text);
    p.drawText(dentro.adjusted(0, 0, -anchoMonto - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(fl).elidedText(_label, Qt::ElideRight, std::max<qreal>(0, dentro.width() - anchoMonto - 8)));
}
