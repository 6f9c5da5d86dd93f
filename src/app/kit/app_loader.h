#pragma once
// Loading indicators: AppSpinner, the spinning arc (also painted inside busy buttons), and
// AppLoader, which shows a spinner only when waiting takes longer than 150 ms.
#include "app_export.h"

#include "kit/theme/app_motion.h"
#include "kit/theme/orvane_colors.h"

#include <QtWidgets/QWidget>

#include <optional>

class QVariantAnimation;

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
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    qreal _size, _stroke;
    std::optional<QColor> _color;
    qreal _opacity = 1;
    QVariantAnimation *_ticker;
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
