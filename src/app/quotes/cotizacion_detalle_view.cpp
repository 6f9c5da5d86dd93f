#include "cotizacion_detalle_view.h"

#include "cash/caja_acciones.h"
#include "core/iso8601.h"
#include "kit/divider.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/theme_controller.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace {

const Glyph kIconoProductoCot = regularGlyph(0xE390);  // package
const Glyph kIconoServicioCot = regularGlyph(0xE5D4);  // wrench
constexpr int kMarcaCot = 34;

double cifra(const Json &j, const char *clave) { return json::leerNumero(j, clave).value_or(0); }

// The round mark before a line: a product or service icon in the accent colour on a faint tint.
class MarcaLineaCotizacion : public QWidget {
public:
    explicit MarcaLineaCotizacion(bool servicio)
        : _glifo(servicio ? kIconoServicioCot : kIconoProductoCot)
    {
        setFixedSize(kMarcaCot, kMarcaCot);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor tono = OrvaneColorsX::c(this).accent;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(tono, 0.10));
        p.drawEllipse(QRectF(rect()));
        _glifo.paint(p, QRectF(rect()), kMarcaCot / 2.0, tono);
    }

private:
    Glyph _glifo;
};

TextStyle tono(const TextStyle &estilo, OrvaneColors::Slot slot) { return estilo.withColor(OrvaneColors::light()[slot]); }

TextoParrafo *parrafoCot(const QString &texto, const TextStyle &estilo) { return new TextoParrafo(texto, estilo); }

QWidget *filaLineaCotizacion(const Json &l)
{
    const double precio = cifra(l, "precio_unitario");
    const double cantidad = cifra(l, "cantidad");
    const Json *sub = json::find(l, "subtotal");
    const double importe = sub && !sub->is_null() ? cifra(l, "subtotal") : precio * cantidad;

    auto *nombre = parrafoCot(json::str(l, "nombre", u"Producto"_s), AppType::title().withWeight(700));
    auto *unitario = new OrvaneLabel(u"Unitario: "_s + moneda::formatoMoneda(precio),
                                     tono(AppType::caption(), &OrvaneColors::text3));
    auto *cant = new OrvaneLabel(u"x"_s + cantidad::formatearCantidad(cantidad), AppType::title().withWeight(700));
    cant->setAlignment(Qt::AlignRight);
    auto *monto = new OrvaneLabel(moneda::formatoMoneda(importe), tono(AppType::caption(), &OrvaneColors::accent));
    monto->setAlignment(Qt::AlignRight);

    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"lineaCotizacion"_s);
    Row{align(new MarcaLineaCotizacion(json::str(l, "tipo_item") == u"servicio"_s), Qt::AlignTop),
        grow(Column{nombre, unitario}.spacing(Metrics::kGapHair)),
        Column{align(cant, Qt::AlignRight), align(monto, Qt::AlignRight), st}.spacing(Metrics::kGapHair)}
        .attachTo(w);
    return w;
}

QWidget *filaMonto(const QString &etiqueta, const QString &valor, bool deduccion)
{
    const TextStyle estilo = AppType::body().withWeight(600);
    auto *monto = new OrvaneLabel(valor, deduccion ? tono(estilo, &OrvaneColors::danger) : estilo);
    monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    using namespace Layouting;
    auto *w = new QWidget;
    w->setObjectName(u"filaDesgloseCotizacion"_s);
    Row{grow(parrafoCot(etiqueta, tono(AppType::body(), &OrvaneColors::text3))), align(monto, Qt::AlignRight | Qt::AlignTop)}
        .attachTo(w);
    return w;
}

} // namespace

QString estadoMostrado(const Json &cotizacion)
{
    const Json *efectivo = json::find(cotizacion, "estado_efectivo");
    if (efectivo && !efectivo->is_null())
        return json::text(*efectivo);
    return json::str(cotizacion, "estado");
}

