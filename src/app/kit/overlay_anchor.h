#pragma once
// Floating views tied to a widget on the window's overlay: a results panel under its search
// field, a menu under its drop-down. The floating view lives in the same layer as its anchor
// (the page, or the dialog that holds it), above everything else in that layer, and follows the
// anchor when it moves or resizes.
#include "app_export.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class ORVANE_APP_EXPORT OverlayAnchor : public QObject {
    Q_OBJECT
public:
    // Where the floating view goes, given the anchor's rectangle and the layer's size (both in
    // layer coordinates) and the height the floating view wants for a given width.
    using Placement =
        std::function<QRect(const QRect &anchor, const QSize &layer, const std::function<int(int)> &heightFor)>;

    // Places `floating` on the layer of `anchor` and keeps it placed. The floating view is owned
    // by the layer; this object lives as long as the floating view.
    static OverlayAnchor *attach(QWidget *anchor, QWidget *floating, Placement placement);
    // The widget that holds `w` as a direct child of the window's layer host (the page, or the
    // barrier of the dialog that holds it).
    static QWidget *layerOf(QWidget *w);

    // Under the anchor with `gap`, `width` wide (the anchor's width when 0), flipped above it
    // when it does not fit below, and kept inside the layer.
    static Placement below(int gap, int width = 0);

    QWidget *anchor() const { return _anchor; }
    QWidget *floating() const { return _floating; }
    void reposition();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OverlayAnchor(QWidget *anchor, QWidget *floating, Placement placement);
    void watchChain();

    QPointer<QWidget> _anchor;
    QPointer<QWidget> _floating;
    QPointer<QWidget> _layer;
    Placement _placement;
    QList<QPointer<QWidget>> _watched;
};
