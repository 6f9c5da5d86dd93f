// App's entry point, called by the host with the view to draw in.
#include "main/orvane_app.h"

#include "core/app_state.h"
#include "kit/theme/fonts.h"
#include "platform/platform_channels.h"
#include "shell/splash_router.h"

#include "host/app_loader.h"
#include "host/host_view.h"

#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

namespace {

// Gives the window its icon once App's view has drawn its first frame: the icon is an SVG, for
// which Qt loads its SVG icon engine, a plugin of its own, and nothing of the first frame needs it.
class IconoTrasElPrimerCuadro : public QObject {
public:
    IconoTrasElPrimerCuadro(QWidget *dibujado, QWidget *window)
        : QObject(dibujado)
        , _dibujado(dibujado)
        , _window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _dibujado && event->type() == QEvent::Paint) {
            _dibujado->removeEventFilter(this);
            QTimer::singleShot(0, _window, [window = _window] {
                window->setWindowIcon(QIcon(QStringLiteral(":/branding/orvane_icon.svg")));
            });
            deleteLater();
        }
        return false;
    }

private:
    QWidget *_dibujado;
    QWidget *_window;
};

} // namespace

extern "C" Q_DECL_EXPORT void orvane_app_main(host::HostView *view)
{
    static_assert(std::is_same_v<decltype(&orvane_app_main), host::AppEntryPoint>);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    PlatformChannels::setRegistry(view->registry());
    // The stored session's check goes first: its request leaves before the window is built when
    // the runner has already read the stored token, and otherwise as soon as the token is read.
    SplashRouter::checkStoredSessionEarly();
    PlatformChannels::deliverGivenAnswers();
    AppFonts::registerOnFirstUse();

    auto *state = new AppState(view);
    auto *root = new OrvaneApp(*state);
    view->setContent(root);
    if (QWidget *window = view->window()) {
        window->setWindowTitle(OrvaneApp::kTitle);
        root->installEventFilter(new IconoTrasElPrimerCuadro(root, window));
    }
}
