#pragma once
// Accounts with a balance (receivables or payables) as cards, painted by an item view: only the
// cards in sight cost anything, so a portfolio of any size scrolls alike. Each card shows the
// other party, the document, the due date (in danger with a "Vencida" badge when overdue) and the
// balance, with a "Historial" link and the button that registers a payment.
#include "app_export.h"

#include "commerce/cartera.h"
#include "core/json.h"

#include "kit/lista_pintada.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QDateTime>

#include <functional>

// What one side's cards say.
struct ORVANE_APP_EXPORT TarjetaCuenta {
    const char *claveNombre = "";      // the other party
    QString sinNombre;                 // when it has none
    std::function<QString(const Json &cuenta)> documento;  // the text beside the receipt icon
    QString accion;                    // the button that registers a payment
    cartera::Vencida regla = cartera::Vencida::antesDeHoy;
    QColor OrvaneColors::*tonoSaldo = &OrvaneColors::success;
};

class ORVANE_APP_EXPORT ListaCuentas : public ListaPintada {
public:
    static constexpr int kAltoTarjeta = 88;
    static constexpr int kSeparacion = 10;

    enum class Accion { ninguna, historial, abonar };

    explicit ListaCuentas(TarjetaCuenta tarjeta, QWidget *parent = nullptr);
    ~ListaCuentas() override;

    // The accounts in the server's order, judged overdue against `ahora`.
    void setCuentas(Json cuentas, QDateTime ahora);
    const Json &cuentas() const;
    int filas() const;

    // Where a card's link and button are drawn (viewport coordinates); empty when not in sight.
    QRect rectAccion(int fila, Accion accion) const;
    bool vencida(int fila) const;

    std::function<void(const Json &)> alVerHistorial;
    std::function<void(const Json &)> alAbonar;

protected:
    Objetivo objetivoEn(const QPoint &pos) const override;
    void activar(const Objetivo &objetivo) override;

private:
    class Modelo;
    class Delegado;
    friend class Delegado;

    QRect rectAccionEn(const QRect &fila, Accion accion) const;

    TarjetaCuenta _tarjeta;
    Modelo *_modelo;
    QDateTime _ahora;
};
