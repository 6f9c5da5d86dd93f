#include "pago_compra.h"

#include "commerce/caja_provider.h"
#include "commerce/piezas_cobro.h"
#include "commerce/selector_sede.h"
#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/app_text_field.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "purchases/panel_facturacion_compra.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>

using namespace Qt::StringLiterals;
using namespace Layouting;

std::optional<qint64> SedesPagoCompra::mostrada(const std::optional<qint64> &elegida) const
{
    if (elegida)
        return elegida;
    if (sedeUsuario)
        return sedeUsuario;
    for (const Json &s : activas)
        if (const auto id = json::intId(s, "id_sede"))
            return id;
    return std::nullopt;
}

std::optional<qint64> SedesPagoCompra::receptora(const std::optional<qint64> &elegida) const
{
    return multisede ? mostrada(elegida) : elegida;
}

namespace pago_compra {

namespace {

void cerrar(const QPointer<QWidget> &cuerpo, QVariant valor = {})
{
    if (cuerpo)
        if (AppModal *m = AppModal::of(cuerpo))
            m->close(std::move(valor));
}

// Known to be closed: read, with no session open. A register never read, being read or whose read
// failed is not known, and the box is left as the user set it (the service has the last word).
bool cajaCerrada(const CajaState &caja)
{
    return !caja.hayCaja() && !caja.isLoading && !caja.error;
}

// "Confirmar operación": a purchase paid from the register goes only while one is open; when the
// fresh read finds it closed the dialog stays open, the box cleared and the reason shown.
QCoro::Task<> confirmarPago(QPointer<QWidget> cuerpo, AppState *state, std::optional<qint64> idNegocio,
                            std::shared_ptr<EleccionPagoCompra> eleccion)
{
    if (!eleccion->credito && eleccion->pagadaConCaja && idNegocio) {
        CajaNotifier &caja = state->read<CajaNotifier>();
        co_await caja.cargar(*idNegocio);
        if (!cuerpo || cajaCerrada(caja.state()))
            co_return;
    }
    cerrar(cuerpo, true);
}

} // namespace

QCoro::Task<bool> abrir(QWidget *context, AppState &state, std::optional<qint64> idNegocio,
                        std::shared_ptr<EleccionPagoCompra> eleccion, SedesPagoCompra sedes, Dinero total)
{
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"pagoCompra"_s);
    const QPointer<QWidget> guardia(cuerpo);

    auto *intro = new OrvaneLabel(u"Defina el método de pago para registrar la obligación:"_s, AppType::body());
    intro->setWordWrap(true);

    // The credit term and the register box show only with their own payment method.
    AppTextFieldOptions dias;
    dias.hint = u"Días de plazo"_s;
    dias.keyboardType = AppKeyboard::number;
    dias.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    dias.text = eleccion->dias;
    dias.onChanged = [eleccion](const QString &t) { eleccion->dias = t; };
    auto *campoDias = new AppTextField(u"Plazo de pago (días calendario)"_s, dias);
    campoDias->setObjectName(u"diasCredito"_s);
    auto *caja = new FilaCasilla(u"Pagada con efectivo de la caja"_s, eleccion->pagadaConCaja,
                                 [eleccion](bool on) { eleccion->pagadaConCaja = on; });
    caja->setObjectName(u"pagadaConCaja"_s);
    caja->setExplicacion(u"Sale de tu caja abierta y aparece en el arqueo."_s);
    auto *sinCaja = new OrvaneLabel(u"No tienes una caja abierta. Ábrela en Movimientos de Caja si el pago sale de ahí."_s,
                                    AppType::caption().withWeight(600).withRole(&OrvaneColors::danger));
    sinCaja->setObjectName(u"sinCajaAbierta"_s);
    sinCaja->setWordWrap(true);
    CajaNotifier &registro = state.read<CajaNotifier>();
    const auto mostrarMetodo = [campoDias, caja, sinCaja, eleccion, &registro] {
        const bool cerrada = cajaCerrada(registro.state());
        if (cerrada && eleccion->pagadaConCaja)
            caja->casilla()->setChecked(false);
        caja->setEnabled(!cerrada);
        campoDias->setVisible(eleccion->credito);
        caja->setVisible(!eleccion->credito);
        sinCaja->setVisible(!eleccion->credito && cerrada);
    };

