/*
 * Runs the credit-note dialog for one sale: it reads the correction concepts and what earlier
 * notes already credited, lets the user return everything or chosen quantities, and registers the
 * note. The form's data lives in EstadoNotaCredito, which the body and its callbacks share. cargar
 * fills it, mostrar rebuilds the widgets from it, and enviar turns it into the request. Changes of
 * mode or refund redraw the whole form through cambiar, while quantities refresh just the figures
 * and the concept and the remark are simply stored.
 */
#include "nota_credito_modal.h"

#include "commerce/fila_a_devolver.h"
#include "commerce/piezas_cobro.h"
#include "kit/app_button.h"
#include "kit/cuerpo_modal.h"
#include "kit/divider.h"
#include "kit/form_fields.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/layout_builder.h"
#include "kit/orvane_label.h"
#include "kit/orvane_toast.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"
#include "tax/nota_credito_neto.h"
#include "tax/nota_service.h"
#include "tax/piezas_nota.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Layouting;

namespace {

// Codes of DIAN's credit-note concepts: the annulment of the invoice, and a partial return.
const QString kMotivoAnulacion = QStringLiteral("2");
const QString kMotivoDevolucionParcial = QStringLiteral("1");

// Starts in loading state and in total mode, with the annulment concept to match. The quantities
// in elegido are keyed by each line's clave.
struct EstadoNotaCredito {
    Json venta;
    qint64 idNegocio = 0;
    bool cargando = true;
    std::optional<FalloLectura> fallo;
    bool total = true;
    bool reembolsoEnEfectivo = true;
    QString motivo = kMotivoAnulacion;
    QString observacion;
    Resultado<QList<MotivoNota>> motivos = Resultado<QList<MotivoNota>>::exito({});
    VentaAcreditable leida;
    QList<LineaAcreditable> lineas;
    QHash<qint64, double> elegido;

    // Adds up the lines at their chosen quantities; a line with no entry in elegido counts as 0.
    Dinero valorNota() const
    {
        Dinero v;
        for (const LineaAcreditable &l : lineas)
            v += nota_credito::montoLinea(l, elegido.value(l.clave));
        return v;
    }
    // Takes what is still available on each line, not what was sold, so units credited by earlier
    // notes are not returned again.
    void elegirTodo()
    {
        for (const LineaAcreditable &l : lineas)
            elegido[l.clave] = l.disponible;
    }
};

class CuerpoNotaCredito : public CuerpoModal {
public:
    CuerpoNotaCredito(std::shared_ptr<EstadoNotaCredito> e, AppButton *anular)
        : CuerpoModal(u"notaCredito"_s, anular, u"cancelarNota"_s)
        , _e(std::move(e))
        , _contenido(contenido())
    {
        // Draws the waiting state, since cargando starts as true; nothing is read here. It needs
        // _e and _contenido, so it comes after both are set.
        mostrar();
    }

    // Reads the concepts and then the sale's earlier notes. The dialog may be closed during either
    // wait, so self is checked after each one before a member is touched.
    QCoro::Task<> cargar() override
    {
        const QPointer<CuerpoNotaCredito> self(this);
        _e->cargando = true;
        _e->fallo.reset();
        mostrar();
        const Resultado<QList<MotivoNota>> motivos = co_await NotaService::fetchMotivos(ClaseNota::credito);
        if (!self)
            co_return;
        // Starts as a failure, so a sale without a readable "id_venta" ends in the error state
        // instead of passing for one with nothing credited yet.
        Resultado<Acreditado> acreditado = Resultado<Acreditado>::ilegible();
        if (const auto idVenta = json::intId(_e->venta, "id_venta")) {
            QCoro::Task<Resultado<Acreditado>> lectura = NotaService::fetchNotasDeVenta(*idVenta);
            acreditado = co_await std::move(lectura);
            if (!self)
                co_return;
        }
        // Concepts that did not load are said in their place; the chosen code still goes.
        _e->motivos = motivos;
        const std::optional<VentaAcreditable> leida = VentaAcreditable::leer(_e->venta);
        // Without the earlier notes the available quantities are unknown, so a failure here blocks
        // the form, as does a sale that cannot be read.
        if (!acreditado)
            _e->fallo = FalloLectura::de(acreditado);
        else if (!leida)
            _e->fallo = FalloLectura{TipoFallo::Red, resultado::textoFormatoInesperado()};
        else {
            _e->leida = *leida;
            _e->lineas = nota_credito::disponibles(*leida, acreditado.valor());
            // Quantities chosen before a new reading are dropped, because what is available may
            // have changed. In total mode they are filled again at once; in partial mode they
            // start from none.
            _e->elegido.clear();
            if (_e->total)
                _e->elegirTodo();
        }
        // Must be cleared before mostrar, which would otherwise draw the waiting state again.
        _e->cargando = false;
        mostrar();
    }

