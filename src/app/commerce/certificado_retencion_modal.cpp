/*
 * Shows a withholding certificate in a dialog and builds the button that opens it. `show`, for a
 * document, and `showProveedor`, for a supplier over a period, follow one path: fetch the
 * certificate, stop if the context widget has left the screen, then either report the failure in a
 * toast or hand over to `mostrar`. `mostrar` wraps the body built by `cuerpo` in a modal with a
 * close button. The `tieneRetencionesPracticadas` overloads tell whether a document has any amount
 * withheld.
 */
#include "certificado_retencion_modal.h"

#include "kit/app_button.h"
#include "kit/app_modal.h"
#include "kit/divider.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/sigue_en_pantalla.h"
#include "kit/texto_parrafo.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

const Glyph kIconoCertificado = regularGlyph(0xE23A);  // file text

// A missing text and an empty one both show as a dash, so no row is left with a blank value.
QString textoOGuion(const std::optional<QString> &texto)
{
    return texto && !texto->isEmpty() ? *texto : u"-"_s;
}

QWidget *tituloCertificado(const QString &texto)
{
    auto *t = new OrvaneLabel(texto, AppType::labelMuted());
    t->setObjectName(u"seccionCertificado"_s);
    return t;
}

// One row: the label at the left in the secondary colour, the value at the right, semi-bold
// (bold when `fuerte`). Both wrap: names and amounts are never cut.
QWidget *filaCertificado(const QString &etiqueta, const QString &valor, bool fuerte = false)
{
    auto *izquierda = new TextoParrafo(etiqueta, AppType::body().withRole(&OrvaneColors::text2));
    auto *derecha = new TextoParrafo(valor, AppType::body().withWeight(fuerte ? 700 : 600), Qt::AlignRight);
    derecha->setObjectName(u"valorFila"_s);
    auto *w = new QWidget;
    w->setObjectName(u"filaCertificado"_s);
    // Only the value grows: it takes the width the label leaves and is aligned right inside it, so
    // the values of all rows end at the same edge.
    Row{izquierda, grow(derecha)}.spacing(Metrics::kGapRow).attachTo(w);
    return w;
}

// The rows are created without a parent and come under the section's widget with the layout, so
// each may be passed to one section only. Every row is followed by a small gap, the last one
// included.
QWidget *seccionCertificado(const QString &caption, QList<QWidget *> filas)
{
    auto *w = new QWidget;
    Column col{tituloCertificado(caption), space(Metrics::kGapLabel)};
    col.spacing(0);
    for (QWidget *f : filas)
        col.add(f).add(space(Metrics::kGapTight));
    col.attachTo(w);
    return w;
}

QWidget *filaRetencionAplicada(const RetencionAplicada &r)
{
    // A withholding of type "ica" without a concept reads "ReteICA · -".
    auto *nombre = new TextoParrafo(etiquetaTipoRetencion(r.tipo) + u" · "_s + textoOGuion(r.concepto),
                                    AppType::body().withWeight(700));
    auto *base = new TextoParrafo(u"Base "_s + moneda::formatoMoneda(r.base) + u" · tarifa "_s
                                      + moneda::formatoNumero(r.tarifaPct, 0, 6) + u'%',
                                  AppType::caption());
    auto *valor = new OrvaneLabel(moneda::formatoMoneda(r.valor),
                                  AppType::body().withWeight(700).withRole(&OrvaneColors::danger));
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *w = new QWidget;
    w->setObjectName(u"filaDesgloseRetencion"_s);
    // The name and base column takes the free width, while the amount stays at the top right,
    // level with the name even when the texts wrap.
    Row{grow(Column{nombre, base}.spacing(Metrics::kGapHair)), align(valor, Qt::AlignRight | Qt::AlignTop)}
        .spacing(Metrics::kGapRow)
        .attachTo(w);
    return w;
}

} // namespace

