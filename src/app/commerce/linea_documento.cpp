/*
 * Keeps the quantity, price, total and margin of one document line in step while it is edited. The
 * constructor matches the line to its catalogue item and takes unit, rate, stock and cost from
 * there. Changes of quantity or selling mode go through recalcular(), which holds the price and
 * rewrites total and margin; a typed total or margin sets the price instead and updates the other
 * text. bloqueado() and confirmable() judge the resulting quantity, and lineaConfirmada() builds
 * the JSON line from that state.
 */
#include "linea_documento.h"

#include "commerce/lineas_escaneadas.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Tax rate as a fraction of the price, used when the item carries no "iva_rate".
constexpr double kTasaEdicion = 0.19;
// A fraction typed as 1/n is kept to five decimals.
constexpr double kEscalaFraccion = 100000;

// A missing key and an explicit null count alike as having no value.
bool tieneValorEd(const Json *v)
{
    return v && !v->is_null();
}

// Lines and catalogue items without a type both become "producto", so they can still match each
// other.
QString tipoItemDe(const Json &m)
{
    const Json *tipo = json::find(m, "tipo_item");
    return tieneValorEd(tipo) ? json::text(*tipo) : u"producto"_s;
}

// Two missing ids do not match; otherwise a line without an id would take the first catalogue item
// that lacks one too. Numbers compare by value, so 12 equals 12.0, and other mixtures compare by
// their text.
bool mismoValor(const Json *a, const Json *b)
{
    if (!tieneValorEd(a) || !tieneValorEd(b))
        return false;
    if (a->is_number() && b->is_number())
        return a->get<double>() == b->get<double>();
    return json::text(*a) == json::text(*b);
}

// The first key holding a non-empty text.
QString primerTextoDe(const Json &m, std::initializer_list<const char *> claves, const QString &siFalta)
{
    for (const char *clave : claves) {
        if (const Json *v = json::find(m, clave); tieneValorEd(v)) {
            const QString texto = json::text(*v);
            if (!texto.isEmpty())
                return texto;
        }
    }
    return siFalta;
}

Json valorLineaDe(const Json &m, const char *clave)
{
    const Json *v = json::find(m, clave);
    return v ? *v : Json();
}

} // namespace

// A `linea` that is not an object is replaced by an empty one, so the reads below fall back to
// their defaults.
EdicionLinea::EdicionLinea(bool editando, const Json &linea, const Json &catalogo)
    : _editando(editando)
    , _linea(linea.is_object() ? linea : Json::object())
{
    _tipo = tipoItemDe(_linea);
    _nombre = json::str(_linea, "nombre");
    const char *claveId = esServicio() ? "id_servicio" : "id_producto";
    // The line stands in for its own item until a catalogue match is found, so an item no longer
    // listed can still be edited with what the line has stored.
    _item = _linea;
    if (catalogo.is_array()) {
        for (const Json &candidato : catalogo) {
            if (tipoItemDe(candidato) == _tipo && mismoValor(json::find(candidato, claveId), json::find(_linea, claveId))) {
                _item = candidato;
                break;
            }
        }
    }
    _unidad = primerTextoDe(_item, {"unidad_medida_base", "unidad_medida"}, u"Unidad"_s);
    _precioCatalogo = Dinero::de(_item, "precio_venta");
    _porEmpaque = escaneo::num(_item, "unidades_por_empaque", 1);
    // Written as a negation so that NaN is replaced by 1 as well as zero and negative values.
    if (!(_porEmpaque > 0))
        _porEmpaque = 1;
    _permiteMenudeo = json::isTrue(_item, "permite_menudeo");
    _tasa = json::num(_item, "iva_rate", kTasaEdicion);
    _stockEntero = escaneo::stockEntero(_item);
    _stockSuelto = escaneo::num(_item, "stock_menudeo");
    // The cost is worked out with the rate, so `_tasa` has to be read before this.
    _costo = escaneo::costoNeto(_item, _linea, _tasa);
    _fraccional = editando && json::isTrue(_linea, "es_menudeo");
    _textoCantidad = u"1"_s;
    if (editando && !_fraccional)
        _textoCantidad = QString::number(std::llround(escaneo::num(_linea, "cantidad", 1)));
    _precio = _precioCatalogo;
    if (editando)
        _precio = Dinero::de(_linea, "precio_unitario", _precioCatalogo);
    // An edited line opens with its saved total instead of price × quantity, so a total typed
    // earlier is not recomputed on opening.
    const Dinero total = editando ? Dinero::de(_linea, "total_linea") : _precio * _textoCantidad.toInt();
    _textoTotal = moneda::formatoMiles(total.redondeado(Dinero::Unidad::peso));
    _textoMargen = textoMargenDe(margenDe(_precio));
}

void EdicionLinea::venderPorUnidad()
{
    _fraccional = false;
    _textoCantidad = u"1"_s;
    recalcular();
}

void EdicionLinea::venderAlMenudeo()
{
    _fraccional = true;
    recalcular();
}

