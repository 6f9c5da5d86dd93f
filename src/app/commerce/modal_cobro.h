#pragma once
// The charge dialog of the flows that turn a document into a sale (a table account, a service
// order, a quote, a contract generation): what is being charged, cash or credit, the payment
// split, the credit term, the electronic invoice and, where the caller allows them, the customer
// (with a fresh preview of totals and withholdings from the server) and a voluntary tip. The
// caller's `enviar` posts the charge while the dialog stays: "Confirmar" is busy meanwhile, and a
// charge that did not go through leaves the dialog as the user left it, so pressing again sends
// the same charge. Without `enviar` the dialog gives the charge fields back and the caller posts
// them.
//
//   OpcionesCobro o;
//   o.titulo = u"Facturar orden de servicio"_s;
//   o.total = totalPrevisto(vista, totalOrden);
//   o.resumen = {{u"Subtotal"_s, ...}, {u"IVA"_s, ...}};
//   o.resumen += filasDeRetencion(vista);
//   const std::optional<Json> cobro = co_await ModalCobro::show(this, state, std::move(o));
//
// The charge result, keys in this order: "tipo_venta", "metodo_pago", "pagos" (when the split
// needs it), "id_cliente" (a customer chosen in the dialog), "facturar_electronicamente",
// "dias_credito" (credit only), "propina" (a tip above 0 where tips are asked).
#include "app_export.h"

#include "commerce/formas_pago.h"
#include "commerce/venta_service.h"
#include "core/json.h"
#include "kit/app_button.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppSegmented;
class AppState;
class AppTextField;
class CajaTono;
class DesglosePagos;
class FilaCasilla;
class OrvaneLabel;
class QVBoxLayout;

// One summary row of a charge dialog: the label and the amount already formatted.
struct ORVANE_APP_EXPORT FilaResumenCobro {
    QString etiqueta;
    QString valor;
    bool operator==(const FilaResumenCobro &) const = default;
};

// The preview's amount to collect ("total_final") when it gave one; else `siFalta`.
ORVANE_APP_EXPORT Dinero totalPrevisto(const std::optional<VistaPreviaCobro> &vista, Dinero siFalta);
// One row per withholding above 0, in the order income tax, VAT, ICA: "− " + the name, and
// `signo` ("- "; the point of sale writes "− ") + the amount in pesos. No preview gives no rows.
ORVANE_APP_EXPORT QList<FilaResumenCobro> filasDeRetencion(const std::optional<VistaPreviaCobro> &vista,
                                                           const QString &signo = QStringLiteral("- "));

struct ORVANE_APP_EXPORT OpcionesCobro {
    // The e-invoicing configuration could not be read: the sale asks for the invoice and the
    // server decides.
    bool feDesconocida = false;
    // E-invoicing is active with complete credentials: the choice is offered.
    bool feDisponible = false;
    QList<FilaResumenCobro> resumen;  // the caller's rows, shown first
    QString subtitulo;
    QString titulo;
    Dinero total;                     // to collect, before any tip
    // The base of the percentage tips; the total when not given.
    std::optional<Dinero> baseSugerenciaPropina;
    bool mostrarPropina = false;      // ask for a tip and add it to what is charged
    bool permitirCliente = false;     // let the customer be chosen; credit then needs one
    QString textoConfirmar = QStringLiteral("Confirmar y cobrar");
    // Not empty: credit cannot be chosen (the document is closed to the final consumer), and
    // trying it shows this warning.
    QString creditoNegado;
    // Asked again each time the customer is chosen or removed (nothing: no customer).
    std::function<QCoro::Task<std::optional<VistaPreviaCobro>>(std::optional<Json>)> previsualizar;
    // Posts the confirmed charge result; true closes the dialog (the charge went through, or a
    // gate took over), false keeps it open (the sender told the user why).
    std::function<QCoro::Task<bool>(Json)> enviar;
};

class ORVANE_APP_EXPORT ModalCobro : public QWidget {
    Q_OBJECT
public:
    // Opens the dialog over the window of `context`; the charge result (the last one sent, with
    // `enviar`), or nothing when the user cancels or closes it. `state` serves the customer search.
    static QCoro::Task<std::optional<Json>> show(QWidget *context, AppState &state, OpcionesCobro opciones);

    // The body alone; `show` puts it in a dialog.
    ModalCobro(AppState &state, OpcionesCobro opciones, QWidget *parent = nullptr);
    ~ModalCobro() override;

    Dinero montoACobrar() const { return _montoACobrar; }
    Dinero propina() const { return _propina; }
    // What the payments must cover: the amount to collect plus the tip where tips are asked.
    Dinero montoCobrado() const;
    bool esCredito() const { return _credito; }
    const std::optional<Json> &cliente() const { return _cliente; }
    const QList<FilaResumenCobro> &filasRetencion() const { return _retenciones; }
    const QList<FormaPago> &pagos() const { return _pagos; }
    // Confirming is refused: credit without the customer it needs, or a split with a problem.
    bool bloqueado() const;
    // A charge is on its way through `enviar`: the dialog does not close meanwhile.
    bool enviando() const { return _enviando; }
    // What confirming gives back now.
    Json resultado() const;

    // Chooses (or with nothing removes) the customer and asks for a new preview.
    QCoro::Task<> elegirCliente(std::optional<Json> cliente);
    // The tip of a percentage chip: that share of the tip base, in whole pesos.
    void fijarPropinaPorcentaje(int porcentaje);
    static Dinero propinaDe(Dinero base, int porcentaje);

    AppButton *botonConfirmar() const { return _confirmar; }
    AppButton *botonCancelar() const { return _cancelar; }
    DesglosePagos *desglose() const { return _desglose; }

Q_SIGNALS:
    void confirmado(const Json &resultado);

private:
    class ChipPorcentaje;

    QWidget *seccionCliente();
    QWidget *seccionPropina();
    void rehacerResumen();
    void rehacerCliente();
    void rehacerDesglose();
    void refrescar();
    void cambiarTipo(bool credito);
    void fijarPropina(Dinero propina);
    QCoro::Task<> confirmar();

    AppState &_state;
    OpcionesCobro _o;
    Dinero _montoACobrar;
    QList<FilaResumenCobro> _retenciones;
    QList<FormaPago> _pagos;
    bool _credito = false;
    bool _facturar = true;
    Dinero _propina;
    std::optional<Json> _cliente;
    // A newer customer choice makes the answers of the older previews stale.
    quint64 _generacion = 0;
    bool _enviando = false;

    QVBoxLayout *_marcoResumen = nullptr;
    QPointer<QWidget> _resumen;
    QVBoxLayout *_marcoCliente = nullptr;
    QPointer<QWidget> _tarjetaCliente;
    QList<ChipPorcentaje *> _chips;
    AppTextField *_otroValor = nullptr;
    QWidget *_consumoPropina = nullptr;
    OrvaneLabel *_consumoPropinaMonto = nullptr;
    AppSegmented *_tipo = nullptr;
    QVBoxLayout *_marcoDesglose = nullptr;
    DesglosePagos *_desglose = nullptr;
    QWidget *_seccionCredito = nullptr;
    AppTextField *_dias = nullptr;
    OrvaneLabel *_avisoCredito = nullptr;
    FilaCasilla *_fe = nullptr;
    QPointer<AppButton> _confirmar;
    QPointer<AppButton> _cancelar;
};
