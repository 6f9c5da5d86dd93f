#pragma once
// The counter sale: the catalogue on the left (search, which also takes a scanned barcode, the
// fraction filter, the items of the page and a compact paginator) and the cart on the right (the
// customer, the lines, the withholding concept, the running totals and "Procesar venta"). The
// cart, the customer and the withholding choice live as long as the screen; the catalogue is
// the app-wide one the quote editor also sells from.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "sales/cobro_venta.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppButton;
class AppSearchBar;
class AppState;
class ChipFraccionables;
class ListaCatalogoPos;
class OrvaneLabel;
class PaginadorCompacto;
class QStackedLayout;
class QTimer;
class QVBoxLayout;
class SelectorRetencion;

class ORVANE_APP_EXPORT VentasScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 300;
    static constexpr int kAnchoCarrito = 420;

    explicit VentasScreen(AppState &state, QWidget *parent = nullptr);
    ~VentasScreen() override;

    const QList<Json> &carrito() const { return _carrito; }
    const std::optional<Json> &cliente() const { return _clienteSeleccionado; }
    const std::optional<QString> &conceptoRetencion() const { return _conceptoRetencion; }
    bool feDisponible() const { return _feDisponible; }
    bool feDesconocida() const { return _feDesconocida; }
    bool cargando() const { return _cargando; }

    Dinero subtotal() const;
    Dinero totalBruto() const;

    // Makes `cliente` the customer of the sale (what choosing one in the search field does).
    void elegirCliente(const Json &cliente);

    AppSearchBar *buscador() const { return _buscador; }
    ChipFraccionables *chipFraccionables() const { return _chip; }
    ListaCatalogoPos *lista() const { return _lista; }
    PaginadorCompacto *paginador() const { return _paginador; }
    AppButton *botonProcesar() const { return _procesar; }
    // What the catalogue panel shows now: "cargando", "error", "vacio" or "lista".
    QString vistaCatalogo() const;

private:
    QWidget *buildSearchAndFilters();
    QWidget *buildCatalogoList();
    QWidget *buildRightPanel();
    QWidget *buildClienteSearchField();
    void mostrarCatalogo();
    void mostrarCliente();
    void buildCarritoList();
    void buildTotalSection();
    void alCambiarCatalogo();

    QCoro::Task<> cargarDatos();
    QCoro::Task<> cargarDisponibilidadFe(qint64 idNegocio);
    void alEscribir(const QString &texto);
    QCoro::Task<> onSubmitBusqueda();
    void limpiarBuscador();
    void agregarPorLector(const Json &producto);
    void abrirModalNuevoProducto();
    QCoro::Task<> buscarProductoNuevo(QString nombre);
    QCoro::Task<> mostrarEditorProducto(Json item, std::optional<int> indexEnCarrito = std::nullopt);
    void quitarLinea(int index);
    void sugerirRetencion();
    // The charge (ventas_cobro_screen.cpp): the register gate, the preview, "Confirmar venta", the
    // registration and every answer of it, the customer correction and the receipt.
    QCoro::Task<> mostrarModalPago();
    // Registers the sale; true unless it did not go through (told in a toast): the charge dialog
    // then stays with the choices. What follows a sale or a gate runs once the dialog is gone.
    QCoro::Task<bool> finalizarVenta(EleccionCobro eleccion);
    static QCoro::Task<bool> enviarVenta(QPointer<VentasScreen> self, EleccionCobro eleccion);
    QCoro::Task<> ofrecerCaja(qint64 idNegocio);
    QCoro::Task<> corregirClienteYReintentar(QString mensaje, EleccionCobro eleccion);
    QCoro::Task<> reintentarConCliente(QString identificacion, EleccionCobro eleccion);
    void imprimirRecibo(Json venta, Json sesion, std::optional<Dinero> cambio, std::optional<Dinero> efectivoRecibido);

    AppState &_state;
    QList<Json> _carrito;
    std::optional<Json> _clienteSeleccionado;
    std::optional<QString> _conceptoRetencion;
    bool _retencionElegida = false;
    bool _feDisponible = false;
    bool _feDesconocida = false;
    bool _cargando = true;

    QTimer *_debounce = nullptr;
    AppSearchBar *_buscador = nullptr;
    ChipFraccionables *_chip = nullptr;
    QStackedLayout *_paginasCatalogo = nullptr;
    QWidget *_vistaCargando = nullptr;
    QWidget *_vistaError = nullptr;
    OrvaneLabel *_ayudaError = nullptr;
    QWidget *_vistaVacia = nullptr;
    QVBoxLayout *_marcoVacio = nullptr;
    QWidget *_vistaLista = nullptr;
    ListaCatalogoPos *_lista = nullptr;
    PaginadorCompacto *_paginador = nullptr;

    QWidget *_zonaCliente = nullptr;
    QVBoxLayout *_marcoCliente = nullptr;
    QWidget *_lineas = nullptr;
    QVBoxLayout *_marcoLineas = nullptr;
    // Shown only while a concept is chosen or suggested.
    QWidget *_zonaRetencion = nullptr;
    SelectorRetencion *_retencion = nullptr;
    OrvaneLabel *_subtotal = nullptr;
    OrvaneLabel *_iva = nullptr;
    OrvaneLabel *_total = nullptr;
    QWidget *_notaRetenciones = nullptr;
    AppButton *_procesar = nullptr;
};
