/*
 * Prepares and sends a month's payroll run from a modal: month and year on top, one row per active
 * employee below. Two independent loads feed it, cargarEmpleados for the staff and cargarMes for
 * the month's parameters and the reported items saved in a draft period. What the user edits is
 * kept by employee id in _novedades, _ajustes and _excluidos, and each change ends in reconstruir,
 * which redraws the rows from those members. enviar gathers them through entradas and closes the
 * modal with true on success. The two row dialogs return an empty optional when cancelled, which
 * leaves the members as they were.
 */
#include "liquidacion_nomina_wizard.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/clock.h"
#include "core/lector_registro.h"
#include "core/sesion.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/caja_mensaje.h"
#include "kit/casilla_tres_estados.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/orvane_toast.h"
#include "kit/theme/metrics.h"
#include "kit/vista_error.h"
#include "kit/vistas_estado.h"
#include "commerce/empleado_service.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// The position in this table is the index shared by EmpleadoNomina::fichas, AjusteParafiscales and
// the checkboxes of editarParafiscales, and lineaFlag treats position 0 apart, so reordering needs
// all of them to follow. Each key is read from the employee record and also sent back in entradas.
const std::array<FlagParafiscal, 7> kFlagsParafiscales = {{
    {"aplica_auxilio_transporte", "Auxilio de transporte"},
    {"aporta_salud_empleador", "Aporta a salud (empleador)"},
    {"aporta_pension_empleador", "Aporta a pensión (empleador)"},
    {"aporta_arl", "Aporta ARL"},
    {"aporta_caja", "Aporta caja de compensación"},
    {"aporta_sena", "Aporta SENA"},
    {"aporta_icbf", "Aporta ICBF"},
}};

namespace {

// A label in a palette colour (the label re-inks it for the palette shown).
OrvaneLabel *enColor(OrvaneLabel *l, OrvaneColors::Slot color)
{
    l->setStyle(l->textStyle().withRole(color));
    return l;
}

const Glyph kIconoAjuste = regularGlyph(0xE270);  // sliders

// The period's adjustment wins over the employee's record. When neither is set, position 0 reads
// as automatic and the others as applying: i = 3 with both empty gives "Ficha: sí aplica", while
// an adjustment of false gives "Este período: no aplica".
QString lineaFlag(std::size_t i, std::optional<bool> ajuste, std::optional<bool> ficha)
{
    if (ajuste)
        return u"Este período: "_s + (*ajuste ? u"sí aplica"_s : u"no aplica"_s);
    if (i == 0)
        return !ficha ? u"Ficha: automático (≤ 2 SMMLV)"_s : u"Ficha: "_s + (*ficha ? u"forzado sí"_s : u"forzado no"_s);
    return u"Ficha: "_s + (ficha.value_or(true) ? u"sí aplica"_s : u"no aplica"_s);
}

// The amount of a money field as it opens: grouped digits, nothing when 0.
QString textoMonto(Dinero d)
{
    // Written as a negated comparison so that negative amounts also open blank.
    if (!(d > Dinero()))
        return {};
    QString t = moneda::formatoMoneda(d);
    // Keeps digits and dots only, so a text such as "$ 1.200.000" becomes "1.200.000", which the
    // field can go on editing.
    t.remove(QRegularExpression(u"[^0-9.]"_s));
    return t;
}

TextInputFormatters formatoPesosEntrada()
{
    return {std::make_shared<moneda::MonedaInputFormatter>()};
}

TextInputFormatters formatoCantidad()
{
    return {std::make_shared<cantidad::CantidadInputFormatter>()};
}

QString numeroServidor(double v)
{
    return cantidad::formatearCantidad(v);
}

} // namespace

// Reads what the run needs from an employee record. A flag that is missing or not a boolean stays
// empty in `fichas`, which is different from false: lineaFlag shows it as automatic or as
// applying.
std::optional<EmpleadoNomina> EmpleadoNomina::leer(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    LectorRegistro l(registro);
    EmpleadoNomina e;
    const auto id = l.id("id_empleado");
    e.nombre = l.texto("nombre_completo", u"-"_s);
    e.salario = l.dinero("salario_base");
    for (std::size_t i = 0; i < kFlagsParafiscales.size(); ++i) {
        const Json *v = json::find(registro, kFlagsParafiscales[i].clave);
        if (v && v->is_boolean())
            e.fichas[i] = v->get<bool>();
    }
    // Without an id nothing could be sent for this employee, and a record the reader found
    // unreadable is refused rather than paid on partial data.
    if (!id || !l.legible())
        return std::nullopt;
    e.id = *id;
    return e;
}

