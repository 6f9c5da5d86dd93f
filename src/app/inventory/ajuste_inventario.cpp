/*
 * Reads registered adjustments from JSON and works out what a line being entered does to the
 * stock. Small readers take one field each: an absent optional field gives nothing or a default,
 * while a value of the wrong kind throws, and the two fromJson functions turn that into no record
 * at all. The calculations of the second half keep no results: amounts, validity and resulting
 * stock are derived on each call from the signed change that delta gives for the mode passed in.
 */
#include "ajuste_inventario.h"

#include "core/iso8601.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A read that found a value of the wrong kind; the whole record is then unreadable.
struct Ilegible {};

// The value under `key`, or nothing when the key is missing or null.
const Json *presente(const Json &map, std::string_view key)
{
    const Json *v = json::find(map, key);
    return v && !v->is_null() ? v : nullptr;
}

// Text is read leniently, unlike numbers: a value that is not a string becomes its JSON form, so a
// reference sent as 12 reads as "12" and does not reject the record.
QString comoTexto(const Json &v)
{
    if (v.is_string())
        return json::toQString(v.get_ref<const std::string &>());
    return json::toQString(v.dump());
}

QString textoDe(const Json &map, std::string_view key, const QString &fallback)
{
    const Json *v = presente(map, key);
    return v ? comoTexto(*v) : fallback;
}

std::optional<QString> textoOpcional(const Json &map, std::string_view key)
{
    const Json *v = presente(map, key);
    if (!v)
        return std::nullopt;
    return comoTexto(*v);
}

// A quantity: a number within 2^53 (no stock holds more, and a real cannot count beyond it).
std::optional<double> real(const Json &map, std::string_view key)
{
    // Absence and error must stay apart: a missing or null key returns nothing and lets the caller
    // choose a default, while a present value that cannot be read throws.
    const Json *v = presente(map, key);
    if (!v)
        return std::nullopt;
    const auto leido = json::leerNumero(map, key);
    if (!leido)
        throw Ilegible{};
    return *leido;
}

// An amount: refused like any other number of the wrong kind, and beyond the limit of an amount.
std::optional<Dinero> montoDe(const Json &map, std::string_view key)
{
    const Json *v = presente(map, key);
    if (!v)
        return std::nullopt;
    const std::optional<Dinero> d = Dinero::fromJson(*v);
    if (!d)
        throw Ilegible{};
    return d;
}

std::optional<qint64> entero(const Json &map, std::string_view key)
{
    const Json *v = presente(map, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (!v->is_number_float())
        throw Ilegible{};
    // A whole number may arrive written as a real: 12.0 gives 12, and 3.7 is cut to 3.
    const double d = std::trunc(v->get<double>());
    // Written as a negated comparison so that NaN is refused as well. The bound lies below 2^63
    // (about 9.22e18), which keeps the conversion to qint64 defined.
    if (!(std::abs(d) < 9.0e18))  // no whole number holds it
        throw Ilegible{};
    return qint64(d);
}

qint64 enteroRequerido(const Json &map, std::string_view key)
{
    const auto v = entero(map, key);
    if (!v)
        throw Ilegible{};
    return *v;
}

// A per-unit quantity object: every value a number (null counts 0), order kept.
CantidadesPorUnidad porUnidad(const Json &map, std::string_view key)
{
    CantidadesPorUnidad out;
    const Json *v = presente(map, key);
    if (!v)
        return out;
    if (!v->is_object())
        throw Ilegible{};
    for (auto it = v->begin(); it != v->end(); ++it) {
        if (it->is_null()) {
            out.append({json::toQString(it.key()), 0.0});
            continue;
        }
        // A value that is not a number becomes NaN, which fails every comparison, so the single
        // test below refuses wrong kinds and excessive sizes alike.
        const double valor = it->is_number() ? it->get<double>() : std::nan("");
        if (!(std::abs(valor) <= json::kMayorCifra))
            throw Ilegible{};
        out.append({json::toQString(it.key()), valor});
    }
    return out;
}

AjusteDetalleLinea leerLinea(const Json &map)
{
    if (!map.is_object())
        throw Ilegible{};
    AjusteDetalleLinea l;
    l.idDetalleAjuste = enteroRequerido(map, "id_detalle_ajuste");
    l.idProducto = enteroRequerido(map, "id_producto");
    l.producto = textoDe(map, "producto", QString());
    l.referencia = textoDe(map, "referencia", u"-"_s);
    l.unidad = textoDe(map, "unidad", u"und"_s);
    l.tipoMovimiento = textoDe(map, "tipo_movimiento", QString());
    // Quantity and amounts fall back to 0, but the two stocks further down stay empty when absent,
    // so the detail can show a dash instead of a stock of 0.
    l.cantidad = real(map, "cantidad").value_or(0);
    l.costoUnitario = montoDe(map, "costo_unitario").value_or(0);
    l.costoDelAjuste = montoDe(map, "costo_del_ajuste").value_or(0);
    l.motivo = textoOpcional(map, "motivo");
    l.stockAntes = real(map, "stock_anterior");
    l.stockDespues = real(map, "stock_resultante");
    return l;
}

} // namespace

// The detail view compares a document's mode with this same word `conteo`; changing it here alone
// would make counts read as movements there.
QString ajusteModoClave(AjusteModo modo)
{
    return modo == AjusteModo::conteo ? u"conteo"_s : u"movimiento"_s;
}

