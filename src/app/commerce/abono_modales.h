#pragma once
// The two dialogs of an account with a balance (a receivable or a payable): registering a payment
// ("Registrar abono": amount, method, the estimated new balance, the tolerance above the balance)
// and its payment history. What differs between the two sides (words, tone, requests) comes in
// `TextosAbono`.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"
#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppTextField;
class OrvaneLabel;
class GlyphIcon;

// The words and tone of one side's payment dialogs, and how it reads an account's payments.
struct ORVANE_APP_EXPORT TextosAbono {
    const char *claveId = "";                              // the account's id key
    QString documento;                                     // subtitles: this + `textoDocumento`
    std::function<QString(const Json &cuenta)> textoDocumento;
    QString etiquetaMonto;                                 // over the amount
    QString pagarTodo;                                     // tooltip of the button that restores the balance
    QString exceso;                                        // under an amount above the balance
    QString confirmar;                                     // the confirming button
    QString sinRegistrar;                                  // a refusal without its own text
    QString sinAbonos;                                     // a history without payments
    // The chosen method, and the amount and estimate while they fit the balance.
    QColor OrvaneColors::*tono = &OrvaneColors::success;
    // Reads the account's payments (a list), by its id.
    std::function<QCoro::Task<Resultado<Json>>(qint64 id)> leerAbonos;
};

// What a confirmed payment dialog hands back.
struct ORVANE_APP_EXPORT AbonoElegido {
    QString metodo;  // "Efectivo", "Transferencia" or "OTRO: …"
    Dinero monto;
};

// One of the three method buttons: filled in the side's tone when chosen.
class ORVANE_APP_EXPORT MetodoPagoBtn : public QWidget {
    Q_OBJECT
public:
    MetodoPagoBtn(const QString &label, QString valor, Glyph icono, std::function<void(const QString &)> alElegir,
                  QColor OrvaneColors::*tono = &OrvaneColors::success, QWidget *parent = nullptr);
    void setElegido(const QString &valorElegido);
    bool elegido() const { return _elegido; }
    const QString &valor() const { return _valor; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString _label;
    QString _valor;
    Glyph _icono;
    std::function<void(const QString &)> _alElegir;
    QColor OrvaneColors::*_tono;
    bool _elegido = false;
};

// The body of the payment dialog for one account of balance `saldo`.
class ORVANE_APP_EXPORT FormularioAbono : public QWidget {
    Q_OBJECT
public:
    FormularioAbono(Dinero saldo, const TextosAbono &textos, QWidget *parent = nullptr);

    Dinero monto() const;
    QString metodo() const { return _metodo; }
    // The method text sent with the payment.
    QString textoMetodo() const;
    bool excede() const;
    AppTextField *campoMonto() const { return _monto; }
    AppTextField *campoDetalle() const { return _detalle; }
    OrvaneLabel *estimado() const { return _estimado; }
    QWidget *avisoExceso() const { return _aviso; }
    void elegirMetodo(const QString &valor);
    void todoElSaldo();
    // Checks the amount: a warning toast and false when it cannot be sent.
    bool validar();

private:
    void actualizar();

    Dinero _saldo;
    QColor OrvaneColors::*_tono;
    QString _metodo = QStringLiteral("Efectivo");
    AppTextField *_monto;
    AppTextField *_detalle;
    QList<MetodoPagoBtn *> _metodos;
    OrvaneLabel *_etiquetaEstimado;
    OrvaneLabel *_estimado;
    QWidget *_aviso;
};

namespace abonos {

// Registers a confirmed payment; the dialog closes on success.
using RegistrarAbono = std::function<QCoro::Task<Resultado<Json>>(AbonoElegido)>;

// Opens "Registrar abono" over the window of `context`. Confirming sends the payment through
// `registrar`, busy meanwhile; a failure shows its message and keeps the dialog with what was
// typed, so pressing again sends the same payment. Completes with the registered payment, or
// nothing when the dialog was closed without one.
ORVANE_APP_EXPORT QCoro::Task<std::optional<AbonoElegido>> pedirAbono(QWidget *context, Json cuenta,
                                                                      RegistrarAbono registrar, TextosAbono textos);

// Reads the account's payments (a spinner meanwhile) and shows them in "Historial de abonos";
// a failed read shows the error with "Reintentar", never an empty history.
ORVANE_APP_EXPORT QCoro::Task<> verHistorial(QWidget *context, Json cuenta, TextosAbono textos);

} // namespace abonos
