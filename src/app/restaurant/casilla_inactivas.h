#pragma once
// The check box that shows the inactive records of an administration page as well, painted from
// the palette of the moment: the native indicator all but disappears on the dark theme.
#include "app_export.h"

#include <QtWidgets/QCheckBox>

class ORVANE_APP_EXPORT CasillaInactivas final : public QCheckBox {
public:
    explicit CasillaInactivas(const QString &texto, QWidget *parent = nullptr);
    static constexpr qreal kLado = 16;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
};
