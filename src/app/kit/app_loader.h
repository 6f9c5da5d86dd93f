#pragma once
// Loading indicators: AppSpinner, the spinning arc (also painted inside busy buttons), and
// AppLoader, which shows a spinner only when waiting takes longer than 150 ms.
#include "app_export.h"

#include "kit/theme/app_motion.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class Layers;
class QVariantAnimation;

// The clock of a spinning arc: it repaints its widget on every frame only while the arc is
// wanted and can be seen, that is while the widget is shown and no open dialog lies over it.
// A spinner behind a dialog, hidden or faded out costs nothing.
class ORVANE_APP_EXPORT RelojGiro : public QObject {
    Q_OBJECT
public:
    explicit RelojGiro(QWidget *widget);

    void setActivo(bool activo);
    // Whether it is repainting its widget now.
    bool enMarcha() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void revisar();

    QWidget *_widget;
    QVariantAnimation *_ticker;
    QPointer<Layers> _capas;
    bool _activo = false;
};

class ORVANE_APP_EXPORT AppSpinner : public QWidget {
    Q_OBJECT
public:
    // `color` nothing: accent.
    explicit AppSpinner(qreal size = 24, qreal stroke = 2.5, std::optional<QColor> color = std::nullopt,
                        QWidget *parent = nullptr);

    void setColor(std::optional<QColor> color);
    void setOpacity(qreal opacity);
    QSize sizeHint() const override;

    // Draws the arc for the elapsed time `ms` inside `box`.
    static void paintArc(QPainter &p, const QRectF &box, qreal stroke, const QColor &color, qint64 ms);
    // Milliseconds on the shared spinner clock.
    static qint64 clock();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    qreal _size, _stroke;
    std::optional<QColor> _color;
    qreal _opacity = 1;
    RelojGiro *_giro;
};

class ORVANE_APP_EXPORT AppLoader : public QWidget {
    Q_OBJECT
public:
    explicit AppLoader(qreal size = 24, std::optional<QColor> color = std::nullopt, int delayMs = AppMotion::kLoaderDelay,
                       QWidget *parent = nullptr);

    // Set once the delay has passed (the spinner then fades in).
    bool isShown() const { return _visible; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    AppSpinner *_spinner;
    bool _visible = false;
    Anim _fade{this};
};
