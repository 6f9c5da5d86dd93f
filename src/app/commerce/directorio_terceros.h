#pragma once
// What the customer and the supplier directories share: a page header with the "Nuevo …" button
// and two counters (all the records, and the new ones), nothing asked without a session, the
// counters reading "—" while no figures are known, and a save from the dialog reloading the list
// without the skeleton.
#include "app_export.h"

#include "kit/lista_registros.h"

#include <optional>
#include <utility>

class AppKpiCard;
class AppState;

class ORVANE_APP_EXPORT DirectorioTerceros : public ListaRegistros {
    Q_OBJECT
public:
    // The dialog of a new record, or of `registro`.
    virtual void abrirModal(std::optional<Json> registro = std::nullopt) = 0;

protected:
    // The header's texts; `nombre` names its parts ("encabezado<nombre>").
    struct Encabezado {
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

    DirectorioTerceros(AppState &state, OpcionesLista opciones, QWidget *parent);

    // Sets the page header; called by the derived constructor before iniciar().
    void ponerEncabezado(const Encabezado &e);
    // The counters of the last answer: all the records, the new ones.
    virtual std::pair<qint64, qint64> cifras() const = 0;
    // What the dialog runs after a save.
    std::function<void(const Json &)> recargaTrasGuardar();

    bool puedeCargar() const override;
    void mostrarFiguras() override;

    AppState &_state;

private:
    AppKpiCard *_kpiTotal = nullptr;
    AppKpiCard *_kpiNuevos = nullptr;
};