    // Does nothing while a send is under way, during loading or after a failed reading. With no
    // line to return it warns and sends nothing.
    QCoro::Task<> enviar() override
    {
        if (enviando() || _e->cargando || _e->fallo)
            co_return;
        const Json items = nota_credito::items(_e->lineas, _e->elegido);
        if (items.empty()) {
            OrvaneToast::warning(this, u"Selecciona al menos una línea a devolver"_s);
            co_return;
        }
        Json body = Json::object();
        body["id_negocio"] = _e->idNegocio;
        // A sale without this key sends null.
        body["id_venta"] = _e->venta.value("id_venta", Json());
        body["tipo"] = _e->total ? "total" : "parcial";
        body["motivo_codigo"] = json::toStd(_e->motivo);
        body["motivo_descripcion"] = json::toStd(_e->observacion.trimmed());
        body["items"] = items;
        // The key is sent under the same condition that shows the refund box, so the request
        // carries an answer just when the question was asked.
        if (_e->leida.yaAbonado > Dinero())
            body["reembolso_abonos"] = _e->reembolsoEnEfectivo ? "efectivo" : "otro";

        // After a refusal everything chosen stays; an answer that never came says the note may
        // exist, and the same note sent again goes with the same key.
        auto marcar = [this](bool ocupado) { marcarEnviando(ocupado); };
        co_await piezas_nota::registrarNota(this, ClaseNota::credito, std::move(body), std::move(marcar),
                                            u"Nota crédito registrada"_s, false);
    }

private:
    // For changes that touch several parts of the form: it edits the state and then rebuilds
    // everything from it.
    void cambiar(const std::function<void(EstadoNotaCredito &)> &f)
    {
        f(*_e);
        mostrar();
    }

