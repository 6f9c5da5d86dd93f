#pragma once
// A choice chip of a row of choices (a zone of the dining room, a site of the inventory): a pill
// filled in the second accent with white bold text while chosen, outlined otherwise. The caller
// holds the choice: a press runs the action (after the event, so the action may rebuild the row
// that holds the chip).
#include "app_export.h"

#include "kit/orvane_pressable.h"

#include <functional>

class ORVANE_APP_EXPORT ChipEleccion final : public AbstractFlatButton {
    Q_OBJECT
public:
    ChipEleccion(const QString &texto, bool elegido, std::function<void()> alPulsar, QWidget *parent = nullptr);

    bool elegido() const { return _elegido; }
    QString texto() const { return _texto; }

protected:
    bool isActive() const override { return true; }
    void activate() override;
    bool keyActivates() const override { return true; }
    void paintEvent(QPaintEvent *e) override;

private:
    QString _texto;
    bool _elegido;
    std::function<void()> _alPulsar;
};
