// App's entry point, called by the host with the view to draw in.
#include "main/orvane_app.h"

#include "core/app_state.h"
#include "core/token_service.h"
#include "kit/theme/fonts.h"
#include "platform/platform_channels.h"

#include "host/app_loader.h"
#include "host/host_view.h"

#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <exception>

namespace {

// The stored session's token, read while the window is built: the keychain answers over D-Bus in
// tens of milliseconds, and the splash's check then finds it read (or still on its way, and waits
// for that one read). A failure here is the check's to meet, not this read's.
QCoro::Task<> leerTokenGuardado()
{
    try {
        co_await TokenService::getToken();
    } catch (const std::exception &) {
    }
}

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
    QCoro::connect(leerTokenGuardado(), view, [] {});
    AppFonts::registerOnFirstUse();

    auto *state = new AppState(view);
    auto *root = new OrvaneApp(*state);
    view->setContent(root);
    if (QWidget *window = view->window()) {
        window->setWindowTitle(OrvaneApp::kTitle);
        root->installEventFilter(new IconoTrasElPrimerCuadro(root, window));
    }
}
