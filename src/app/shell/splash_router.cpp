/*
 * Shows the brand tile and loader while deciding which page replaces the splash. A session check
 * may already have been started and parked in a function-local static; the first show event
 * schedules the coroutine that takes it, or starts one if there is none. That coroutine looks for
 * a console token first, then awaits the check, and ends by asking the navigator to replace this
 * page.
 */
#include "splash_router.h"

#include "core/auth_provider.h"
#include "core/paginas.h"
#include "core/app_state.h"
#include "core/navigator.h"
#include "core/token_service.h"
#include "kit/app_loader.h"
#include "kit/theme/fonts.h"
#include "kit/theme/theme_controller.h"
#include "session/auth_service.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The 56 × 56 accent tile with a white "O".
class BrandTile : public QWidget {
public:
    explicit BrandTile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The colours are looked up on each paint, so a repaint after a theme change picks up the
        // new ones.
        const OrvaneColors &c = OrvaneColorsX::c(this);
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(rect()), 14, 14);
        QFont f(AppFonts::kText);
        f.setPixelSize(28);
        f.setWeight(QFont::Black);
        p.setFont(f);
        p.setPen(c.onAccent);
        p.drawText(rect(), Qt::AlignCenter, u"O"_s);
    }
};

// The stored session's check started as App starts, until the splash takes it.
std::optional<QCoro::Task<Resultado<Json>>> &verificacionAdelantada()
{
    static std::optional<QCoro::Task<Resultado<Json>>> verificacion;
    return verificacion;
}

} // namespace

void SplashRouter::checkStoredSessionEarly()
{
    // A QCoro task starts running when it is created, so the request is under way from here; a
    // second call keeps the pending one.
    if (!verificacionAdelantada())
        verificacionAdelantada().emplace(AuthService::verifyToken());
}

SplashRouter::SplashRouter(AppState &state, Navigator *navigator, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
{
    setObjectName(u"SplashRouter"_s);
    auto *tile = new BrandTile(this);
    auto *loader = new AppLoader(24, OrvaneColorsX::c(this).navMuted, AppMotion::kLoaderDelay, this);

    auto *column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(loader, 0, Qt::AlignHCenter);
    column->addStretch();
}

void SplashRouter::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), OrvaneColorsX::c(this).sidebarBg);
}

void SplashRouter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown more than once, for example after being hidden; the flag keeps the
    // check to one run.
    if (_started)
        return;
    _started = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, [this] { QCoro::connect(checkSession(), this, [] {}); });
}

QCoro::Task<> SplashRouter::checkSession()
{
    // Moving the task out empties the static, so its answer can't be taken twice. This happens
    // before the console branch, which leaves without using it.
    std::optional<QCoro::Task<Resultado<Json>>> adelantada = std::exchange(verificacionAdelantada(), std::nullopt);
    // A console session lives in memory only: while its token is held, the console comes back.
    if (TokenService::hasSuperToken()) {
        _navigator->replace(Paginas::crear(Pagina::Consola, _state, _navigator));
        co_return;
    }
    // The splash may be destroyed while the request is pending, so no member may be touched after
    // the await until this pointer is tested.
    QPointer<SplashRouter> self(this);
    if (!adelantada)
        adelantada.emplace(AuthService::verifyToken());
    Resultado<Json> sesion = co_await *adelantada;
    if (!self)
        co_return;
    if (!sesion) {
        // No stored token, a refused one (already deleted), no answer: the welcome screen.
        _navigator->replace(Paginas::crear(Pagina::Bienvenida, _state, _navigator));
        co_return;
    }
    // The session is stored before the signed-in page is created, since that page receives the
    // same state.
    _state.read<AuthNotifier>().setState(std::move(sesion.valor()));
    _navigator->replace(Paginas::crear(Pagina::Panel, _state, _navigator));
}