    // Rebuilds the form from the state. Loading, a failure and a fully credited invoice each show
    // their own content and return early, so the code below them can count on having lines.
    void mostrar()
    {
        vaciar();
        cancelar()->setVisible(!_e->cargando);
        principal()->setVisible(!_e->cargando);
        // After a failed reading the button stays visible but disabled, because there are no
        // trustworthy quantities to send.
        principal()->setEnabled(!_e->fallo);
        principal()->setLabel(_e->total ? u"Anular venta"_s : u"Anular parcialmente"_s);
        if (_e->cargando) {
            mostrarEspera(24);
            return;
        }
        if (_e->fallo) {
            mostrarFallo(u"No se pudieron leer las notas crédito anteriores de esta venta"_s, *_e->fallo,
                         u"reintentarNota"_s);
            return;
        }
        if (_e->lineas.isEmpty()) {
            mostrarTexto(u"Esta factura ya fue acreditada por completo. No quedan líneas por devolver."_s,
                         u"sinLineas"_s);
            return;
        }
        const QPointer<CuerpoNotaCredito> self(this);
        // Wraps an edit of the state into a callback without arguments that applies it and
        // redraws, and that does nothing once the dialog is gone.
        const auto cambio = [self](std::function<void(EstadoNotaCredito &)> f) {
            return [self, f = std::move(f)] {
                if (self)
                    self->cambiar(f);
            };
        };

        // A null banner means there is nothing to announce, so no widget is added.
        if (QWidget *banner = piezas_nota::bannerDian(
                json::str(_e->venta, "estado_dian"),
                u"La factura no fue emitida electrónicamente: la nota se registra como documento interno (sin "
                u"transmisión a la DIAN)."_s))
            _contenido->addWidget(banner);

        _contenido->addWidget(modosADevolver(u"Anular todo"_s, _e->total, cambio([](EstadoNotaCredito &e) {
                                                 // Going back to total undoes the partial choices:
                                                 // the concept returns to annulment and each line to
                                                 // its full available quantity.
                                                 e.total = true;
                                                 e.motivo = kMotivoAnulacion;
                                                 e.elegirTodo();
                                             }),
                                             cambio([](EstadoNotaCredito &e) {
                                                 // Pressing the partial mode again must not wipe
                                                 // quantities already typed.
                                                 if (!e.total)
                                                     return;
                                                 for (auto it = e.elegido.begin(); it != e.elegido.end(); ++it)
                                                     it.value() = 0;
                                                 e.total = false;
                                                 // Annulment does not fit a partial return, so "2"
                                                 // becomes "1". Another concept the user picked
                                                 // stays.
                                                 if (e.motivo == kMotivoAnulacion)
                                                     e.motivo = kMotivoDevolucionParcial;
                                             })));

        _contenido->addWidget(piezas_nota::etiquetaSeccion(u"LÍNEAS A DEVOLVER"_s));
        for (const LineaAcreditable &l : _e->lineas)
            _contenido->addWidget(fila(l));

        _contenido->addWidget(piezas_nota::etiquetaSeccion(u"CONCEPTO DE CORRECCIÓN (DIAN)"_s));
        // The concepts alone are read again after they failed.
        _contenido->addWidget(piezas_nota::motivos(
            _e->motivos, _e->motivo, [e = _e](const QString &codigo) { e->motivo = codigo; },
            piezas_nota::releerMotivos(this, ClaseNota::credito, [this](Resultado<QList<MotivoNota>> motivos) {
                // Replaces the concepts and redraws from the state, so quantities, mode and remark
                // survive the new reading.
                _e->motivos = std::move(motivos);
                mostrar();
            })));

        // The text goes straight into the state without a redraw, which would replace the field
        // while the user types in it. The callback shares ownership of the state, so it does not
        // depend on the body to reach it.
        _contenido->addWidget(campoObservacion(u"Detalle del motivo de la devolución"_s, _e->observacion,
                                               [e = _e](const QString &t) { e->observacion = t; },
                                               u"observacionNota"_s));

        if (_e->leida.yaAbonado > Dinero())
            _contenido->addWidget(cajaReembolso(cambio));

        mostrarCifras();
    }

    // The band's figures for the quantities chosen now.
    void mostrarCifras()
    {
        vaciarResumen();
        QVBoxLayout *resumen = filasResumen();
        resumen->addWidget(new Divider);
        const Dinero valor = _e->valorNota();
        // Withholdings are worked out again for the value chosen now. With a note worth 100.000
        // and 2.500 withheld, the band shows both rows and a total of 97.500; with nothing
        // withheld it shows the total alone.
        const Dinero retenido = nota_credito::retencionesDeLaNota(_e->leida, valor);
        if (retenido > Dinero()) {
            auto *filaValor = filaResumen(u"Valor de la nota"_s, moneda::formatoMoneda(valor), AppType::body(),
                                          AppType::body().withWeight(600));
            filaValor->setObjectName(u"valorNota"_s);
            auto *filaRetenido = filaResumen(u"− Retenciones (no se devuelven)"_s, u"- "_s + moneda::formatoMoneda(retenido),
                                             AppType::body(), AppType::body().withWeight(600));
            filaRetenido->setObjectName(u"retenidoNota"_s);
            resumen->addWidget(filaValor);
            resumen->addWidget(filaRetenido);
        }
        agregarTotal(u"TOTAL A DEVOLVER"_s, &OrvaneColors::danger, AppType::monoDisplay().withSize(20),
                     u"totalDevolver"_s)
            ->setText(moneda::formatoMoneda(valor - retenido));
        mostrarResumen();
    }

