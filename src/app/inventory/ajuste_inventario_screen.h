#pragma once
// The adjustments section: the business's registered adjustment documents, newest first and 50 a
// page, under three of the server's figures (documents, net change by unit, value at cost), with a
// search that waits 350 ms after the last keystroke and, in a multi-site business, a site filter
// (fixed to the user's own site for those who may not choose one). A row opens the document's
// detail; "Nuevo ajuste" (for users who may create adjustments) opens the new-adjustment dialog
// and reloads the list after a registration.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "inventory/ajuste_inventario_service.h"

class AppState;

class ORVANE_APP_EXPORT AjusteInventarioScreen : public ListaTipada<AjusteDocumento, EstadisticasAjustes> {
    Q_OBJECT
public:
    explicit AjusteInventarioScreen(AppState &state, QWidget *parent = nullptr);

    // "Neto por unidad": the per-unit net with signs, else the plain net ("+" above 0).
    static QString textoNeto(const EstadisticasAjustes &estadisticas);

    // The flows the header button and the rows start.
    QCoro::Task<> abrirNuevoAjuste();
    QCoro::Task<> abrirDetalle(qint64 idAjuste);

private:
    static Tipo tipo(AppState &state);
    static QList<listas::Columna<AjusteDocumento>> columnas(bool multisede);
    void seguirSedes();

    AppState &_state;
    bool _multisede = false;
};