void EdicionLinea::setModoDecimal(bool decimal)
{
    // The denominator and decimal texts are separate fields and neither is cleared, so switching
    // back finds what was typed before.
    _modoDecimal = decimal;
    recalcular();
}

void EdicionLinea::setTextoCantidad(const QString &texto)
{
    _textoCantidad = texto;
    recalcular();
}

void EdicionLinea::setTextoDenominador(const QString &texto)
{
    _textoDenominador = texto;
    recalcular();
}

void EdicionLinea::setTextoDecimal(const QString &texto)
{
    _textoDecimal = texto;
    recalcular();
}

// Steps down to 1 and no further. Text that is not a whole number counts as 1, so it is left as it
// stands.
void EdicionLinea::menos()
{
    bool ok = false;
    int n = _textoCantidad.trimmed().toInt(&ok);
    if (!ok)
        n = 1;
    if (n - 1 <= 0)
        return;
    _textoCantidad = QString::number(n - 1);
    recalcular();
}

void EdicionLinea::mas()
{
    // Unreadable text counts as 0 here, so the first press gives 1.
    _textoCantidad = QString::number(cantidadEntera() + 1);
    recalcular();
}

// Sets the price from a typed total: 10000 over 4 units gives 2500. It does not call recalcular(),
// which would overwrite the text being typed. A total of zero or one that cannot be read leaves
// price and margin untouched, and an unfinished fraction leaves the price as it was.
void EdicionLinea::setTextoTotal(const QString &texto)
{
    _textoTotal = texto;
    const Dinero total = moneda::parseDineroOCero(texto);
    if (!(total > 0))
        return;
    double cantidad = 0;
    if (_fraccional)
        cantidad = fraccion().value_or(0);
    else
        cantidad = cantidadEntera() >= 1 ? cantidadEntera() : 1;
    if (cantidad > 0)
        _precio = total.entre(cantidad);
    _textoMargen = textoMargenDe(margenDe(_precio));
}

// Sets the price from a typed margin, keeping the margin text as typed. With a cost of 8000, 20 %
// and a rate of 0.19, the base is 10000, the price 11900 and the total for 2 units 23800. Text
// that is not a percentage changes nothing else.
void EdicionLinea::setTextoMargen(const QString &texto)
{
    _textoMargen = texto;
    const std::optional<double> leido = moneda::parsePorcentaje(texto);
    if (!leido)
        return;
    const double margen = *leido;
    // A margin of 100 % or more cannot be taken over the price: it doubles the cost instead.
    // Worked out as cost × 100 ÷ (100 − m), so 8000 at 20 % is exactly 10000.
    const Dinero base = margen >= 100 ? _costo * 2 : (_costo * 100).entre(100 - margen);
    _precio = _tasa > 0 ? base.por(1 + _tasa) : base;
    double cantidad = 0;
    if (_fraccional) {
        cantidad = fraccion().value_or(0);
    } else {
        bool entero = false;
        cantidad = _textoCantidad.trimmed().toInt(&entero);
        if (!entero)
            cantidad = 1;
    }
    // A quantity of zero or an unfinished fraction is taken as 1, so the total shows the price of
    // one unit; recalcular() would show 0 in that case.
    if (!(cantidad > 0))
        cantidad = 1;
    _textoTotal = moneda::formatoMiles(_precio.por(cantidad, Dinero::Unidad::peso));
}

int EdicionLinea::cantidadEntera() const
{
    bool ok = false;
    const int n = _textoCantidad.trimmed().toInt(&ok);
    return ok ? n : 0;
}

std::optional<double> EdicionLinea::fraccion() const
{
    if (!_fraccional)
        return std::nullopt;
    if (_modoDecimal)
        return cantidad::parseCantidad(_textoDecimal);
    bool ok = false;
    const double n = _textoDenominador.trimmed().toDouble(&ok);
    if (!ok || !(n > 0) || !std::isfinite(n))
        return std::nullopt;
    // A denominator of 3 gives 33333 / 100000 = 0.33333. A very large one, such as 300000, rounds
    // to 0 and is then rejected by fraccionValida().
    return std::round(kEscalaFraccion / n) / kEscalaFraccion;
}

bool EdicionLinea::fraccionValida() const
{
    const auto f = fraccion();
    return f && *f > 0;
}

double EdicionLinea::disponible() const
{
    // With 3 whole and 0.5 loose, a fractional sale has 3.5 available and a sale by unit has 3.
    return _fraccional ? _stockEntero + _stockSuelto : _stockEntero;
}

bool EdicionLinea::excede() const
{
    if (esServicio())
        return false;
    if (_fraccional)
        return fraccionValida() && *fraccion() > disponible();
    return cantidadEntera() > _stockEntero;
}

bool EdicionLinea::bloqueado(bool negativoPermitido) const
{
    if (esServicio())
        return false;
    // Permission to go below stock lifts only the stock check; an invalid fraction still blocks
    // the line.
    return (_fraccional && !fraccionValida()) || (excede() && !negativoPermitido);
}

