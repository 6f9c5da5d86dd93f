#pragma once
// A server's answer read as a whole: an amount or quantity whose magnitude passes 2^53 (no
// business holds one, and a double cannot hold it exactly) makes the whole answer unreadable, the
// screen's error state, wherever the figure stands. ApiResponse::json and the readers of long
// answers (record by record, in parts) refuse such an answer, so every screen inherits it.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>

#include <optional>
#include <string_view>

namespace json {

// Parses a server's answer: nothing when it is not JSON or holds, at any depth, a number whose
// magnitude passes kMayorCifra.
ORVANE_APP_EXPORT std::optional<Json> parseRespuesta(const QByteArray &body);
// True when every number in `value`, at any depth, is within ±kMayorCifra.
ORVANE_APP_EXPORT bool cifrasEnRango(const Json &value);
// True when `value` is not a number, or a number within ±kMayorCifra.
ORVANE_APP_EXPORT bool cifraEnRango(const Json &value);

// The real a JSON number token stands for, as the parser read it (`valor`) from its characters
// (`escrito`): a token past ±kMayorCifra that the nearest double brings back to it
// (9007199254740992.5) is kept past it, as numeroDeTexto keeps such a text, so that the bound
// refuses it as it refuses the integer 9007199254740993.
ORVANE_APP_EXPORT double realLeido(double valor, std::string_view escrito);

// A handler of the parser's events (nlohmann's SAX interface) whose reals go through realLeido:
// every parse of a server's answer builds on one.
template <typename Base>
class ConRealesLeidos : public Base {
public:
    using Base::Base;
    bool number_float(typename Json::number_float_t valor, const typename Json::string_t &escrito)
    {
        return Base::number_float(realLeido(valor, escrito), escrito);
    }
};

} // namespace json
