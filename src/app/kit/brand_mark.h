#pragma once
// The brand mark (assets/branding/orvane_icon.svg) at a given size with rounded corners.
#include "app_export.h"

#include <QtWidgets/QWidget>

class ORVANE_APP_EXPORT BrandMark : public QWidget {
    Q_OBJECT
public:
    BrandMark(int size, qreal radius, QWidget *parent = nullptr);

    // Paints the mark into `box`, clipped to its rounded corners.
    static void paint(QPainter &p, const QRectF &box, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal _radius;
};
