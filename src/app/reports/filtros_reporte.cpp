/*
 * Runs the filter dialog of a report and returns what was chosen, or nothing if it was dismissed.
 * seleccionar first reads the cashiers when they are needed, then shows a FiltrosReporteBody in a
 * modal and waits for it to close. The body holds one FiltroReporte that starts with defaults and
 * that every field writes into directly, so aplicar has nothing to collect: it checks the period
 * and closes the modal with that filter as the result.
 */
#include "reports/filtros_reporte.h"

#include "access/usuario_service.h"
#include "commerce/caja_acciones.h"
#include "commerce/sede_provider.h"
#include "commerce/selector_sede.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/json.h"
#include "kit/app_button.h"
#include "kit/app_date_field.h"
#include "kit/app_modal.h"
#include "kit/campo_leido.h"
#include "kit/form_fields.h"
#include "kit/layout_builder.h"
#include "kit/linea_mensaje.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;
using app_date_field::AppDateField;

namespace {

using Opciones = QList<QPair<qint64, QString>>;

constexpr qreal kAncho = 480;

// The dialog's two buttons share its width (the footer puts a gap before each).
constexpr qreal kAnchoBoton = (kAncho - 2 * Metrics::kGapGutter - 2 * Metrics::kGapInline) / 2;

// Puts an entry with id 0 ahead of the real ones to mean no narrowing; elegido turns it back into
// an absent value.
AppDropdownItems conTodos(const QString &todos, const Opciones &opciones)
{
    AppDropdownItems items{{QVariant::fromValue<qint64>(0), todos}};
    for (const auto &[id, nombre] : opciones)
        items.append({QVariant::fromValue<qint64>(id), nombre});
    return items;
}

// QVariant gives 0 for a value it cannot convert, so an empty choice also counts as "all". An id
// of 7 stays 7.
std::optional<qint64> elegido(const QVariant &valor)
{
    const qint64 id = valor.toLongLong();
    return id == 0 ? std::nullopt : std::optional<qint64>(id);
}

// The accounts a cashier may be chosen from. An account without an integer id cannot narrow the
// report.
QCoro::Task<Resultado<Opciones>> cajeros(qint64 idNegocio)
{
    ConsultaUsuarios consulta;
    consulta.estado = u"TODOS"_s;
    const Resultado<PaginaUsuarios> pagina = co_await UsuarioService::fetchUsuarios(idNegocio, 200, consulta);
    // A failed read is passed on as a failure rather than as an empty list, so the dialog can tell
    // it from a business without cashiers and offer to try again.
    if (!pagina)
        co_return Resultado<Opciones>::falloDe(pagina);
    Opciones opciones;
    for (const CuentaUsuario &cuenta : pagina.valor().usuarios) {
        if (!cuenta.idUsuario)
            continue;
        // The label falls back from the full name to the username and then to "-", so no entry is
        // blank.
        QString nombre = cuenta.nombreCompleto;
        if (nombre.isEmpty())
            nombre = cuenta.username.value_or(QString());
        opciones.append({*cuenta.idUsuario, nombre.isEmpty() ? u"-"_s : nombre});
    }
    co_return Resultado<Opciones>::exito(std::move(opciones));
}

Opciones sedesActivas(const SedeState &sedes)
{
    Opciones opciones;
    // A site without an integer id_sede is left out, since its choice could not be sent.
    for (const Json &sede : sedes.activas())
        if (const auto id = json::intId(sede, "id_sede"))
            opciones.append({*id, json::str(sede, "nombre")});
    return opciones;
}

// A drop-down that shows each choice once `alElegir` has stored it.
AppDropdownField *desplegable(const QString &etiqueta, const QString &nombre, const QVariant &valor,
                              const AppDropdownItems &items, const QString &hint,
                              std::function<void(const QVariant &)> alElegir)
{
    // The callback has to exist before the field it updates, so it captures a shared holder that
    // is filled once the field is built. The QPointer inside turns null if the field is destroyed,
    // and the callback then skips the update.
    auto campo = std::make_shared<QPointer<AppDropdownField>>();
    AppDropdownField::Options o;
    if (!hint.isEmpty())
        o.hint = hint;
    auto *f = new AppDropdownField(etiqueta, valor, items,
                                   [campo, alElegir = std::move(alElegir)](const QVariant &v) {
                                       alElegir(v);
                                       if (*campo)
                                           (*campo)->setValue(v);
                                   },
                                   o);
    f->setObjectName(nombre);
    *campo = f;
    return f;
}

} // namespace

