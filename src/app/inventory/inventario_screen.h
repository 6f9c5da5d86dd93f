#pragma once
// The inventory section: every product of the business, 50 a page, with its stock, cost, stock
// value, sale price and margin under two valuation figures; a search that asks again at every
// change of its text and sortable columns. In a multi-site business a row of site chips shows
// one site's stock in the STOCK column instead of the total (keeping the page), and each row
// offers a transfer of stock to another site. A row opens the product's movement history.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "inventory/inventario_service.h"

#include <optional>

class AppState;
class SelectorSede;
struct SedeState;

class ORVANE_APP_EXPORT InventarioScreen : public ListaTipada<ProductoInventario, ResumenInventario> {
    Q_OBJECT
public:
    explicit InventarioScreen(AppState &state, QWidget *parent = nullptr);

    // The site whose stock the STOCK column shows; none: the total of every site.
    std::optional<qint64> sede() const { return _sede; }
    void elegirSede(std::optional<qint64> sede);

    // What the STOCK cell of a product reads on a page: its own stock, that site's stock (0
    // without a row), or "—" when that site's stock could not be read.
    static QString textoStock(const ProductoInventario &p, const ResumenInventario &resumen);
    // The investment figure: the summary's, else the stock value of the page's products.
    static Dinero totalCapital(const PaginaInventario &pagina);

    // Opens the transfer of `producto` between two sites (nothing with fewer than two).
    QCoro::Task<> abrirTraslado(ProductoInventario producto);

private:
    static Tipo tipo();
    QCoro::Task<Resultado<PaginaInventario>> cargar(ConsultaLista consulta);
    QList<listas::Columna<ProductoInventario>> columnas(bool multisede);
    void seguirSedes();
    // The site chips under the search: "Todas" and each active site, the chosen one marked;
    // nothing in a business of one site.
    QWidget *chipsSede(const SedeState &sedes);

    AppState &_state;
    std::optional<qint64> _sede;
    bool _multisede = false;
    SelectorSede *_lugarSede;
};