// One amount above zero is enough. A field that gives no number counts as 0, and zero or negative
// amounts do not count as withheld.
bool tieneRetencionesPracticadas(const Json &documento)
{
    for (const char *clave : {"valor_retencion", "valor_reteiva", "valor_reteica"})
        if (json::leerNumero(documento, clave).value_or(0) > 0)
            return true;
    return false;
}

// The same rule for a document already read into its type, whose amounts are `Dinero` and need no
// fallback.
bool tieneRetencionesPracticadas(const DocumentoComercial &d)
{
    return d.retencion.esPositivo() || d.reteIva.esPositivo() || d.reteIca.esPositivo();
}

const QString &BotonCertificadoRetencion::texto()
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const QString t = u"Ver certificado de retención"_s;
    return t;
}

AppButton *BotonCertificadoRetencion::crear(DocumentoConRetencion tipo, qint64 idDocumento, QWidget *parent)
{
    auto *boton = AppButton::ghost(texto(), {.icon = kIconoCertificado, .small = true}, parent);
    boton->setObjectName(u"certificadoRetencion"_s);
    // The handler is stored in the button it refers to and holds it weakly, so `show` receives
    // null, and returns at once, if the button is gone.
    const QPointer<AppButton> guardia(boton);
    // The button is the certificate's context: once its dialog is gone, a late answer shows nothing.
    boton->setOnPressedAsync([guardia, tipo, idDocumento]() -> QCoro::Task<> {
        // The lambda is not a coroutine itself: it returns the task of `show`, whose frame has its
        // own copies of the arguments. Nothing that runs after the request therefore depends on
        // the captures.
        return CertificadoRetencionModal::show(guardia.data(), idDocumento, tipo);
    });
    return boton;
}

QCoro::Task<> CertificadoRetencionModal::show(QWidget *contexto, qint64 idDocumento, DocumentoConRetencion tipo)
{
    // Past the `co_await` only `guardia` may be used: the widget can be destroyed during the
    // request, and `contexto` would then dangle.
    const QPointer<QWidget> guardia(contexto);
    if (!guardia)
        co_return;
    std::optional<CertificadoRetencion> certificado = co_await ReporteService::certificadoRetencion(tipo, idDocumento);
    // Tested before looking at the answer, so neither the error toast nor the dialog appears for a
    // screen the user has left.
    if (!sigueEnPantalla(guardia))
        co_return;
    if (!certificado) {
        OrvaneToast::error(guardia, u"No se pudo cargar el certificado de retención"_s);
        co_return;
    }
    co_await mostrar(guardia, std::move(*certificado), u"RETENIDO (el cliente)"_s);
}

// The service takes the business, the supplier and then the period, while this method takes the
// period first. Both ids are `qint64`, so an exchange of the two would compile unnoticed.
QCoro::Task<> CertificadoRetencionModal::showProveedor(QWidget *contexto, PeriodoReporte periodo, qint64 idNegocio,
                                                       qint64 idProveedor)
{
    const QPointer<QWidget> guardia(contexto);
    if (!guardia)
        co_return;
    std::optional<CertificadoRetencion> certificado =
        co_await ReporteService::certificadoProveedor(idNegocio, idProveedor, periodo);
    if (!sigueEnPantalla(guardia))
        co_return;
    if (!certificado) {
        // The same words for a server failure: the service tells the two apart for no one.
        OrvaneToast::error(guardia, u"No hay retenciones practicadas a este proveedor en el período"_s);
        co_return;
    }
    co_await mostrar(guardia, std::move(*certificado), u"RETENIDO (el proveedor)"_s);
}

