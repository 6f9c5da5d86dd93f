#pragma once
// The hairline of the kit: 1 px across the width it is given, in a palette colour read each time
// it paints (border unless told otherwise), with an optional indent at its start.
#include "app_export.h"

#include "kit/theme/orvane_colors.h"

#include <QtWidgets/QWidget>

class ORVANE_APP_EXPORT Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget *parent = nullptr);

    void setColor(OrvaneColors::Slot slot);
    void setIndent(int px);
    // The colour painted now.
    QColor shownColor() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    OrvaneColors::Slot _slot = &OrvaneColors::border;
    int _indent = 0;
};