InsigniaCotizacion estadoCotizacion(const Json &cotizacion)
{
    using K = AppStatusBadge::Kind;
    const QString estado = estadoMostrado(cotizacion);
    if (estado == u"borrador"_s)
        return {K::info, u"Borrador"_s};
    if (estado == u"enviada"_s)
        return {K::info, u"Enviada"_s};
    if (estado == u"vencida"_s)
        return {K::warning, u"Vencida"_s};
    if (estado == u"aceptada"_s)
        return {K::success, u"Aceptada"_s};
    if (estado == u"convertida"_s) {
        const QString venta = json::str(cotizacion, "codigo_venta_generada");
        return {K::accent, venta.isEmpty() ? u"Convertida"_s : u"Convertida · "_s + venta};
    }
    if (estado == u"rechazada"_s)
        return {K::neutral, u"Rechazada"_s};
    if (estado == u"anulada"_s)
        return {K::neutral, u"Anulada"_s};
    return {K::neutral, estado.isEmpty() ? u"—"_s : estado};
}

bool cotizacionCerrada(const Json &cotizacion)
{
    const QString estado = json::str(cotizacion, "estado", u"borrador"_s);
    return estado == u"convertida"_s || estado == u"anulada"_s;
}

QString numeroCotizacion(const Json &cotizacion)
{
    const QString codigo = json::str(cotizacion, "codigo_comercial");
    return codigo.isEmpty() ? u"#"_s + json::str(cotizacion, "id_cotizacion") : codigo;
}

QString tituloCotizacionDetalle(const Json &cotizacion)
{
    const QString codigo = json::str(cotizacion, "codigo_comercial");
    return codigo.isEmpty() ? u"Cotización #"_s + json::str(cotizacion, "id_cotizacion") : codigo;
}

std::optional<QString> fechaCotizacion(const Json &cotizacion, const char *clave)
{
    const Json *v = json::find(cotizacion, clave);
    if (!v || v->is_null())
        return std::nullopt;
    const QString texto = json::text(*v);
    const auto fecha = iso8601::parse(texto);
    if (!fecha)
        return texto;
    // A moment with a zone is told on the local calendar, like every other date.
    return fecha->toLocalTime().toString(u"dd/MM/yyyy"_s);
}

QString subtituloCotizacionDetalle(const Json &cotizacion)
{
    const Json *fecha = json::find(cotizacion, "fecha");
    return u"Fecha: "_s + formatearFechaHora(fecha ? *fecha : Json()) + u" · Vence: "_s
        + fechaCotizacion(cotizacion, "fecha_vencimiento").value_or(u"sin vencimiento"_s);
}

QString baseArchivoCotizacion(const Json &cotizacion)
{
    static const QRegularExpression otros(u"[^A-Za-z0-9]+"_s);
    QString codigo = json::str(cotizacion, "codigo_comercial");
    if (codigo.isEmpty())
        codigo = json::str(cotizacion, "id_cotizacion");
    return u"cotizacion_"_s + codigo.replace(otros, u"_"_s);
}

bool tieneRetencionesNuevas(const Json &cotizacion)
{
    return cifra(cotizacion, "valor_reteiva") > 0 || cifra(cotizacion, "valor_reteica") > 0;
}

