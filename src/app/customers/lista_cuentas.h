#pragma once
// The receivables as cards, painted by an item view: only the cards in sight cost anything, so a
// portfolio of any size scrolls alike. Each card shows the customer, the sale, the due date (in
// danger with a "Vencida" badge when overdue) and the balance, with a "Historial" link and a
// "Cobrar" button.
#include "app_export.h"

#include "core/json.h"

#include "kit/lista_pintada.h"

#include <QtCore/QDateTime>

#include <functional>

class ORVANE_APP_EXPORT ListaCuentas : public ListaPintada {
public:
    static constexpr int kAltoTarjeta = 88;
    static constexpr int kSeparacion = 10;

    enum class Accion { ninguna, historial, cobrar };

    explicit ListaCuentas(QWidget *parent = nullptr);
    ~ListaCuentas() override;

    // The receivables in the server's order, judged overdue against `ahora`.
    void setCuentas(Json cuentas, QDateTime ahora);
    const Json &cuentas() const;
    int filas() const;

    // Where a card's link and button are drawn (viewport coordinates); empty when not in sight.
    QRect rectAccion(int fila, Accion accion) const;
    bool vencida(int fila) const;

    std::function<void(const Json &)> alVerHistorial;
    std::function<void(const Json &)> alCobrar;

protected:
    Objetivo objetivoEn(const QPoint &pos) const override;
    void activar(const Objetivo &objetivo) override;

private:
    class Modelo;
    class Delegado;
    friend class Delegado;

    QRect rectAccionEn(const QRect &fila, Accion accion) const;

    Modelo *_modelo;
    QDateTime _ahora;
};
