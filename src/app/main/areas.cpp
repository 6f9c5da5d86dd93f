/*
 * Joins the application's areas at start-up. It first has each area register itself, then hands
 * some screens and dialogs the functions they need from other areas, as callbacks, so that those
 * areas do not include each other. OrvaneApp calls it before it pushes its first page.
 */
#include "areas.h"

#include "access/area_acceso.h"
#include "admin/area_admin.h"
#include "admin/configuracion_screen.h"
#include "cash/area_caja.h"
#include "catalog/area_catalogo.h"
#include "catalog/servicio_modal.h"
#include "console/area_consola.h"
#include "contracts/area_contratos.h"
#include "core/navigator.h"
#include "core/paginas.h"
#include "customers/area_clientes.h"
#include "home/area_inicio.h"
#include "inventory/area_inventario.h"
#include "inventory/importacion_service.h"
#include "inventory/plantilla_importacion.h"
#include "orders/area_ordenes.h"
#include "payroll/area_nomina.h"
#include "purchases/area_compras.h"
#include "quotes/area_cotizaciones.h"
#include "reports/area_reportes.h"
#include "restaurant/area_restaurante.h"
#include "restaurant/salon_service.h"
#include "sales/area_ventas.h"
#include "sales/historial_ventas_screen.h"
#include "session/area_sesion.h"
#include "shell/area_shell.h"
#include "support_docs/area_documentos_soporte.h"
#include "tax/facturacion_config_modal.h"
#include "tax/nota_credito_modal.h"
#include "tax/nota_debito_modal.h"
#include "tax/tarifas_ica_modal.h"
#include "tax/area_notas.h"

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
    registrarAreaAcceso();
    registrarAreaRestaurante();
    registrarAreaAdmin();
    registrarAreaNotas();
    registrarAreaDocumentosSoporte();

    // What one area lends another without either including the other.
    ConfiguracionScreen::setEnlaces({
        .facturacion =
            [](QWidget *context, qint64 idNegocio, QString modo) {
                // The dialog's task is left to run without waiting, and its result is ignored;
                // `context` bounds the continuation's lifetime.
                QCoro::connect(FacturacionConfigModal::show(context, idNegocio, std::move(modo)), context, [] {});
            },
        .tarifasIca = [](QWidget *context, qint64 idNegocio) { TarifasIcaModal::show(context, idNegocio); },
        .textoMigracion =
            [](const QString &modo) {
                QStringList etiquetas;
                // Only the labels of the mode's entities are used; the keys are dropped, and the
                // labels are joined into one text in the order they are listed.
                for (const auto &[clave, etiqueta] : entidadesDelModo(modo))
                    etiquetas << etiqueta;
                return PlantillaImportacion::enumerar(etiquetas);
            },
        .abrirMigracion =
            [](AppState &state, Navigator *navigator) {
                // Without a navigator there is nowhere to push the import page, so the request
                // does nothing.
                if (navigator)
                    navigator->push(Paginas::crear(Pagina::Importacion, state, navigator));
            },
    });
    // The sales history receives the two note dialogs as plain function pointers, so their
    // signatures must keep matching the fields.
    HistorialVentasScreen::setEnlacesNotas({.notaCredito = NotaCreditoModal::show, .notaDebito = NotaDebitoModal::show});
    // Lets the service dialog read a business's stations through the restaurant area's service.
    ServicioModal::setLectorEstaciones([](qint64 idNegocio) { return SalonService::fetchEstaciones(idNegocio); });
}