CotizacionDetalleView::CotizacionDetalleView(const Json &c, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"cotizacionDetalle"_s);
    using namespace Layouting;
    Column col{};
    col.spacing(0);

    const InsigniaCotizacion insignia = estadoCotizacion(c);
    auto *badge = AppStatusBadge::ofKind(insignia.clase, insignia.etiqueta);
    badge->setObjectName(u"estadoCotizacion"_s);
    col.add(Row{badge, st}).add(space(Metrics::kGapRow));

    if (const Json *cliente = json::find(c, "nombre_cliente"); cliente && !cliente->is_null()) {
        auto *l = parrafoCot(u"Cliente: "_s + json::text(*cliente), AppType::title().withWeight(600));
        l->setObjectName(u"clienteCotizacion"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    if (const Json *id = json::find(c, "identificacion_cliente"); id && !id->is_null()) {
        auto *l = parrafoCot(u"Identificación: "_s + json::text(*id), tono(AppType::caption(), &OrvaneColors::text3));
        l->setObjectName(u"identificacionCotizacion"_s);
        col.add(l).add(space(Metrics::kGapHair));
    }
    const auto vence = fechaCotizacion(c, "fecha_vencimiento");
    const bool vencida = json::str(c, "estado_efectivo") == u"vencida"_s;
    auto *vigencia = new OrvaneLabel(vence ? u"Vigencia: hasta "_s + *vence : u"Vigencia: sin fecha de vencimiento"_s,
                                     vencida ? tono(AppType::caption().withWeight(600), &OrvaneColors::warning)
                                             : tono(AppType::caption(), &OrvaneColors::text3));
    vigencia->setObjectName(u"vigenciaCotizacion"_s);
    col.add(vigencia).add(space(Metrics::kGapRow));

    col.add(new Divider).add(space(Metrics::kGapInline));
    if (const Json *detalles = json::find(c, "detalles"); detalles && detalles->is_array())
        for (const Json &l : *detalles)
            col.add(filaLineaCotizacion(l)).add(space(Metrics::kGapRow));
    col.add(new Divider).add(space(Metrics::kGapInline));

    col.add(filaMonto(u"Subtotal"_s, moneda::formatoMoneda(cifra(c, "subtotal")), false)).add(space(Metrics::kGapTight));
    col.add(filaMonto(u"IVA"_s, moneda::formatoMoneda(cifra(c, "iva")), false)).add(space(Metrics::kGapTight));
    if (const double r = cifra(c, "valor_retencion"); r > 0) {
        QString nombre = tieneRetencionesNuevas(c) ? u"Retención en la fuente"_s : u"Retención"_s;
        if (const Json *concepto = json::find(c, "concepto_retencion"); concepto && !concepto->is_null()) {
            const Json *tarifa = json::find(c, "tarifa_retencion");
            nombre += u" ("_s + (tarifa && !tarifa->is_null() ? json::text(*tarifa) : QString()) + u"%)"_s;
        }
        col.add(filaMonto(nombre, u"- "_s + moneda::formatoMoneda(r), true)).add(space(Metrics::kGapTight));
    }
    if (const double r = cifra(c, "valor_reteiva"); r > 0)
        col.add(filaMonto(u"ReteIVA"_s, u"- "_s + moneda::formatoMoneda(r), true)).add(space(Metrics::kGapTight));
    if (const double r = cifra(c, "valor_reteica"); r > 0)
        col.add(filaMonto(u"ReteICA"_s, u"- "_s + moneda::formatoMoneda(r), true)).add(space(Metrics::kGapTight));

    auto *total = new OrvaneLabel(moneda::formatoMoneda(cifra(c, "total")),
                                  tono(AppType::mono().withSize(20).withWeight(600), &OrvaneColors::accent));
    total->setObjectName(u"totalCotizacion"_s);
    col.add(space(Metrics::kGapLabel))
        .add(Row{grow(align(new OrvaneLabel(u"TOTAL COTIZADO"_s, tono(AppType::label(), &OrvaneColors::accent)),
                            Qt::AlignVCenter)),
                 align(total, Qt::AlignRight | Qt::AlignVCenter)});

    const QString notas = json::str(c, "notas");
    if (!notas.trimmed().isEmpty()) {
        auto *texto = parrafoCot(notas, AppType::body());
        texto->setObjectName(u"notasCotizacion"_s);
        col.add(space(Metrics::kGapInline)).add(new Divider).add(space(Metrics::kGapInline))
            .add(new OrvaneLabel(u"NOTAS"_s, tono(AppType::label(), &OrvaneColors::text3)))
            .add(space(Metrics::kGapLabel))
            .add(texto);
    }
    col.attachTo(this);
}