    // Two option cards side by side; the chosen one is filled. Their names wrap rather than cut.
    auto *opciones = new QWidget;
    opciones->setObjectName(u"metodoPago"_s);
    {
        Row filaOpciones({});
        const QList<QPair<bool, QString>> metodos{{false, u"PAGO DE CONTADO"_s}, {true, u"COMPRA A CRÉDITO"_s}};
        auto marcas = std::make_shared<QList<QPointer<CajaTono>>>();
        for (const auto &[credito, nombre] : metodos) {
            auto *texto = new OrvaneLabel(nombre, AppType::title());
            texto->setAlignment(Qt::AlignCenter);
            texto->setWordWrap(true);
            auto *tarjeta = new CajaTono(nullptr, texto);
            marcas->append(tarjeta);
            OrvanePressableOptions o;
            // credito goes in by an init-capture: clang 14 cannot capture a structured binding.
            o.onTap = [eleccion, credito = credito, mostrarMetodo, marcas] {
                eleccion->credito = credito;
                for (int i = 0; i < marcas->size(); ++i)
                    if ((*marcas)[i])
                        (*marcas)[i]->setTono(i == int(eleccion->credito) ? &OrvaneColors::accent : nullptr);
                mostrarMetodo();
            };
            auto *opcion = new OrvanePressable(tarjeta, o);
            opcion->setObjectName(credito ? u"opcionCredito"_s : u"opcionContado"_s);
            filaOpciones.add(grow(opcion));
        }
        (*marcas)[int(eleccion->credito)]->setTono(&OrvaneColors::accent);
        filaOpciones.spacing(Metrics::kGapRow).attachTo(opciones);
    }
    QWidget *metodo = opciones;

    // The site that receives the goods, in a business of several sites, as the sites are.
    const std::optional<qint64> sedeUsuario = sedes.sedeUsuario;
    auto *sede = new SelectorSede(state, [eleccion, sedeUsuario](const SedeState &s) -> QWidget * {
        if (!s.multisede)
            return nullptr;
        const SedesPagoCompra estas{s.multisede, s.activas(), sedeUsuario};
        AppDropdownItems items;
        for (const Json &activa : estas.activas)
            if (const auto id = json::intId(activa, "id_sede"))
                items.append({QVariant(*id), json::str(activa, "nombre")});
        const std::optional<qint64> mostrada = estas.mostrada(eleccion->idSede);
        auto campo = std::make_shared<QPointer<AppDropdownField>>();
        auto *dropdown = new AppDropdownField(u"Sede / bodega que recibe"_s, mostrada ? QVariant(*mostrada) : QVariant(),
                                              items, [eleccion, campo](const QVariant &v) {
                                                  eleccion->idSede = v.toLongLong();
                                                  if (*campo)
                                                      (*campo)->setValue(v);
                                              });
        *campo = dropdown;
        dropdown->setObjectName(u"sedeRecibe"_s);
        return dropdown;
    });

    auto *totalTexto = new OrvaneLabel(moneda::formatoMonedaDecimal(total), AppType::heading().withWeight(700));
    totalTexto->setObjectName(u"totalPago"_s);
    auto *totalFila = Row{grow(new OrvaneLabel(u"TOTAL A PAGAR"_s, AppType::label())), totalTexto}
                          .spacing(Metrics::kGapInline)
                          .emerge();

