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

Resultado<PaginaRegistros> leerPagina(const ApiResponse &respuesta, const QString &textoFallo,
                                      std::string_view claveItems, qint64 paginaPedida)
{
    const Resultado<Json> leido = resultado::objeto(respuesta, textoFallo);
    if (!leido)
        return Resultado<PaginaRegistros>::falloDe(leido);
    auto pagina = PaginaRegistros::leer(leido.valor(), claveItems, paginaPedida);
    if (!pagina)
        return Resultado<PaginaRegistros>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red,
                                                 respuesta.statusCode);
    return Resultado<PaginaRegistros>::exito(std::move(*pagina), {}, leido.cuerpo(), respuesta.statusCode);
}
