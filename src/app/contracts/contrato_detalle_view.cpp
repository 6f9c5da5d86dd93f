#include "contrato_detalle_view.h"

#include "admin/sede_provider.h"
#include "contracts/contratos_vocabulario.h"
#include "core/app_state.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/glyph_tile.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"


using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoProductoCtr = regularGlyph(0xE390);  // package
const Glyph kIconoServicioCtr = regularGlyph(0xE5D4);  // wrench
constexpr int kMarcaCtr = 36;
constexpr int kIconoMarcaCtr = 18;

double cifraCtr(const Json &j, const char *clave) { return json::leerNumero(j, clave).value_or(0); }

bool presente(const Json &j, const char *clave)
{
    const Json *v = json::find(j, clave);
    return v && !v->is_null();
}

// A value as written, or `siFalta` when missing.
QString textoCtr(const Json &j, const char *clave, const QString &siFalta)
{
    const Json *v = json::find(j, clave);
    return v && !v->is_null() ? json::text(*v) : siFalta;
}

// A date of the contract as dd/MM/yyyy; a text that is not a date as it came.
QString fechaCtr(const Json &j, const char *clave, const QString &siFalta)
{
    if (!presente(j, clave))
        return siFalta;
    const QString texto = textoCtr(j, clave, {});
    return contratos::fechaContrato(texto).value_or(texto);
}

TextStyle tonoCtr(const TextStyle &estilo, OrvaneColors::Slot slot)
{
    return estilo.withColor(OrvaneColors::light()[slot]);
}

// The round mark before a line: a product or service icon in the accent colour on a faint tint.
QWidget *marcaLineaContrato(bool servicio)
{
    GlyphTile::Estilo estilo;
    estilo.lado = kMarcaCtr;
    estilo.radio = kMarcaCtr / 2.0;
    estilo.tamanoIcono = kIconoMarcaCtr;
    estilo.fondo = [](const OrvaneColors &c) { return withAlpha(c.accent, 26.0 / 255.0); };
    estilo.tinta = [](const OrvaneColors &c) { return c.accent; };
    auto *marca = new GlyphTile(servicio ? kIconoServicioCtr : kIconoProductoCtr, estilo);
    marca->setFixedSize(kMarcaCtr, kMarcaCtr);
    return marca;
}

QWidget *filaLineaContrato(const Json &l)
{
    const double precio = cifraCtr(l, "precio_unitario");
    const double cantidad = cifraCtr(l, "cantidad");
    const double importe = presente(l, "subtotal") ? cifraCtr(l, "subtotal") : precio * cantidad;

    auto *nombre = new TextoParrafo(textoCtr(l, "nombre", u"Ítem"_s), AppType::title().withWeight(700));
    auto *unitario = new OrvaneLabel(u"Unitario: "_s + moneda::formatoMoneda(precio),
                                     tonoCtr(AppType::caption(), &OrvaneColors::text3));
    auto *cant = new OrvaneLabel(u"x"_s + cantidad::formatearCantidad(cantidad), AppType::title().withWeight(700));
    cant->setAlignment(Qt::AlignRight);
    auto *monto = new OrvaneLabel(moneda::formatoMoneda(importe), tonoCtr(AppType::caption(), &OrvaneColors::accent));
    monto->setAlignment(Qt::AlignRight);

    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"lineaContrato"_s);
    Row{align(marcaLineaContrato(json::str(l, "tipo_item") == u"servicio"_s), Qt::AlignTop),
        grow(Column{nombre, unitario}.spacing(Metrics::kGapHair)),
        Column{align(cant, Qt::AlignRight), align(monto, Qt::AlignRight), st}.spacing(Metrics::kGapHair)}
        .spacing(Metrics::kGapIcon)
        .attachTo(w);
    return w;
}

QWidget *filaDesglose(const QString &etiqueta, double valor)
{
    auto *monto = new OrvaneLabel(moneda::formatoMoneda(valor), AppType::body().withWeight(600));
    monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"filaDesgloseContrato"_s);
    Row{grow(new OrvaneLabel(etiqueta, tonoCtr(AppType::body(), &OrvaneColors::text3))), monto}.attachTo(w);
    return w;
}

} // namespace

namespace contratos {

QString estadoDe(const Json &contrato)
{
    return textoCtr(contrato, "estado", u"borrador"_s);
}

InsigniaContrato insigniaContrato(const QString &estado)
{
    using K = AppStatusBadge::Kind;
    const EstadoContrato e = estadoContrato(estado);
    K clase = K::neutral;
    if (e.color == &OrvaneColors::success)
        clase = K::success;
    else if (e.color == &OrvaneColors::warning)
        clase = K::warning;
    return {clase, e.etiqueta};
}

QString numeroContrato(const Json &contrato)
{
    return presente(contrato, "codigo_comercial") ? textoCtr(contrato, "codigo_comercial", {})
                                                  : u"#"_s + textoCtr(contrato, "id_contrato", {});
}

QString tituloContrato(const Json &contrato)
{
    return presente(contrato, "codigo_comercial") ? textoCtr(contrato, "codigo_comercial", {})
                                                  : u"Contrato #"_s + textoCtr(contrato, "id_contrato", {});
}

QString cobroPactado(const Json &c)
{
    const QString tipo = textoCtr(c, "tipo_venta", u"Contado"_s);
    QString texto = u"COBRO PACTADO: "_s + tipo;
    if (tipo == u"Crédito"_s)
        texto += u" · "_s + textoCtr(c, "dias_credito", u"0"_s) + u" días"_s;
    else
        texto += u" · "_s + textoCtr(c, "metodo_pago", u"-"_s);
    texto += json::isTrue(c, "facturar_electronicamente") ? u" · con factura electrónica"_s
                                                          : u" · sin factura electrónica"_s;
    return texto;
}

} // namespace contratos

