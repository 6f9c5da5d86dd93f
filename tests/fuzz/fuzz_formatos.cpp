// The money and quantity reader and the live formatters of money and quantity fields on any
// typed text, and the formats on any figure (huge, tiny, infinite, not a number). A figure that
// was read, written back as a quantity, reads again as nearly the same figure.
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void formatear(const TextInputFormatter &f, const QString &texto)
{
    for (int cursor : {0, int(texto.size() / 2), int(texto.size())}) {
        const auto r = f.formatear(TextEditValue{texto, cursor});
        if (r && (r->cursor < 0 || r->cursor > r->text.size()))
            std::abort();
    }
}

void escribir(double v)
{
    if (const std::optional<Dinero> monto = Dinero::deReal(v)) {
        (void)moneda::formatoMoneda(*monto);
        (void)moneda::formatoMonedaDecimal(*monto);
        (void)moneda::formatoMiles(*monto);
        (void)moneda::formatoMilesDecimal(*monto);
        (void)moneda::formatoMilesEnteros(*monto);
    }
    (void)moneda::formatoNumero(v, 0, 3);
    (void)cantidad::formatearCantidad(v);
    (void)cantidad::formatearCantidadConUnidad(QStringLiteral("kg"), v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size >= sizeof(double)) {
        double crudo;
        std::memcpy(&crudo, data, sizeof crudo);
        escribir(crudo);
        qint64 conteo;
        std::memcpy(&conteo, data, sizeof conteo);
        (void)moneda::formatoConteo(conteo);
    }
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)moneda::parseDineroOCero(texto);
    (void)cantidad::pluralUnidad(texto);
    formatear(moneda::MonedaInputFormatter(), texto);
    formatear(moneda::MonedaDecimalInputFormatter(), texto);
    formatear(cantidad::CantidadInputFormatter(), texto);
    const auto leido = cantidad::parseCantidad(texto);
    if (!leido)
        return 0;
    escribir(*leido);
    // Within the figures a till meets, five decimals written in es_CO read back the same.
    if (std::isfinite(*leido) && std::fabs(*leido) < 1e12) {
        const auto otra = cantidad::parseCantidad(cantidad::formatearCantidad(*leido));
        if (!otra || std::fabs(*otra - *leido) > 0.5e-5 * (1 + std::fabs(*leido)))
            std::abort();
    }
    return 0;
}
