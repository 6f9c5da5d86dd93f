/*
 * Collects and sends the request for a new support document from a dialog form. What the user
 * enters is kept in `_d`, not in the widgets, so construir() can throw the content away and build
 * it again without losing text. cargar() reads suppliers and withholding concepts and ends in
 * construir(), which shows the loader, the failure or the form. Edits that touch a figure or a
 * visible part write to `_d` and call actualizar(). generar() turns `_d` into JSON, sends it and
 * closes the dialog with true. An open register decides whether its cash can be chosen.
 */
#include "formulario_documento_soporte.h"

#include "commerce/caja_acciones.h"
#include "commerce/caja_provider.h"
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "kit/app_button.h"
#include "kit/app_loader.h"
#include "kit/app_modal.h"
#include "kit/app_segmented.h"
#include "kit/app_switch.h"
#include "kit/app_text_field.h"
#include "kit/form_fields.h"
#include "kit/format/moneda.h"
#include "kit/format/text_input_formatter.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"
#include "purchases/proveedor_modal.h"
#include "purchases/proveedor_service.h"
#include "support_docs/documento_soporte_service.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kProveedoresPorPagina = 500;

// Digits, "." and ",": a quantity as people type it.
class CantidadSoporteFormatter : public TextInputFormatter {
public:
    // Judges the whole new text, not the key pressed: one character outside the set and nullopt
    // refuses it. "2,5" passes, "2x" does not. The number and order of separators are not looked
    // at, so "1,,2" passes too and LineaSoporte::cant() reads it as 0.
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override
    {
        for (const QChar c : nuevo.text)
            if (!c.isDigit() && c != u'.' && c != u',')
                return std::nullopt;
        return nuevo;
    }
};

OrvaneLabel *titulo(const QString &t)
{
    return new OrvaneLabel(t, AppType::caption().withWeight(700).withRole(&OrvaneColors::text3));
}

TextoParrafo *nota(const QString &t)
{
    return new TextoParrafo(t, AppType::caption().withRole(&OrvaneColors::text3));
}

} // namespace

// ---- Lines and request ------------------------------------------------------------------------

double LineaSoporte::cant() const
{
    bool ok = false;
    const double v = QString(cantidad).replace(u',', u'.').toDouble(&ok);
    return ok ? v : 0;
}

Dinero LineaSoporte::val() const
{
    return moneda::parseDineroOCero(valor);
}

Dinero LineaSoporte::subtotal() const
{
    // Worked out to the cent per line, before total() adds the lines, so the total is the sum of
    // the subtotals. A quantity of 2,5 at 10.000 gives 25.000.
    return val().por(cant(), Dinero::Unidad::centavo);
}

bool LineaSoporte::seEnvia() const
{
    // A line counts as used when it has a description or a value; the quantity does not matter. A
    // line where only the quantity was changed is left out of the request, while a description
    // without a value is still sent. generar() uses the same test to decide whether there is
    // anything to send.
    return !descripcion.trimmed().isEmpty() || val().esPositivo();
}

Dinero DatosDocumentoSoporte::total() const
{
    Dinero t;
    for (const LineaSoporte &l : lineas)
        t += l.subtotal();
    return t;
}

Json DatosDocumentoSoporte::solicitud() const
{
    Json s = Json::object();
    s["id_negocio"] = idNegocio;
    s["id_proveedor"] = idProveedor ? Json(*idProveedor) : Json();
    s["observacion"] = json::toStd(observacion.trimmed());
    Json ls = Json::array();
    for (const LineaSoporte &l : lineas)
        if (l.seEnvia())
            ls.push_back(Json{{"descripcion", json::toStd(l.descripcion.trimmed())},
                              {"cantidad", l.cant()},
                              {"valor_unitario", l.val().aJson()}});
    s["lineas"] = std::move(ls);
    s["pagar_con_caja"] = conCaja;
    // With the register switch on, the method is cash whatever the hidden selector still holds:
    // choosing "credito" and then switching the register on sends "efectivo" with pagar_con_caja
    // true. Cash with that flag false is money from elsewhere.
    s["metodo_pago"] = json::toStd(conCaja ? u"efectivo"_s : metodo);
    bool ok = false;
    const int dias = plazo.trimmed().toInt(&ok);
    // The term is sent with any method. A blank or unreadable text counts as 30, the number the
    // field shows as its hint; "45" gives 45.
    s["dias_credito"] = ok ? dias : 30;
    s["tipo_gasto"] = json::toStd(tipoGasto);
    s["retencion_concepto"] = concepto.isEmpty() ? Json() : Json(json::toStd(concepto));
    s["proveedor_declarante"] = declarante;
    return s;
}