// Builds the row's summary line. Nothing reported reads as the full 30 days. With 28 days, 3 + 2
// hours and a commission it gives "28 días · 5 h extra/recargos · comisiones": hours are added
// across types, and amounts are named without their value.
QString resumenNovedades(const std::optional<NovedadesNomina> &novedades)
{
    if (!novedades)
        return u"30 días"_s;
    QStringList partes{QString::number(novedades->dias) + u" días"_s};
    double horas = 0;
    for (const auto &h : novedades->horas)
        horas += h.second;
    if (horas > 0)
        partes << cantidad::formatearCantidad(horas) + u" h extra/recargos"_s;
    const std::pair<Dinero, const char *> montos[] = {
        {novedades->comisiones, "comisiones"},      {novedades->bonificaciones, "bonificación"},
        {novedades->otrosDevengados, "otros pagos"}, {novedades->prestamos, "préstamo"},
        {novedades->otrasDeducciones, "descuentos"}, {novedades->retencionFuente, "retención"},
    };
    for (const auto &[monto, palabra] : montos)
        if (monto > Dinero())
            partes << QString::fromUtf8(palabra);
    return partes.join(u" · "_s);
}

// Estimates the pay for extra hours and surcharges. With a salary of 2.200.000 and 220 hours a
// month, an hour is worth 10.000. Two extra hours at 25 % add 10.000 × 2 × 1,25 = 25.000; two
// surcharge hours at 35 % add only 10.000 × 2 × 0,35 = 7.000, as the hour itself is already in the
// salary.
Dinero estimadoHoras(const QList<TipoHoraNomina> &tipos, const QList<double> &horas, Dinero salario, double horasMes)
{
    // Also stops a zero, negative or NaN value before the division by it.
    if (!(horasMes > 0))
        return {};
    const Dinero valorHora = salario.entre(horasMes);
    Dinero total;
    // Types and hours are paired by position; entries beyond the shorter list are ignored.
    for (qsizetype i = 0; i < tipos.size() && i < horas.size(); ++i) {
        const double factor = tipos[i].porcentaje / 100.0 + (tipos[i].extra ? 1.0 : 0.0);
        total += valorHora.por(horas[i] * factor);
    }
    return total;
}

// Builds the fixed part of the form once; only the contents of _filas are replaced later. The form
// opens on the month of `hoy`.
LiquidacionNominaWizard::LiquidacionNominaWizard(AppState &state, QList<PeriodoNomina> periodos, QDate hoy,
                                                 QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _periodos(std::move(periodos))
    , _anio(hoy.year())
    , _mes(hoy.month())
{
    setObjectName(u"liquidacionNomina"_s);
    QPointer<LiquidacionNominaWizard> self(this);
    AppDropdownItems meses;
    for (int m = 1; m <= 12; ++m)
        meses.append({QVariant(m), nombreMes(m)});
    AppDropdownItems anios;
    // Offers three years back and one ahead: with `hoy` in 2025, 2022 to 2026.
    for (int a = hoy.year() - 3; a <= hoy.year() + 1; ++a)
        anios.append({QVariant(a), QString::number(a)});
    // Each selector passes its new value together with the other half held in the members, so
    // month and year always reach elegirMes as a pair.
    _mesCampo = new AppDropdownField(u"MES"_s, QVariant(int(_mes)), meses, [self](const QVariant &v) {
        if (self)
            self->elegirMes(self->_anio, v.toInt());
    });
    _mesCampo->setObjectName(u"mesNomina"_s);
    _anioCampo = new AppDropdownField(u"AÑO"_s, QVariant(int(_anio)), anios, [self](const QVariant &v) {
        if (self)
            self->elegirMes(v.toInt(), self->_mes);
    });
    _anioCampo->setObjectName(u"anioNomina"_s);
    _aviso = enColor(new OrvaneLabel(QString(), AppType::body()), &OrvaneColors::danger);
    _aviso->setObjectName(u"avisoMes"_s);
    _aviso->setWordWrap(true);
    _encabezado = new OrvaneLabel(QString(), AppType::label());
    auto *ayuda = new OrvaneLabel(u"Pulsa «Novedades» para reportar días, horas extra, recargos, comisiones o "
                                  "descuentos. Sin novedades se liquidan 30 días de salario."_s,
                                  AppType::bodyMuted());
    ayuda->setWordWrap(true);
    _filasCaja = new QWidget;
    _filas = new QVBoxLayout(_filasCaja);
    _filas->setContentsMargins(0, 0, 0, 0);
    _filas->setSpacing(Metrics::kGapTight);

    _cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = [self] {
                                                       if (self)
                                                           if (AppModal *m = AppModal::of(self))
                                                               m->close(false);
                                                   }});
    _liquidar = AppButton::primary(u"Liquidar"_s, {.onPressedAsync = [self]() -> QCoro::Task<> {
                                                      if (self)
                                                          co_await self->enviar();
                                                  }});
    _liquidar->setObjectName(u"confirmarLiquidacion"_s);

    using namespace Layouting;
    Column{Row{grow(_mesCampo), grow(_anioCampo)}.spacing(Metrics::kGapRow), _aviso, _encabezado, ayuda, _filasCaja}
        .spacing(Metrics::kGapRow)
        .attachTo(this);
    // Gives the labels and buttons their first state. The two loads then run side by side, and the
    // rows appear only when both have ended.
    reconstruir();
    QCoro::connect(cargarMes(), this, [] {});
    QCoro::connect(cargarEmpleados(), this, [] {});
}

