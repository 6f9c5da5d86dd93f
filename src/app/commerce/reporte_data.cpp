/*
 * Reads a report answer into ReporteData, writes it back as JSON and turns its cells and summaries
 * into text. The small readers below share one rule: missing and null mean the same, and a value
 * of the wrong kind raises ReporteInvalido. fromJson first reads the structure and then checks the
 * figures, since the columns tell which cells are figures. The cash count, the summary sections
 * and the extra table are not stored; they are worked out from `totales` and `meta` at each call.
 */
#include "reporte_data.h"

#include "core/cifras_respuesta.h"
#include "core/iso8601.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The text of a scalar that may be missing or null.
std::optional<QString> textoOpcionalReporte(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return std::nullopt;
    // Numbers and booleans are accepted and turned into text; only an object or a list is refused,
    // since neither fits in a title or a cell.
    if (v->is_object() || v->is_array())
        throw ReporteInvalido(std::string(key) + " no es un valor simple");
    return json::text(*v);
}

// An array of objects; missing or null counts as empty.
QList<Json> objetos(const Json &obj, std::string_view key)
{
    QList<Json> out;
    const Json *v = json::find(obj, key);
    if (!v || v->is_null())
        return out;
    if (!v->is_array())
        throw ReporteInvalido(std::string(key) + " no es una lista");
    for (const Json &e : *v) {
        // One bad element refuses the whole list. Skipping it would show a table with a row
        // missing and totals that no longer match.
        if (!e.is_object())
            throw ReporteInvalido(std::string(key) + " contiene un elemento que no es un objeto");
        out.append(e);
    }
    return out;
}

Json objeto(const Json &obj, std::string_view key)
{
    const Json *v = json::find(obj, key);
    // Returns an empty object, not null, so that later lookups in `totales` and `meta` need no
    // check of their own.
    if (!v || v->is_null())
        return Json::object();
    if (!v->is_object())
        throw ReporteInvalido(std::string(key) + " no es un objeto");
    return *v;
}

// An amount of `meta` that may be missing or null; raises for anything that is not a number
// within the limit of an amount.
std::optional<Dinero> montoMeta(const Json &meta, std::string_view key)
{
    const Json *v = json::find(meta, key);
    if (!v || v->is_null())
        return std::nullopt;
    const std::optional<Dinero> monto = Dinero::fromJson(*v);
    if (!monto)
        throw ReporteInvalido(std::string(key) + " no es un número");
    return monto;
}

// `meta[key]` when it is an object; nothing when missing or null; raises for any other kind.
const Json *objetoMeta(const Json &meta, std::string_view key)
{
    const Json *v = json::find(meta, key);
    if (!v || v->is_null())
        return nullptr;
    if (!v->is_object())
        throw ReporteInvalido(std::string(key) + " no es un objeto");
    // The pointer leads into `meta` itself, so it is valid only while that object lives unchanged.
    return v;
}

QList<ReporteColumna> columnasDe(const Json &obj)
{
    QList<ReporteColumna> out;
    for (const Json &c : objetos(obj, "columnas"))
        out.append(ReporteColumna::fromJson(c));
    return out;
}

Json columnaJson(const ReporteColumna &c)
{
    // The keys must stay the ones ReporteColumna::fromJson reads, or a report written by toJson
    // would come back with default columns.
    return Json{{"clave", json::toStd(c.clave)},
                {"etiqueta", json::toStd(c.etiqueta)},
                {"tipo", json::toStd(c.tipo)},
                {"alinear", json::toStd(c.alinear)}};
}

bool esCifra(const ReporteColumna &c)
{
    // These are the same three types that formatear treats as figures. A new figure type has to be
    // added in both places, or its cells would be shown without the range check.
    return c.tipo == u"moneda"_s || c.tipo == u"numero"_s || c.tipo == u"porcentaje"_s;
}

// A figure column whose value is a text holding a number past ±2^53 (numbers themselves are
// refused with the whole answer): shown, it would be a figure no business holds.
void revisarCifras(const QList<ReporteColumna> &columnas, const Json &fila)
{
    for (const ReporteColumna &c : columnas) {
        if (!esCifra(c))
            continue;
        const Json *v = json::find(fila, json::toStd(c.clave));
        if (!v || !v->is_string())
            continue;
        // A text that is no number, such as "cinco", passes here and is marked as unreadable
        // later, in its own cell. One such as "99999999999999999999" does read as a number and
        // refuses the whole report.
        const std::optional<double> n = ReporteData::numero(*v);
        // Written as a negated "not greater" so that a NaN is refused too; a plain "greater than"
        // would be false for it and let it through.
        if (n && !(std::fabs(*n) <= json::kMayorCifra))
            throw ReporteInvalido(json::toStd(c.clave) + " no es una cifra legible");
    }
}

