#include "pagina_registros.h"

#include "core/cifras_respuesta.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// Builds the answer from the parser's events as the whole-document parser would, except the
// records of the top-level list `claveItems`: each one is built alone, handed to `fila` when it
// ends, and only the row it answers joins the list. Containers under construction are held by
// pointer; none of them gains a sibling while it is open, so the pointers stay valid.
class LectorPorRegistros {
public:
    LectorPorRegistros(std::string_view claveItems, const FilaDeRegistro &fila)
        : _claveItems(claveItems)
        , _fila(fila)
    {
    }

    Json &raiz() { return _raiz; }
    bool registroIlegible() const { return _registroIlegible; }

    bool null() { return valor(Json()); }
    bool boolean(bool v) { return valor(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return valor(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return valor(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t &escrito)
    {
        return valor(Json(json::realLeido(v, escrito)));
    }
    bool string(Json::string_t &v) { return valor(Json(std::move(v))); }
    bool binary(Json::binary_t &v) { return valor(Json::binary(std::move(v))); }
    bool key(Json::string_t &k)
    {
        _clave = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return abrir(Json::object()); }
    bool start_array(std::size_t) { return abrir(Json::array()); }
    bool end_object() { return cerrar(); }
    bool end_array() { return cerrar(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    // Where a new value goes: the document itself, a record of the list, or its parent.
    Json *colocar(Json &&v)
    {
        if (_pila.empty()) {
            _raiz = std::move(v);
            return &_raiz;
        }
        Json &padre = *_pila.back();
        if (&padre == _lista) {
            _registro = std::move(v);
            return &_registro;
        }
        if (padre.is_array()) {
            padre.push_back(std::move(v));
            return &padre.back();
        }
        Json &destino = campo(padre, _clave);
        destino = std::move(v);
        return &destino;
    }

    // The entry `clave` of an object, added when missing. An object's entries are pairs with a
    // constant key, which its vector copies instead of moving when it grows: the answer's key
    // after its list of rows ("total") copied every row. Here the values move to the new room.
    static Json &campo(Json &objeto, const std::string &clave)
    {
        auto &campos = objeto.get_ref<Json::object_t &>();
        for (auto &[k, v] : campos)
            if (k == clave)
                return v;
        if (campos.size() == campos.capacity()) {
            Json::object_t mayor;
            mayor.reserve(std::max<std::size_t>(4, 2 * campos.capacity()));
            for (auto &[k, v] : campos)
                mayor.emplace_back(k, std::move(v));
            campos.swap(mayor);
        }
        campos.emplace_back(clave, Json());
        return campos.back().second;
    }

    bool valor(Json &&v)
    {
        // A figure past ±2^53 stops the read: the answer is then read whole, which refuses it.
        if (!json::cifraEnRango(v))
            return false;
        const bool esRegistro = !_pila.empty() && _pila.back() == _lista;
        colocar(std::move(v));
        return !esRegistro || entregar();
    }

    bool abrir(Json &&contenedor)
    {
        const bool esLista = _pila.size() == 1 && _lista == nullptr && _pila.back()->is_object()
            && contenedor.is_array() && _clave == _claveItems;
        Json *nuevo = colocar(std::move(contenedor));
        if (esLista)
            _lista = nuevo;
        _pila.push_back(nuevo);
        return true;
    }

    bool cerrar()
    {
        const Json *cerrado = _pila.back();
        _pila.pop_back();
        if (cerrado == &_registro)
            return entregar();
        if (cerrado == _lista)
            _lista = nullptr;  // its place moves as the answer grows
        return true;
    }

    bool entregar()
    {
        std::optional<Json> fila = _fila(std::move(_registro));
        _registro = Json();
        if (!fila) {
            _registroIlegible = true;
            return false;
        }
        _lista->push_back(std::move(*fila));
        return true;
    }

    std::string _claveItems;
    const FilaDeRegistro &_fila;
    Json _raiz;
    Json _registro;
    Json *_lista = nullptr;
    std::vector<Json *> _pila;
    std::string _clave;
    bool _registroIlegible = false;
};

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

Resultado<PaginaRegistros> tomarPaginaPorRegistros(const ApiResponse &respuesta, const FilaDeRegistro &fila,
                                                   std::string_view claveItems, qint64 paginaPedida)
{
    const QByteArray cuerpo = respuesta.cuerpoUtf8();
    // Only a page that came: refusals, failures and empty bodies are short and read as always.
    if (!respuesta.ok() || respuesta.statusCode != 200 || cuerpo.trimmed().isEmpty())
        return tomarPagina(respuesta, claveItems, paginaPedida);
    LectorPorRegistros lector(claveItems, fila);
    const bool leido = Json::sax_parse(cuerpo.constData(), cuerpo.constData() + cuerpo.size(), &lector);
    if (lector.registroIlegible())
        return Resultado<PaginaRegistros>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red,
                                                 respuesta.statusCode);
    if (!leido || !lector.raiz().is_object())
        return tomarPagina(respuesta, claveItems, paginaPedida);  // says why it cannot be read
    auto pagina = PaginaRegistros::tomar(std::move(lector.raiz()), claveItems, paginaPedida);
    if (!pagina)
        return Resultado<PaginaRegistros>::fallo(resultado::textoFormatoInesperado(), TipoFallo::Red,
                                                 respuesta.statusCode);
    Json resto = pagina->respuesta;
    return Resultado<PaginaRegistros>::exito(std::move(*pagina), {}, std::move(resto), respuesta.statusCode);
}
