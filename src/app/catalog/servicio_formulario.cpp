/*
 * Converts a service record into the texts and choices of a form, and the form back into a request
 * body. `desde` fills the fields and choice lists, the dialog then writes into the public fields,
 * `error` checks them and `cuerpo` builds the body. `cuerpo` repeats none of the checks, so
 * `error` must be asked first. Amounts stay as typed text until then, and "none" is `kNinguno` or
 * an empty text inside the form but null in the body.
 */
#include "servicio_formulario.h"

#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A present, non-null value.
const Json *valor(const Json &obj, std::string_view key)
{
    // The result points into `obj`, so it must not be kept longer than that object.
    const Json *v = json::find(obj, key);
    return v && !v->is_null() ? v : nullptr;
}

// Values that are not strings are turned into text too, which is how a duration stored as the
// number 45 reaches its text field.
QString texto(const Json &obj, std::string_view key)
{
    const Json *v = valor(obj, key);
    return v ? json::text(*v) : QString();
}

// A money value as its field shows it: whole pesos grouped in thousands; empty when missing.
QString montoTexto(const Json &obj, std::string_view key)
{
    // Tested before the conversion so that a missing amount leaves the field blank and is not
    // shown as a price.
    if (!valor(obj, key))
        return {};
    return moneda::formatoMiles(Dinero::de(obj, key).redondeado(Dinero::Unidad::peso));
}

std::optional<qint64> idDe(const Json &obj, std::string_view key)
{
    if (!valor(obj, key))
        return std::nullopt;
    return json::integer(obj, key);
}

// Both arguments are evaluated before the choice is made, so `v` must be computable even when it
// is thrown away.
Json nuloSi(bool nulo, Json v)
{
    return nulo ? Json(nullptr) : std::move(v);
}

// An optional amount that cannot be parsed becomes null, so "not given" stays apart from a cost of
// zero. The sale price does not pass through here, because `error` requires it.
Json montoONulo(const QString &textoCampo)
{
    const auto v = moneda::parseDinero(textoCampo);
    return v ? Json(*v) : Json(nullptr);
}

} // namespace

// Built on first use and kept for the life of the program, so the reference handed out stays
// valid.
const QList<QPair<QString, QString>> &ServicioFormulario::modalidadesCobro()
{
    static const QList<QPair<QString, QString>> tabla{
        {u"fijo"_s, u"Fijo"_s},
        {u"por_hora"_s, u"Por hora"_s},
        {u"por_unidad"_s, u"Por unidad"_s},
        {u"por_medida"_s, u"Por medida"_s},
        {u"presupuesto"_s, u"Presupuesto"_s},
    };
    return tabla;
}

// The match is exact, including case: "fijo" gives "Fijo", but "Fijo" gives nothing. `desde` uses
// the empty result to recognise an unknown mode.
std::optional<QString> ServicioFormulario::etiquetaModalidad(const QString &clave)
{
    for (const auto &[k, etiqueta] : modalidadesCobro())
        if (k == clave)
            return etiqueta;
    return std::nullopt;
}

ServicioFormulario ServicioFormulario::desde(const Json &servicio, bool restaurante, const Json &categorias,
                                             const Json &estaciones)
{
    ServicioFormulario f;
    f.restaurante = restaurante;
    // Anything that is not an object, null included, means a new service; the fields then keep the
    // defaults of their declarations.
    const bool editando = servicio.is_object();
    if (editando) {
        f.servicio = servicio;
        f.nombre = texto(servicio, "nombre");
        f.descripcion = texto(servicio, "descripcion");
        f.unidad = texto(servicio, "unidad_cobro");
        f.duracion = texto(servicio, "duracion_estimada_min");
        f.precioVenta = montoTexto(servicio, "precio_venta");
        f.precioMinimo = montoTexto(servicio, "precio_minimo");
        f.costoManoObra = montoTexto(servicio, "costo_mano_obra");
        f.costoIndirecto = montoTexto(servicio, "costo_indirecto");
        const QString modalidad = texto(servicio, "modalidad_cobro");
        // A mode that is not in the table, or none at all, becomes "fijo", so the drop-down always
        // has an entry for its value. Saving the form then sends "fijo".
        f.modalidad = etiquetaModalidad(modalidad) ? modalidad : u"fijo"_s;
        f.tarifa = tarifas::tarifaDe(servicio);
        f.categoria = idDe(servicio, "id_categoria").value_or(kNinguno);
        f.concepto = texto(servicio, "concepto_retencion_default");
        f.requiereAgenda = json::isTrue(servicio, "requiere_agenda");
        f.requiereOrden = json::isTrue(servicio, "requiere_orden");
        f.ejecutableEnSitio = json::isTrue(servicio, "ejecutable_en_sitio");
        f.estacion = idDe(servicio, "id_estacion").value_or(kNinguno);
    }

    // INC is offered in a restaurant, or to a service that already carries it.
    f.opcionesTarifa = tarifas::opcionesTarifa(restaurante || f.tarifa == QLatin1String(tarifas::kInc8));

    f.opcionesCategoria.append({kNinguno, u"Sin categoría"_s});
    if (categorias.is_array()) {
        // An entry without an id is left out, as choosing it could not be sent.
        for (const Json &c : categorias) {
            if (const auto id = idDe(c, "id_categoria"))
                f.opcionesCategoria.append({*id, texto(c, "nombre")});
        }
    }
    const auto tieneCategoria = [&f](qint64 id) {
        return std::any_of(f.opcionesCategoria.begin(), f.opcionesCategoria.end(),
                           [id](const auto &o) { return o.first == id; });
    };
    // A service may carry a category the list lacks. It gets an entry made from its id, so id 7
    // shows as "Categoría #7" and saving without touching the field keeps it.
    if (editando && f.categoria != kNinguno && !tieneCategoria(f.categoria))
        f.opcionesCategoria.append({f.categoria, u"Categoría #"_s + QString::number(f.categoria)});

    f.opcionesEstacion.append({kNinguno, u"Sin estación"_s});
    if (estaciones.is_array()) {
        for (const Json &e : estaciones) {
            if (const auto id = idDe(e, "id_estacion"))
                f.opcionesEstacion.append({*id, texto(e, "nombre")});
        }
    }
    const bool estacionOfrecida = std::any_of(f.opcionesEstacion.begin(), f.opcionesEstacion.end(),
                                              [&f](const auto &o) { return o.first == f.estacion; });
    // `kNinguno` needs no exception here since "Sin estación" is already in the list. With no
    // stations read, a service in station 4 still gets "Estación #4".
    if (editando && !estacionOfrecida)
        f.opcionesEstacion.append({f.estacion, u"Estación #"_s + QString::number(f.estacion)});
    return f;
}