QString enPesos(Dinero valor)
{
    return moneda::formatoMoneda(valor);
}

} // namespace

ReporteColumna ReporteColumna::fromJson(const Json &json)
{
    // A column without a type is shown as plain text and one without an alignment goes to the
    // left. A missing key becomes an empty one, and its cells are then looked up under that empty
    // name.
    ReporteColumna c;
    c.clave = textoOpcionalReporte(json, "clave").value_or(QString());
    c.etiqueta = textoOpcionalReporte(json, "etiqueta").value_or(QString());
    c.tipo = textoOpcionalReporte(json, "tipo").value_or(u"texto"_s);
    c.alinear = textoOpcionalReporte(json, "alinear").value_or(u"izq"_s);
    return c;
}

ReporteData ReporteData::fromJson(const Json &json)
{
    if (!json.is_object())
        throw ReporteInvalido("el reporte no es un objeto");
    ReporteData r;
    r.titulo = textoOpcionalReporte(json, "titulo").value_or(u"Reporte"_s);
    r.subtitulo = textoOpcionalReporte(json, "subtitulo");
    // The parameter has the same name as the namespace, but a name before "::" is never looked up
    // as a variable, so `json::find` still reaches the function.
    const Json *periodo = json::find(json, "periodo");
    if (periodo && !periodo->is_null()) {
        if (!periodo->is_object())
            throw ReporteInvalido("periodo no es un objeto");
        r.desde = textoOpcionalReporte(*periodo, "desde");
        r.hasta = textoOpcionalReporte(*periodo, "hasta");
    }
    r.columnas = columnasDe(json);
    r.filas = objetos(json, "filas");
    r.totales = objeto(json, "totales");
    r.meta = objeto(json, "meta");
    // Covers the numbers anywhere in the answer, also under keys this class does not read. Figures
    // sent as text are not numbers to it, which is why the passes below exist.
    if (!json::cifrasEnRango(json))
        throw ReporteInvalido("una cifra pasa de 2^53");
    for (const Json &f : r.filas)
        revisarCifras(r.columnas, f);
    revisarCifras(r.columnas, r.totales);
    // Needs `meta`, set above. Asking for the detail here also makes a malformed one fail while
    // loading instead of when the table is drawn; the same holds for the extra table below.
    if (const std::optional<DetallePorFila> detalle = r.detallePorFila())
        for (const Json &f : r.filas)
            for (const Json &d : DetallePorFila::filasDe(f))
                revisarCifras(detalle->columnas, d);
    if (const std::optional<TablaResumen> extra = r.tablaExtra())
        for (const Json &f : extra->filas)
            revisarCifras(extra->columnas, f);
    return r;
}

Json ReporteData::toJson() const
{
    Json out = Json::object();
    out["titulo"] = json::toStd(titulo);
    if (subtitulo)
        out["subtitulo"] = json::toStd(*subtitulo);
    // The period is written when at least one end is known, with just the ends that exist.
    // fromJson reads a missing end, or a missing period, back as nothing.
    if (desde || hasta) {
        Json periodo = Json::object();
        if (desde)
            periodo["desde"] = json::toStd(*desde);
        if (hasta)
            periodo["hasta"] = json::toStd(*hasta);
        out["periodo"] = std::move(periodo);
    }
    Json cols = Json::array();
    for (const ReporteColumna &c : columnas)
        cols.push_back(columnaJson(c));
    out["columnas"] = std::move(cols);
    Json rows = Json::array();
    for (const Json &f : filas)
        rows.push_back(f);
    out["filas"] = std::move(rows);
    out["totales"] = totales;
    out["meta"] = meta;
    return out;
}

std::optional<double> ReporteData::numero(const Json &valor)
{
    // Gives nothing for whatever has no finite value: infinities, NaN, booleans, null, lists and
    // objects. Texts go through json::numeroDeTexto, so a figure sent as text counts as well.
    if (valor.is_number()) {
        const double d = valor.get<double>();
        return std::isfinite(d) ? std::optional(d) : std::nullopt;
    }
    if (!valor.is_string())
        return std::nullopt;
    return json::numeroDeTexto(valor.get_ref<const std::string &>());
}

QString ReporteData::fechaCorta(const QString &texto)
{
    if (texto.isEmpty())
        return u"-"_s;
    // A text that cannot be read as a date is shown as it came, so the reader still sees what the
    // server sent.
    return iso8601::mostrar(texto, u"dd/MM/yyyy"_s).value_or(texto);
}

