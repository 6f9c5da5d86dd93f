#pragma once
// The stack of full pages. Only the top page is shown; pages below keep their state. Page
// transitions animate snapshots of the old and new page, never live widgets.
#include "app_export.h"

#include <QtWidgets/QWidget>

#include <functional>

class ORVANE_APP_EXPORT Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);

    // Paints one transition frame: `from` and `to` are snapshots, `t` runs 0 → 1, `forward` is
    // true for push/replace and false for pop. The theme installs its page transition here.
    using TransitionPainter = std::function<void(QPainter &p, const QRect &r, const QPixmap &from,
                                                 const QPixmap &to, qreal t, bool forward)>;
    void setTransition(TransitionPainter painter, int durationMs);

    void push(QWidget *page);
    void replace(QWidget *page);             // the top page is destroyed
    bool pop();                              // false when only one page is left
    void pushRemovingAll(QWidget *page);     // every page is destroyed; `page` is the only one

    int depth() const { return int(_pages.size()); }
    QWidget *top() const { return _pages.isEmpty() ? nullptr : _pages.last(); }
    bool canPop() const { return _pages.size() > 1; }
    bool isAnimating() const;

Q_SIGNALS:
    void topChanged(QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void show(QWidget *page, QWidget *previous, bool forward);

    QList<QWidget *> _pages;
    TransitionPainter _transition;
    int _durationMs = 0;
    class TransitionOverlay;
    TransitionOverlay *_overlay = nullptr;
};