ContratoDetalleView::ContratoDetalleView(AppState &state, Json contrato, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _contrato(std::move(contrato))
{
    setObjectName(u"contratoDetalle"_s);
    const Json &c = _contrato;
    const TextStyle pequeno = tonoCtr(AppType::caption(), &OrvaneColors::text3);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const contratos::InsigniaContrato insignia = contratos::insigniaContrato(contratos::estadoDe(c));
    auto *badge = AppStatusBadge::ofKind(insignia.clase, insignia.etiqueta);
    badge->setObjectName(u"estadoContrato"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    if (presente(c, "nombre_cliente")) {
        auto *l = new TextoParrafo(u"Cliente: "_s + textoCtr(c, "nombre_cliente", {}), AppType::title().withWeight(600));
        l->setObjectName(u"clienteContrato"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (presente(c, "identificacion_cliente")) {
        auto *l = new TextoParrafo(u"Identificación: "_s + textoCtr(c, "identificacion_cliente", {}), pequeno);
        l->setObjectName(u"identificacionContrato"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (presente(c, "id_sede")) {
        _sede = new OrvaneLabel(QString(), pequeno);
        _sede->setObjectName(u"sedeContrato"_s);
        _sede->setTextFormat(Qt::PlainText);
        col.add(_sede).add(space(Metrics::kGapHair));
    }
    auto *periodo = new OrvaneLabel(contratos::etiquetaPeriodicidad(json::str(c, "periodicidad")) + u" · corte día "_s
                                        + textoCtr(c, "dia_corte", u"-"_s),
                                    pequeno);
    periodo->setObjectName(u"periodoContrato"_s);
    periodo->setTextFormat(Qt::PlainText);
    auto *vigencia = new OrvaneLabel(u"Vigencia: "_s + fechaCtr(c, "fecha_inicio", u"-"_s) + u" → "_s
                                         + fechaCtr(c, "fecha_fin", u"indefinido"_s),
                                     pequeno);
    vigencia->setObjectName(u"vigenciaContrato"_s);
    vigencia->setTextFormat(Qt::PlainText);
    auto *proxima = new OrvaneLabel(presente(c, "proxima_generacion")
                                        ? u"Próxima generación: "_s + fechaCtr(c, "proxima_generacion", {})
                                        : u"Sin próxima generación programada"_s,
                                    tonoCtr(AppType::caption().withWeight(600), &OrvaneColors::text3));
    proxima->setObjectName(u"proximaContrato"_s);
    proxima->setTextFormat(Qt::PlainText);
    col.add(periodo).add(space(Metrics::kGapHair)).add(vigencia).add(space(Metrics::kGapHair)).add(proxima);
    col.add(space(Metrics::kGapRow)).add(new Divider).add(space(Metrics::kGapInline));

    auto *cobro = new TextoParrafo(contratos::cobroPactado(c), pequeno);
    cobro->setObjectName(u"cobroPactado"_s);
    col.add(cobro).add(space(Metrics::kGapInline));

    if (const Json *detalles = json::find(c, "detalles"); detalles && detalles->is_array())
        for (const Json &l : *detalles)
            col.add(filaLineaContrato(l)).add(space(Metrics::kGapRow));
    col.add(new Divider).add(space(Metrics::kGapInline));

    col.add(filaDesglose(u"Subtotal (pactado)"_s, cifraCtr(c, "subtotal"))).add(space(Metrics::kGapTight));
    col.add(filaDesglose(u"IVA (pactado)"_s, cifraCtr(c, "iva"))).add(space(Metrics::kGapTight));
    auto *total = new OrvaneLabel(moneda::formatoMoneda(cifraCtr(c, "total")),
                                  tonoCtr(AppType::mono().withSize(20).withWeight(600), &OrvaneColors::accent));
    total->setObjectName(u"totalContrato"_s);
    col.add(space(Metrics::kGapLabel))
        .add(Row{grow(align(new OrvaneLabel(u"TOTAL PACTADO"_s, tonoCtr(AppType::label(), &OrvaneColors::accent)),
                            Qt::AlignVCenter)),
                 align(total, Qt::AlignRight | Qt::AlignVCenter)});

    const QString notas = textoCtr(c, "notas", {});
    if (!notas.trimmed().isEmpty()) {
        auto *texto = new TextoParrafo(notas, AppType::body());
        texto->setObjectName(u"notasContrato"_s);
        col.add(space(Metrics::kGapRowLoose)).add(new Divider).add(space(Metrics::kGapInline))
            .add(new OrvaneLabel(u"NOTAS"_s, tonoCtr(AppType::label(), &OrvaneColors::text3)))
            .add(space(Metrics::kGapTight))
            .add(texto);
    }
    col.add(st);
    col.attachTo(this);

    if (_sede) {
        mostrarSede();
        connect(&_state.read<SedeNotifier>(), &Provider::changed, this, &ContratoDetalleView::mostrarSede);
    }
}

void ContratoDetalleView::mostrarSede()
{
    const Json *id = json::find(_contrato, "id_sede");
    _sede->setText(u"Sede: "_s + _state.read<SedeNotifier>().state().nombreSede(id ? *id : Json()));
}
