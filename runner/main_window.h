#pragma once
#include <QtWidgets/QWidget>

namespace host {
class ChannelRegistry;
class HostView;
} // namespace host

// The program's only window: it hosts App's view, never goes below 1024 × 720 and, shortly
// after it is set up, takes the available area of its screen.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{1024, 720};
    static constexpr int kFillScreenDelayMs = 300;

    explicit MainWindow(host::ChannelRegistry *registry, QWidget *parent = nullptr);

    host::HostView *hostView() const { return _view; }

    // Schedules the move to the screen's available area. The timer only holds a guarded pointer,
    // so a window closed in the meantime is left alone.
    void scheduleFillScreen();

    // The area the window takes: its own screen's available geometry, else the primary screen's;
    // nothing when there is no screen at all.
    static std::optional<QRect> targetArea(const QWidget *window);

private:
    host::HostView *_view;
};