QString ReporteData::formatear(const Json *valor, const QString &tipo)
{
    if (!valor || valor->is_null())
        return u"-"_s;
    if (tipo == u"moneda"_s || tipo == u"numero"_s || tipo == u"porcentaje"_s) {
        // A figure that does not read as one ("cinco") is not shown as a 0 the business never
        // had: that one cell says it cannot be read. The server adds up its own totals, so
        // nothing else of the report depends on it.
        const std::optional<double> n = numero(*valor);
        // Tested once for the three figure types, so the branches below can use the number
        // directly.
        if (!n)
            return kCifraIlegible;
        if (tipo == u"moneda"_s)
            return moneda::formatoMoneda(Dinero::deReal(*n).value_or(Dinero()));
        if (tipo == u"numero"_s)
            return cantidad::formatearCantidad(*n);
        // The value is already a percentage and is not multiplied: 19 gives "19%".
        return moneda::formatoNumero(*n, 0, 3) + u'%';
    }
    if (tipo == u"fecha"_s)
        return fechaCorta(json::text(*valor));
    // Any type not handled above, known or not, is shown as its plain text.
    return json::text(*valor);
}

QString ReporteData::valorDetalle(const Json &fila, const ReporteColumna &columna)
{
    // A detail row without the key gives an empty cell, and one that holds null gives "-". celda()
    // makes no such difference and gives "-" for both.
    const Json *v = json::find(fila, json::toStd(columna.clave));
    return v ? formatear(v, columna.tipo) : QString();
}

QString ReporteData::celda(const Json &fila, const ReporteColumna &columna)
{
    return formatear(json::find(fila, json::toStd(columna.clave)), columna.tipo);
}

ReporteData ReporteData::sinColumnas(const QSet<QString> &claves) const
{
    // Works on a copy and removes the column definitions alone. Rows and totals keep the values
    // under those keys, so the summaries that read `totales` still work on the result.
    ReporteData copia = *this;
    copia.columnas.removeIf([&claves](const ReporteColumna &c) { return claves.contains(c.clave); });
    return copia;
}

std::optional<QString> ReporteData::periodoTexto() const
{
    // With both ends the text names the range; with one it is just that date, without saying
    // whether it is the start or the end.
    if (desde && hasta)
        return u"Del "_s + fechaCorta(*desde) + u" al "_s + fechaCorta(*hasta);
    if (desde)
        return fechaCorta(*desde);
    if (hasta)
        return fechaCorta(*hasta);
    return std::nullopt;
}

std::optional<QString> ReporteData::tituloTablaPrincipal() const
{
    const Json *v = json::find(meta, "titulo_tabla_principal");
    if (!v || v->is_null())
        return std::nullopt;
    // Stricter than the other titles, which accept a number as text. The check runs when the title
    // is asked for, not in fromJson, so a caller must be ready for the exception here.
    if (!v->is_string())
        throw ReporteInvalido("titulo_tabla_principal no es un texto");
    return json::text(*v);
}

std::optional<DetallePorFila> ReporteData::detallePorFila() const
{
    const Json *d = objetoMeta(meta, "detalle_por_fila");
    if (!d)
        return std::nullopt;
    DetallePorFila out;
    out.columnas = columnasDe(*d);
    // A detail without columns has nothing to draw and counts as none, even if it has a title.
    // tablaExtra() differs: it returns its table whenever the object exists, with or without
    // columns and rows.
    if (out.columnas.isEmpty())
        return std::nullopt;
    out.titulo = textoOpcionalReporte(*d, "titulo").value_or(QString());
    return out;
}

std::optional<TablaResumen> ReporteData::tablaExtra() const
{
    const Json *t = objetoMeta(meta, "tabla_extra");
    if (!t)
        return std::nullopt;
    TablaResumen out;
    out.titulo = textoOpcionalReporte(*t, "titulo").value_or(QString());
    out.columnas = columnasDe(*t);
    out.filas = objetos(*t, "filas");
    return out;
}

