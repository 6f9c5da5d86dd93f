#pragma once
// The suppliers section: the business's suppliers twenty to a page, searched 300 ms after the
// last keystroke, filtered by state and sorted by the server, with the count of suppliers and of
// the new ones of the last 30 days. From here suppliers are created and edited (the supplier
// dialog), deleted or deactivated (the delete confirmation, as the server decides) and
// reactivated.
#include "app_export.h"

#include "commerce/directorio_terceros.h"
#include "purchases/proveedor_service.h"

#include <optional>

class AppState;

// A supplier as the directory shows it.
struct ORVANE_APP_EXPORT ProveedorDirectorio {
    std::optional<qint64> id;  // id_proveedor
    QString codigo;            // codigo_comercial
    QString nombre;            // nombre_empresa
    QString nit;
    QString asesor;            // vendedor_nombre
    QString telefono;          // vendedor_telefono
    bool activo = true;        // unless `activo` is false
    // The record as received: the supplier dialog edits it.
    Json recibido;

    static ProveedorDirectorio de(const Json &proveedor);
};

class ORVANE_APP_EXPORT ProveedoresScreen : public DirectorioTerceros<ProveedorDirectorio, EstadisticasProveedores> {
    Q_OBJECT
public:
    static constexpr int kPorPagina = 20;

    explicit ProveedoresScreen(AppState &state, QWidget *parent = nullptr);

    void abrirModal(std::optional<ProveedorDirectorio> proveedor = std::nullopt) override;

private:
    static Tipo tipo(AppState &state);
};
