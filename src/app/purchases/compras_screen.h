#pragma once
// The purchases section: a purchase from one supplier entered line by line and registered, which
// brings the goods into stock. The supplier and the products are found with type-ahead fields
// (paged, each leading to the creation of a new one); a product opens the line editor (cost,
// margin and sale price tied together); the lines gather in the cart; the panel at the right holds
// the invoice number, discount, freight and withholding and shows the charges; the payment dialog
// makes it cash or credit and names the receiving site; then the purchase is registered.
//
// An unfinished purchase is kept in memory per business and user while its user visits other
// sections (BorradorCompra). A registration whose answer never came keeps the form as it is, and
// confirming the same purchase again sends the same document (the same due date included), so the
// service counts it once.
#include "app_export.h"

#include "core/json.h"
#include "purchases/calculo_compra.h"
#include "purchases/pago_compra.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppState;
class BusquedaPaginada;
class CompraItemTile;
class EditorLineaCompra;
class OrvaneLabel;
class PanelFacturacionCompra;
class QBoxLayout;
class QVBoxLayout;
struct RegistroCompra;

class ORVANE_APP_EXPORT ComprasScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPorPaginaBusqueda = 20;

    explicit ComprasScreen(AppState &state, QWidget *parent = nullptr);
    // Keeps the draft of the account (or drops it when nothing was entered).
    ~ComprasScreen() override;

    // What a tap on a result row does.
    void elegirProveedor(const Json &proveedor);
    void iniciarEdicion(const Json &producto);
    // The edit and delete buttons of cart line `indice`.
    void editarLinea(int indice);
    void eliminarLinea(int indice);

    // "Continuar al pago": the payment dialog, then the registration when confirmed.
    QCoro::Task<> continuarAlPago();
    // The registration of the purchase as it stands.
    QCoro::Task<> guardarCompra();
    // The rate chip: the rate chooser.
    QCoro::Task<> cambiarPorcentajeRetencion();

    // The registration the form makes now, its due date counted from `ahora`.
    RegistroCompra registro(const QDateTime &ahora) const;
    TotalesCompra totales() const;
    bool listoParaPagar() const;

    BusquedaPaginada *campoProveedor() const { return _campoProveedor; }
    BusquedaPaginada *campoProducto() const { return _campoProducto; }
    EditorLineaCompra *editor() const { return _editor; }
    PanelFacturacionCompra *panel() const { return _panel; }
    const QList<LineaCompra> &carrito() const { return _carrito; }
    const std::optional<Json> &proveedor() const { return _proveedor; }
    QList<CompraItemTile *> tiles() const;
    const std::shared_ptr<EleccionPagoCompra> &eleccionPago() const { return _pago; }
    bool retefuente() const { return _retefuente; }
    double porcentajeRetencion() const { return _porcentajeRetencion; }
    const QString &claveBorrador() const { return _claveBorrador; }
    bool registrando() const { return _registrando; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // The width under which the two search fields stack.
    static constexpr int kAnchoConsolaEnFila = 560;

    QWidget *construirConsola();
    void restaurarBorrador();
    void guardarBorrador();
    void agregarAlCarrito(const LineaCompra &linea);
    void mostrarCarrito();
    void refrescar();
    void limpiarFormulario();
    void cachear(const QList<Json> &productos);
    void nuevoProveedor();
    void nuevoProducto();
    SedesPagoCompra sedes() const;

    AppState &_state;
    QString _claveBorrador;
    QList<LineaCompra> _carrito;
    std::optional<Json> _proveedor;
    // Every product a search brought during this visit, by id: a cart line opens in the editor
    // only when its product is known here.
    QHash<qint64, Json> _productosVistos;
    bool _retefuente = false;
    double _porcentajeRetencion = 2.5;
    std::shared_ptr<EleccionPagoCompra> _pago = std::make_shared<EleccionPagoCompra>();
    bool _registrando = false;
    // The last registration sent whose answer never came, and the due date it carried: sending
    // the unchanged purchase again sends that very body.
    std::optional<Json> _cuerpoSinRespuesta;
    QDateTime _vencimientoSinRespuesta;

    BusquedaPaginada *_campoProveedor;
    BusquedaPaginada *_campoProducto;
    OrvaneLabel *_proveedorElegido;
    QBoxLayout *_filaConsola;
    QWidget *_divisorConsola;
    EditorLineaCompra *_editor;
    QWidget *_carritoVacio;
    QWidget *_listaCarrito;
    QVBoxLayout *_filasCarrito;
    PanelFacturacionCompra *_panel;
};
