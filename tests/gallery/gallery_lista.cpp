/*
 * Feeds the generic list screen with generated products so that its table, empty, error and
 * loading states can each be shown. `tipo` describes the columns, the filter, the row actions and
 * the loader, and the constructor hands that description to the base and starts the list. The
 * loader waits, then answers with a page of products, a page with none or a failure, depending on
 * `estado`. Of the query it reads only the page number and size, so searching, sorting or
 * filtering does not change the records.
 */
#include "gallery_lista.h"

#include "commerce/lista_tipada.h"
#include "core/app_state.h"
#include "kit/app_kpi_card.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <QtCore/QCoreApplication>
#include <qcoro/qcorotimer.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The text is UTF-8 and is read with `fromUtf8`. `productos` picks a name with `i % 8`, so that
// number has to follow the length of this array.
const char *const kNombres[] = {"Taladro percutor 1/2\" 750 W", "Cemento gris 50 kg", "Pintura vinilo blanco galón",
                                "Llave de paso 1/2\"", "Tubo PVC presión 1\" × 6 m con campana para uniones",
                                "Guantes de carnaza", "Cinta aislante 3M", "Brocha de 3 pulgadas"};

// A product of a made-up catalogue.
struct ProductoGaleria {
    // `productos` fills this struct by position, so the order of the fields matters.
    std::optional<qint64> id;
    QString codigo;
    QString nombre;
    QString categoria;
    Dinero precio;
    bool activo = true;
};

using PaginaGaleria = listas::Pagina<ProductoGaleria>;

// One page of the catalogue; every third product inactive.
PaginaGaleria productos(int pagina, int porPagina, qint64 total)
{
    PaginaGaleria p;
    // Pages count from 1 and `i` from 0. With 87 products and 20 per page, page 5 covers `i` from
    // 80 to 86, seven records; a page past the end gets none. The remainder keeps prices between
    // 2500 and 182499.
    for (qint64 i = qint64(pagina - 1) * porPagina; i < std::min<qint64>(total, qint64(pagina) * porPagina); ++i)
        p.registros.append({i + 1, u"PRD-"_s + QString::number(1000 + i), QString::fromUtf8(kNombres[i % 8]),
                            i % 2 ? u"Herramientas"_s : u"Construcción"_s, Dinero::pesos(2500 + (i * 7919) % 180000),
                            i % 3 != 2});
    p.total = total;
    p.pagina = pagina;
    // Division rounded up: 87 products at 20 per page give 106 / 20 = 5 pages, and 0 products give
    // 0. `porPagina` must be above zero.
    p.totalPaginas = (total + porPagina - 1) / porPagina;
    return p;
}

// The page after a short wait; in the "cargando" state it never comes, in "error" it fails.
QCoro::Task<Resultado<PaginaGaleria>> cargarGaleria(QPointer<ListaTipadaBase> lista, QString estado, ConsultaLista c)
{
    // An hour stands for "never". The parameters are taken by value because the coroutine goes on
    // after its caller has returned.
    co_await QCoro::sleepFor(estado == u"cargando"_s ? 3600s : 150ms);
    if (!lista || estado == u"error"_s)
        co_return Resultado<PaginaGaleria>::fallo(u"Error de conexión: tiempo agotado"_s, TipoFallo::Red);
    co_return Resultado<PaginaGaleria>::exito(productos(c.pagina, c.porPagina, estado == u"vacio"_s ? 0 : 87));
}

// The gallery has no session: an empty state that nothing of the list reads.
AppState &estadoGaleria()
{
    // Made on the first call, which has to come after the application object exists, and then
    // shared by later lists.
    static auto *estado = new AppState(QCoreApplication::instance());
    return *estado;
}

class ListaGaleria : public ListaTipada<ProductoGaleria> {
public:
    ListaGaleria(const QString &estado)
        : ListaTipada(estadoGaleria(), tipo(estado), nullptr, Inicio::porLaPantalla)
    {
        // By now the object is a `ListaGaleria`, so a virtual call made from here reaches
        // `mostrarFiguras`.
        iniciar();
    }

protected:
    void mostrarFiguras() override
    {
        // `tipo` declares a single figure, hence the first card. After a failed load there is no
        // total to count, so a dash is shown.
        tarjetas().constFirst()->setValue(conError() ? u"—"_s : cantidad::conteo(total(), u"producto"_s));
    }

private:
    // Static because it runs while the base is being constructed, before this object's own part
    // exists.
    static Tipo tipo(const QString &estado)
    {
        using P = ProductoGaleria;
        using tabla::Celda;
        Tipo t;
        t.lista.nombre = u"Galeria"_s;
        t.lista.pistaBusqueda = u"Buscar por nombre o código..."_s;
        t.lista.filtros = {{u"estado"_s, u"Estado"_s, regularGlyph(0xE266),
                            {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}}, u"Todos"_s,
                            u"filtroEstado"_s}};
        t.lista.textoVacio = u"No se encontraron productos"_s;
        t.lista.iconoVacio = regularGlyph(0xE390);
        t.encabezado = {.titulo = u"Lista"_s, .subtitulo = u"La pieza de las pantallas de lista, con datos de muestra"_s};
        t.figuras = {{.etiqueta = u"Total productos"_s, .icono = regularGlyph(0xE390)}};
        t.columnas = {
            {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"codigo"_s,
             .celda = [](const P &p) { return Celda::linea(p.codigo, AppType::caption(), &OrvaneColors::text3); }},
            {.titulo = u"NOMBRE"_s, .peso = 22, .clave = u"nombre"_s,
             .celda = [](const P &p) { return Celda::linea(p.nombre.toUpper(), AppType::title().withWeight(700)); }},
            {.titulo = u"CATEGORÍA"_s, .peso = 12,
             .celda = [](const P &p) { return Celda::linea(p.categoria, AppType::body(), &OrvaneColors::text2); }},
            {.titulo = u"PRECIO (IVA INC.)"_s, .peso = 12, .clave = u"precio"_s, .alineacion = Qt::AlignRight,
             .celda = [](const P &p) { return Celda::cifra(moneda::formatoMoneda(p.precio), true); }},
            {.titulo = u"ESTADO"_s, .peso = 9, .clave = u"activo"_s, .alineacion = Qt::AlignHCenter,
             .celda = [](const P &p) { return ListaRegistros::insigniaActividad(p.activo); }},
            {.titulo = u"ACCIONES"_s, .peso = 10},
        };
        t.atenuada = [](const P &p) { return !p.activo; };
        // Reports success without changing anything. The records are generated again on each load,
        // so a "deleted" product comes back.
        const auto nada = [](qint64) -> QCoro::Task<Resultado<Json>> { co_return Resultado<Json>::exito(Json::object()); };
        t.accionesFila = {listas::editarFila<P>([](ListaTipadaBase &, const P &) {}),
                          listas::eliminarFila<P>(u"producto"_s, nada, nada),
                          listas::reactivarFila<P>(u"Reactivar producto"_s, [](const P &p) { return p.nombre; },
                                                   [](const P &) -> QCoro::Task<Resultado<Json>> {
                                                       co_return Resultado<Json>::exito(Json::object());
                                                   })};
        // `estado` is captured by value, since the loader is called after the constructor's
        // argument may be gone.
        t.cargar = [estado](ListaTipadaBase &lista, ConsultaLista c) {
            return cargarGaleria(QPointer<ListaTipadaBase>(&lista), estado, std::move(c));
        };
        t.requiereNegocio = false;
        return t;
    }
};

} // namespace

QWidget *listaPage(const QString &estado)
{
    return new ListaGaleria(estado);
}