// Shows the wizard and waits for it to close. The result is true only when a run was accepted:
// Cancelar closes with false, and a close without a value converts to false. The wizard's own
// buttons serve as the modal's actions, which lets reconstruir rename and disable them.
QCoro::Task<bool> LiquidacionNominaWizard::abrir(QWidget *contexto, AppState &state, QList<PeriodoNomina> periodos)
{
    auto *wizard = new LiquidacionNominaWizard(state, std::move(periodos), Clock::today());
    AppModalOptions o;
    o.subtitle = u"Reporta las novedades de cada empleado y calcula sus desprendibles"_s;
    o.width = 620;
    o.maxHeight = 680;
    o.actions = {wizard->_cancelar, wizard->_liquidar};
    const QVariant r = co_await AppModal::show(wizard, contexto, u"Liquidar nómina"_s, std::move(o));
    co_return r.toBool();
}

// The members are set before the load starts because cargarMes reads the month from them. Until
// its answer arrives the previous month's data stays in the members, but _cargandoMes hides the
// rows and keeps the run from being sent.
void LiquidacionNominaWizard::elegirMes(qint64 anio, qint64 mes)
{
    _anio = anio;
    _mes = mes;
    _mesCampo->setValue(QVariant(int(mes)));
    _anioCampo->setValue(QVariant(int(anio)));
    QCoro::connect(cargarMes(), this, [] {});
}

// Loads the active employees, up to 1000 in a single request, and replaces the list. On a failure
// the list is left empty and _falloEmpleados makes reconstruir show the error with its retry
// button.
QCoro::Task<> LiquidacionNominaWizard::cargarEmpleados()
{
    QPointer<LiquidacionNominaWizard> self(this);
    _cargandoEmpleados = true;
    reconstruir();
    const Resultado<Json> r = co_await EmpleadoService::fetchEmpleados(_state.read<AuthNotifier>().idNegocio().value_or(0), u"ACTIVOS"_s, 1000, {});
    if (!self)
        co_return;
    QList<EmpleadoNomina> empleados;
    std::optional<FalloLectura> fallo = r ? std::nullopt : std::optional(FalloLectura::de(r));
    if (r) {
        const Json *lista = json::find(r.valor(), "empleados");
        if (lista && lista->is_array()) {
            auto todos = leerRegistros<EmpleadoNomina>(*lista, EmpleadoNomina::leer);
            if (!todos)
                fallo = FalloLectura::de(Resultado<>::ilegible(r.status()));
            empleados = todos.value_or(QList<EmpleadoNomina>());
        } else if (lista && !lista->is_null()) {
            // A missing or null "empleados" counts as an empty list; any other value that is not
            // an array makes the answer unreadable.
            fallo = FalloLectura::de(Resultado<>::ilegible(r.status()));
        }
    }
    self->_empleados = empleados;
    // The exclusions start over with each load: employees without a salary begin excluded, and
    // boxes unticked by hand before a reload are ticked again.
    self->_excluidos.clear();
    for (const EmpleadoNomina &e : self->_empleados)
        if (e.sinSalario())
            self->_excluidos.insert(e.id);
    self->_cargandoEmpleados = false;
    self->_falloEmpleados = std::move(fallo);
    self->reconstruir();
}

// Loads the payroll parameters of the chosen month and, if the month has a draft period, the items
// already reported in it, so that the run starts from them. Nothing is stored in the members until
// both answers are in.
QCoro::Task<> LiquidacionNominaWizard::cargarMes()
{
    QPointer<LiquidacionNominaWizard> self(this);
    // Numbers this load. Choosing another month starts a newer one, and the check after each wait
    // drops the older answer, so a slow reply for March cannot overwrite April.
    const quint64 carga = ++_cargasMes;
    // When a load is already running the loader is on screen, so a second one does not redraw it.
    if (!_cargandoMes) {
        _cargandoMes = true;
        reconstruir();
    }
    // Copied because _anio and _mes can change during the waits, while the period searched below
    // must belong to the month that was asked for.
    const qint64 anio = _anio;
    const qint64 mes = _mes;
    Resultado<ParametrosNomina> parametros = co_await NominaService::parametros(_state.read<AuthNotifier>().idNegocio().value_or(0), anio, mes);
    if (!self || self->_cargasMes != carga)
        co_return;
    QHash<qint64, NovedadesNomina> novedades;
    for (const PeriodoNomina &p : self->_periodos) {
        // Only a draft of this very month with an id is of use; the loop ends after the first one.
        if (p.anio != anio || p.mes != mes || !p.esBorrador() || !p.idPeriodo)
            continue;
        Resultado<DetallePeriodoNomina> detalle = co_await NominaService::detallePeriodo(*p.idPeriodo);
        if (!self || self->_cargasMes != carga)
            co_return;
        if (detalle)
            for (const ComprobanteNomina &c : detalle.valor().comprobantes) {
                // The parsed items alone are not enough: the raw record must hold a non-empty
                // "novedades". Otherwise the employee is left out of the map, its row shows the
                // default summary, and entradas sends no items for it.
                const Json registro = c.registro();
                const Json *nov = json::find(registro, "novedades");
                if (!c.novedades || !c.idEmpleado || !nov || nov->empty())
                    continue;
                NovedadesNomina n = *c.novedades;
                // Saved items that do not mention the days take those of the payslip: commissions
                // alone on a 15-day payslip give 15 days here.
                if (!json::find(*nov, "dias") || json::find(*nov, "dias")->is_null())
                    n.dias = c.dias;
                novedades.insert(*c.idEmpleado, n);
            }
        break;
    }
    // A failed answer empties _parametros. That alone disables Liquidar and makes reconstruir show
    // the error, whose details come from _falloMes.
    self->_parametros = parametros ? std::optional<ParametrosNomina>(parametros.valor()) : std::nullopt;
    self->_falloMes = parametros ? std::nullopt : std::optional(FalloLectura::de(parametros));
    self->_novedades = novedades;
    self->_cargandoMes = false;
    self->reconstruir();
}

