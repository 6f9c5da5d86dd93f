#include "pagina_registros.h"

namespace {

// The lists and records of a parsed answer hold the room their growth left them; a long page
// gives it back before it is kept.
void ajustarCapacidad(Json &valor)
{
    if (valor.is_array()) {
        auto &lista = valor.get_ref<Json::array_t &>();
        for (Json &v : lista)
            ajustarCapacidad(v);
        lista.shrink_to_fit();
    } else if (valor.is_object()) {
        auto &registro = valor.get_ref<Json::object_t &>();
        for (auto &campo : registro)
            ajustarCapacidad(campo.second);
        registro.shrink_to_fit();
    }
}

} // namespace

std::optional<PaginaRegistros> PaginaRegistros::leer(const Json &respuesta, std::string_view claveItems,
                                                     qint64 paginaPedida)
{
    auto p = tomar(Json(respuesta), claveItems, paginaPedida);
    if (p)
        p->respuesta = respuesta;
    return p;
}

std::optional<PaginaRegistros> PaginaRegistros::tomar(Json &&respuesta, std::string_view claveItems,
                                                      qint64 paginaPedida)
{
    if (!respuesta.is_object())
        return std::nullopt;
    PaginaRegistros p;
    if (auto items = respuesta.find(std::string(claveItems)); items != respuesta.end() && !items->is_null()) {
        if (!items->is_array())
            return std::nullopt;
        p.items = std::move(*items);
        respuesta.erase(items);
        ajustarCapacidad(p.items);
    }
    const auto total = json::leerEntero(respuesta, "total", qint64(p.items.size()));
    const auto pagina = json::leerEntero(respuesta, "page", paginaPedida);
    const auto paginas = json::leerEntero(respuesta, "total_pages", p.items.empty() ? 0 : 1);
    if (!total || !pagina || !paginas || *total < 0 || *paginas < 0)
        return std::nullopt;
    p.total = *total;
    p.pagina = *pagina;
    p.totalPaginas = *paginas;
    p.respuesta = std::move(respuesta);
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

Resultado<PaginaRegistros> tomarPagina(const ApiResponse &respuesta, std::string_view claveItems, qint64 paginaPedida)
{
    // Parsed once and taken apart: a long answer never stands in memory twice.
    std::optional<Json> cuerpo;
    if (respuesta.ok() && respuesta.statusCode == 200)
        cuerpo = resultado::cuerpoObjeto(respuesta);
    if (!cuerpo) {
        const Resultado<Json> leido = resultado::objeto(respuesta, {});
        if (!leido)
            return Resultado<PaginaRegistros>::falloDe(leido);
        cuerpo = leido.valor();
    }
    auto pagina = PaginaRegistros::tomar(std::move(*cuerpo), claveItems, paginaPedida);
    if (!pagina)
        return Resultado<PaginaRegistros>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red,
                                                 respuesta.statusCode);
    Json resto = pagina->respuesta;
    return Resultado<PaginaRegistros>::exito(std::move(*pagina), {}, std::move(resto), respuesta.statusCode);
}
