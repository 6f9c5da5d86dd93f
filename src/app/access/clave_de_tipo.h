#pragma once
// The kind checks of the access records' readers: a key that may be missing or null, and when
// present must hold a value of one kind.
#include "core/json.h"

#include <string_view>

namespace acceso {

inline bool ausenteODe(const Json &registro, std::string_view clave, bool (Json::*esDelTipo)() const noexcept)
{
    const Json *v = json::find(registro, clave);
    return !v || v->is_null() || ((*v).*esDelTipo)();
}

} // namespace acceso