namespace filtros_reporte {

// Compares local days, not moments, so the same day at both ends is valid whatever the hours. An
// empty string means the period is fine.
QString errorPeriodo(const FiltroReporte &filtro)
{
    if (!filtro.inicio || !filtro.fin)
        return u"Selecciona ambas fechas"_s;
    if (filtro.inicio->toLocalTime().date() > filtro.fin->toLocalTime().date())
        return u"La fecha de inicio no puede ser posterior a la de fin"_s;
    return {};
}

QCoro::Task<std::optional<FiltroReporte>> seleccionar(QWidget *context, AppState &state, PedidoFiltros pedido)
{
    // The coroutine is suspended while the cashiers load, and the screen or the state may be gone
    // when it resumes; the guards are taken beforehand to detect that.
    QPointer<QWidget> guard(context);
    QPointer<AppState> stateGuard(&state);
    // Read once, so the default period and the last selectable day come from the same instant even
    // if midnight passes during the wait.
    const QDateTime ahora = Clock::now();
    std::optional<Resultado<Opciones>> listaCajeros;
    // For anyone but an administrator the optional stays empty and the dialog shows no cashier
    // field. A read that failed still fills it, and the field then appears with its error.
    if (pedido.pideCajero && state.read<EsAdminProvider>().value())
        listaCajeros = co_await cajeros(state.read<AuthNotifier>().idNegocio().value_or(0));
    // state is a plain reference, so it must not be touched after the wait until this check has
    // passed.
    if (!guard || !stateGuard)
        co_return std::nullopt;

    auto *body = new FiltrosReporteBody(state, pedido, ahora, std::move(listaCajeros));
    AppModalOptions o;
    o.width = kAncho;
    o.subtitle = pedido.titulo;
    o.actions = body->acciones();
    const QString titulo = pedido.pidePeriodo ? u"Seleccionar período"_s : u"Filtros del reporte"_s;
    const QVariant r = co_await AppModal::show(body, context, titulo, o);
    // Cancelling closes the modal without a value, which cannot convert to a filter; only aplicar
    // hands one over.
    if (!r.canConvert<FiltroReporte>())
        co_return std::nullopt;
    co_return r.value<FiltroReporte>();
}

} // namespace filtros_reporte

