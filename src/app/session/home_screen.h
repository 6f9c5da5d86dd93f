#pragma once
// The one full page before sign-in. It switches in place between the welcome options, the
// sign-in form and the business registration; on a wide window a branding panel fills the left
// side (in registration, the registration steps).
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtWidgets/QWidget>

class AnimatedSwitcher;
class AppState;
class Navigator;
class QHBoxLayout;
class QTimer;

enum class HomeAuthMode { welcome, login, registro };

// "HomeAuthMode.welcome", "HomeAuthMode.login", "HomeAuthMode.registro".
ORVANE_APP_EXPORT QString nombreModo(HomeAuthMode mode);

class ORVANE_APP_EXPORT HomeScreen : public QWidget {
    Q_OBJECT
public:
    // Below this width only the right-hand content is shown.
    static constexpr int kAnchoAmplio = 860;
    static constexpr int kSwitchMs = 320;

    HomeScreen(AppState &state, Navigator *navigator, HomeAuthMode initialMode, QWidget *parent = nullptr);

    HomeAuthMode mode() const { return _mode; }
    bool isWide() const { return _wide; }
    // The content of the right-hand side (the welcome options, the sign-in form...).
    QWidget *rightContent() const;
    // The left side in the wide layout (the branding panel or the registration steps); null in
    // the narrow layout.
    QWidget *leftContent() const;
    int registroStep() const { return _registroStep; }

    void goTo(HomeAuthMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildRightContent();
    QWidget *buildBrandingContent();
    void applyLayout(bool animate);
    int columnWidthFor(HomeAuthMode mode) const;

    AppState &_state;
    Navigator *_navigator;
    HomeAuthMode _mode;
    int _registroStep = 0;
    bool _wide = false;
    bool _built = false;

    QHBoxLayout *_row;
    AnimatedSwitcher *_left;
    AnimatedSwitcher *_right;
    qreal _widthFrom = 460;
    qreal _widthTo = 460;
    Anim _widthAnim{this};
};

// The left side of the welcome and sign-in modes: gradient, glow, dot grid, the brand, a
// carousel of three slides that advances every 5 s, a sample KPI card and three progress dashes.
class ORVANE_APP_EXPORT BrandingPanel : public QWidget {
    Q_OBJECT
public:
    struct Slide {
        QString headline;
        QString text;
    };
    static const QList<Slide> &slides();
    static constexpr int kAvanceMs = 5000;
    static constexpr int kPaginaMs = 380;

    explicit BrandingPanel(QWidget *parent = nullptr);

    int currentPage() const { return _page; }
    // Animates the carousel to page i.
    void irAPagina(int i);
    QTimer *timer() const { return _timer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Carousel;
    class Dash;
    void onPosition(qreal position);

    Carousel *_carousel;
    QList<Dash *> _dashes;
    QTimer *_timer;
    int _page = 0;
};
