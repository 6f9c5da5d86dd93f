#pragma once
// Lays its items out in lines that wrap, aligned to the start or the end, with one spacing
// between items and between lines; each item keeps its natural width and is centred vertically
// in its line, or stands at its top with Qt::AlignTop.
#include "app_export.h"

#include <QtWidgets/QLayout>

class ORVANE_APP_EXPORT FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8, Qt::Alignment align = Qt::AlignLeft);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(_items.size()); }
    QLayoutItem *itemAt(int index) const override { return _items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> _items;
    int _gap;
    Qt::Alignment _align;
};