    {  // the builder is gone before the wait: the body it laid out goes with the dialog
        Column col{intro, metodo, sede};
        col.add(campoDias);
        col.add(caja);
        col.add(sinCaja);
        col.add(new Divider);
        col.add(new CajaTono(nullptr, totalFila));
        col.spacing(Metrics::kGapRow).attachTo(cuerpo);
    }
    // The register read now, and any opening or closing elsewhere, move the box at once; once in
    // the body, as a box shown before it has a parent is a window of its own.
    QObject::connect(&registro, &Provider::changed, cuerpo, mostrarMetodo);
    mostrarMetodo();
    if (idNegocio)
        QCoro::connect(registro.cargar(*idNegocio), cuerpo, [] {});

    AppButton::Options cancelar;
    cancelar.onPressed = [guardia] { cerrar(guardia); };
    AppButton::Options confirmar;
    confirmar.onPressedAsync = [guardia, estado = &state, idNegocio, eleccion] {
        return confirmarPago(guardia, estado, idNegocio, eleccion);
    };
    auto *botonConfirmar = AppButton::primary(u"Confirmar operación"_s, confirmar);
    botonConfirmar->setObjectName(u"confirmarOperacion"_s);
    AppModalOptions o;
    o.width = 420;
    o.actions = {AppButton::secondary(u"Cancelar"_s, cancelar), botonConfirmar};
    // Paid cash there is nothing to type: the dialog asks to confirm, and Enter does.
    o.accionPrincipal = botonConfirmar;
    const QVariant r = co_await AppModal::show(cuerpo, context, u"Finalizar proceso de compra"_s, std::move(o));
    co_return r.isValid() && r.toBool();
}

QCoro::Task<std::optional<double>> elegirTarifa(QWidget *context, double actual)
{
    auto *cuerpo = new QWidget;
    cuerpo->setObjectName(u"tarifasRetencion"_s);
    const QPointer<QWidget> guardia(cuerpo);
    auto *intro = new OrvaneLabel(u"Elija la tarifa aplicable según la naturaleza de la compra:"_s, AppType::body());
    intro->setWordWrap(true);
    {  // the builder is gone before the wait: the body it laid out goes with the dialog
        Column col{intro};
        for (int i = 0; i < kTarifasRetencion.size(); ++i) {
            const double tarifa = kTarifasRetencion[i];
            const bool activa = qFuzzyCompare(tarifa, actual);
            auto *texto = new OrvaneLabel(u"Tarifa del "_s + PanelFacturacionCompra::textoTarifa(tarifa)
                                              + u"% (Compras/Servicios)"_s,
                                          AppType::body().withWeight(activa ? 700 : 400));
            texto->setWordWrap(true);
            Row fila{grow(texto)};
            if (activa) {
                fila.add(new OrvaneLabel(u"ACTIVO"_s, AppType::label().withRole(&OrvaneColors::accent)));
                fila.add(new GlyphIcon(fillGlyph(0xE184), 18, &OrvaneColors::accent));  // check circle
            }
            QWidget *contenido = fila.spacing(Metrics::kGapInline).emerge();
            QWidget *marco = activa ? static_cast<QWidget *>(new CajaTono(&OrvaneColors::accent, contenido)) : contenido;
            OrvanePressableOptions o;
            o.padding = activa ? QMargins() : QMargins(Metrics::kGapRow, Metrics::kGapIcon, Metrics::kGapRow, Metrics::kGapIcon);
            o.onTap = [guardia, tarifa] { cerrar(guardia, tarifa); };
            auto *opcion = new OrvanePressable(marco, o);
            opcion->setObjectName(u"tarifa"_s + QString::number(i));
            col.add(opcion);
        }
        col.spacing(Metrics::kGapInline).attachTo(cuerpo);
    }

    AppButtonGhostOptions cancelar;
    cancelar.onPressed = [guardia] { cerrar(guardia); };
    AppModalOptions o;
    o.width = 450;
    o.actions = {AppButton::ghost(u"Cancelar"_s, cancelar)};
    const QVariant r = co_await AppModal::show(cuerpo, context, u"Seleccionar tarifa de retención"_s, std::move(o));
    if (!r.isValid())
        co_return std::nullopt;
    co_return r.toDouble();
}

} // namespace pago_compra
