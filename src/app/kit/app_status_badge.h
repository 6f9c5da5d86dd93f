#pragma once
// The small pill with a dot that shows a record's state ("Activo", "Pendiente", a DIAN state).
// Made from a kind (success, error, warning, info, accent, neutral (the muted text tone): the palette's
// colour on a 12 % tint of it) or
// from a colour (on that colour at alpha 20, unless a background is given).
#include "app_export.h"

#include "kit/theme/orvane_colors.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <optional>

class QPainter;

class ORVANE_APP_EXPORT AppStatusBadge : public QWidget {
    Q_OBJECT
public:
    enum class Kind { success, error, warning, info, accent, neutral };

    AppStatusBadge(const QString &label, const QColor &color, std::optional<QColor> background = {},
                   QWidget *parent = nullptr);
    static AppStatusBadge *success(const QString &label, QWidget *parent = nullptr);
    static AppStatusBadge *error(const QString &label, QWidget *parent = nullptr);
    static AppStatusBadge *warning(const QString &label, QWidget *parent = nullptr);
    static AppStatusBadge *info(const QString &label, QWidget *parent = nullptr);
    static AppStatusBadge *ofKind(Kind kind, const QString &label, QWidget *parent = nullptr);

    QString label() const { return _label; }
    std::optional<Kind> kind() const { return _kind; }
    // The colours drawn now (a kind follows the current palette).
    QColor foreground() const;
    QColor background() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The pill drawn without a widget (the painted rows of a list): its natural size, and the pill
    // itself inside `box` (cut with an ellipsis when narrower).
    static QSizeF naturalSize(const QString &label);
    static void paint(QPainter &p, const QRectF &box, const QString &label, const QColor &foreground,
                      const QColor &background);
    // The foreground of a kind in palette `c`.
    static QColor kindColor(Kind kind, const OrvaneColors &c);

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    AppStatusBadge(Kind kind, const QString &label, QWidget *parent);

    std::optional<Kind> _kind;
    QString _label;
    QColor _color;
    std::optional<QColor> _background;
};