FiltrosReporteBody::FiltrosReporteBody(AppState &state, const PedidoFiltros &pedido, const QDateTime &ahora,
                                       std::optional<Resultado<QList<QPair<qint64, QString>>>> cajeros, QWidget *parent)
    : QWidget(parent)
    , _pidePeriodo(pedido.pidePeriodo)
{
    setObjectName(u"filtrosReporte"_s);
    // The default runs from the first of the month to now: opened on 17 May, it covers 1 to 17
    // May. Without a period both bounds stay unset.
    if (_pidePeriodo) {
        _filtro.inicio = QDateTime(QDate(ahora.date().year(), ahora.date().month(), 1), QTime(0, 0));
        _filtro.fin = ahora;
    }
    // The default is stored as well as shown, so applying an untouched dialog still sends a
    // grouping.
    if (pedido.opciones && !pedido.opciones->isEmpty())
        _filtro.agrupar = pedido.opciones->first().first;

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(Metrics::kGapRowLoose);

    if (_pidePeriodo) {
        // The pointer to member lets one builder serve both dates. Reading the bound without a
        // check is valid only because both were set above under the same condition.
        const auto fecha = [this](const QString &etiqueta, std::optional<QDateTime> FiltroReporte::*campo,
                                  const QDate &ultimo) {
            AppDateField::Options o;
            o.value = (_filtro.*campo)->date();
            o.lastDate = ultimo;
            auto *f = new AppDateField(
                etiqueta,
                [this, campo](std::optional<QDate> d) {
                    // A chosen day is stored as its local midnight, and a cleared one as absent,
                    // which errorPeriodo then rejects.
                    _filtro.*campo = d ? std::optional<QDateTime>(QDateTime(*d, QTime(0, 0))) : std::nullopt;
                    setError({});
                },
                o);
            f->setObjectName(etiqueta);
            return f;
        };
        auto *inicio = fecha(u"FECHA INICIO"_s, &FiltroReporte::inicio, ahora.date());
        auto *fin = fecha(u"FECHA FIN"_s, &FiltroReporte::fin, ahora.date());
        columna->addWidget(Row{grow(inicio), grow(fin)}.spacing(Metrics::kGapRow).emerge());
    }

    if (pedido.opciones && !pedido.opciones->isEmpty()) {
        AppDropdownItems items;
        for (const auto &[clave, etiqueta] : *pedido.opciones)
            items.append({clave, etiqueta});
        columna->addWidget(desplegable(u"AGRUPAR POR"_s, u"agrupar"_s, *_filtro.agrupar, items, {},
                                       [this](const QVariant &v) { _filtro.agrupar = v.toString(); }));
    }
    if (cajeros) {
        // Copied out so that the retry can ask again without holding a reference to the state.
        const qint64 negocio = state.read<AuthNotifier>().idNegocio().value_or(0);
        // The "::" is needed because the constructor's parameter cajeros hides the function of the
        // same name.
        auto *cajero = new CampoConLectura<Opciones>(
            u"No se pudieron cargar los cajeros"_s, u"reintentarCajeros"_s, [negocio] { return ::cajeros(negocio); },
            [this](const Opciones &lista) {
                return desplegable(u"CAJERO (opcional)"_s, u"cajero"_s, QVariant::fromValue<qint64>(0),
                                   conTodos(u"Todos los cajeros"_s, lista), u"Todos los cajeros"_s,
                                   [this](const QVariant &v) { _filtro.idUsuario = elegido(v); });
            });
        // Shows the result seleccionar already obtained, success or failure, so opening the dialog
        // does not need a second request.
        cajero->mostrarLeido(*cajeros);
        columna->addWidget(cajero);
    }
    if (pedido.conSede)
        columna->addWidget(new SelectorSede(state, [this](const SedeState &sedes) -> QWidget * {
            // Only a business of several sites narrows a report to one.
            if (!sedes.multisede)
                return nullptr;
            // Until something is picked idSede stays absent, which matches the "all" entry shown
            // first.
            return desplegable(u"SEDE (opcional)"_s, u"sede"_s, QVariant::fromValue<qint64>(0),
                               conTodos(u"Todas las sedes"_s, sedesActivas(sedes)), u"Todas las sedes"_s,
                               [this](const QVariant &v) { _filtro.idSede = elegido(v); });
        }));

    _errorLabel = new LineaMensaje;
    _errorLabel->setObjectName(u"errorFiltros"_s);
    columna->addWidget(_errorLabel);

    // The buttons are handed to the modal as its actions instead of joining this layout, so their
    // handlers check that the body still exists.
    QPointer<FiltrosReporteBody> self(this);
    auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [self] {
                                                          if (self)
                                                              if (AppModal *m = AppModal::of(self))
                                                                  m->close();
                                                      },
                                                      .width = kAnchoBoton});
    auto *aplicarBoton = AppButton::primary(u"Aplicar"_s, {.icon = boldGlyph(0xE182),  // check
                                                           .onPressed = [self] {
                                                               if (self)
                                                                   self->aplicar();
                                                           },
                                                           .width = kAnchoBoton});
    _acciones = {cancelar, aplicarBoton};
}

void FiltrosReporteBody::aplicar()
{
    // A report without a period must skip this check, as its unset bounds would be refused as
    // missing dates.
    if (_pidePeriodo) {
        const QString error = filtros_reporte::errorPeriodo(_filtro);
        if (!error.isEmpty()) {
            setError(error);
            return;
        }
    }
    // The whole filter travels as the modal's result, and seleccionar recognises it by its type.
    if (AppModal *m = AppModal::of(this))
        m->close(QVariant::fromValue(_filtro));
}

QString FiltrosReporteBody::error() const
{
    return _errorLabel->mensaje();
}

void FiltrosReporteBody::setError(const QString &error)
{
    _errorLabel->mostrar(error);
}