std::optional<TablaResumen> ReporteData::arqueoCaja() const
{
    // The key alone marks a report as a cash count. A null value under it still gives the table,
    // with the expected balance shown as 0.
    if (!json::find(meta, "saldo_esperado"))
        return std::nullopt;
    const std::optional<Dinero> base = montoMeta(meta, "base_inicial");
    const std::optional<Dinero> entradas = montoMeta(meta, "total_entradas");
    const std::optional<Dinero> salidas = montoMeta(meta, "total_salidas");
    const std::optional<Dinero> esperado = montoMeta(meta, "saldo_esperado");
    const std::optional<Dinero> contado = montoMeta(meta, "saldo_contado");
    const std::optional<Dinero> diferencia = montoMeta(meta, "diferencia");

    TablaResumen out;
    out.titulo = u"Arqueo de caja"_s;
    // The state comes from the difference as sent; it is not worked out from the counted and
    // expected balances. Missing means not counted yet, 0 means it matches, 5000 reads as a
    // surplus of 5000 and -5000 as a shortage of 5000, with the sign moved into the word.
    if (!diferencia) {
        out.estado = EstadoCuadre::Pendiente;
        out.estadoTexto = u"Aun sin arquear"_s;
    } else if (diferencia->esCero()) {
        out.estado = EstadoCuadre::Ok;
        out.estadoTexto = u"Cuadra"_s;
    } else {
        out.estado = EstadoCuadre::Error;
        out.estadoTexto = (diferencia->esPositivo() ? u"Sobrante de "_s : u"Faltante de "_s) + enPesos(diferencia->abs());
    }
    // The keys "concepto" and "valor" must match those the rows below are built with, since cells
    // are found by the column's key.
    out.columnas = {ReporteColumna{u"concepto"_s, u"Concepto"_s, u"texto"_s, u"izq"_s},
                    ReporteColumna{u"valor"_s, u"Valor"_s, u"moneda"_s, u"izq"_s}};
    const auto fila = [](const char *concepto, std::optional<Dinero> valor, bool conCero, bool destacado) {
        Json f{{"concepto", concepto}};
        // `conCero` decides what a missing amount becomes. Base, entries, exits and expected
        // balance turn into 0, while the counted balance and the difference stay null, which
        // formatear shows as "-": no count is not the same as a count of 0.
        f["valor"] = valor ? valor->aJson() : (conCero ? Json(0) : Json());
        if (destacado)
            f["destacado"] = true;
        return f;
    };
    out.filas = {fila("Base inicial", base, true, false),
                 fila("(+) Entradas", entradas, true, false),
                 fila("(-) Salidas", salidas, true, false),
                 fila("Saldo esperado", esperado, true, true),
                 fila("Saldo contado (cajero)", contado, false, false),
                 fila("Diferencia", diferencia, false, true)};
    return out;
}

QList<SeccionResumen> ReporteData::seccionesResumen() const
{
    // The tests run in order and the first match wins, so a report gives one section at most. Paid
    // amounts in the totals mark a receivables report; a net figure in `meta` marks a stock
    // movement one.
    if (json::find(totales, "abonado")) {
        // Here a missing difference counts as 0 and the section reads as matching, unlike
        // arqueoCaja(), where it means pending.
        const Dinero diferencia = montoMeta(meta, "diferencia").value_or(Dinero());
        SeccionResumen s;
        s.titulo = u"Cruce de cartera"_s;
        s.estado = diferencia.esCero() ? EstadoCuadre::Ok : EstadoCuadre::Error;
        s.estadoTexto = diferencia.esCero() ? u"Cuadra"_s : u"Descuadre de "_s + enPesos(diferencia.abs());
        s.lineas = {{u"Monto total facturado"_s, formatear(json::find(totales, "monto"), u"moneda"_s)},
                    {u"(-) Abonado / pagado"_s, formatear(json::find(totales, "abonado"), u"moneda"_s)},
                    {u"Saldo pendiente"_s, formatear(json::find(totales, "saldo"), u"moneda"_s), true, true}};
        return {s};
    }
    if (json::find(meta, "neto")) {
        SeccionResumen s;
        s.titulo = u"Neto del periodo"_s;
        // Entries and exits come from `totales` but the net comes from `meta`, shown as sent and
        // not subtracted here. A figure missing from either prints as "-".
        s.lineas = {{u"Entradas (unidades)"_s, formatear(json::find(totales, "entrada"), u"numero"_s)},
                    {u"(-) Salidas (unidades)"_s, formatear(json::find(totales, "salida"), u"numero"_s)},
                    {u"Neto (unidades)"_s, formatear(json::find(meta, "neto"), u"numero"_s), true, true}};
        return {s};
    }
    return {};
}

QList<Json> DetallePorFila::filasDe(const Json &fila)
{
    // A row without "detalle" gives an empty list; anything but a list of objects raises.
    return objetos(fila, "detalle");
}

std::optional<QString> DetallePorFila::notaDe(const Json &fila)
{
    const Json *v = json::find(fila, "detalle_nota");
    if (!v || v->is_null())
        return std::nullopt;
    // An empty note counts as none, so a caller does not reserve a line for it.
    const QString t = json::text(*v);
    return t.isEmpty() ? std::nullopt : std::optional(t);
}
