/*
 * Follows the shared sites and shows the owner's picker, a failure line or nothing. Each change
 * goes through seguir(), which builds the picker on first knowledge of the sites, or again after
 * they were unknown, and otherwise leaves it untouched.
 */
#include "selector_sede.h"

#include "kit/linea_fallo.h"

using namespace Qt::StringLiterals;

SelectorSede::SelectorSede(AppState &state, Construir construir, Fallo fallo, QWidget *parent)
    : CampoLeido(parent)
    , _sedes(&state.read<SedeNotifier>())
    , _construir(std::move(construir))
    , _fallo(fallo)
{
    setObjectName(u"selectorSede"_s);
    connect(_sedes, &Provider::changed, this, &SelectorSede::seguir);
    // Asked before the first seguir(), so that a reread under way is already marked and the place
    // starts empty, not with a failure.
    _sedes->releerSiFallo();
    seguir();
}

void SelectorSede::reconstruir()
{
    if (!_sedes || _sedes->state().desconocidas())
        return;
    const SedeState &s = _sedes->state();
    _construido = true;
    _esperaSedes = false;
    mostrar(_construir ? _construir(s) : nullptr);
}

void SelectorSede::seguir()
{
    if (!_sedes)
        return;
    const SedeState &s = _sedes->state();
    if (!s.desconocidas()) {
        if (!_construido || _esperaSedes)
            reconstruir();
        return;
    }
    _esperaSedes = true;
    // Just opened, with the read asked again under way: nothing yet, rather than a failure that
    // may be gone a moment later.
    if (_fallo == Fallo::aparte || (s.releyendo && !muestraFallo())) {
        mostrar(nullptr);
        return;
    }
    const QPointer<SedeNotifier> sedes = _sedes;
    AppButtonOptions reintentar;
    reintentar.onPressed = [sedes] {
        if (sedes)
            sedes->releerSiFallo();
    };
    mostrarFallo(u"No se pudieron cargar las sedes"_s, *s.fallo, std::move(reintentar), u"reintentarSedes"_s);
    // The line stays up during a retry and is marked busy until the answer comes.
    lineaFallo()->setOcupado(s.releyendo);
}
