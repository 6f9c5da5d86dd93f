#pragma once
// Sections of the signed-in shell. A section is not a page: the shell keeps the key of the
// current one and shows that section's screen in its content area. Each area registers the
// screens of its sections here when the program starts (main/areas.cpp); a key without a screen
// of its own shows the home panel, the screen of "INICIO".
#include "app_export.h"

#include <QtCore/QString>

#include <functional>

class AppState;
class Navigator;
class QWidget;

namespace seccion {
inline const QString kInicio = QStringLiteral("INICIO");
inline const QString kClientes = QStringLiteral("CLIENTES");
inline const QString kCotizaciones = QStringLiteral("COTIZACIONES");
inline const QString kVentas = QStringLiteral("VENTAS");
inline const QString kMovimientosCaja = QStringLiteral("MOVIMIENTOS_CAJA");
inline const QString kCuentasPorCobrar = QStringLiteral("CUENTAS_POR_COBRAR");
inline const QString kEmpleados = QStringLiteral("EMPLEADOS");
inline const QString kUsuarios = QStringLiteral("USUARIOS");
inline const QString kRoles = QStringLiteral("ROLES");
inline const QString kNomina = QStringLiteral("NOMINA");
inline const QString kHistorialCotizaciones = QStringLiteral("HISTORIAL_COTIZACIONES");
inline const QString kHistorialVentas = QStringLiteral("HISTORIAL_VENTAS");
inline const QString kNotasCredito = QStringLiteral("NOTAS_CREDITO");
inline const QString kNotasDebito = QStringLiteral("NOTAS_DEBITO");
inline const QString kReportes = QStringLiteral("REPORTES");
inline const QString kConfiguracion = QStringLiteral("CONFIGURACION");
inline const QString kTarifasIca = QStringLiteral("TARIFAS_ICA");
inline const QString kAuditoria = QStringLiteral("AUDITORIA");
inline const QString kProductos = QStringLiteral("PRODUCTOS");
inline const QString kProveedores = QStringLiteral("PROVEEDORES");
inline const QString kCompras = QStringLiteral("COMPRAS");
inline const QString kCuentasPorPagar = QStringLiteral("CUENTAS_POR_PAGAR");
inline const QString kHistorialCompras = QStringLiteral("HISTORIAL_COMPRAS");
inline const QString kDevolucionesCompra = QStringLiteral("DEVOLUCIONES_COMPRA");
inline const QString kInventario = QStringLiteral("INVENTARIO");
inline const QString kAjusteInventario = QStringLiteral("AJUSTE_INVENTARIO");
inline const QString kServicios = QStringLiteral("SERVICIOS");
inline const QString kOrdenesServicio = QStringLiteral("ORDENES_SERVICIO");
inline const QString kAgendaServicios = QStringLiteral("AGENDA_SERVICIOS");
inline const QString kContratos = QStringLiteral("CONTRATOS");
inline const QString kSalon = QStringLiteral("SALON");
inline const QString kCuentasMesa = QStringLiteral("CUENTAS_MESA");
inline const QString kCocina = QStringLiteral("COCINA");
} // namespace seccion

// What a section's screen is built with.
struct ContextoSeccion {
    AppState &state;
    // The navigator of the window, for the full pages a section pushes over the shell.
    Navigator *navigator;
    // Switches the shell to another section (the home panel's shortcuts).
    std::function<void(const QString &seccion)> irASeccion;
};

class ORVANE_APP_EXPORT Secciones {
public:
    Secciones() = delete;

    using Fabrica = std::function<QWidget *(const ContextoSeccion &)>;

    // Registers the screen of a section; a second registration of the key replaces the first.
    static void registrar(const QString &seccion, Fabrica fabrica);
    static bool tienePantalla(const QString &seccion);
    // A new screen of the section, or of "INICIO" when the key has none; an empty widget while
    // not even "INICIO" is registered.
    static QWidget *crear(const QString &seccion, const ContextoSeccion &contexto);
};