std::optional<AjusteDetalleLinea> AjusteDetalleLinea::fromJson(const Json &map)
{
    try {
        return leerLinea(map);
    } catch (const Ilegible &) {
        return std::nullopt;
    }
}

std::optional<QDateTime> AjusteDocumento::parseFecha(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return iso8601::parse(comoTexto(value).trimmed());
}

std::optional<AjusteDocumento> AjusteDocumento::fromJson(const Json &map)
{
    try {
        if (!map.is_object())
            throw Ilegible{};
        AjusteDocumento d;
        d.idAjuste = enteroRequerido(map, "id_ajuste");
        d.id = d.idAjuste;
        d.codigoComercial = textoDe(map, "codigo_comercial", u"-"_s);
        // The date takes its own path: parseFecha handles null itself and throws no Ilegible, so a
        // missing date does not cost the document.
        if (const Json *f = json::find(map, "fecha"))
            d.fecha = parseFecha(*f);
        d.motivo = textoDe(map, "motivo", QString());
        d.observaciones = textoOpcional(map, "observaciones");
        d.modo = textoOpcional(map, "modo");
        d.usuario = textoDe(map, "usuario", u"-"_s);
        d.idSede = entero(map, "id_sede");
        d.sede = textoOpcional(map, "sede");
        // Taken as sent and not compared with the lines read below; without the key it is 0 even
        // if there are lines.
        d.numLineas = entero(map, "num_lineas").value_or(0);
        d.totalEntrada = real(map, "total_entrada");
        d.totalSalida = real(map, "total_salida");
        d.neto = real(map, "neto");
        d.totalCosto = montoDe(map, "total_costo").value_or(0);
        d.tipoResumen = textoDe(map, "tipo_resumen", u"MIXTO"_s);
        d.entradas = porUnidad(map, "entradas_por_unidad");
        d.salidas = porUnidad(map, "salidas_por_unidad");
        if (const Json *lineas = presente(map, "lineas")) {
            if (!lineas->is_array())
                throw Ilegible{};
            // A line that cannot be read throws through to the catch below, so the whole document
            // is refused rather than shown with a line missing.
            for (const Json &l : *lineas)
                d.lineas.append(leerLinea(l));
        }
        return d;
    } catch (const Ilegible &) {
        return std::nullopt;
    }
}

namespace {

// Typed and stored quantities carry at most five decimals: sums and differences are kept to six,
// so 2,3 counted against 2,1 moves 0.2 and not 0.19999999999999973.
double sinRuido(double cantidad)
{
    return std::round(cantidad * 1e6) / 1e6;
}

} // namespace

std::optional<double> AjusteLinea::cantidadIngresada() const
{
    return cantidad::parseCantidad(cantidadTexto);
}

std::optional<double> AjusteLinea::delta(AjusteModo modo) const
{
    const auto q = cantidadIngresada();
    if (!q)
        return std::nullopt;
    // A count states the stock found, so the change is the difference: 8 counted against 10 gives
    // -2, and without a known stock there is no answer. A movement states the change itself, so an
    // exit of 3 gives -3 even when the stock is unknown.
    if (modo == AjusteModo::conteo) {
        if (!stockActual)
            return std::nullopt;
        return sinRuido(*q - *stockActual);
    }
    return tipo == u"ENTRADA"_s ? *q : -*q;
}

double AjusteLinea::cantidadAbs(AjusteModo modo) const
{
    // 0 stands both for no change and for a change that cannot be computed; delta tells the two
    // apart.
    return std::abs(delta(modo).value_or(0));
}

namespace {

Dinero valorFirmado(const Dinero &unitario, const std::optional<double> &delta)
{
    if (!delta || *delta == 0)
        return {};
    // The magnitude is multiplied first and the sign put on afterwards, so an entry and an exit of
    // the same size give exactly opposite amounts: 2 units at 1500 are 3000 or -3000.
    const Dinero valor = unitario.por(std::abs(*delta));
    return *delta < 0 ? -valor : valor;
}

} // namespace

Dinero AjusteLinea::valorCosto(AjusteModo modo) const
{
    return valorFirmado(costoUnitario, delta(modo));
}

Dinero AjusteLinea::valorVenta(AjusteModo modo) const
{
    return valorFirmado(precioVenta, delta(modo));
}

std::optional<double> AjusteLinea::stockResultante(AjusteModo modo) const
{
    const auto d = delta(modo);
    if (!stockActual || !d)
        return std::nullopt;
    // In a count this comes back to the counted quantity: 10 + (8 - 10) = 8. In a movement, an
    // exit of 8 from a stock of 5 gives -3.
    return sinRuido(*stockActual + *d);
}

bool AjusteLinea::quedaNegativo(AjusteModo modo) const
{
    // An unknown result does not count as negative. The rounding in stockResultante matters here:
    // a stock of 0.7999999999999999 less 0.8 comes out as zero and raises no false alarm.
    const auto r = stockResultante(modo);
    return r && *r < 0;
}

bool AjusteLinea::esValida(AjusteModo modo) const
{
    // A count equal to the stock changes nothing and is not valid, nor is a movement of 0 or a
    // text that gives no quantity.
    const auto d = delta(modo);
    return d && *d != 0;
}
