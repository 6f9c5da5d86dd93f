#include "documento_pdf.h"

#include "core/iso8601.h"

namespace documento_pdf {

documento::Estilo estilo(double tamano, bool negrita, const QColor &color, double espaciado)
{
    documento::Estilo e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    e.espaciado = espaciado;
    return e;
}

Dinero monto(const Json &obj, std::string_view clave, const QString &siIlegible)
{
    const auto v = Dinero::leer(obj, clave);
    if (!v)
        throw documento::ErrorDocumento(siIlegible);
    return *v;
}

std::optional<QString> fechaLocal(const Json &obj, std::string_view clave, const QString &patron)
{
    const Json *v = json::find(obj, clave);
    if (!v || !v->is_string())
        return std::nullopt;
    const auto fecha = iso8601::parse(json::toQString(v->get<std::string>()));
    if (!fecha)
        return std::nullopt;
    return fecha->toString(patron);
}

} // namespace documento_pdf