// Replaces everything reported for the employee, since the dialog returns the full set. It is kept
// in memory only and reaches the server with enviar.
void LiquidacionNominaWizard::setNovedades(qint64 idEmpleado, NovedadesNomina n)
{
    _novedades.insert(idEmpleado, n);
    reconstruir();
}

// An adjustment with every flag empty stays in the map but has no effect: entradas adds nothing
// for it and the row shows no mark.
void LiquidacionNominaWizard::setAjuste(qint64 idEmpleado, AjusteParafiscales a)
{
    _ajustes.insert(idEmpleado, a);
    reconstruir();
}

void LiquidacionNominaWizard::setExcluido(qint64 idEmpleado, bool excluido)
{
    if (excluido)
        _excluidos.insert(idEmpleado);
    else
        _excluidos.remove(idEmpleado);
    reconstruir();
}

// The one condition for sending, used both to enable the button and as the guard in enviar:
// nothing in progress, a month that was read and can be run, and at least one included employee.
// With three employees and all three excluded it is false.
bool LiquidacionNominaWizard::puedeLiquidar() const
{
    qsizetype incluidos = 0;
    for (const EmpleadoNomina &e : _empleados)
        incluidos += _excluidos.contains(e.id) ? 0 : 1;
    return !_liquidando && !_cargandoEmpleados && !_cargandoMes && _parametros && _parametros->disponible
        && incluidos > 0;
}

// Builds what is sent, in list order and without the excluded employees. Items go only for
// employees that have them, and a flag goes only when it was adjusted for this period: position 3
// set to false sends "aporta_arl" with false, while an empty one is left out.
QList<EmpleadoLiquidacion> LiquidacionNominaWizard::entradas() const
{
    QList<EmpleadoLiquidacion> salida;
    for (const EmpleadoNomina &e : _empleados) {
        if (_excluidos.contains(e.id))
            continue;
        EmpleadoLiquidacion entrada;
        entrada.idEmpleado = e.id;
        if (_novedades.contains(e.id))
            entrada.novedades = _novedades.value(e.id);
        const AjusteParafiscales ajuste = _ajustes.value(e.id);
        for (std::size_t i = 0; i < ajuste.size(); ++i)
            if (ajuste[i])
                entrada.parafiscales.append({QString::fromLatin1(kFlagsParafiscales[i].clave), *ajuste[i]});
        salida.append(entrada);
    }
    return salida;
}

// Sends the run. After a success _liquidando stays set, because the wizard closes; after a failure
// it is cleared and everything entered remains, ready for another try.
QCoro::Task<> LiquidacionNominaWizard::enviar()
{
    if (!puedeLiquidar())
        co_return;
    QPointer<LiquidacionNominaWizard> self(this);
    // Set before the request, so that puedeLiquidar refuses a second press while the first is
    // pending.
    _liquidando = true;
    reconstruir();
    Resultado<Json> r = co_await NominaService::liquidar(_state.read<AuthNotifier>().idNegocio().value_or(0), _anio, _mes, entradas());
    if (!self)
        co_return;
    if (r) {
        // The message is shown on the parent when there is one, because the wizard itself is about
        // to close.
        OrvaneToast::success(self->parentWidget() ? self->parentWidget() : self.data(), r.mensaje());
        if (AppModal *m = AppModal::of(self))
            m->close(true);
        co_return;
    }
    self->_liquidando = false;
    self->reconstruir();
    OrvaneToast::error(self, r.mensaje());
}