std::optional<qint64> ServicioFormulario::idServicio() const
{
    return servicio ? json::intId(*servicio, "id_servicio") : std::nullopt;
}

// Either way the category ends up chosen. An id already listed is only relabelled, so the list
// never gains a second entry for it here.
void ServicioFormulario::agregarCategoria(qint64 id, const QString &nombreCategoria)
{
    for (auto &opcion : opcionesCategoria) {
        if (opcion.first == id) {
            opcion.second = nombreCategoria;
            categoria = id;
            return;
        }
    }
    opcionesCategoria.append({id, nombreCategoria});
    categoria = id;
}

std::optional<QString> ServicioFormulario::error(const QList<InsumoDraft> &receta) const
{
    if (nombre.trimmed().isEmpty())
        return u"El nombre del servicio es obligatorio"_s;
    if (precioVenta.trimmed().isEmpty())
        return u"El precio de venta es obligatorio"_s;
    const Dinero precio = moneda::parseDineroOCero(precioVenta);
    if (precio < 0)
        return u"El precio de venta no puede ser negativo"_s;
    // Equal prices pass: a minimum of 50000 with a price of 50000 is accepted, 50001 is not. A
    // minimum that does not parse is not compared.
    if (const auto minimo = moneda::parseDinero(precioMinimo); minimo && *minimo > precio)
        return u"El precio mínimo no puede ser mayor que el precio de venta"_s;
    return costo_receta::errorCantidades(receta);
}

Json ServicioFormulario::cuerpo(qint64 idNegocio) const
{
    // The conversion fails for an empty text, for anything but a number and for one too large for
    // 64 bits; the duration then goes out as null, not as 0.
    bool duracionOk = false;
    const qint64 minutos = duracion.trimmed().toLongLong(&duracionOk);

    Json b = Json::object();
    b["id_negocio"] = idNegocio;
    b["nombre"] = json::toStd(nombre.trimmed());
    b["descripcion"] = json::toStd(descripcion.trimmed());
    b["id_categoria"] = nuloSi(categoria == kNinguno, categoria);
    b["modalidad_cobro"] = json::toStd(modalidad);
    b["precio_venta"] = moneda::parseDineroOCero(precioVenta);
    b["unidad_cobro"] = json::toStd(unidad.trimmed());
    // The rate and the tribute id are both derived from the one chosen key, so they cannot
    // disagree.
    b["iva_rate"] = tarifas::tasaDeTarifa(tarifa);
    b["tribute_id"] = tarifas::tributeIdDeTarifa(tarifa);
    b["precio_minimo"] = montoONulo(precioMinimo);
    b["costo_mano_obra"] = montoONulo(costoManoObra);
    b["costo_indirecto"] = montoONulo(costoIndirecto);
    b["duracion_estimada_min"] = nuloSi(!duracionOk, minutos);
    b["requiere_agenda"] = requiereAgenda;
    b["requiere_orden"] = requiereOrden;
    b["ejecutable_en_sitio"] = ejecutableEnSitio;
    b["concepto_retencion_default"] = nuloSi(concepto.isEmpty(), json::toStd(concepto));
    // Outside a restaurant the key is absent, which is not the same as null: the body then says
    // nothing about the station.
    if (restaurante)
        b["id_estacion"] = nuloSi(estacion == kNinguno, estacion);
    if (servicio) {
        // The id is copied as it was received, whatever its type, whereas `idServicio` gives only
        // a whole number.
        if (const Json *id = json::find(*servicio, "id_servicio"))
            b["id_servicio"] = *id;
    }
    return b;
}
