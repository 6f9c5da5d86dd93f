#pragma once
// A check box for a yes/no that may also be left to the system: unset (half-marked), no
// (empty), yes (marked). Each press moves unset → no → yes → unset.
#include "app_export.h"

#include <QtWidgets/QCheckBox>

#include <optional>

class ORVANE_APP_EXPORT CasillaTresEstados : public QCheckBox {
    Q_OBJECT
public:
    explicit CasillaTresEstados(std::optional<bool> valor, QWidget *parent = nullptr);

    static Qt::CheckState aEstado(std::optional<bool> v);
    std::optional<bool> valor() const;

protected:
    void nextCheckState() override;
};
