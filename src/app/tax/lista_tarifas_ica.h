#pragma once
// The rows of the ICA-rate dialog, painted one by one, so any number of rates costs only the rows
// in sight: a location mark (accent while in force), the activity's name with an "INACTIVA" tag
// for a rate not in force, the CIIU code, DANE code and rate under it, and the edit and delete
// actions. A rate not in force is drawn faded. The list grows with its rows up to 380 points,
// then scrolls. While busy its actions are drawn disabled and ignore presses.
#include "app_export.h"

#include "kit/lista_pintada.h"
#include "tax/tarifas_ica_service.h"

#include <QtCore/QList>

#include <functional>

class ORVANE_APP_EXPORT ListaTarifasIca : public ListaPintada {
public:
    static constexpr int kAltoMaximo = 380;

    using AlElegir = std::function<void(const TarifaIca &)>;

    ListaTarifasIca(AlElegir editar, AlElegir eliminar, QWidget *parent = nullptr);
    ~ListaTarifasIca() override;

    void setTarifas(QList<TarifaIca> tarifas);
    const QList<TarifaIca> &tarifas() const;
    void setOcupada(bool ocupada);
    bool ocupada() const { return _ocupada; }

    // Where an action ("editar", "eliminar") of a row is drawn, in viewport coordinates.
    QRect rectAccion(int fila, const QString &id) const;
    // The two lines of a row.
    static QString nombreDe(const TarifaIca &t);
    static QString detalleDe(const TarifaIca &t);

protected:
    Objetivo objetivoEn(const QPoint &pos) const override;
    void activar(const Objetivo &o) override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    class Modelo;
    class Delegado;

    static int altoFila(const TarifaIca &t, int ancho);
    void ajustarAlto();

    Modelo *_modelo;
    AlElegir _editar;
    AlElegir _eliminar;
    bool _ocupada = false;
    int _anchoMedido = -1;
};
