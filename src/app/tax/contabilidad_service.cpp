/*
 * Reads and saves the accounts that a business books each concept to, and prepares the rows an
 * editor shows for them. An answer goes through MapeoCuentas::leer, which accepts it whole or not
 * at all; filas() then joins the mapping with the built-in labels, and cuerpo() turns edited rows
 * back into the record that guardarCuentas() sends. Reading and saving share one route and differ
 * only in the HTTP verb. The built-in concept table supplies labels, and also the row order when
 * the answer lists no concepts.
 */
#include "tax/contabilidad_service.h"

#include "core/api_client.h"

using namespace Qt::StringLiterals;

namespace {

QString rutaCuentas(qint64 idNegocio)
{
    return u"/api/contabilidad/"_s + QString::number(idNegocio) + u"/cuentas"_s;
}

// A code or a name: a text, or a number written out; missing or null is empty.
std::optional<QString> valorCuenta(const Json &cuenta, const char *clave)
{
    // An empty string and no result mean different things here: a missing or null field gives "",
    // while a boolean, list or record gives nullopt, which makes leer() reject the whole mapping.
    const Json *v = json::find(cuenta, clave);
    if (!v || v->is_null())
        return QString();
    if (v->is_string() || v->is_number())
        return json::text(*v);
    return std::nullopt;
}

} // namespace

std::optional<MapeoCuentas> MapeoCuentas::leer(const Json &respuesta)
{
    if (!respuesta.is_object())
        return std::nullopt;
    // Both keys are optional. An absent or null "conceptos" leaves the list unset, so filas()
    // falls back to the built-in table; an empty list stays set and gives no rows.
    MapeoCuentas m;
    if (const Json *conceptos = json::find(respuesta, "conceptos"); conceptos && !conceptos->is_null()) {
        if (!conceptos->is_array())
            return std::nullopt;
        QStringList lista;
        for (const Json &c : *conceptos) {
            if (!c.is_string())
                return std::nullopt;
            lista << json::text(c);
        }
        m.conceptos = lista;
    }
    if (const Json *cuentas = json::find(respuesta, "cuentas"); cuentas && !cuentas->is_null()) {
        if (!cuentas->is_object())
            return std::nullopt;
        for (const auto &[concepto, cuenta] : cuentas->items()) {
            // A null account counts as absent: the concept can still have a row, with empty
            // fields.
            if (cuenta.is_null())
                continue;
            if (!cuenta.is_object())
                return std::nullopt;
            const auto codigo = valorCuenta(cuenta, "codigo");
            const auto nombre = valorCuenta(cuenta, "nombre");
            // One unreadable account rejects the entire answer. Skipping it would show that
            // concept as blank, and the next save would send the blank back.
            if (!codigo || !nombre)
                return std::nullopt;
            m.cuentas.insert(json::toQString(concepto), {*codigo, *nombre});
        }
    }
    return m;
}

const QList<ConceptoContable> &ContabilidadService::conceptos()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order of the entries is the fallback row order.
    static const QList<ConceptoContable> tabla{
        {u"CAJA"_s, u"Caja"_s},
        {u"BANCOS"_s, u"Bancos"_s},
        {u"CXC_CLIENTES"_s, u"Cuentas por cobrar — clientes"_s},
        {u"RETENCION_CXC"_s, u"Retención practicada por clientes (a favor)"_s},
        {u"INGRESO_VENTA"_s, u"Ingresos por ventas"_s},
        {u"IVA"_s, u"IVA (generado y descontable)"_s},
        {u"INVENTARIO"_s, u"Inventarios (compras)"_s},
        {u"CXP_PROVEEDORES"_s, u"Cuentas por pagar — proveedores"_s},
        {u"RETENCION_CXP"_s, u"Retención practicada a proveedores"_s},
        {u"OTRO_INGRESO"_s, u"Otros ingresos de caja"_s},
        {u"GASTO_CAJA"_s, u"Gastos pagados desde caja"_s},
        {u"RETIRO_CAJA"_s, u"Retiros del propietario"_s},
        {u"AJUSTE_CAJA"_s, u"Ajustes de caja"_s},
        {u"GASTO_ARRIENDO"_s, u"Gasto — arrendamientos (documento soporte)"_s},
        {u"GASTO_HONORARIOS"_s, u"Gasto — honorarios (documento soporte)"_s},
        {u"GASTO_SERVICIOS"_s, u"Gasto — servicios (documento soporte)"_s},
        {u"GASTO_TRANSPORTE"_s, u"Gasto — transporte y fletes (documento soporte)"_s},
        {u"GASTO_OTROS"_s, u"Gasto — otros (documento soporte)"_s},
        {u"CXP_GASTOS"_s, u"Costos y gastos por pagar (documento soporte a crédito)"_s},
    };
    return tabla;
}