// Redraws everything that depends on the members: the count, the notice, the Liquidar button and
// the rows. The rows area shows one of four things, checked in this order: a loader, an error with
// retry, a line for an empty list, or the employees. Code that changes those members must call
// this afterwards.
void LiquidacionNominaWizard::reconstruir()
{
    qsizetype incluidos = 0;
    for (const EmpleadoNomina &e : _empleados)
        incluidos += _excluidos.contains(e.id) ? 0 : 1;
    _encabezado->setText(u"EMPLEADOS A LIQUIDAR ("_s + moneda::formatoConteo(incluidos) + u")"_s);
    // Judged only with the month's load finished, so a notice about the previous month does not
    // linger while another is being read.
    const bool noDisponible = !_cargandoMes && _parametros && !_parametros->disponible;
    _aviso->setText(noDisponible ? (_parametros->mensaje.isEmpty() ? u"Este año no se puede liquidar todavía."_s
                                                                   : _parametros->mensaje)
                                 : QString());
    _aviso->setVisible(noDisponible);
    _liquidar->setLabel(_liquidando ? u"Liquidando..."_s : u"Liquidar"_s);
    _liquidar->setEnabled(puedeLiquidar());

    // takeAt hands over the layout item, which must be deleted here. The widgets go through
    // deleteLater because the redraw may have been started by a button inside them, such as the
    // retry button, whose handler is still running.
    while (QLayoutItem *item = _filas->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    QPointer<LiquidacionNominaWizard> self(this);
    if (_cargandoEmpleados || _cargandoMes) {
        _filas->addWidget(new AppLoader(24), 0, Qt::AlignHCenter);
        return;
    }
    // A list or a month that could not be read is said so, with a way to ask again: an empty
    // list here would read as a business without employees.
    if (_falloEmpleados || !_parametros) {
        // When both loads failed, the title and the help speak of the employees first; the retry
        // still covers both.
        QWidget *fallo = vistas_estado::fallo(
            _falloEmpleados ? u"No se pudieron cargar los empleados"_s : u"No se pudo cargar el mes"_s,
            VistaError::ayudaDe(_falloEmpleados.value_or(_falloMes.value_or(FalloLectura()))),
            [self] {
                if (!self)
                    return;
                // Asks again only for what failed. The second check is separate, so one press can
                // start both loads.
                if (self->_falloEmpleados)
                    QCoro::connect(self->cargarEmpleados(), self.data(), [] {});
                if (!self->_parametros)
                    QCoro::connect(self->cargarMes(), self.data(), [] {});
            },
            u"reintentarLiquidacion"_s);
        _filas->addWidget(fallo);
        return;
    }
    if (_empleados.isEmpty()) {
        auto *vacio = new OrvaneLabel(u"No hay empleados activos"_s, AppType::bodyMuted());
        vacio->setAlignment(Qt::AlignHCenter);
        _filas->addWidget(vacio);
        return;
    }
    for (qsizetype i = 0; i < _empleados.size(); ++i) {
        if (i > 0)
            _filas->addWidget(new Divider);
        _filas->addWidget(filaEmpleado(_empleados[i]));
    }
}

// Builds the row of one employee. Its handlers keep the id or a copy of the employee, never the
// reference, because a reload replaces the list it points into.
QWidget *LiquidacionNominaWizard::filaEmpleado(const EmpleadoNomina &e)
{
    QPointer<LiquidacionNominaWizard> self(this);
    const qint64 id = e.id;
    auto *casilla = new QCheckBox;
    casilla->setObjectName(u"incluirEmpleado"_s);
    // Set before the signal is connected, so filling in the box does not count as a click by the
    // user.
    casilla->setChecked(!_excluidos.contains(id));
    casilla->setEnabled(!e.sinSalario());
    casilla->setToolTip(e.sinSalario() ? u"Escribe su salario en Personal › Empleados para liquidarlo"_s
                                       : u"Liquidar a este empleado"_s);
    // setExcluido rebuilds the rows, this checkbox among them, so the call is queued to run after
    // the toggled signal has finished. The box means "include", hence the negation.
    connect(casilla, &QCheckBox::toggled, this, [self, id](bool on) {
        if (self)
            QMetaObject::invokeMethod(self, [self, id, on] {
                if (self)
                    self->setExcluido(id, !on);
            }, Qt::QueuedConnection);
    });
    auto *nombre = new OrvaneLabel(e.nombre, AppType::body().withWeight(600));
    nombre->setWordWrap(true);
    // The first case that fits wins: no salary, then excluded, then reported items, then the
    // default of 30 days. An excluded employee with items therefore reads as not being paid,
    // though its items are kept.
    OrvaneLabel *linea = nullptr;
    if (e.sinSalario())
        linea = enColor(new OrvaneLabel(u"Sin salario en su ficha: no se liquida"_s, AppType::caption()), &OrvaneColors::warning);
    else if (_excluidos.contains(id))
        linea = new OrvaneLabel(u"No se liquida este mes"_s, AppType::caption());
    else if (_novedades.contains(id))
        linea = enColor(new OrvaneLabel(resumenNovedades(_novedades.value(id)), AppType::caption()), &OrvaneColors::accent);
    else
        linea = new OrvaneLabel(resumenNovedades(std::nullopt), AppType::caption());
    linea->setObjectName(u"resumenNovedades"_s);
    linea->setWordWrap(true);

    QWidget *marca = nullptr;
    const AjusteParafiscales ajuste = _ajustes.value(id);
    // One adjusted flag is enough for the mark, false included, since the test is whether a value
    // is set and not what it is.
    if (std::any_of(ajuste.begin(), ajuste.end(), [](const auto &v) { return v.has_value(); })) {
        marca = new GlyphIcon(kIconoAjuste, 14, &OrvaneColors::accent);
        marca->setToolTip(u"Parafiscales ajustados en este período"_s);
    }
    const EmpleadoNomina empleado = e;
    auto *novedadesBoton = AppButton::secondary(
        u"Novedades"_s, {.onPressedAsync = [self, empleado]() -> QCoro::Task<> {
                             if (!self || !self->_parametros)
                                 co_return;
                             std::optional<NovedadesNomina> actuales;
                             if (self->_novedades.contains(empleado.id))
                                 actuales = self->_novedades.value(empleado.id);
                             // The wizard may close while the dialog is open, so `self` is checked
                             // again after the wait. An empty result means the dialog was
                             // cancelled, and the previous items stay.
                             auto nuevas = co_await editarNovedades(self, empleado, *self->_parametros, actuales);
                             if (self && nuevas)
                                 self->setNovedades(empleado.id, *nuevas);
                         },
                         .small = true});
    novedadesBoton->setObjectName(u"novedadesEmpleado"_s);
    novedadesBoton->setEnabled(_parametros && _parametros->disponible);
    auto *ajusteBoton = new OrvanePressable(new GlyphIcon(kIconoAjuste, 16, &OrvaneColors::text2),
                                            {.semanticLabel = u"Ajustar parafiscales de este período"_s,
                                             .padding = {6, 6, 6, 6},
                                             .minSize = true});
    ajusteBoton->setToolTip(u"Ajustar parafiscales de este período"_s);
    ajusteBoton->setObjectName(u"ajustarParafiscales"_s);
    ajusteBoton->setOnTap([self, empleado] {
        if (!self)
            return;
        // The coroutine takes the wizard and the employee as parameters, which are copied into its
        // frame. Captures would live in this local lambda, which is gone once the tap handler
        // returns while the dialog is still open.
        auto tarea = [](QPointer<LiquidacionNominaWizard> w, EmpleadoNomina emp) -> QCoro::Task<> {
            auto nuevo = co_await editarParafiscales(w, emp, w->_ajustes.value(emp.id));
            if (w && nuevo)
                w->setAjuste(emp.id, *nuevo);
        };
        QCoro::connect(tarea(self, empleado), self.data(), [] {});
    });
    using namespace Layouting;
    return Row{casilla, grow(Column{nombre, linea}.spacing(Metrics::kGapHair)), marca, novedadesBoton, ajusteBoton}
        .spacing(Metrics::kGapInline)
        .margins({0, 6, 0, 6})
        .emerge();
}

// Opens the dialog for an employee's items of the month and returns the new full set, or nothing
// when it closes without Aplicar. The arguments are taken by value because they must last as long
// as the dialog, while the wizard may reload its own.
QCoro::Task<std::optional<NovedadesNomina>> LiquidacionNominaWizard::editarNovedades(
    QWidget *contexto, EmpleadoNomina empleado, ParametrosNomina parametros, std::optional<NovedadesNomina> actuales)
{
    const NovedadesNomina n = actuales.value_or(NovedadesNomina{});
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"novedadesNomina"_s);
    // Guarded in the same way as estimadoHoras, so a month without hours shows a zero rate instead
    // of dividing by it.
    const Dinero valorHora = parametros.horasMes > 0 ? empleado.salario.entre(parametros.horasMes) : Dinero();

    auto *dias = new AppTextField(u"DÍAS TRABAJADOS"_s, {.hint = u"30"_s, .keyboardType = AppKeyboard::number,
                                                         .text = QString::number(n.dias)});
    dias->setObjectName(u"diasTrabajados"_s);
    auto *diasAyuda = new OrvaneLabel(u"Menos de 30 si entró o salió este mes, o tuvo días sin pago. El salario y el "
                                      "auxilio se pagan en proporción."_s,
                                      AppType::caption());
    diasAyuda->setWordWrap(true);
    auto *horasTitulo = new OrvaneLabel(u"HORAS EXTRA Y RECARGOS"_s, AppType::label());
    auto *horasAyuda = new OrvaneLabel(
        u"Escribe las HORAS; el valor lo calcula el sistema. Hora ordinaria: "_s + moneda::formatoMoneda(valorHora)
            + u" (salario ÷ "_s + numeroServidor(parametros.horasMes) + u" h de la jornada de "_s
            + numeroServidor(parametros.jornadaSemanal) + u" h semanales)."_s,
        AppType::caption());
    horasAyuda->setWordWrap(true);
    auto *estimado = new OrvaneLabel(QString(), AppType::body().withWeight(700));
    estimado->setObjectName(u"estimadoHoras"_s);
    estimado->setAlignment(Qt::AlignRight);
    // Shared with the lambdas and filled further down, after recalcular is made; as they share one
    // list, they see the fields added later. Its order is that of parametros.tipos.
    auto campos = std::make_shared<QList<QPointer<AppTextField>>>();
    auto recalcular = [campos, estimado = QPointer<OrvaneLabel>(estimado), tipos = parametros.tipos,
                       salario = empleado.salario, horasMes = parametros.horasMes] {
        if (!estimado)
            return;
        QList<double> horas;
        // A field that no longer exists counts as 0 instead of being skipped, so the hours stay
        // lined up with their types.
        for (const auto &c : *campos)
            horas.append(c ? cantidad::parseCantidadOCero(c->text()) : 0);
        estimado->setText(u"Estimado horas extra y recargos: "_s
                          + moneda::formatoMoneda(estimadoHoras(tipos, horas, salario, horasMes)));
    };
    auto *horasCol = new QWidget;
    auto *horasLayout = new QVBoxLayout(horasCol);
    horasLayout->setContentsMargins(0, 0, 0, 0);
    horasLayout->setSpacing(Metrics::kGapRow);
    for (const TipoHoraNomina &t : parametros.tipos) {
        // Hours already reported are shown again; a type without any opens blank with its hint
        // rather than with a 0.
        const double h = n.horasDe(t.tipo);
        auto *campo = new AppTextField(t.nombre.toUpper() + u" · "_s + cantidad::formatearCantidad(t.porcentaje) + u" %"_s,
                                       {.hint = u"0 h"_s, .keyboardType = AppKeyboard::decimal,
                                        .onChanged = [recalcular](const QString &) { recalcular(); },
                                        .inputFormatters = formatoCantidad(),
                                        .text = h > 0 ? cantidad::formatearCantidad(h) : QString()});
        campo->setObjectName(u"horas_"_s + t.tipo);
        campos->append(campo);
        horasLayout->addWidget(campo);
    }
    // Fills the estimate for the hours the dialog opens with; after that each edit refreshes it.
    recalcular();
    auto *explicacion = new OrvaneLabel(
        u"Hora extra: se paga la hora completa más el recargo. Recargo (nocturno, dominical): la hora ya va en el "
        "salario, se paga solo el adicional. Horario nocturno: de 7:00 p. m. a 6:00 a. m."_s,
        AppType::caption());
    explicacion->setWordWrap(true);
    const auto dinero = [](const QString &etiqueta, Dinero valor, const QString &nombre) {
        auto *c = new AppTextField(etiqueta, {.hint = u"0"_s, .keyboardType = AppKeyboard::number,
                                              .inputFormatters = formatoPesosEntrada(), .text = textoMonto(valor)});
        c->setObjectName(nombre);
        return c;
    };
    auto *comisiones = dinero(u"COMISIONES"_s, n.comisiones, u"comisiones"_s);
    auto *bonificaciones = dinero(u"BONIFICACIÓN NO SALARIAL"_s, n.bonificaciones, u"bonificaciones"_s);
    auto *otros = dinero(u"OTROS PAGOS NO SALARIALES"_s, n.otrosDevengados, u"otrosDevengados"_s);
    auto *prestamos = dinero(u"CUOTA DE PRÉSTAMO"_s, n.prestamos, u"prestamos"_s);
    auto *otrasDed = dinero(u"OTROS DESCUENTOS"_s, n.otrasDeducciones, u"otrasDeducciones"_s);
    auto *retencion = dinero(u"RETENCIÓN EN LA FUENTE"_s, n.retencionFuente, u"retencionFuente"_s);
    auto *pagosAyuda = new OrvaneLabel(u"Las comisiones cuentan para seguridad social y prestaciones. Lo no salarial "
                                       "solo cotiza en lo que pase del 40 % de lo que gana en el mes."_s,
                                       AppType::caption());
    pagosAyuda->setWordWrap(true);
    auto *error = enColor(new OrvaneLabel(QString(), AppType::body()), &OrvaneColors::danger);
    error->setObjectName(u"errorNovedades"_s);
    error->setVisible(false);

    // The days' message under their field, and gone once they are typed again.
    QObject::connect(dias->lineEdit(), &QLineEdit::textEdited, error, [error] { error->setVisible(false); });

    using namespace Layouting;
    Column{dias,
           error,
           diasAyuda,
           horasTitulo,
           horasAyuda,
           horasCol,
           explicacion,
           estimado,
           new OrvaneLabel(u"OTROS PAGOS DEL MES"_s, AppType::label()),
           Row{grow(comisiones), grow(bonificaciones)}.spacing(Metrics::kGapRow),
           otros,
           pagosAyuda,
           new OrvaneLabel(u"DESCUENTOS"_s, AppType::label()),
           Row{grow(prestamos), grow(otrasDed)}.spacing(Metrics::kGapRow),
           retencion}
        .spacing(Metrics::kGapRow)
        .attachTo(cuerpo);

    // Written by Aplicar and read once the modal closes. It is shared so that the handler and this
    // coroutine see the same value, and it stays empty on any other way out.
    auto resultado = std::make_shared<std::optional<NovedadesNomina>>();
    QPointer<QWidget> dialogo(cuerpo);
    auto *cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = [dialogo] {
                                                            if (dialogo)
                                                                AppModal::of(dialogo)->close();
                                                        }});
    // The handler copies the raw pointers to the fields, which live in the dialog's body; that is
    // why `dialogo` is checked before they are touched.
    auto *aplicar = AppButton::primary(
        u"Aplicar"_s, {.onPressed = [=] {
            if (!dialogo)
                return;
            bool ok = false;
            const int d = dias->text().trimmed().toInt(&ok);
            // An empty text or one such as "12a" fails the conversion and is refused like 31. Both
            // 0 and 30 are accepted.
            if (!ok || d < 0 || d > 30) {
                error->setText(u"Los días trabajados van de 0 a 30."_s);
                error->setVisible(true);
                // The field is brought into view first and the message last, so the message is the
                // one sure to be seen in a scrolled dialog.
                llevarAVista(dias);
                llevarAVista(error);
                return;
            }
            // Built from scratch and not from the earlier items, so clearing a field removes what
            // it held: a type with 0 hours is not added at all.
            NovedadesNomina nueva;
            nueva.dias = d;
            for (qsizetype i = 0; i < parametros.tipos.size() && i < campos->size(); ++i) {
                const double h = (*campos)[i] ? cantidad::parseCantidadOCero((*campos)[i]->text()) : 0;
                if (h > 0)
                    nueva.horas.append({parametros.tipos[i].tipo, h});
            }
            nueva.comisiones = moneda::parseDineroOCero(comisiones->text());
            nueva.bonificaciones = moneda::parseDineroOCero(bonificaciones->text());
            nueva.otrosDevengados = moneda::parseDineroOCero(otros->text());
            nueva.prestamos = moneda::parseDineroOCero(prestamos->text());
            nueva.otrasDeducciones = moneda::parseDineroOCero(otrasDed->text());
            nueva.retencionFuente = moneda::parseDineroOCero(retencion->text());
            *resultado = nueva;
            // The result is stored before closing, because closing is what lets the waiting
            // coroutine go on and read it.
            AppModal::of(dialogo)->close(true);
        }});
    aplicar->setObjectName(u"aplicarNovedades"_s);
    AppModalOptions o;
    o.subtitle = empleado.nombre + u" · salario "_s + moneda::formatoMoneda(empleado.salario);
    o.width = 620;
    o.maxHeight = 720;
    o.actions = {cancelar, aplicar};
    co_await AppModal::show(cuerpo, contexto, u"Novedades del mes"_s, std::move(o));
    co_return *resultado;
}

