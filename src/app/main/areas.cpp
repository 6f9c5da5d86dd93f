#include "areas.h"

#include "cash/area_caja.h"
#include "catalog/area_catalogo.h"
#include "catalog/servicio_modal.h"
#include "console/area_consola.h"
#include "contracts/area_contratos.h"
#include "customers/area_clientes.h"
#include "home/area_inicio.h"
#include "inventory/area_inventario.h"
#include "orders/area_ordenes.h"
#include "payroll/area_nomina.h"
#include "purchases/area_compras.h"
#include "quotes/area_cotizaciones.h"
#include "reports/area_reportes.h"
#include "restaurant/area_restaurante.h"
#include "restaurant/salon_service.h"
#include "sales/area_ventas.h"
#include "session/area_sesion.h"
#include "shell/area_shell.h"
#include "support_docs/area_documentos_soporte.h"

void registrarAreas()
{
    registrarAreaSesion();
    registrarAreaShell();
    registrarAreaConsola();
    registrarAreaInicio();
    registrarAreaCatalogo();
    registrarAreaInventario();
    registrarAreaCotizaciones();
    registrarAreaContratos();
    registrarAreaOrdenes();
    registrarAreaCaja();
    registrarAreaClientes();
    registrarAreaCompras();
    registrarAreaNomina();
    registrarAreaReportes();
    registrarAreaVentas();
    registrarAreaRestaurante();
    registrarAreaDocumentosSoporte();

    // What one area lends another without either including the other.
    ServicioModal::setLectorEstaciones([](qint64 idNegocio) { return SalonService::fetchEstaciones(idNegocio); });
}