QString ContabilidadService::etiqueta(const QString &concepto)
{
    for (const ConceptoContable &c : conceptos())
        if (c.clave == concepto)
            return c.etiqueta;
    // Returning the key keeps a row readable when the answer names a concept absent from the
    // table.
    return concepto;
}

QList<FilaCuenta> ContabilidadService::filas(const std::optional<MapeoCuentas> &mapeo)
{
    QStringList claves;
    if (mapeo && mapeo->conceptos) {
        claves = *mapeo->conceptos;
    } else {
        for (const ConceptoContable &c : conceptos())
            claves << c.clave;
    }
    QList<FilaCuenta> filas;
    // The list of concepts decides the rows, not the accounts: a concept without an account gets
    // empty fields, and an account whose concept is not listed gets no row, so it is also left out
    // of a body built from these rows.
    for (const QString &clave : std::as_const(claves))
        filas.append({clave, etiqueta(clave), mapeo ? mapeo->cuentas.value(clave) : CuentaContable{}});
    return filas;
}

Json ContabilidadService::cuerpo(const QList<FilaCuenta> &filas)
{
    // Blank fields are sent as empty strings rather than left out. Rows are keyed by concept, so
    // if one is repeated the last row wins; a code typed as " 1105 " goes out as "1105".
    Json cuentas = Json::object();
    for (const FilaCuenta &f : filas)
        cuentas[json::toStd(f.concepto)] =
            Json{{"codigo", json::toStd(f.cuenta.codigo.trimmed())}, {"nombre", json::toStd(f.cuenta.nombre.trimmed())}};
    return cuentas;
}

QCoro::Task<Resultado<MapeoCuentas>> ContabilidadService::fetchCuentas(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaCuentas(idNegocio));
    const Resultado<Json> leido = resultado::objeto(respuesta, {});
    if (!leido)
        co_return Resultado<MapeoCuentas>::falloDe(leido);
    // A well-formed object can still fail here, for example when "cuentas" is a list; that is
    // reported as unreadable with the original status, not as an empty mapping.
    auto mapeo = MapeoCuentas::leer(leido.valor());
    if (!mapeo)
        co_return Resultado<MapeoCuentas>::ilegible(leido.status());
    co_return Resultado<MapeoCuentas>::exito(std::move(*mapeo), {}, leido.cuerpo(), leido.status());
}

QCoro::Task<Resultado<Json>> ContabilidadService::guardarCuentas(qint64 idNegocio, Json cuentas)
{
    // The outer "cuentas" key is added here, so callers pass the bare record of concepts.
    Json cuerpo = Json::object();
    cuerpo["cuentas"] = std::move(cuentas);
    const ApiResponse respuesta = co_await ApiClient::put(rutaCuentas(idNegocio), std::move(cuerpo));
    co_return resultado::escritura(respuesta, {.exitos = {200},
                                               .clavesMensaje = {"mensaje", "error"},
                                               .textoExito = u"Cuentas guardadas"_s,
                                               .textoFallo = u"Error al guardar"_s});
}
