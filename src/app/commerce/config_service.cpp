/*
 * Turns the catalogue's JSON into value objects and hands it out through a coroutine backed by one
 * process-wide slot. `fetchRetenciones` looks in the slot first; on a miss the answer passes from
 * the HTTP response to `ConfigTributaria::fromJson`, which reads each entry through
 * `ConceptoRetencion::fromJson`. A field or entry that can't be read travels up as an empty
 * optional and ends as an `ilegible` result. The slot is written after the whole catalogue has
 * read, so it never holds a partial one.
 */
#include "config_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

namespace {

// The process-wide slot: empty until the first good read, never emptied afterwards.
std::optional<ConfigTributaria> &cacheRetenciones()
{
    // Built on the first call and returned by reference, so callers fill or reset the slot in
    // place.
    static std::optional<ConfigTributaria> cache;
    return cache;
}

// A real that may be missing or null (then `porDefecto`); nothing when it is another kind.
std::optional<double> realOpcional(const Json &obj, std::string_view key, double porDefecto)
{
    // For `iva_rate` with default 0.19: an absent key gives 0.19, a JSON 0.05 gives 0.05, and the
    // text "0.05" gives nothing.
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return porDefecto;
    if (!v->is_number())
        return std::nullopt;
    return v->get<double>();
}

std::optional<QString> textoRequerido(const Json &obj, std::string_view key)
{
    // There is no default here, unlike the numbers: a missing or null key fails. An empty text
    // passes.
    const Json *v = json::find(obj, key);
    if (!v || !v->is_string())
        return std::nullopt;
    return json::toQString(v->get<std::string>());
}

} // namespace

ConceptoRetencion::ConceptoRetencion(QString codigo, QString nombre, double baseUvt, Dinero basePesos,
                                     double rateDeclarante, double rateNoDeclarante)
    : _codigo(std::move(codigo))
    , _nombre(std::move(nombre))
    , _baseUvt(baseUvt)
    , _basePesos(basePesos)
    , _rateDeclarante(rateDeclarante)
    , _rateNoDeclarante(rateNoDeclarante)
{
}

std::optional<ConceptoRetencion> ConceptoRetencion::fromJson(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto codigo = textoRequerido(value, "codigo");
    const auto nombre = textoRequerido(value, "nombre");
    const auto baseUvt = realOpcional(value, "base_uvt", 0);
    const auto basePesos = Dinero::leer(value, "base_pesos");
    const auto rateDeclarante = realOpcional(value, "rate_declarante", 0);
    const auto rateNoDeclarante = realOpcional(value, "rate_no_declarante", 0);
    // These tests ask whether a value was read, not whether it is zero, so a concept with a rate
    // of 0 is accepted. They also make the dereferences below valid.
    if (!codigo || !nombre || !baseUvt || !basePesos || !rateDeclarante || !rateNoDeclarante)
        return std::nullopt;
    return ConceptoRetencion(*codigo, *nombre, *baseUvt, *basePesos, *rateDeclarante, *rateNoDeclarante);
}

ConfigTributaria::ConfigTributaria(qint64 uvt, double ivaRate, QList<ConceptoRetencion> conceptos)
    : _uvt(uvt)
    , _ivaRate(ivaRate)
    , _conceptos(std::move(conceptos))
{
}

std::optional<ConfigTributaria> ConfigTributaria::fromJson(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const Json *uvt = json::find(value, "uvt");
    // A number written with a decimal point, such as 50000.0, is refused even though its value is
    // whole.
    if (!uvt || !uvt->is_number_integer())
        return std::nullopt;
    const auto ivaRate = realOpcional(value, "iva_rate", 0.19);
    if (!ivaRate)
        return std::nullopt;
    const Json *lista = json::find(value, "conceptos");
    if (!lista || !lista->is_array())
        return std::nullopt;
    QList<ConceptoRetencion> conceptos;
    conceptos.reserve(qsizetype(lista->size()));
    for (const Json &item : *lista) {
        auto concepto = ConceptoRetencion::fromJson(item);
        if (!concepto)
            return std::nullopt;
        conceptos.append(std::move(*concepto));
    }
    return ConfigTributaria(uvt->get<qint64>(), *ivaRate, std::move(conceptos));
}

QCoro::Task<Resultado<ConfigTributaria>> ConfigService::fetchRetenciones()
{
    if (cacheRetenciones())
        co_return Resultado<ConfigTributaria>::exito(*cacheRetenciones());

    const ApiResponse response = co_await ApiClient::get(u"/api/config/retenciones"_s);
    const Resultado<Json> leido = resultado::objeto(response, {});
    // Both failure exits come before the slot is written: this one passes on the failure already
    // found, the next reports an object that did not read as a catalogue.
    if (!leido)
        co_return Resultado<ConfigTributaria>::falloDe(leido);
    auto catalogo = ConfigTributaria::fromJson(leido.valor());
    if (!catalogo)
        co_return Resultado<ConfigTributaria>::ilegible(leido.status());
    // Two calls made before the first success each store their own answer; the last one stays.
    cacheRetenciones() = *catalogo;
    // The slot was assigned by copy, so moving the local out leaves the kept catalogue intact.
    co_return Resultado<ConfigTributaria>::exito(std::move(*catalogo));
}

void ConfigService::resetForTesting()
{
    cacheRetenciones().reset();
}