// Opens the dialog that overrides the payroll flags for this run only; the employee's record is
// shown for reference and not changed. It returns one value per flag, or nothing when it closes
// without Aplicar.
QCoro::Task<std::optional<AjusteParafiscales>> LiquidacionNominaWizard::editarParafiscales(
    QWidget *contexto, EmpleadoNomina empleado, AjusteParafiscales actuales)
{
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"parafiscalesNomina"_s);
    auto *col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapRow);
    auto casillas = std::make_shared<QList<CasillaTresEstados *>>();
    for (std::size_t i = 0; i < kFlagsParafiscales.size(); ++i) {
        auto *etiqueta = new OrvaneLabel(QString::fromUtf8(kFlagsParafiscales[i].etiqueta), AppType::body());
        // Shows which source rules at the moment, the adjustment or the record; the handler below
        // writes the line again each time the box changes.
        auto *linea = new OrvaneLabel(lineaFlag(i, actuales[i], empleado.fichas[i]), AppType::caption());
        auto *casilla = new CasillaTresEstados(actuales[i]);
        casilla->setObjectName(QString::fromLatin1(kFlagsParafiscales[i].clave));
        casilla->setToolTip(QString::fromUtf8(kFlagsParafiscales[i].etiqueta));
        // `linea` is the context of the connection, so the handler stops with the label it writes
        // to. It captures the record's flag by value, as it can run long after this loop has
        // ended.
        QObject::connect(casilla, &QCheckBox::stateChanged, linea, [linea, casilla, i, ficha = empleado.fichas[i]] {
            linea->setText(lineaFlag(i, casilla->valor(), ficha));
        });
        casillas->append(casilla);
        using namespace Layouting;
        col->addWidget(Row{grow(Column{etiqueta, linea}.spacing(Metrics::kGapHair)), casilla}
                           .spacing(Metrics::kGapInline)
                           .emerge());
    }
    auto resultado = std::make_shared<std::optional<AjusteParafiscales>>();
    QPointer<QWidget> dialogo(cuerpo);
    auto *cancelar = AppButton::secondary(u"Cancelar"_s, {.onPressed = [dialogo] {
                                                            if (dialogo)
                                                                AppModal::of(dialogo)->close();
                                                        }});
    auto *aplicar = AppButton::primary(u"Aplicar a este período"_s, {.onPressed = [=] {
                                                                      if (!dialogo)
                                                                          return;
                                                                      // An empty value means "as in the record". Applying
                                                                      // with all boxes in that state still returns an
                                                                      // adjustment, and this is how an earlier one is
                                                                      // undone: setAjuste replaces it and entradas sends
                                                                      // no flag.
                                                                      AjusteParafiscales a;
                                                                      for (std::size_t i = 0; i < a.size(); ++i)
                                                                          a[i] = (*casillas)[qsizetype(i)]->valor();
                                                                      *resultado = a;
                                                                      AppModal::of(dialogo)->close(true);
                                                                  }});
    aplicar->setObjectName(u"aplicarParafiscales"_s);
    AppModalOptions o;
    o.subtitle = empleado.nombre + u" · solo aplica a esta liquidación"_s;
    o.width = 460;
    o.actions = {cancelar, aplicar};
    co_await AppModal::show(cuerpo, contexto, u"Parafiscales de este período"_s, std::move(o));
    // Reached after the modal has closed; an empty optional tells filaEmpleado to keep the
    // adjustment it had.
    co_return *resultado;
}