    // A line's quantity changes the figures alone: its row stays, and the keyboard on its stepper.
    QWidget *fila(const LineaAcreditable &l)
    {
        // The row's callback keeps the line's key and a guarded pointer, not a reference to the
        // line, since a new reading replaces the list.
        const QPointer<CuerpoNotaCredito> self(this);
        const qint64 clave = l.clave;
        return filaADevolver(
            l.nombre,
            // A QString, not a builder of one: the builder would outlive the texts it joins.
            [l](double q) -> QString {
                // Priced for the quantity passed in, with the same montoLinea that valorNota adds
                // up, so the rows agree with the total.
                return u"Disponible: "_s + cantidad::formatearCantidad(l.disponible) + u" · "_s
                    + moneda::formatoMoneda(nota_credito::montoLinea(l, q));
            },
            _e->elegido.value(clave), l.disponible, _e->total,
            [self, clave](double v) {
                if (!self)
                    return;
                self->_e->elegido[clave] = v;
                self->mostrarCifras();
            },
            [](double v) { return cantidad::formatearCantidad(v); }, clave);
    }

    // A template because cambio is a lambda local to mostrar, whose type has no name. Both options
    // set the same flag and redraw, so exactly one is marked.
    template <typename Cambio>
    QWidget *cajaReembolso(const Cambio &cambio)
    {
        auto *pagado = new OrvaneLabel(u"El cliente ya había pagado "_s + moneda::formatoMoneda(_e->leida.yaAbonado)
                                           + u" de esta venta."_s,
                                       AppType::body().withWeight(700));
        pagado->setWordWrap(true);
        auto *como = new OrvaneLabel(u"Lo que la anulación supere de lo que aún debe se le devuelve. ¿Cómo?"_s,
                                     AppType::body());
        como->setWordWrap(true);
        auto *efectivo = opcionDeEleccion(u"En efectivo, de mi caja (sale en el arqueo)"_s, QString(),
                                          _e->reembolsoEnEfectivo,
                                          cambio([](EstadoNotaCredito &e) { e.reembolsoEnEfectivo = true; }),
                                          u"reembolsoEfectivo"_s);
        auto *otro = opcionDeEleccion(u"Por otro medio (transferencia, abono a otra compra…)"_s, QString(),
                                      !_e->reembolsoEnEfectivo,
                                      cambio([](EstadoNotaCredito &e) { e.reembolsoEnEfectivo = false; }),
                                      u"reembolsoOtro"_s);
        auto *caja = new CajaTono(&OrvaneColors::warning,
                                  Column{pagado, como, efectivo, otro}.spacing(Metrics::kGapInline).emerge());
        caja->setObjectName(u"cajaReembolso"_s);
        return caja;
    }

    // Shared with the callbacks that capture it, so the state lives as long as the last of them.
    std::shared_ptr<EstadoNotaCredito> _e;
    QVBoxLayout *_contenido;
};

} // namespace

// Puts the sale into the state before building the body, whose constructor already draws from it.
// The button's first label matches the total mode the state starts in; mostrar changes it with the
// mode. Completes with the result that CuerpoModal::abrir gives.
QCoro::Task<std::optional<bool>> NotaCreditoModal::show(QWidget *context, qint64 idNegocio, Json venta)
{
    auto e = std::make_shared<EstadoNotaCredito>();
    e->venta = std::move(venta);
    e->idNegocio = idNegocio;
    auto *botonAnular = AppButton::danger(u"Anular venta"_s);
    botonAnular->setObjectName(u"anularVenta"_s);
    auto *cuerpo = new CuerpoNotaCredito(e, botonAnular);
    co_return co_await CuerpoModal::abrir(cuerpo, context, u"Anular venta"_s,
                                          u"Venta "_s + piezas_nota::numeroDeVenta(e->venta), 560);
}
