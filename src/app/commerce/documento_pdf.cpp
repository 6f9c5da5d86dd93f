/*
 * Builds text styles and reads amounts and dates out of a record for the printed documents: an
 * unreadable amount stops the document with ErrorDocumento, while an unreadable date just comes
 * back empty.
 */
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
    // A date that is null or a number counts as missing.
    if (!v || !v->is_string())
        return std::nullopt;
    return iso8601::mostrar(json::toQString(v->get<std::string>()), patron);
}

} // namespace documento_pdf
