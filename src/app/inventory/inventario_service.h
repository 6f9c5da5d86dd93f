#pragma once
// What the inventory screens read and write, decoded once into typed records: the paged product
// list with its valuation summary (the products service), a site's stock (the sites service), a
// product's movement history (kardex) and the transfer of stock between two sites.
//
// Product figures come as numbers or as numeric text; a missing one is 0, and one that reads as
// neither (or passes 2^53) makes the answer unreadable.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/resultado.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

// One product of the inventory list (also a result of the adjustment dialog's search).
struct ORVANE_APP_EXPORT ProductoInventario {
    std::optional<qint64> id;  // `id_producto`, always present: a product without one is unreadable
    std::optional<QString> codigoComercial;
    std::optional<QString> referencia;
    std::optional<QString> codigoBarras;
    std::optional<QString> nombre;
    std::optional<QString> unidadMedida;
    Dinero costoUnitario;
    double stockActual = 0;
    Dinero valorTotal;
    Dinero precioVenta;
    double margen = 0;

    static std::optional<ProductoInventario> leer(const Json &producto);
};

// The page's valuation summary, when the server sent one, and the stock of the site the page was
// asked with.
struct ORVANE_APP_EXPORT ResumenInventario {
    bool presente = false;  // the answer had a `resumen`
    std::optional<qint64> productosConStock;
    std::optional<Dinero> inversionCosto;
    std::optional<qint64> sede;  // the site whose stock the page shows; none: every site
    // That site's stock by product; none when it could not be read.
    std::optional<QHash<qint64, double>> stockSede;
};

using PaginaInventario = listas::Pagina<ProductoInventario, ResumenInventario>;

// One row of a site's stock.
struct ORVANE_APP_EXPORT StockEnSede {
    qint64 idProducto = 0;
    double stockTotal = 0;
    double stockEmpaquetado = 0;
};

// One movement of a product's history, with its texts as the server wrote them.
struct ORVANE_APP_EXPORT MovimientoKardex {
    QString tipo;        // "MOVIMIENTO" when missing
    QString referencia;
    QString fecha;
    QString cantidad;    // a number in the quantity format, text as sent
    Dinero costo;
    bool esPositivo = true;
    bool neutro = false;
};

class ORVANE_APP_EXPORT InventarioService {
public:
    InventarioService() = delete;

    static constexpr int kPorPagina = 50;

    // The page through ProductoService::fetchInventarioPaginado (50 a page, every state).
    static QCoro::Task<Resultado<PaginaInventario>> fetchPagina(qint64 idNegocio, int page, QString search,
                                                                QString sortBy, bool ascending);
    // The paged search of the adjustment dialog: `perPage` a page, active products only.
    static QCoro::Task<Resultado<PaginaInventario>> fetchActivos(qint64 idNegocio, int page, QString search,
                                                                  int perPage);
    // A site's stock rows, of the listed products when given (an empty list asks nothing).
    static QCoro::Task<Resultado<QList<StockEnSede>>> fetchStockSede(qint64 idNegocio, qint64 idSede,
                                                                    std::optional<QList<qint64>> ids = std::nullopt);
    // The product's movements, in the order received.
    static QCoro::Task<Resultado<QList<MovimientoKardex>>> fetchKardex(qint64 idProducto);
    // Moves stock between two sites, sent as a document: sent again after its answer never came,
    // it keeps its key and moves once. Success on 201.
    static QCoro::Task<Resultado<Json>> trasladar(qint64 idNegocio, qint64 idProducto, qint64 idSedeOrigen,
                                                  qint64 idSedeDestino, double cantidad, QString tipoStock,
                                                  QString motivo);

    // Readers, exposed for their tests.
    static std::optional<PaginaInventario> leerPagina(const Json &respuesta, qint64 paginaPedida);
    static std::optional<MovimientoKardex> leerMovimiento(const Json &movimiento);
};
