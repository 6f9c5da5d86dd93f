#include "pagina_registros.h"

std::optional<PaginaRegistros> PaginaRegistros::leer(const Json &respuesta, std::string_view claveItems,
                                                     qint64 paginaPedida)
{
    if (!respuesta.is_object())
        return std::nullopt;
    PaginaRegistros p;
    if (const Json *items = json::find(respuesta, claveItems); items && !items->is_null()) {
        if (!items->is_array())
            return std::nullopt;
        p.items = *items;
    }
    const auto total = json::leerEntero(respuesta, "total", qint64(p.items.size()));
    const auto pagina = json::leerEntero(respuesta, "page", paginaPedida);
    const auto paginas = json::leerEntero(respuesta, "total_pages", p.items.empty() ? 0 : 1);
    if (!total || !pagina || !paginas || *total < 0 || *paginas < 0)
        return std::nullopt;
    p.total = *total;
    p.pagina = *pagina;
    p.totalPaginas = *paginas;
    p.respuesta = respuesta;
    return p;
}

Resultado<PaginaRegistros> PaginaRegistros::de(const Resultado<Json> &lectura, std::string_view claveItems,
                                               qint64 paginaPedida)
{
    if (!lectura.ok())
        return Resultado<PaginaRegistros>::falloDe(lectura);
    auto pagina = leer(lectura.valor(), claveItems, paginaPedida);
    if (!pagina)
        return Resultado<PaginaRegistros>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red,
                                                 lectura.status(), lectura.cuerpo());
    return Resultado<PaginaRegistros>::exito(std::move(*pagina), lectura.mensaje(), lectura.cuerpo(), lectura.status());
}
