#include "gallery_lista.h"

#include "kit/app_kpi_card.h"
#include "kit/app_page_header.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/lista_registros.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const char *const kNombres[] = {"Taladro percutor 1/2\" 750 W", "Cemento gris 50 kg", "Pintura vinilo blanco galón",
                                "Llave de paso 1/2\"", "Tubo PVC presión 1\" × 6 m con campana para uniones",
                                "Guantes de carnaza", "Cinta aislante 3M", "Brocha de 3 pulgadas"};

// Records of a made-up catalogue; every third one inactive.
Json registros(int pagina, int porPagina, qint64 total)
{
    Json items = Json::array();
    for (qint64 i = qint64(pagina - 1) * porPagina; i < std::min<qint64>(total, qint64(pagina) * porPagina); ++i)
        items.push_back(Json{{"id", i + 1},
                             {"codigo", "PRD-" + std::to_string(1000 + i)},
                             {"nombre", kNombres[i % 8]},
                             {"categoria", i % 2 ? "Herramientas" : "Construcción"},
                             {"precio", 2500 + (i * 7919) % 180000},
                             {"activo", i % 3 != 2}});
    return items;
}

class ListaGaleria : public ListaRegistros {
public:
    ListaGaleria(QString estado)
        : ListaRegistros(opciones())
        , _estado(std::move(estado))
    {
        using tabla::Celda;
        setColumnas({
            {.titulo = u"CÓDIGO"_s, .peso = 8, .clave = u"codigo"_s,
             .celda = [](const Json &r) {
                 return Celda::linea(json::str(r, "codigo"), AppType::caption(), &OrvaneColors::text3);
             }},
            {.titulo = u"NOMBRE"_s, .peso = 22, .clave = u"nombre"_s,
             .celda = [](const Json &r) {
                 return Celda::linea(json::str(r, "nombre").toUpper(), AppType::title().withWeight(700));
             }},
            {.titulo = u"CATEGORÍA"_s, .peso = 12,
             .celda = [](const Json &r) {
                 return Celda::linea(json::str(r, "categoria"), AppType::body(), &OrvaneColors::text2);
             }},
            {.titulo = u"PRECIO (IVA INC.)"_s, .peso = 12, .clave = u"precio"_s, .alineacion = Qt::AlignRight,
             .celda = [](const Json &r) { return Celda::cifra(moneda::formatoMoneda(Dinero::de(r, "precio")), true); }},
            {.titulo = u"ESTADO"_s, .peso = 9, .clave = u"activo"_s, .alineacion = Qt::AlignHCenter,
             .celda = [](const Json &r) {
                 return activo(r) ? Celda::insignia(AppStatusBadge::Kind::success, u"Activo"_s)
                                  : Celda::insignia(AppStatusBadge::Kind::error, u"Inactivo"_s);
             }},
            {.titulo = u"ACCIONES"_s, .peso = 10},
        });
        const auto nada = [](qint64) -> QCoro::Task<Resultado<Json>> { co_return Resultado<Json>::exito(Json::object()); };
        setAcciones({accionEditar([](const Json &) {}, activo), accionEliminar(u"producto"_s, nada, nada, activo),
                     accionReactivar(u"Reactivar producto"_s, nada, activo)});
        _kpi = new AppKpiCard(u"Total productos"_s, QString(), regularGlyph(0xE390));
        AppPageHeaderOptions o;
        o.subtitle = u"La pieza de las pantallas de lista, con datos de muestra"_s;
        o.metrics = {_kpi};
        setEncabezado(new AppPageHeader(u"Lista"_s, o));
        iniciar();
    }

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista c) override
    {
        QPointer<ListaGaleria> self(this);
        co_await QCoro::sleepFor(_estado == u"cargando"_s ? 3600s : 150ms);
        if (!self || _estado == u"error"_s)
            co_return Resultado<PaginaRegistros>::fallo(u"Error de conexión: tiempo agotado"_s, TipoFallo::Red);
        PaginaRegistros p;
        p.total = _estado == u"vacio"_s ? 0 : 87;
        p.items = registros(c.pagina, c.porPagina, p.total);
        p.pagina = c.pagina;
        p.totalPaginas = (p.total + c.porPagina - 1) / c.porPagina;
        co_return Resultado<PaginaRegistros>::exito(std::move(p));
    }
    void mostrarFiguras() override { _kpi->setValue(conError() ? u"—"_s : cantidad::conteo(total(), u"producto"_s)); }

private:
    static OpcionesLista opciones()
    {
        OpcionesLista o;
        o.nombre = u"Galeria"_s;
        o.pistaBusqueda = u"Buscar por nombre o código..."_s;
        o.filtros = {{u"estado"_s, u"Estado"_s, regularGlyph(0xE266),
                      {{u"ACTIVOS"_s, u"Activos"_s}, {u"INACTIVOS"_s, u"Inactivos"_s}}, u"Todos"_s, u"filtroEstado"_s}};
        o.textoVacio = u"No se encontraron productos"_s;
        o.iconoVacio = regularGlyph(0xE390);
        return o;
    }

    QString _estado;
    AppKpiCard *_kpi;
};

} // namespace

QWidget *listaPage(const QString &estado)
{
    return new ListaGaleria(estado);
}
