/*
 * Runs the body through nlohmann's SAX parser with a callback that tracks the path of the value
 * being read. Opening a record or list adds a step, a key names it and closing removes it;
 * alCompletar gets each finished value with that path. The values it keeps form the result.
 */
#include "lectura_por_partes.h"

#include "core/cifras_respuesta.h"

namespace json {

bool RutaJson::es(std::initializer_list<std::string_view> pasos) const
{
    if (pasos.size() != _pasos.size())
        return false;
    auto patron = pasos.begin();
    for (const Paso &p : _pasos) {
        if (p.lista ? *patron != "*" : *patron != p.clave)
            return false;
        ++patron;
    }
    return true;
}

// Walks from the innermost step outwards: at items[2].lineas[0] it gives 0, at items[2].nombre it
// gives 2.
qint64 RutaJson::indice() const
{
    for (auto p = _pasos.rbegin(); p != _pasos.rend(); ++p)
        if (p->lista)
            return p->indice;
    return -1;
}

// Follows the parser's events to know where each value lies.
class LectorPorPartes {
public:
    explicit LectorPorPartes(const AlCompletar &alCompletar)
        : _alCompletar(alCompletar)
    {
    }

    bool fueraDeRango() const { return _fueraDeRango; }

    bool operator()(int, Json::parse_event_t evento, Json &valor)
    {
        using E = Json::parse_event_t;
        auto &pasos = _ruta._pasos;
        switch (evento) {
        case E::object_start:
        case E::array_start:
            // Counted before the push, while the enclosing list is still the last step; its index
            // goes from -1 to 0 on the first element.
            nuevoValor();
            pasos.push_back({evento == E::array_start, {}, -1});
            return true;
        case E::key:
            pasos.back().clave = valor.get_ref<const std::string &>();
            return true;
        case E::object_end:
        case E::array_end:
            // Popped first, so the path names the closed value itself and not a step inside it.
            pasos.pop_back();
            return _alCompletar(_ruta, valor);
        case E::value:
            nuevoValor();
            if (!cifraEnRango(valor))
                _fueraDeRango = true;
            return _alCompletar(_ruta, valor);
        }
        return true;
    }

private:
    void nuevoValor()
    {
        auto &pasos = _ruta._pasos;
        if (!pasos.empty() && pasos.back().lista)
            ++pasos.back().indice;
    }

    const AlCompletar &_alCompletar;
    RutaJson _ruta;
    bool _fueraDeRango = false;
};

std::optional<Json> parsePorPartes(const QByteArray &cuerpo, const AlCompletar &alCompletar)
{
    LectorPorPartes lector(alCompletar);
    Json valor;
    ConRealesLeidos<nlohmann::detail::json_sax_dom_callback_parser<Json>> eventos(
        valor,
        [&lector](int profundidad, Json::parse_event_t evento, Json &v) { return lector(profundidad, evento, v); },
        false);
    // The callback may already have taken values when the body is refused here, so what it
    // gathered counts only with a result.
    if (!Json::sax_parse(cuerpo.constData(), cuerpo.constData() + cuerpo.size(), &eventos) || eventos.is_errored()
        || lector.fueraDeRango())
        return std::nullopt;
    // A document the callback left out whole reads as null, as Json::parse gives it.
    if (valor.is_discarded())
        valor = nullptr;
    return valor;
}

} // namespace json
