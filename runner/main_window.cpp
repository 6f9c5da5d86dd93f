/*
 * Builds a window that the host view fills edge to edge and, once a delay has passed, fits it,
 * frame included, into the screen's available area.
 */
#include "main_window.h"

#include "host/host_view.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QVBoxLayout>

#include <optional>

MainWindow::MainWindow(host::ChannelRegistry *registry, QWidget *parent)
    : QWidget(parent)
    , _view(new host::HostView(registry, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    setMinimumSize(kMinimumSize);
    resize(kMinimumSize);
}

std::optional<QRect> MainWindow::targetArea(const QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

void MainWindow::scheduleFillScreen()
{
    QPointer<MainWindow> self(this);
    // Screen and frame margins are read when the timer fires, not when it is set.
    QTimer::singleShot(kFillScreenDelayMs, qApp, [self] {
        if (!self)
            return;
        const auto area = targetArea(self);
        if (!area)
            return;
        // The available area is for the whole frame; the client area is what is left inside it.
        QMargins frame;
        if (QWindow *handle = self->windowHandle())
            frame = handle->frameMargins();
        // setGeometry() places the client area, so a 1920 × 1040 area with a 30-pixel title bar
        // gives 1920 × 1010, starting 30 pixels lower.
        self->setGeometry(area->marginsRemoved(frame));
    });
}
