#pragma once
// The box around the kit's text inputs: a rounded fill with an outline that follows the input's
// state (enabled, hovered, focused, showing an error) and, where asked, a soft focus ring. It
// holds an optional leading icon, the editor and trailing views. The editor is a native
// QLineEdit or QPlainTextEdit marked "bare" so the box draws its frame.
#include "app_export.h"

#include "kit/theme/app_motion.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QHBoxLayout;
class QPainter;

class ORVANE_APP_EXPORT InputBox : public QWidget {
    Q_OBJECT
public:
    struct Look {
        bool hoverOutline = false;  // border3 while hovered (text fields)
        bool focusRing = false;     // accent ring at 15 % while focused (text fields)
        QMargins padding;           // around the editor
    };

    InputBox(QWidget *editor, Look look, QWidget *parent = nullptr);

    QWidget *editor() const { return _editor; }
    // The widget under whose parent the focus ring is painted (the whole field, so the ring is
    // not cut at the field's own edges). The box itself when not set.
    void setRingHost(QWidget *host);
    void setLeading(QWidget *w, int gap);
    void addTrailing(QWidget *w);
    void setError(bool error);
    bool hasError() const { return _error; }

    bool isFocused() const { return _focused; }
    bool isHovered() const { return _hovered; }
    // The decoration drawn now (after its 120 ms change).
    QColor fillColor() const;
    QColor outlineColor() const;
    qreal outlineWidth() const;
    bool ringShown() const;

    // The frame of every field box of the kit: `fill` inside a `width` outline, control radius.
    static void paintFrame(QPainter &p, const QRectF &r, const QColor &fill, const QColor &outline, qreal width = 1);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    struct Decor {
        QColor fill, outline;
        qreal width = 1;
        qreal ring = 0;  // 0..1
    };
    Decor target() const;
    Decor shown() const;
    void restyle();
    void syncRing();

    QWidget *_editor;
    Look _look;
    QHBoxLayout *_row;
    bool _focused = false;
    bool _hovered = false;
    bool _error = false;
    Decor _from, _to;
    Anim _anim{this};
    QPointer<QWidget> _ringHost;
    bool _ringCast = false;
};