bool EdicionLinea::confirmable(bool negativoPermitido) const
{
    if (bloqueado(negativoPermitido))
        return false;
    // Services are not blocked above, so this is where a quantity of zero stops them.
    return _fraccional ? fraccionValida() : cantidadEntera() > 0;
}

QString EdicionLinea::textoFraccion() const
{
    return _modoDecimal ? _textoDecimal.trimmed() : u"1/"_s + _textoDenominador.trimmed();
}

QString EdicionLinea::textoStock() const
{
    const double n = disponible();
    // Exactly 1 takes the singular; 0 and 0.5 take the plural in both the unit and the adjective.
    const bool uno = n == 1;
    return cantidad::formatearCantidad(n) + u' ' + (uno ? _unidad : cantidad::pluralUnidad(_unidad)) + u" disponible"_s
           + (uno ? QString() : u"s"_s);
}

// Margin over the price before tax, the inverse of setTextoMargen(): 11900 at a rate of 0.19 is a
// base of 10000, and a cost of 8000 leaves 20. Without a positive cost or base there is no margin,
// and the text becomes a dash.
std::optional<double> EdicionLinea::margenDe(Dinero precio) const
{
    if (!(_costo > 0))
        return std::nullopt;
    const Dinero base = _tasa > 0 ? precio.entre(1 + _tasa) : precio;
    if (!(base > 0))
        return std::nullopt;
    return (base - _costo) / base * 100;
}

QString EdicionLinea::textoMargenDe(std::optional<double> margen)
{
    if (!margen)
        return u"—"_s;
    return moneda::formatoNumero(*margen, 1, 1);
}

double EdicionLinea::cantidadActual() const
{
    return _fraccional ? fraccion().value_or(0) : cantidadEntera();
}

// The price is the fixed point here, so callers store the new quantity or mode first. An invalid
// quantity counts as 0 and shows a total of 0 without losing the price.
void EdicionLinea::recalcular()
{
    _textoTotal = moneda::formatoMiles(_precio.por(cantidadActual(), Dinero::Unidad::peso));
    _textoMargen = textoMargenDe(margenDe(_precio));
}

Json EdicionLinea::lineaConfirmada() const
{
    const double cantidad = cantidadActual();
    // The total on show wins over price × quantity, and the unit price is derived from it: 5000
    // for 0.5 gives 10000. Without a positive quantity the current price is kept, which avoids
    // dividing by zero.
    const std::optional<Dinero> leido = moneda::parseDinero(_textoTotal);
    const Dinero total = leido ? *leido : _precio.por(cantidad, Dinero::Unidad::peso);
    // The total spread over a quantity that may be a fraction, as a typed total sets the price.
    const Dinero precioUnitario = cantidad > 0 ? total.entre(cantidad) : _precio;
    const bool servicio = esServicio();
    // The catalogue item's id comes first, with the line's own as the fallback when the item has
    // none.
    const auto deItemOLinea = [&](const char *clave) {
        const Json *v = json::find(_item, clave);
        return tieneValorEd(v) ? *v : valorLineaDe(_linea, clave);
    };
    // A fractional sale puts the fraction in the unit, as in "1/4 Unidad", while
    // "unidad_medida_base" below keeps the plain unit.
    const QString unidadLinea = _fraccional ? textoFraccion() + u' ' + _unidad : _unidad;
    // Products and services produce the same set of keys; those that do not apply to the type are
    // null or false, so a reader need not test for missing keys.
    return Json{
        {"tipo_item", json::toStd(_tipo)},
        {"id_producto", servicio ? Json() : deItemOLinea("id_producto")},
        {"id_servicio", servicio ? deItemOLinea("id_servicio") : Json()},
        {"nombre", json::toStd(_nombre)},
        {"unidad_medida", json::toStd(unidadLinea)},
        {"precio_unitario", precioUnitario.aReal()},
        {"total_linea", total.aReal()},
        {"cantidad", cantidad},
        {"costo_base", _costo.aReal()},
        {"es_menudeo", servicio ? false : _fraccional},
        {"iva_rate", _tasa},
        {"unidades_por_empaque", _porEmpaque},
        {"costo_neto_base", _costo.aReal()},
        {"unidad_medida_base", json::toStd(_unidad)},
        {"precio_venta", _precioCatalogo.aReal()},
        {"permite_menudeo", servicio ? false : _permiteMenudeo},
        {"stock_empaquetado", servicio ? Json() : Json(_stockEntero)},
        {"stock_menudeo", servicio ? Json() : Json(_stockSuelto)},
        {"requiere_orden", servicio && json::isTrue(_item, "requiere_orden")},
        {"requiere_agenda", servicio && json::isTrue(_item, "requiere_agenda")},
        {"ejecutable_en_sitio", servicio && json::isTrue(_item, "ejecutable_en_sitio")},
        {"concepto_retencion_default", servicio ? valorLineaDe(_item, "concepto_retencion_default") : Json()},
    };
}