void DatosDocumentoSoporte::elegirConcepto(const QString &codigo)
{
    // A concept brings its suggested expense type along only until the user picks one by hand.
    // After that, elegirTipoGasto() has set a flag that neither method clears, so another concept
    // leaves the chosen type alone.
    concepto = codigo;
    if (!tipoGastoManual)
        tipoGasto = tipoGastoSugerido(codigo);
}

void DatosDocumentoSoporte::elegirTipoGasto(const QString &tipo)
{
    tipoGasto = tipo;
    tipoGastoManual = true;
}

// ---- The form ---------------------------------------------------------------------------------------

FormularioDocumentoSoporte::FormularioDocumentoSoporte(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _raiz(new QVBoxLayout(this))
{
    setObjectName(u"formularioDocumentoSoporte"_s);
    _raiz->setContentsMargins(0, 0, 0, 0);
    _d.idNegocio = state.read<AuthNotifier>().idNegocio().value_or(0);
    auto *cancelar = AppButton::ghost(u"Cancelar"_s, {.onPressed = [this] {
                                          if (AppModal *m = AppModal::of(this))
                                              m->close(false);
                                      }});
    _generar = AppButton::primary(u"Generar documento soporte"_s, {.onPressedAsync = [this] { return generar(); }});
    _generar->setObjectName(u"generarSoporte"_s);
    _botones = Layouting::Row{Layouting::st, cancelar, _generar.data()}.spacing(Metrics::kGapInline).emerge();
    _botones->hide();
    construir();
    // Opening or closing the register elsewhere changes the box, the switch and the warning at once.
    connect(&state.read<CajaNotifier>(), &Provider::changed, this, [this] {
        if (_caja && !efectivoEnCaja())
            _d.conCaja = false;
        actualizar();
    });
    QCoro::connect(cargar(), this, [] {});
}

// The button row has no parent until a dialog takes it, so Qt would not delete it together with
// the form; this deals with a row that was not taken.
FormularioDocumentoSoporte::~FormularioDocumentoSoporte() { deleteUnclaimedActions(_botones); }

// The buttons show with the form (held by the dialog; a widget without a parent would open a
// window of its own).
void FormularioDocumentoSoporte::mostrarBotones(bool mostrar)
{
    if (_botones && (!mostrar || _botones->parentWidget()))
        _botones->setVisible(mostrar);
}

QCoro::Task<> FormularioDocumentoSoporte::cargar(std::optional<QString> seleccionarNit)
{
    // Suppliers are gathered in a local list and replace the form's only if the whole read
    // succeeded. `seleccionarNit` names a supplier to choose once the new list is in.
    QPointer<FormularioDocumentoSoporte> self(this);
    // Every page of the active suppliers, so no payee is out of reach.
    QList<Json> todos;
    bool fallo = false;
    // With 1.200 active suppliers and 500 a page this makes three requests. The loop ends at the
    // last page the server announces or at an empty one, so a page count that is too high cannot
    // keep it asking.
    for (int pagina = 1;; ++pagina) {
        OpcionesListaProveedores o;
        o.page = pagina;
        const Resultado<PaginaProveedores> r =
            co_await ProveedorService::fetchProveedores(_d.idNegocio, u"ACTIVOS"_s, kProveedoresPorPagina, o);
        if (!self)
            co_return;
        if (!r) {
            fallo = true;
            break;
        }
        todos.append(r.valor().proveedores);
        if (pagina >= r.valor().totalPages || r.valor().proveedores.isEmpty())
            break;
    }
    // A catalogue that has concepts is kept, so a reload after editing a supplier asks only for
    // suppliers. An empty one is asked for again on the next read, but does not count as a
    // failure.
    if (!_catalogo || _catalogo->conceptos.isEmpty()) {
        const Resultado<CatalogoRetencion> c = co_await DocumentoSoporteService::catalogoRetencion();
        if (!self)
            co_return;
        if (c)
            _catalogo = c.valor();
        else
            fallo = true;
    }
    if (!fallo) {
        _proveedores.clear();
        for (const Json &p : std::as_const(todos)) {
            // Only an explicit false lets a supplier in. A missing, null or non-boolean value
            // leaves it out, in line with the form's note that only those with the switch off
            // appear.
            const Json *obligado = json::find(p, "obligado_facturar");
            if (obligado && obligado->is_boolean() && !obligado->get<bool>())
                _proveedores.append(p);
        }
        // The search runs over the filtered list, so a supplier that has to invoice is not
        // selected; without a match the earlier choice stays.
        if (seleccionarNit)
            for (const Json &p : std::as_const(_proveedores))
                if (json::str(p, "nit") == *seleccionarNit) {
                    _d.idProveedor = json::intId(p, "id_proveedor");
                    break;
                }
    }
    _fallo = fallo;
    _cargando = false;
    construir();
}

const ConceptoRetencionSoporte *FormularioDocumentoSoporte::conceptoElegido() const
{
    // Null stands for no concept chosen and also for a code the catalogue does not have;
    // actualizar() passes it on to retencionEstimada() as it is. The pointer looks into
    // `_catalogo`, so it must not be kept across a new read.
    if (!_catalogo || _d.concepto.isEmpty())
        return nullptr;
    for (const ConceptoRetencionSoporte &c : _catalogo->conceptos)
        if (c.codigo == _d.concepto)
            return &c;
    return nullptr;
}

std::optional<Dinero> FormularioDocumentoSoporte::efectivoEnCaja() const
{
    // No value means no open register, which differs from a register with zero cash: the first
    // disables the switch, the second leaves it usable and raises the warning of too little cash.
    // The expected balance wins when present, so a base of 100.000 with an expected 350.000 gives
    // 350.000; without it the base is used.
    const CajaState &caja = _state.read<CajaNotifier>().state();
    if (!caja.hayCaja())
        return std::nullopt;
    const Json &c = *caja.caja;
    if (const Json *s = json::find(c, "saldo_esperado_actual"); s && !s->is_null())
        return Dinero::de(c, "saldo_esperado_actual");
    return Dinero::de(c, "base_inicial");
}

void FormularioDocumentoSoporte::construir()
{
    // deleteLater() and not delete, because the rebuild can start inside a handler of the old
    // content, such as the Reintentar button below, which has to survive until its own press is
    // over.
    if (_contenido) {
        _raiz->removeWidget(_contenido);
        _contenido->deleteLater();
    }
    using namespace Layouting;
    mostrarBotones(!_cargando && !_fallo);
    if (_cargando) {
        _contenido = Column{align(new AppLoader(28), Qt::AlignCenter)}.margins({0, 40, 0, 40}).emerge();
        _raiz->addWidget(_contenido);
        return;
    }
    if (_fallo) {
        // A failed read is said, never shown as no payee or no withholding.
        auto *reintentar = AppButton::secondary(u"Reintentar"_s, {.onPressedAsync = [this] {
                                                    _cargando = true;
                                                    construir();
                                                    return cargar();
                                                }});
        reintentar->setObjectName(u"reintentarFormularioSoporte"_s);
        _contenido = Column{new TextoParrafo(u"No se pudieron cargar los proveedores o los conceptos de retención. "
                                             u"Revisa la conexión."_s,
                                             AppType::body(), Qt::AlignHCenter),
                            align(reintentar, Qt::AlignHCenter)}
                         .spacing(Metrics::kGapRow)
                         .margins({0, 30, 0, 30})
                         .emerge();
        _raiz->addWidget(_contenido);
        return;
    }

    // A quién le pagas.
    AppDropdownItems items;
    for (const Json &p : std::as_const(_proveedores))
        items.append({QVariant::fromValue(json::integer(p, "id_proveedor")),
                      json::str(p, "nombre_empresa") + u" · "_s + json::str(p, "nit")});
    AppDropdownField::Options op;
    op.hint = items.isEmpty() ? u"Crea primero a quién le pagas"_s : u"Selecciona..."_s;
    _proveedor = new AppDropdownField(
        u"PROVEEDOR O ARRENDADOR"_s, _d.idProveedor ? QVariant::fromValue(*_d.idProveedor) : QVariant(), items,
        [this](const QVariant &v) {
            _d.idProveedor = v.toLongLong();
            _proveedor->setValue(v);
            actualizar();
        },
        op);
    _proveedor->setObjectName(u"proveedorSoporte"_s);
    _editar = AppButton::ghost(u"Editar"_s, {.onPressed = [this] { editarProveedor(); }});
    _editar->setObjectName(u"editarProveedorSoporte"_s);
    auto *nuevo = AppButton::secondary(u"Nuevo"_s, {.onPressed = [this] { nuevoProveedor(); }});
    nuevo->setObjectName(u"nuevoProveedorSoporte"_s);

    // Qué pagaste.
    auto *lineas = new QWidget;
    _lineasCol = new QVBoxLayout(lineas);
    _lineasCol->setContentsMargins(0, 0, 0, 0);
    _lineasCol->setSpacing(Metrics::kGapInline);
    auto *agregar = AppButton::ghost(u"Agregar línea"_s, {.onPressed = [this] {
                                         _d.lineas.append(LineaSoporte{});
                                         construirLineas();
                                         actualizar();
                                     }});
    agregar->setObjectName(u"agregarLineaSoporte"_s);
    auto *observacion = new AppTextField(u"OBSERVACIÓN (opcional)"_s,
                                         {.hint = u"Ej.: Arriendo del local, diciembre 2026"_s,
                                          .onChanged = [this](const QString &t) { _d.observacion = t; },
                                          .text = _d.observacion});
    observacion->setObjectName(u"observacionSoporte"_s);

    // Retención.
    _declara = new AppSwitch(_d.declarante, [this](bool on) {
        _d.declarante = on;
        actualizar();
    });
    _declara->setObjectName(u"declaraRentaSoporte"_s);
    auto *filaDeclara = Row{_declara, new OrvaneLabel(u"Declara renta"_s, AppType::body())}.spacing(Metrics::kGapInline).emerge();
    // Whether the payee declares matters only with a concept, so the switch is hidden under «Sin
    // retención»; its value is kept and still sent.
    filaDeclara->setVisible(!_d.concepto.isEmpty());
    AppDropdownItems tipos;
    for (const TipoGasto &t : tiposGasto())
        tipos.append({t.clave, t.etiqueta});
    _tipoGasto = new AppDropdownField(u"TIPO DE GASTO (cuenta contable)"_s, _d.tipoGasto, tipos, [this](const QVariant &v) {
        _d.elegirTipoGasto(v.toString());
        _tipoGasto->setValue(v);
    });
    _tipoGasto->setObjectName(u"tipoGastoSoporte"_s);
    AppDropdownItems conceptos{{QString(), u"Sin retención"_s}};
    if (_catalogo)
        for (const ConceptoRetencionSoporte &c : _catalogo->conceptos)
            conceptos.append({c.codigo, c.nombre});
    // The callback has to update a control whose address is unknown until its constructor returns,
    // so it shares a holder that the assignment below fills. The QPointer inside does not keep the
    // control alive and goes null with it.
    auto concepto = std::make_shared<QPointer<AppDropdownField>>();
    const QPointer<QWidget> declaraP(filaDeclara);
    *concepto = new AppDropdownField(u"CONCEPTO"_s, _d.concepto, conceptos, [this, concepto, declaraP](const QVariant &v) {
        _d.elegirConcepto(v.toString());
        if (*concepto)
            (*concepto)->setValue(v);
        _tipoGasto->setValue(_d.tipoGasto);
        if (declaraP)
            declaraP->setVisible(!_d.concepto.isEmpty());
        actualizar();
    });
    (*concepto)->setObjectName(u"conceptoSoporte"_s);

    // Cómo lo pagaste.
    _caja = new AppSwitch(_d.conCaja, [this](bool on) {
        // The register may have closed since the switch was drawn, so the press counts only if
        // there is one now; actualizar() then sets the switch to what `_d` says.
        _d.conCaja = on && efectivoEnCaja().has_value();
        actualizar();
    });
    _caja->setObjectName(u"cajaSoporte"_s);
    _textoCaja = new TextoParrafo(QString(), AppType::caption());
    _cajaMarco = Row{grow(Column{titulo(u"PAGAR CON EFECTIVO DE LA CAJA"_s), _textoCaja}.spacing(Metrics::kGapHair)),
                     align(_caja, Qt::AlignVCenter)}
                     .spacing(Metrics::kGapRow)
                     .margins(Metrics::kTilePadding)
                     .emerge();
    _cajaMarco->setObjectName(u"marcoCajaSoporte"_s);
    _cajaMarco->setAttribute(Qt::WA_StyledBackground, true);
    _metodo = new AppSegmented({{u"transferencia"_s, u"Transferencia"_s, {}},
                                {u"efectivo"_s, u"Efectivo aparte"_s, {}},
                                {u"credito"_s, u"A crédito"_s, {}}},
                               _d.metodo, [this](const QVariant &v) {
                                   _d.metodo = v.toString();
                                   _metodo->setValue(v);
                                   actualizar();
                               });
    _metodo->setObjectName(u"metodoSoporte"_s);
    AppTextField::Options opPlazo;
    opPlazo.hint = u"30"_s;
    opPlazo.keyboardType = AppKeyboard::number;
    opPlazo.inputFormatters = {std::make_shared<SoloDigitosInputFormatter>()};
    opPlazo.onChanged = [this](const QString &t) { _d.plazo = t; };
    opPlazo.text = _d.plazo;
    auto *plazo = new AppTextField(u"PLAZO (días)"_s, opPlazo);
    plazo->setObjectName(u"plazoSoporte"_s);
    _credito = Column{plazo, nota(u"Queda como cuenta por pagar. Los pagos se registran desde esta lista."_s)}
                   .spacing(Metrics::kGapLabel)
                   .emerge();

    // Resumen.
    const auto filaResumen = [](const QString &etiqueta, OrvaneLabel *&valor, TextStyle estilo) {
        valor = new OrvaneLabel(QString(), estilo);
        return Row{grow(new OrvaneLabel(etiqueta, estilo)), valor}.emerge();
    };
    OrvaneLabel *total = nullptr;
    OrvaneLabel *retencion = nullptr;
    auto *filaTotal = filaResumen(u"Total del documento"_s, total, AppType::body());
    _filaRetencion = filaResumen(u"Retención en la fuente"_s, retencion, AppType::body().withRole(&OrvaneColors::danger));
    _total = total;
    _retencion = retencion;
    const TextStyle fuerte = AppType::body().withWeight(700).withRole(&OrvaneColors::accent);
    _etiquetaPagar = new OrvaneLabel(QString(), fuerte);
    _pagar = new OrvaneLabel(QString(), fuerte);
    _pagar->setObjectName(u"aPagarSoporte"_s);
    _sinEfectivo = new TextoParrafo(u"La caja no tiene suficiente efectivo para este pago."_s,
                                    AppType::caption().withWeight(600).withRole(&OrvaneColors::danger));
    _sinEfectivo->setObjectName(u"sinEfectivoSoporte"_s);
    _avisoUvt = new TextoParrafo(QString(), AppType::caption().withWeight(600).withRole(&OrvaneColors::warning));
    _avisoUvt->setObjectName(u"avisoUvtSoporte"_s);

    _contenido = Column{
        titulo(u"A QUIÉN LE PAGAS"_s),
        Row{grow(_proveedor.data()), align(_editar.data(), Qt::AlignBottom), align(nuevo, Qt::AlignBottom)}
            .spacing(Metrics::kGapInline),
        nota(u"Solo aparecen los que tienen apagado «Obligado a facturar electrónicamente». Su ficha necesita NIT, "
             u"municipio y dirección."_s),
        space(Metrics::kGapBlock),
        titulo(u"QUÉ PAGASTE"_s),
        lineas,
        align(agregar, Qt::AlignLeft),
        observacion,
        space(Metrics::kGapBlock),
        titulo(u"RETENCIÓN EN LA FUENTE"_s),
        Row{grow(concepto->data()), align(filaDeclara, Qt::AlignBottom)}.spacing(Metrics::kGapRow),
        nota(u"Solo retiene un agente de retención. Si tu negocio no lo es, deja «Sin retención»."_s),
        _tipoGasto.data(),
        space(Metrics::kGapBlock),
        titulo(u"CÓMO LO PAGASTE"_s),
        _cajaMarco.data(),
        _metodo.data(),
        _credito.data(),
        space(Metrics::kGapBlock),
        filaTotal,
        _filaRetencion.data(),
        Row{grow(_etiquetaPagar.data()), _pagar.data()},
        _sinEfectivo.data(),
        _avisoUvt.data(),
    }
                     .spacing(Metrics::kGapLabel)
                     .emerge();
    // The order counts: construirLineas() fills the column made for the lines above, and
    // actualizar() writes into labels that have to exist by now.
    _raiz->addWidget(_contenido);
    construirLineas();
    actualizar();
}

void FormularioDocumentoSoporte::construirLineas()
{
    if (!_lineasCol)
        return;
    // takeAt() hands over the layout item, which can be deleted at once; the widget goes through
    // deleteLater() because Quitar calls this from inside its own row.
    while (QLayoutItem *item = _lineasCol->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    using namespace Layouting;
    for (qsizetype i = 0; i < _d.lineas.size(); ++i) {
        const LineaSoporte &l = _d.lineas[i];
        auto *descripcion = new AppTextField(u"DESCRIPCIÓN"_s, {.hint = u"Arriendo del local, honorarios…"_s,
                                                                .onChanged = [this, i](const QString &t) {
                                                                    _d.lineas[i].descripcion = t;
                                                                },
                                                                .text = l.descripcion});
        AppTextField::Options oc;
        oc.keyboardType = AppKeyboard::number;
        oc.inputFormatters = {std::make_shared<CantidadSoporteFormatter>()};
        oc.onChanged = [this, i](const QString &t) {
            _d.lineas[i].cantidad = t;
            actualizar();
        };
        oc.text = l.cantidad;
        auto *cantidad = new AppTextField(u"CANT."_s, oc);
        AppTextField::Options ov;
        ov.hint = u"0"_s;
        ov.keyboardType = AppKeyboard::number;
        ov.inputFormatters = {std::make_shared<moneda::MonedaInputFormatter>()};
        ov.onChanged = [this, i](const QString &t) {
            _d.lineas[i].valor = t;
            actualizar();
        };
        ov.text = l.valor;
        auto *valor = new AppTextField(u"VALOR"_s, ov);
        descripcion->setObjectName(u"descripcionSoporte%1"_s.arg(i));
        cantidad->setObjectName(u"cantidadSoporte%1"_s.arg(i));
        valor->setObjectName(u"valorSoporte%1"_s.arg(i));
        Row fila{grow(descripcion, 6), grow(cantidad, 2), grow(valor, 3)};
        // At least one line stays to write in, so a single line gets no Quitar. The handler counts
        // again when pressed, before it removes anything.
        if (_d.lineas.size() >= 2) {
            auto *quitar = AppButton::ghost(u"Quitar"_s, {.onPressed = [this, i] {
                                                if (_d.lineas.size() < 2)
                                                    return;
                                                _d.lineas.removeAt(i);
                                                construirLineas();
                                                actualizar();
                                            }});
            quitar->setToolTip(u"Quitar línea"_s);
            quitar->setObjectName(u"quitarLineaSoporte%1"_s.arg(i));
            fila.add(align(quitar, Qt::AlignBottom));
        }
        _lineasCol->addWidget(fila.spacing(Metrics::kGapInline).emerge());
    }
}

void FormularioDocumentoSoporte::actualizar()
{
    // Everything below is derived from `_d`, the catalogue and the register, so this can be called
    // after any change. The early return covers calls made before the form exists, such as a
    // register change during the load.
    if (!_pagar)
        return;
    const Dinero total = _d.total();
    const Dinero retencion = retencionEstimada(conceptoElegido(), _d.declarante, total);
    // The withholding is an estimate on the whole total and is taken off what the payee receives.
    // With a total of 1.000.000 and an estimate of 35.000, 965.000 is left to pay, and that net
    // amount is what the register's cash and the UVT limit are compared with.
    const Dinero aPagar = total - retencion;
    const std::optional<Dinero> enCaja = efectivoEnCaja();
    if (!enCaja)
        _d.conCaja = false;
    // Has to come after conCaja was corrected above, or a closed register would still count as a
    // cash payment.
    const bool enEfectivo = _d.conCaja || _d.metodo == u"efectivo"_s;

    if (_editar)
        _editar->setVisible(_d.idProveedor.has_value());
    _caja->setEnabled(enCaja.has_value());
    _caja->setOn(_d.conCaja);
    _textoCaja->setTexto(enCaja ? u"El pago queda como salida de tu caja. Hay "_s + moneda::formatoMoneda(*enCaja)
                                      + u" en efectivo."_s
                                : u"No tienes una caja abierta. Ábrela en Movimientos de Caja si el pago sale de ahí."_s);
    const OrvaneColors &c = OrvaneColorsX::c(this);
    QColor borde = c.accent;
    // Both colours are written with HexArgb because the plain form of name() would drop this
    // transparency. The selector by object name keeps the frame off the labels and the switch
    // inside.
    borde.setAlphaF(0.4f);
    _cajaMarco->setStyleSheet(_d.conCaja ? u"#marcoCajaSoporte { background: %1; border: 1px solid %2; border-radius: 10px; }"_s
                                                  .arg(c.accentSoft.name(QColor::HexArgb), borde.name(QColor::HexArgb))
                                         : u"#marcoCajaSoporte { background: %1; border: 1px solid %2; border-radius: 10px; }"_s
                                                  .arg(c.surface2.name(QColor::HexArgb), c.border2.name(QColor::HexArgb)));
    // The register switch takes the place of the method, so the selector and the credit term hide;
    // `_d.metodo` is kept and applies again when the switch goes off.
    _metodo->setVisible(!_d.conCaja);
    _credito->setVisible(!_d.conCaja && _d.metodo == u"credito"_s);

    _total->setText(moneda::formatoMoneda(total));
    _filaRetencion->setVisible(retencion.esPositivo());
    _retencion->setText(u"-"_s + moneda::formatoMoneda(retencion));
    _etiquetaPagar->setText(_d.conCaja                     ? u"Sale de la caja"_s
                            : _d.metodo == u"credito"_s    ? u"Queda por pagar"_s
                                                           : u"Total a pagar"_s);
    _pagar->setText(moneda::formatoMoneda(aPagar));
    // Strictly greater: paying exactly what the register holds shows no warning. This is a notice
    // only, and generar() does not read it.
    _sinEfectivo->setVisible(_d.conCaja && enCaja && aPagar > *enCaja);
    const Dinero uvt = _catalogo ? _catalogo->uvt : Dinero();
    // With a UVT of 50.000 the limit is 5.000.000: a cash payment of that amount raises no notice,
    // a larger one does. A zero UVT, as when there is no catalogue, would put any payment over the
    // limit, so it turns the notice off.
    const Dinero topeUvt = uvt * 100;
    const bool avisoUvt = enEfectivo && uvt.esPositivo() && aPagar > topeUvt;
    _avisoUvt->setVisible(avisoUvt);
    if (avisoUvt)
        _avisoUvt->setTexto(u"Un pago en efectivo de más de 100 UVT ("_s + moneda::formatoMoneda(topeUvt)
                            + u") no es deducible de la renta (E.T. art. 771-5). Mejor págalo por transferencia."_s);
}

void FormularioDocumentoSoporte::nuevoProveedor()
{
    // The callback looks the new supplier up by its NIT once cargar() has read the list again, and
    // the form may be gone by then, hence the QPointer. Starting the invoicing switch at false
    // matters: a supplier that has to invoice is filtered out of the list and could not be chosen.
    const QPointer<FormularioDocumentoSoporte> self(this);
    ProveedorModal::show(
        this,
        [self](const Json &enviado) {
            if (self)
                QCoro::connect(self->cargar(json::str(enviado, "nit")), self.data(), [] {});
        },
        _state, {.tipoPersonaInicial = u"natural"_s, .obligadoFacturarInicial = false});
}

void FormularioDocumentoSoporte::editarProveedor()
{
    // Opens the modal with the record from the last read. cargar() gets no NIT afterwards, so the
    // id already chosen stays while the supplier's data is renewed.
    if (!_d.idProveedor)
        return;
    for (const Json &p : std::as_const(_proveedores))
        if (json::intId(p, "id_proveedor") == _d.idProveedor) {
            const QPointer<FormularioDocumentoSoporte> self(this);
            ProveedorModal::show(
                this,
                [self](const Json &) {
                    if (self)
                        QCoro::connect(self->cargar(), self.data(), [] {});
                },
                _state, {.proveedor = p});
            return;
        }
}

QCoro::Task<> FormularioDocumentoSoporte::generar()
{
    // The two checks cover a missing payee and a document without any used line; each says what is
    // missing and sends nothing.
    if (!_d.idProveedor) {
        OrvaneToast::warning(this, u"Elige a quién le pagas"_s);
        co_return;
    }
    if (std::none_of(_d.lineas.begin(), _d.lineas.end(), [](const LineaSoporte &l) { return l.seEnvia(); })) {
        OrvaneToast::warning(this, u"Escribe qué pagaste y cuánto"_s);
        co_return;
    }
    QPointer<FormularioDocumentoSoporte> self(this);
    // Copied before the wait: a register closed elsewhere can switch `_d.conCaja` off while the
    // request is on its way, and the refresh below has to follow what was sent.
    const bool conCaja = _d.conCaja;
    const Resultado<Json> r = co_await DocumentoSoporteService::generar(_d.solicitud());
    if (!self)
        co_return;
    if (!r) {
        OrvaneToast::error(this, r.mensajeO(u"No se pudo generar"_s));
        co_return;
    }
    // The read is tied to the application state and not to the form, because the form is about to
    // close and the register's figures have to arrive all the same.
    if (conCaja && _d.idNegocio)
        QCoro::connect(_state.read<CajaNotifier>().cargar(_d.idNegocio), &_state, [] {});
    OrvaneToast::success(this, r.mensajeO(u"Documento soporte generado"_s));
    if (AppModal *m = AppModal::of(this))
        m->close(true);
}
