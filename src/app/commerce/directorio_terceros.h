#pragma once
// What the customer and the supplier directories share: a page header with the "Nuevo …" button
// and two counters (all the records, and the new ones), nothing asked without a session, the
// counters reading "—" while no figures are known, and a save from the dialog reloading the list
// without the skeleton.
//
// A directory is a typed list of its records `R` whose page summary `S` gives the two counters;
// the derived screen fills its description (directorio::ponerEncabezado for the header) and
// starts it with iniciar() once built.
#include "app_export.h"

#include "commerce/lista_tipada.h"

#include <functional>
#include <optional>
#include <utility>

class AppState;

namespace directorio {

// The header's texts; `nombre` names its parts ("encabezado<nombre>").
struct ORVANE_APP_EXPORT Encabezado {
    QString titulo;
    QString subtitulo;
    QString nombre;
    QString textoNuevo;
    QString nombreNuevo;
    Glyph iconoTotal;
    QString textoTotal;
    QString nombreTotal;
    Glyph iconoNuevos;
    QString textoNuevos;
    QString nombreNuevos;
};

ORVANE_APP_EXPORT bool haySesion(AppState &state);
// The counters as the cards show them: "1.250", "+ 4".
ORVANE_APP_EXPORT QString textoTotal(qint64 total);
ORVANE_APP_EXPORT QString textoNuevos(qint64 nuevos);
ORVANE_APP_EXPORT listas::Encabezado encabezado(const Encabezado &e,
                                                std::function<void(ListaTipadaBase &)> nuevo);

} // namespace directorio

template <typename R, typename S>
class DirectorioTerceros : public ListaTipada<R, S> {
public:
    using Tipo = typename ListaTipada<R, S>::Tipo;

    // The dialog of a new record, or of `registro`.
    virtual void abrirModal(std::optional<R> registro = std::nullopt) = 0;

protected:
    DirectorioTerceros(AppState &state, Tipo tipo, QWidget *parent)
        : ListaTipada<R, S>(state, std::move(tipo), parent, ListaTipada<R, S>::Inicio::porLaPantalla)
    {
    }

    // The header and its two cards: the counters `cifras` reads from a page's summary (all the
    // records, the new ones).
    static void ponerEncabezado(Tipo &t, const directorio::Encabezado &e,
                                std::function<std::pair<qint64, qint64>(const S &)> cifras)
    {
        t.encabezado = directorio::encabezado(e, [](ListaTipadaBase &lista) {
            static_cast<DirectorioTerceros &>(lista).abrirModal();
        });
        t.figuras = {{e.textoTotal, e.iconoTotal, e.nombreTotal,
                      [cifras](const listas::Pagina<R, S> *p) -> std::optional<QString> {
                          return directorio::textoTotal(cifras(p->resumen).first);
                      }},
                     {e.textoNuevos, e.iconoNuevos, e.nombreNuevos,
                      [cifras](const listas::Pagina<R, S> *p) -> std::optional<QString> {
                          return directorio::textoNuevos(cifras(p->resumen).second);
                      }}};
    }

    // What the dialog runs after a save.
    std::function<void(const Json &)> recargaTrasGuardar()
    {
        QPointer<ListaTipadaBase> self(this);
        return [self](const Json &) {
            if (self)
                self->recargarEnSilencio();
        };
    }

    bool puedeCargar() const override { return directorio::haySesion(this->state()); }
};
