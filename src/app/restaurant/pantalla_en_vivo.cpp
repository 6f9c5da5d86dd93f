/*
 * Sets up a reload timer that it leaves unstarted and unconnected for the deriving screen, and
 * reports back when a page pushed above the screen is destroyed.
 */
#include "pantalla_en_vivo.h"

#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/navigator.h"

#include <QtCore/QTimer>

PantallaEnVivo::PantallaEnVivo(AppState &state, Navigator *navigator, std::chrono::milliseconds ritmo,
                               const QString &nombre, const QString &nombreRitmo, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(navigator)
    , _refresco(new QTimer(this))
{
    setObjectName(nombre);
    _refresco->setObjectName(nombreRitmo);
    _refresco->setInterval(ritmo);
}

PantallaEnVivo::~PantallaEnVivo()
{
    _refresco->stop();
}

bool PantallaEnVivo::refrescando() const
{
    return _refresco->isActive();
}

void PantallaEnVivo::abrirEncima(const std::function<QWidget *()> &crear, std::function<void()> alVolver)
{
    if (!_navigator)
        return;
    QWidget *pagina = crear();
    QPointer<PantallaEnVivo> self(this);
    // Connected before the push, so a page that goes at once is still noticed; with the screen as
    // context, the connection ends with it.
    connect(pagina, &QObject::destroyed, this, [self, alVolver = std::move(alVolver)] {
        if (self)
            alVolver();
    });
    _navigator->push(pagina);
}
