#pragma once
// The state of the new-adjustment dialog and everything it does: the affected site and its
// stock, the entry mode, the motives, the paged product search, the lines with their totals, the
// questions before sending (negative stock) and before discarding, and the batch request. The
// dialog draws it and calls these operations; every change is announced by `cambio`.
//
// In a multi-site business a line starts from the affected site's packaged stock. A site's stock
// that could not be read stays unknown: such products show "—", are asked again on the next
// search or add, and keep the adjustment from being sent (never read as 0, which in a count
// would enter the whole counted quantity).
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"
#include "inventory/ajuste_inventario.h"
#include "inventory/inventario_service.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
struct SedeState;
class QTimer;
class QWidget;

class ORVANE_APP_EXPORT AjusteController : public QObject {
    Q_OBJECT
public:
    static constexpr int kEsperaBusquedaMs = 300;
    static constexpr int kPorPagina = 20;
    static constexpr int kResaltadoMs = 1400;

    // Read from the session and the sites when the dialog opens. `contexto` is where its toasts
    // and questions show.
    AjusteController(AppState &state, qint64 idNegocio, QWidget *contexto, QObject *parent = nullptr);
    ~AjusteController() override;

    // ---- What the dialog shows ----
    qint64 idNegocio() const { return _idNegocio; }
    bool multisede() const { return _multisede; }
    bool puedeElegirSede() const { return _puedeElegirSede; }
    const QList<Json> &sedesActivas() const { return _sedes; }
    std::optional<qint64> sede() const { return _sede; }
    AjusteModo modo() const { return _modo; }
    const QString &motivo() const { return _motivo; }
    const QString &observaciones() const { return _observaciones; }
    // Newest first.
    const QList<AjusteLinea> &lineas() const { return _lineas; }
    AjusteLinea *linea(qint64 idProducto);
    bool recargandoStock() const { return _recargandoStock; }
    const QString &busqueda() const { return _busqueda; }
    const QList<ProductoInventario> &resultados() const { return _resultados; }
    bool buscando() const { return _buscando; }
    bool cargandoMas() const { return _cargandoMas; }
    bool hayMas() const { return _hayMas; }
    // The last search could not be done: what it was (never shown as no results).
    const std::optional<FalloLectura> &falloBusqueda() const { return _falloBusqueda; }
    // The last further page asked for could not be read: what it was. Until it is asked again
    // (reintentarPagina), reaching the end of the results asks nothing.
    const std::optional<FalloLectura> &falloPagina() const { return _falloPagina; }
    std::optional<qint64> resaltado() const { return _resaltado; }
    // The stock a product starts from here: the affected site's (unknown until read) in a
    // multi-site business, else its own.
    std::optional<double> stockDeProducto(const ProductoInventario &producto) const;

    // ---- Totals over the valid lines ----
    int lineasValidasCount() const;
    cantidad::PorUnidad entradasPorUnidad() const;
    cantidad::PorUnidad salidasPorUnidad() const;
    cantidad::PorUnidad netoPorUnidad() const;
    Dinero valorCostoTotal() const;
    Dinero valorVentaTotal() const;
    // Lines whose starting stock is not known: nothing is sent while there are any.
    int lineasSinStock() const;
    bool puedeAplicar() const { return lineasValidasCount() > 0 && lineasSinStock() == 0; }

    // The request body for the valid lines, in the table's order.
    Json cuerpo() const;

    // ---- What the user does ----
    void setMotivo(const QString &texto);
    void setObservaciones(const QString &texto);
    // The search text: a trimmed empty text clears the results at once, any other searches
    // after 300 ms.
    void buscar(const QString &texto);
    void cargarMasResultados();
    // The last search again, as typed.
    void reintentarBusqueda();
    // The further page that failed, asked again.
    void reintentarPagina();
    void agregarProducto(const ProductoInventario &producto);
    // Enter in the search with `codigo` (a scanned barcode): the product whose barcode it is
    // is added; without one, the search shows its results.
    QCoro::Task<> agregarPorCodigo(QString codigo);
    void quitarLinea(qint64 idProducto);
    void setCantidad(qint64 idProducto, const QString &texto);
    void setMotivoLinea(qint64 idProducto, const QString &texto);
    void alternarTipo(qint64 idProducto);
    void cambiarModo(AjusteModo modo);
    QCoro::Task<> cambiarSede(std::optional<qint64> idSede);
    // The sites as they are now: the dialog may learn them after it opened, when their read had
    // failed. A business found to have several sites takes the user's site (else the first
    // active one) as the one affected, and the lines so far the stock there.
    void seguirSedes(const SedeState &sedes);
    // True when there is nothing to lose, or the user agrees to discard the lines.
    QCoro::Task<bool> confirmarDescarte();
    // The whole submission: the checks, the negative-stock question, the request and its toast.
    // True when the adjustment was registered.
    QCoro::Task<bool> enviar();

Q_SIGNALS:
    void cambio();
    // A product was added: the search field takes the focus back.
    void productoAgregado();
    // The row of a product is highlighted: scroll it into view.
    void resaltar(qint64 idProducto);

private:
    QCoro::Task<> ejecutarBusqueda(QString texto);
    QCoro::Task<> cargarPagina();
    QCoro::Task<> hidratarStock(QList<qint64> ids);
    // A new search's first page replaces the results, then their stock is read.
    QCoro::Task<> mostrarPrimeraPagina(QString texto, Resultado<PaginaInventario> r);
    void resaltarProducto(qint64 idProducto);
    QCoro::Task<bool> confirmarNegativos(QList<AjusteLinea> negativas);
    QString nombreSede(std::optional<qint64> id) const;

    AppState &_state;
    qint64 _idNegocio;
    QPointer<QWidget> _contexto;
    bool _multisede = false;
    bool _puedeElegirSede = false;
    QList<Json> _sedes;
    std::optional<qint64> _sede;
    AjusteModo _modo = AjusteModo::conteo;
    QString _motivo;
    QString _observaciones;
    QList<AjusteLinea> _lineas;
    QHash<qint64, double> _stockSede;
    QSet<qint64> _pidiendoStock;
    quint64 _generacionSede = 0;
    bool _recargandoStock = false;
    QString _busqueda;
    QList<ProductoInventario> _resultados;
    bool _buscando = false;
    bool _cargandoMas = false;
    std::optional<FalloLectura> _falloBusqueda;
    std::optional<FalloLectura> _falloPagina;
    bool _hayMas = false;
    int _pagina = 1;
    QString _ultimaBusqueda;
    quint64 _generacionBusqueda = 0;
    std::optional<qint64> _resaltado;
    QTimer *_timerBusqueda;
    QTimer *_timerResaltado;
    // The Idempotency-Key of this opening of the dialog: every attempt to register carries it.
    QString _clave;
};
