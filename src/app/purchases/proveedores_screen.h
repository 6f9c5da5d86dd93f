#pragma once
// The suppliers section: the business's suppliers twenty to a page, searched 300 ms after the
// last keystroke, filtered by state and sorted by the server, with the count of suppliers and of
// the new ones of the last 30 days. From here suppliers are created and edited (the supplier
// dialog), deleted or deactivated (the delete confirmation, as the server decides) and
// reactivated. The page lives in the app-wide supplier list; the screen keeps only its query.
#include "app_export.h"

#include "commerce/directorio_terceros.h"

#include <optional>

class AppState;

class ORVANE_APP_EXPORT ProveedoresScreen : public DirectorioTerceros {
    Q_OBJECT
public:
    explicit ProveedoresScreen(AppState &state, QWidget *parent = nullptr);

    void abrirModal(std::optional<Json> proveedor = std::nullopt) override;

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    std::pair<qint64, qint64> cifras() const override;
};