QWidget *CertificadoRetencionModal::cuerpo(const CertificadoRetencion &c, const QString &etiquetaRetenido)
{
    QString nit = textoOGuion(c.retenedorNit);
    // The check digit is added only to a number that is there: "900123456" with "7" gives
    // "900123456-7". Without a number the row shows the plain dash, even if a digit came.
    if (c.retenedorNit && !c.retenedorNit->isEmpty() && c.retenedorDv && !c.retenedorDv->isEmpty())
        nit += u'-' + *c.retenedorDv;

    auto *raiz = new QWidget;
    raiz->setObjectName(u"cuerpoCertificado"_s);
    Column col{seccionCertificado(u"RETENEDOR (este negocio)"_s, {filaCertificado(u"Nombre"_s, textoOGuion(c.retenedorNombre)), filaCertificado(u"NIT"_s, nit)}),
               space(Metrics::kGapBlock),
               seccionCertificado(etiquetaRetenido, {filaCertificado(u"Nombre"_s, textoOGuion(c.retenidoNombre)),
                                          filaCertificado(u"Identificación"_s, textoOGuion(c.retenidoIdentificacion))}),
               space(Metrics::kGapBlock), tituloCertificado(u"DESGLOSE POR RETENCIÓN"_s), space(Metrics::kGapLabel)};
    col.spacing(0);
    // One entry per withholding, in the order of `desglose`. With an empty list the section keeps
    // its title, followed directly by the divider.
    for (const RetencionAplicada &r : c.desglose)
        col.add(filaRetencionAplicada(r)).add(space(Metrics::kGapInline));
    col.add(space(Metrics::kGapTight)).add(new Divider).add(space(Metrics::kGapInline));
    for (const TotalPorTipo &t : c.totalesPorTipo) {
        QWidget *f = filaCertificado(etiquetaTipoRetencion(t.tipo), moneda::formatoMoneda(t.total), true);
        // Replaces the name given by `filaCertificado`, so the total rows can be told apart from
        // the ordinary ones when looked up by object name.
        f->setObjectName(u"filaTotalTipo"_s);
        col.add(f).add(space(Metrics::kGapTight));
    }
    // The total shown is the certificate's own figure; it is not added up from the rows above.
    auto *total = new OrvaneLabel(moneda::formatoMoneda(c.totalRetenido),
                                  AppType::title().withSize(18).withWeight(700).withRole(&OrvaneColors::accent));
    total->setObjectName(u"totalRetenido"_s);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    col.add(space(Metrics::kGapLabel))
        .add(Row{grow(align(new OrvaneLabel(u"TOTAL RETENIDO"_s, AppType::label().withRole(&OrvaneColors::accent)),
                            Qt::AlignVCenter)),
                 align(total, Qt::AlignRight | Qt::AlignVCenter)});
    col.attachTo(raiz);
    return raiz;
}

// The certificate and the label are taken by value, so this coroutine's frame owns them for as
// long as the dialog is awaited.
QCoro::Task<> CertificadoRetencionModal::mostrar(QWidget *contexto, CertificadoRetencion certificado,
                                                 QString etiquetaRetenido)
{
    // The callers pass a guarded pointer, which turns into null if the widget has gone.
    if (!contexto)
        co_return;
    QWidget *body = cuerpo(certificado, etiquetaRetenido);
    const QPointer<QWidget> guardia(body);
    // The button is made before the modal exists, so the modal is looked up from the body at the
    // moment of the press. The body is held weakly, and a press after it has gone does nothing.
    auto *cerrar = AppButton::primary(u"Cerrar"_s, {.onPressed = [guardia] {
                                                        if (guardia)
                                                            if (AppModal *m = AppModal::of(guardia))
                                                                m->close();
                                                    }});
    cerrar->setObjectName(u"cerrarCertificado"_s);
    AppModalOptions o;
    // A certificate without a code gives an empty subtitle, not the dash used in the rows.
    o.subtitle = certificado.codigo.value_or(QString());
    o.actions = {cerrar};
    // The same button is the dialog's only action and its main one.
    o.accionPrincipal = cerrar;
    o.width = 520;
    o.maxHeight = 640;
    co_await AppModal::show(body, contexto, u"Certificado de retención"_s, std::move(o));
}
