/*
 * Runs a small payroll in memory for three demo businesses: their staff, their monthly periods and
 * the payslips inside them. Installing seeds each business with a closed month and a draft, using
 * the same calculation the routes use later, and the handlers then share that state through one
 * shared pointer. A period starts as "borrador", may be recalculated or deleted while it is one,
 * and becomes "liquidada" when closed, after which it is fixed. Payslips carry an electronic state
 * of their own, which closing starts and issuing or cancelling moves on. Whether an employee has
 * an account is asked of a function that another part supplies.
 */
#include "demo_nomina.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "demo_tiempo.h"

#include <QtCore/QHash>

#include <algorithm>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Used through its multiples: the transport allowance is given by default up to twice this
// (2847000), and the fsp deduction starts at four times it (5694000).
constexpr double kMinimoNomina = 1423500;
// The amount for 30 days; 15 days bring 100000.
constexpr double kAuxilioNomina = 200000;

ScriptedReply rechazoNomina(int status, const char *error)
{
    return ScriptedReply::json(status, Json{{"error", error}});
}

// Each amount is rounded to a whole number as it is worked out, halves away from zero, so the
// totals are exact sums of the figures shown.
qint64 redondeoNomina(double v)
{
    return qint64(std::llround(v));
}

// One business's staff and periods. The payslips live inside their period's JSON, under
// "comprobantes".
struct NegocioNomina {
    Json empleados = Json::array();
    QStringList estadosDian;  // the closed period's payslips, in turn; empty: no electronic payroll
    // The order is kept by liquidar, which inserts each period at its place.
    QList<Json> periodos;     // newest first
    qint64 siguienteNumero = 1201;  // of its electronic payslips
};

// All the state behind the routes. The lookups return pointers into these containers, so a pointer
// is good only until the list it points into gains or loses an element.
struct Nomina {
    QHash<qint64, NegocioNomina> negocios;
    Json parametros;
    // Whether an employee has a sign-in account: the accounts part answers it once installed.
    std::function<bool(qint64 negocio, qint64 idEmpleado)> conCuenta;
    // Shared by the two requests that must not be repeated: registering an employee and
    // liquidating a month.
    RespuestasPorClave altas;
    qint64 siguienteEmpleado = 900;
    qint64 siguientePeriodo = 500;
    qint64 siguienteComprobante = 9000;

    // Read-only lookup: constFind leaves the hash as it is when the business is unknown.
    const Json *empleado(qint64 negocio, qint64 id) const
    {
        const auto n = negocios.constFind(negocio);
        if (n == negocios.constEnd())
            return nullptr;
        for (const Json &e : n->empleados)
            if (json::integer(e, "id_empleado") == id)
                return &e;
        return nullptr;
    }

    // The same lookup for callers that change the record. The operator[] here creates an empty
    // entry for an unknown business, and the search in it then finds nothing.
    Json *empleadoEditable(qint64 negocio, qint64 id)
    {
        for (Json &e : negocios[negocio].empleados)
            if (json::integer(e, "id_empleado") == id)
                return &e;
        return nullptr;
    }

    // For the routes whose path holds only the employee's id. It returns 0 when nobody has it, and
    // relies on ids not being repeated between businesses.
    qint64 negocioDeEmpleado(qint64 id) const
    {
        for (auto it = negocios.cbegin(); it != negocios.cend(); ++it)
            for (const Json &e : it->empleados)
                if (json::integer(e, "id_empleado") == id)
                    return it.key();
        return 0;
    }

    // Whether the employee appears on any payslip of the business.
    bool tieneNominas(qint64 negocio, qint64 id) const
    {
        // Drafts count as much as closed months, so deleting a draft can make an employee
        // removable again.
        for (const Json &p : negocios.value(negocio).periodos)
            for (const Json &c : p.value("comprobantes", Json::array()))
                if (json::integer(c, "id_empleado") == id)
                    return true;
        return false;
    }

    // The record as the register sends it: whether it has an account is the accounts' to say.
    Json publico(qint64 negocio, const Json &e) const
    {
        // Works on a copy, so the answer about the account is asked each time and not stored. It
        // replaces any tiene_acceso the record may hold.
        Json r = e;
        // Until the accounts part has supplied its function, everyone is reported without access.
        r["tiene_acceso"] = conCuenta && conCuenta(negocio, json::integer(e, "id_empleado"));
        return r;
    }

    // Searches every business, since the period routes carry only the period's id. The owner comes
    // back through negocio, which is left untouched when nothing is found, and the caller has to
    // compare it with the user's.
    Json *periodo(qint64 id, qint64 *negocio = nullptr)
    {
        for (auto it = negocios.begin(); it != negocios.end(); ++it)
            for (Json &p : it->periodos)
                if (json::integer(p, "id_periodo") == id) {
                    if (negocio)
                        *negocio = it.key();
                    return &p;
                }
        return nullptr;
    }

    // Looks only in the given business, through all its periods, so another business's payslip id
    // gives null.
    Json *comprobante(qint64 negocio, qint64 id)
    {
        for (Json &p : negocios[negocio].periodos)
            for (Json &c : p["comprobantes"])
                if (json::integer(c, "id_comprobante") == id)
                    return &c;
        return nullptr;
    }

    // One payslip, worked out the way the service does it in outline.
    Json liquidarEmpleado(const Json &emp, const Json &entrada)
    {
        const double salario = json::num(emp, "salario_base");
        // An entry that does not say its days counts as a full month.
        const qint64 dias = json::integer(entrada, "dias", 30);
        const Json extraDev = entrada.value("devengados_extra", Json::object());
        const Json extraDed = entrada.value("deducciones_extra", Json::object());
        const Json flags = entrada.value("parafiscales_extra", Json::object());
        // Every month counts as 30 days: a salary of 3000000 for 15 days gives 1500000.
        const qint64 sueldo = redondeoNomina(salario * double(dias) / 30);
        // Three sources, the later winning: the salary limit, then the employee's own flag, then
        // the flag sent with this liquidation. A flag that is missing or not a boolean leaves the
        // earlier decision standing.
        bool auxilio = salario <= 2 * kMinimoNomina;
        if (const Json *f = json::find(emp, "aplica_auxilio_transporte"); f && f->is_boolean())
            auxilio = f->get<bool>();
        if (const Json *f = json::find(flags, "aplica_auxilio_transporte"); f && f->is_boolean())
            auxilio = f->get<bool>();
        const qint64 aux = auxilio ? redondeoNomina(kAuxilioNomina * double(dias) / 30) : 0;
        // With the default 220 hours, a salary of 2200000 makes an hour worth 10000. The full
        // salary is used, whatever the days worked.
        const double valorHora = salario / json::num(parametros, "horas_mes", 220);
        qint64 extras = 0, recargos = 0;
        Json detalle = Json::array();
        const Json horas = entrada.value("horas", Json::object());
        // The loop goes over the known types, not over the hours sent, so hours under a type the
        // parameters lack are ignored.
        for (const Json &t : parametros["tipos"]) {
            const double h = json::num(horas, json::str(t, "tipo").toStdString());
            if (h <= 0)
                continue;
            const bool extra = json::isTrue(t, "extra");
            // An extra hour is not in the salary, so it pays the hour plus the percentage; any
            // other type adds the percentage alone. With an hour at 10000 and 25 percent, 6 hours
            // bring 75000 as extra and 15000 as a surcharge.
            const double factor = json::num(t, "porcentaje") / 100 + (extra ? 1 : 0);
            // Rounded line by line before adding, so the detail adds up to the two totals.
            const qint64 valor = redondeoNomina(valorHora * h * factor);
            (extra ? extras : recargos) += valor;
            detalle.push_back(Json{{"nombre", t["nombre"]}, {"cantidad", h}, {"porcentaje", t["porcentaje"]}, {"valor", valor}});
        }
        const qint64 comisiones = json::integer(extraDev, "comisiones");
        const qint64 bonif = json::integer(extraDev, "bonificaciones");
        const qint64 otros = json::integer(extraDev, "otros_devengados");
        // The base for the deductions: the transport allowance, the bonuses and the other earnings
        // are paid but stay out of it.
        const qint64 ibc = sueldo + extras + recargos + comisiones;
        // Four percent of the base, and the pension is the same figure: a base of 2000000 gives
        // 80000 for each.
        const qint64 salud = redondeoNomina(double(ibc) * 0.04);
        const qint64 pension = salud;
        // One percent, only from the threshold up: a base of 6000000 gives 60000, one of 5000000
        // gives nothing.
        const qint64 fsp = double(ibc) >= 4 * kMinimoNomina ? redondeoNomina(double(ibc) * 0.01) : 0;
        const qint64 prestamos = json::integer(extraDed, "prestamos");
        const qint64 otrasDed = json::integer(extraDed, "otras_deducciones");
        const qint64 retencion = json::integer(extraDed, "retencion_fuente");
        const qint64 devengado = sueldo + aux + extras + recargos + comisiones + bonif + otros;
        const qint64 deducido = salud + pension + fsp + prestamos + otrasDed + retencion;
        // The inputs as they were read, defaults included, kept beside the results: dias is 30
        // here even when the entry left it out.
        Json novedades{{"dias", dias}, {"horas", horas}, {"comisiones", comisiones}, {"bonificaciones", bonif},
                       {"otros_devengados", otros}, {"prestamos", prestamos}, {"otras_deducciones", otrasDed},
                       {"retencion_fuente", retencion}};
        Json deducciones{{"salud", salud}, {"pension", pension}};
        // This key appears only when there is an amount; the other deductions are sent even at
        // zero.
        if (fsp > 0)
            deducciones["fsp"] = fsp;
        deducciones["prestamos"] = prestamos;
        deducciones["otras_deducciones"] = otrasDed;
        deducciones["retencion_fuente"] = retencion;
        // Every calculation takes a new id, so recalculating a draft gives its payslips other ids
        // than before.
        return Json{{"id_comprobante", siguienteComprobante++},
                    {"id_empleado", emp["id_empleado"]},
                    {"empleado_nombre", emp["nombre_completo"]},
                    {"empleado_cargo", emp.value("cargo", "")},
                    {"empleado_documento", emp.value("numero_documento", "")},
                    {"dias", dias},
                    {"devengados", {{"salario", sueldo}, {"auxilio_transporte", aux}, {"horas_extra", extras},
                                    {"recargos", recargos}, {"comisiones", comisiones}, {"bonificaciones", bonif},
                                    {"otros_devengados", otros}}},
                    {"detalle_horas", {{"detalle", detalle}}},
                    {"total_devengado", devengado},
                    {"deducciones", deducciones},
                    {"total_deducido", deducido},
                    {"neto_pagar", devengado - deducido},
                    {"ibc", ibc},
                    {"novedades", novedades}};
    }

    // Liquidates a month again (its draft is replaced); nothing when the month is closed.
    std::optional<Json> liquidar(qint64 negocio, qint64 anio, qint64 mes, const Json &entradas)
    {
        NegocioNomina &n = negocios[negocio];
        qint64 id = 0;
        for (qsizetype i = 0; i < n.periodos.size(); ++i) {
            const Json &p = n.periodos[i];
            if (json::integer(p, "anio") != anio || json::integer(p, "mes") != mes)
                continue;
            // Leaves before anything is changed; the callers take the empty result as a closed
            // month.
            if (json::str(p, "estado") != u"borrador"_s)
                return std::nullopt;
            // Read before the removal, because p refers to the element about to go. The break is
            // needed for the same reason: the loop must not go on over a list that has just
            // shrunk.
            id = json::integer(p, "id_periodo");
            n.periodos.removeAt(i);
            break;
        }
        Json comprobantes = Json::array();
        qint64 neto = 0;
        // An entry for someone who is not on this business's staff is passed over, and neither the
        // count nor the net total includes it.
        for (const Json &e : entradas) {
            const Json *emp = empleado(negocio, json::integer(e, "id_empleado"));
            if (!emp)
                continue;
            Json c = liquidarEmpleado(*emp, e);
            neto += json::integer(c, "neto_pagar");
            comprobantes.push_back(std::move(c));
        }
        // The last day is found from the first by adding a month and taking a day away, so 1
        // February 2025 gives 28 February and leap years need no case of their own.
        const QDate inicio(int(anio), int(mes), 1);
        // A recalculated draft keeps its period id, so a client holding that id still finds it; a
        // new month takes the next one.
        Json p{{"id_periodo", id ? id : siguientePeriodo++},
               {"anio", anio},
               {"mes", mes},
               {"estado", "borrador"},
               {"fecha_inicio", demo_tiempo::fecha(inicio)},
               {"fecha_fin", demo_tiempo::fecha(inicio.addMonths(1).addDays(-1))},
               {"cantidad_empleados", comprobantes.size()},
               {"total_neto", neto},
               {"comprobantes", comprobantes}};
        // Newest month first.
        qsizetype donde = 0;
        // Year and month become one number so that they compare across years: December 2024 is
        // 24300 and January 2025 is 24301.
        while (donde < n.periodos.size()
               && json::integer(n.periodos[donde], "anio") * 12 + json::integer(n.periodos[donde], "mes") > anio * 12 + mes)
            ++donde;
        // The list keeps one copy and the caller gets another: to change the stored period, look
        // it up again with periodo().
        n.periodos.insert(donde, p);
        return p;
    }

    // Marks a payslip as issued and gives it the business's next number. It does not look at the
    // state the payslip was in.
    void emitir(qint64 negocio, Json &c)
    {
        qint64 &numero = negocios[negocio].siguienteNumero;
        // Built before the number is raised below, so the code and numero_dian carry the same one;
        // here it is padded to six digits, 1201 as 001201.
        const std::string cune = QStringLiteral("%1a7f3c90e14b%2").arg(json::integer(c, "id_comprobante")).arg(numero, 6, 10, QLatin1Char('0')).toStdString();
        c["estado_dian"] = "emitida";
        c["numero_dian"] = "NE-" + std::to_string(numero++);
        c["cune"] = cune;
        c["pdf_url"] = "https://catalogo-vpfe.dian.gov.co/document/searchqr?documentkey=" + cune;
        // A payslip rejected earlier still carries the reason; once issued it must not show it.
        // Erasing a missing key does nothing.
        c.erase("dian_mensaje");
    }

    // Closes the period without checking its state: the caller makes sure it is a draft, since
    // closing again would set issued payslips back to "pendiente".
    void cerrar(qint64 negocio, Json &p)
    {
        p["estado"] = "liquidada";
        // A business with no states in its seed has no electronic payroll, so its payslips get no
        // estado_dian at all.
        if (negocios[negocio].estadosDian.isEmpty())
            return;
        for (Json &c : p["comprobantes"])
            c["estado_dian"] = "pendiente";
    }
};

// A seed record with what the register shows and the dialog opens: given names and surnames
// from the full name, a code, the document type, the dates and the labour state.
void completarEmpleado(Json &e, int orden)
{
    const QStringList partes = json::str(e, "nombre_completo").split(u' ', Qt::SkipEmptyParts);
    // With three words or more, the first two are the given names: four words split two and two,
    // three split two and one. Two words split one and one, and a single word leaves the surnames
    // empty.
    const qsizetype corte = partes.size() >= 3 ? 2 : 1;
    if (!e.contains("nombres"))
        e["nombres"] = json::toStd(partes.mid(0, corte).join(u' '));
    if (!e.contains("apellidos"))
        e["apellidos"] = json::toStd(partes.mid(corte).join(u' '));
    // The position counts from 0, so the first record becomes EMP-0001.
    if (!e.contains("codigo_comercial"))
        e["codigo_comercial"] = json::toStd(u"EMP-%1"_s.arg(orden + 1, 4, 10, QLatin1Char('0')));
    const Json base{{"tipo_documento", "CC"}, {"genero", "otro"}, {"tipo_contrato", "indefinido"},
                    {"estado_laboral", "activo"}, {"activo", true}, {"tipo_cuenta", "ahorros"}};
    // Defaults fill only the keys the seed lacks; what the seed says is kept.
    for (const auto &[clave, valor] : base.items())
        if (!e.contains(clave))
            e[clave] = valor;
    // Spreads the hiring dates: the first employee started 6 months ago, the third 16 months and 6
    // days ago.
    if (!e.contains("fecha_ingreso"))
        e["fecha_ingreso"] = demo_tiempo::fecha(demo_tiempo::hoy().addMonths(-6 - 5 * orden).addDays(-orden * 3));
}

// The register's order: by one column, then by name.
bool antesEnRegistro(const Json &a, const Json &b, const QString &clave)
{
    // Numbers are compared as numbers; as text, 900000 would come after 1000000.
    if (clave == u"SALARIO"_s)
        return json::num(a, "salario_base") < json::num(b, "salario_base");
    // The comparison is turned round so that active employees come first in ascending order. A
    // record without the key counts as active.
    if (clave == u"ESTADO"_s)
        return json::flag(a, "activo", true) > json::flag(b, "activo", true);
    // A column that is not recognised sorts by the full name.
    const char *campo = clave == u"CODIGO"_s ? "codigo_comercial"
        : clave == u"DOCUMENTO"_s           ? "numero_documento"
        : clave == u"CARGO"_s               ? "cargo"
                                            : "nombre_completo";
    return textoLlanoDemo(json::str(a, campo)) < textoLlanoDemo(json::str(b, campo));
}

// Filters, sorts, then cuts the page. The stats count the whole staff, while total and total_pages
// count only what passed the filters.
ScriptedReply paginaEmpleados(const Nomina &d, qint64 negocio, const RecordedRequest &r)
{
    const auto q = leerConsultaDemo(r.rawQuery);
    const QString estado = q.value(u"estado"_s, u"TODOS"_s);
    const QString busqueda = textoLlanoDemo(q.value(u"search"_s).trimmed());
    const Json todos = d.negocios.value(negocio).empleados;
    QList<Json> filas;
    qint64 activos = 0, nuevos = 0;
    // The first seven characters of today's date are matched against the start of creado_en; a
    // record without that key is not counted as new.
    const QString mes = QString::fromStdString(demo_tiempo::fecha(demo_tiempo::hoy())).left(7);
    for (const Json &e : todos) {
        const bool activo = json::flag(e, "activo", true);
        activos += activo ? 1 : 0;
        nuevos += json::str(e, "creado_en").startsWith(mes) ? 1 : 0;
        if ((estado == u"ACTIVOS"_s && !activo) || (estado == u"INACTIVOS"_s && activo))
            continue;
        if (!busqueda.isEmpty()) {
            // The search text and these joined fields go through the same function, so both are
            // compared in the same plain form.
            const QString donde = textoLlanoDemo(json::str(e, "nombre_completo") + u' ' + json::str(e, "numero_documento")
                                                 + u' ' + json::str(e, "cargo"));
            if (!donde.contains(busqueda))
                continue;
        }
        filas << d.publico(negocio, e);
    }
    const QString orden = q.value(u"sort_by"_s, u"NOMBRE"_s).toUpper();
    const bool descendente = q.value(u"order"_s) == u"desc"_s;
    // Descending order swaps the two arguments and does not reverse the result, so in both
    // directions the rows that tie keep the register's order.
    std::stable_sort(filas.begin(), filas.end(), [&](const Json &a, const Json &b) {
        return descendente ? antesEnRegistro(b, a, orden) : antesEnRegistro(a, b, orden);
    });
    // At least 1, which matters twice: the page count divides by it, and text that is not a number
    // reads as 0.
    const qint64 limite = std::max<qint64>(1, q.value(u"limit"_s, u"20"_s).toLongLong());
    const qint64 pagina = std::max<qint64>(1, q.value(u"page"_s, u"1"_s).toLongLong());
    Json empleados = Json::array();
    // Page 2 with a limit of 20 takes rows 20 to 39 counting from 0; a page past the end comes
    // back empty.
    for (qint64 i = (pagina - 1) * limite; i < filas.size() && i < pagina * limite; ++i)
        empleados.push_back(filas[i]);
    // The page count is rounded up: 41 rows at 20 a page give (41 + 19) / 20 = 3. No rows still
    // count as one page.
    const qint64 total = filas.size();
    return ScriptedReply::json(200, Json{{"empleados", empleados},
                                         {"total", total},
                                         {"total_pages", std::max<qint64>(1, (total + limite - 1) / limite)},
                                         {"page", pagina},
                                         {"stats", {{"total_registros", todos.size()}, {"activos", activos}, {"nuevos_mes", nuevos}}}});
}

// The dialog's body on a record: every key it sends but the business; the name composed.
void aplicarEmpleado(Json &e, const Json &body)
{
    // The two ids are left out so that a body cannot move a record to another business or give it
    // another identity.
    for (const auto &[clave, valor] : body.items())
        if (clave != "id_negocio" && clave != "id_empleado")
            e[clave] = valor;
    // Composed from the record after the copy, so it also works when the body brings only one of
    // the two parts, and it replaces a full name sent in the body.
    e["nombre_completo"] = json::toStd(json::str(e, "nombres").trimmed() + u' ' + json::str(e, "apellidos").trimmed());
    // Saving an inactive employee as "activo" is what brings it back.
    if (json::str(body, "estado_laboral") == u"activo"_s)
        e["activo"] = true;
}

} // namespace

bool DemoNomina::install(const DemoArea &area)
{
    const std::optional<Json> datos = area.datos(u"nomina.json"_s);
    if (!datos)
        return false;
    auto d = std::make_shared<Nomina>();
    d->parametros = datos->value("parametros", Json::object());
    const QDate hoy = demo_tiempo::hoy();
    for (qint64 negocio : {1, 2, 3}) {
        // The data is const here, so indexing cannot add a missing business: the file has to hold
        // the keys "1", "2" and "3".
        const Json &semilla = (*datos)[std::to_string(negocio)];
        NegocioNomina &n = d->negocios[negocio];
        n.empleados = semilla.value("empleados", Json::array());
        // The position gives each employee a code and a hiring date, so it has to advance with
        // each record.
        int orden = 0;
        for (Json &e : n.empleados)
            completarEmpleado(e, orden++);
        for (const Json &estado : semilla.value("dian", Json::array()))
            n.estadosDian << json::text(estado);
        // The seeded months take only active employees with a salary, each for the full 30 days.
        Json todos = Json::array();
        for (const Json &e : n.empleados)
            if (json::num(e, "salario_base") > 0 && json::flag(e, "activo", true))
                todos.push_back(Json{{"id_empleado", e["id_empleado"]}, {"dias", 30}});
        // Two months back: closed, its payslips in the states of the business.
        const QDate cerrado = hoy.addMonths(-2);
        if (auto p = d->liquidar(negocio, cerrado.year(), cerrado.month(), todos)) {
            // liquidar returned a copy, so the stored period is looked up again: closing the copy
            // would change nothing in the book.
            Json *periodo = d->periodo(json::integer(*p, "id_periodo"));
            // Has to come before the loop: closing sets the payslips to "pendiente", which would
            // wipe out the states given below.
            d->cerrar(negocio, *periodo);
            qsizetype i = 0;
            for (Json &c : (*periodo)["comprobantes"]) {
                // States are matched to payslips by position. Payslips beyond the end of the list
                // get an empty state and stay as closing left them.
                const QString estado = i < n.estadosDian.size() ? n.estadosDian[i] : QString();
                ++i;
                if (estado == u"emitida"_s)
                    d->emitir(negocio, c);
                else if (estado == u"rechazada"_s) {
                    c["estado_dian"] = "rechazada";
                    c["dian_mensaje"] = "Regla NIE024: el número de documento del trabajador no es válido";
                }
            }
        }
        // Last month: a draft, the first employee with overtime and commissions.
        const QDate borrador = hoy.addMonths(-1);
        // A copy, so the extras added to the first entry do not touch the plain list.
        Json entradas = todos;
        if (!entradas.empty()) {
            // The hours are looked up by these type names, so they count only when the parameters
            // list them.
            entradas[0]["horas"] = Json{{"HED", 6}, {"RN", 4}};
            entradas[0]["devengados_extra"] = Json{{"comisiones", 150000}, {"bonificaciones", 0}, {"otros_devengados", 0}};
        }
        d->liquidar(negocio, borrador.year(), borrador.month(), entradas);
    }

    // The staff register, also read by every screen that chooses people.
    area.enlaces.cuentasDeEmpleados = [d](std::function<bool(qint64, qint64)> conCuenta) {
        // Called by the part that holds the accounts, possibly after these routes exist: the
        // handlers read conCuenta at each request, so they pick it up from then on.
        d->conCuenta = std::move(conCuenta);
    };
    // An operator acting inside a business has none of its own: the business is the one asked for.
    const auto ajeno = [area](const RecordedRequest &r, qint64 negocio) {
        const qint64 propio = area.negocioDe(r);
        return propio != 0 && propio != negocio;
    };
    area.ruta("GET", u"/api/empleados/*"_s, [d, ajeno](const RecordedRequest &r) {
        const qint64 negocio = segmentoFinalDemo(r);
        if (ajeno(r, negocio))
            return rechazoNomina(403, "No tienes acceso a este negocio");
        return paginaEmpleados(*d, negocio, r);
    });
    area.ruta("POST", u"/api/empleados/"_s, [d, ajeno](const RecordedRequest &r) {
        const Json body = r.json();
        const qint64 negocio = json::integer(body, "id_negocio");
        // The business must already exist, which also keeps the indexing further down from
        // creating one. An unknown business and someone else's get the same answer.
        if (!body.is_object() || !d->negocios.contains(negocio) || ajeno(r, negocio))
            return rechazoNomina(403, "No tienes acceso a este negocio");
        // Required when editing as well as when registering.
        for (const char *clave : {"nombres", "apellidos", "numero_documento"})
            if (json::str(body, clave).trimmed().isEmpty())
                return rechazoNomina(400, "Nombres, apellidos y documento son obligatorios");
        // An id in the body means an edit; without one the request registers a new employee.
        const std::optional<qint64> id = json::intId(body, "id_empleado");
        // Skips the record being edited, so saving it with its own document is no clash. A new
        // employee has no id yet and is compared with everyone, inactive ones included.
        const auto documentoEnUso = [&](const QString &documento) {
            for (const Json &e : d->negocios[negocio].empleados)
                if (json::integer(e, "id_empleado") != id.value_or(0) && json::str(e, "numero_documento") == documento)
                    return true;
            return false;
        };
        // An edit is not kept under the request's key: sending it twice writes the same values
        // again.
        if (id) {
            Json *e = d->empleadoEditable(negocio, *id);
            if (!e)
                return rechazoNomina(404, "Empleado no encontrado");
            if (documentoEnUso(json::str(body, "numero_documento").trimmed()))
                return rechazoNomina(409, "Ya existe un empleado con ese documento");
            aplicarEmpleado(*e, body);
            return ScriptedReply::json(200, Json{{"message", "Empleado actualizado"}, {"empleado", d->publico(negocio, *e)}});
        }
        // The document check has to be inside: once the first request has registered the employee,
        // the same request sent again would otherwise find the document in use and get a 409.
        return d->altas.unaVez(r, [&] {
            if (documentoEnUso(json::str(body, "numero_documento").trimmed()))
                return rechazoNomina(409, "Ya existe un empleado con ese documento");
            Json &lista = d->negocios[negocio].empleados;
            // Starting values, applied before the body so that what the dialog sends for the code
            // or the state wins. With 7 employees on the register the next code is EMP-0008.
            Json e{{"id_empleado", d->siguienteEmpleado++},
                   {"codigo_comercial", json::toStd(u"EMP-%1"_s.arg(lista.size() + 1, 4, 10, QLatin1Char('0')))},
                   {"activo", true},
                   {"creado_en", demo_tiempo::fecha(demo_tiempo::hoy())}};
            aplicarEmpleado(e, body);
            lista.push_back(e);
            return ScriptedReply::json(201, Json{{"message", "Empleado registrado"}, {"empleado", d->publico(negocio, e)}});
        });
    });
    // Someone on a payslip keeps the record (deactivated); someone without one may go. The delete
    // checks the same, whatever the client asked first.
    const auto eliminable = [d](qint64 negocio, const Json &e) {
        // Payslips are looked at first, so someone with both a payslip and an account gets the
        // payslip as the reason.
        const qint64 id = json::integer(e, "id_empleado");
        if (d->tieneNominas(negocio, id))
            return Json{{"nombre", e["nombre_completo"]}, {"bloqueado", false}, {"puede_eliminar", false},
                        {"motivo", "Aparece en nóminas liquidadas"}};
        if (d->conCuenta && d->conCuenta(negocio, id))
            return Json{{"nombre", e["nombre_completo"]}, {"bloqueado", false}, {"puede_eliminar", false},
                        {"motivo", "Tiene una cuenta de acceso vinculada"}};
        return Json{{"nombre", e["nombre_completo"]}, {"bloqueado", false}, {"puede_eliminar", true}};
    };
    area.ruta("GET", u"/api/empleados/*/eliminable"_s, [d, ajeno, eliminable](const RecordedRequest &r) {
        // The path has no business, so it is found from the employee. An unknown id gives 0, where
        // no record is found, and the request ends in the 404.
        const qint64 negocio = d->negocioDeEmpleado(segmentoFinalDemo(r, 1));
        const Json *e = d->empleadoEditable(negocio, segmentoFinalDemo(r, 1));
        // Someone else's employee gets the same answer as one that does not exist.
        if (!e || ajeno(r, negocio))
            return rechazoNomina(404, "Empleado no encontrado");
        return ScriptedReply::json(200, eliminable(negocio, *e));
    });
    area.ruta("DELETE", u"/api/empleados/*"_s, [d, ajeno, eliminable](const RecordedRequest &r) {
        const qint64 negocio = d->negocioDeEmpleado(segmentoFinalDemo(r));
        if (ajeno(r, negocio))
            return rechazoNomina(404, "Empleado no encontrado");
        // A reference, since the record is erased or changed in place.
        Json &lista = d->negocios[negocio].empleados;
        for (std::size_t i = 0; i < lista.size(); ++i) {
            Json &e = lista[i];
            if (json::integer(e, "id_empleado") != segmentoFinalDemo(r))
                continue;
            // Worked out before anything is removed, because e refers to an element of the list.
            const Json regla = eliminable(negocio, e);
            if (json::isTrue(regla, "bloqueado"))
                return rechazoNomina(409, "Este empleado no se puede eliminar ni desactivar");
            if (json::isTrue(regla, "puede_eliminar")) {
                // After the erase neither e nor the index is good any more, so the handler answers
                // at once.
                lista.erase(lista.begin() + std::ptrdiff_t(i));
                return ScriptedReply::json(200, Json{{"message", "Empleado eliminado"}, {"action", "deleted"}});
            }
            // An employee who cannot be deleted is retired, still with a 200: the client tells the
            // two outcomes apart by "action". Both fields change together, as they do when saving
            // brings someone back.
            e["activo"] = false;
            e["estado_laboral"] = "retirado";
            return ScriptedReply::json(200, Json{{"message", "Empleado desactivado"}, {"action", "deactivated"}});
        }
        return rechazoNomina(404, "Empleado no encontrado");
    });
    area.ruta("GET", u"/api/nomina/*/periodos"_s, [d](const RecordedRequest &r) {
        Json periodos = Json::array();
        // A business that is not known gives an empty list, not an error.
        for (const Json &p : d->negocios.value(segmentoFinalDemo(r, 1)).periodos) {
            // The list goes out without the payslips, taken off a copy; the route for a single
            // period sends them.
            Json fila = p;
            fila.erase("comprobantes");
            periodos.push_back(fila);
        }
        return ScriptedReply::json(200, Json{{"periodos", periodos}});
    });
    area.ruta("GET", u"/api/nomina/*/parametros"_s, [d](const RecordedRequest &r) {
        const auto q = leerConsultaDemo(r.rawQuery);
        const qint64 anio = q.value(u"anio"_s).toLongLong();
        const qint64 mes = q.value(u"mes"_s).toLongLong();
        // A copy, so the availability and its message do not stay in the shared parameters.
        Json p = d->parametros;
        const QDate hoy = demo_tiempo::hoy();
        p["disponible"] = true;
        // The current month is allowed and later ones are not. Counting in months makes January
        // 2025 (24301) later than December 2024 (24300).
        if (anio * 12 + mes > hoy.year() * 12 + hoy.month()) {
            p["disponible"] = false;
            p["mensaje"] = "Ese mes todavía no ha empezado.";
        }
        // Only a closed month blocks the calculation; a draft may be calculated again.
        for (const Json &periodo : d->negocios.value(segmentoFinalDemo(r, 1)).periodos)
            if (json::integer(periodo, "anio") == anio && json::integer(periodo, "mes") == mes
                && json::str(periodo, "estado") == u"liquidada"_s) {
                p["disponible"] = false;
                p["mensaje"] = "Ese mes ya está cerrado: su nómina no se puede recalcular.";
            }
        return ScriptedReply::json(200, p);
    });
    // A liquidation sent again under its key is carried out once.
    area.ruta("POST", u"/api/nomina/*/liquidar"_s, [d](const RecordedRequest &r) {
        return d->altas.unaVez(r, [&] {
            const Json body = r.json();
            const Json empleados = body.value("empleados", Json::array());
            if (!empleados.is_array() || empleados.empty())
                return rechazoNomina(400, "No hay empleados para liquidar");
            // All the entries are checked before the calculation starts, so one bad entry leaves
            // the existing draft as it was. Zero days are allowed.
            for (const Json &e : empleados) {
                const qint64 dias = json::integer(e, "dias", 30);
                if (dias < 0 || dias > 30)
                    return rechazoNomina(400, "Los días trabajados van de 0 a 30");
            }
            // The business is one segment from the end, the 7 of /api/nomina/7/liquidar.
            const auto p = d->liquidar(segmentoFinalDemo(r, 1), json::integer(body, "anio"), json::integer(body, "mes"), empleados);
            if (!p)
                return rechazoNomina(409, "El período ya está cerrado");
            // The answer carries the period's totals only; the payslips are asked for by the
            // period's id.
            Json fila = *p;
            fila.erase("comprobantes");
            return ScriptedReply::json(200, Json{{"periodo", fila}, {"mensaje", "Nómina liquidada: "
                                                                    + std::to_string(json::integer(*p, "cantidad_empleados"))
                                                                    + " desprendibles en borrador"}});
        });
    });
    area.ruta("GET", u"/api/nomina/periodo/*"_s, [d, area](const RecordedRequest &r) {
        qint64 negocio = 0;
        const Json *p = d->periodo(segmentoFinalDemo(r), &negocio);
        // The period was searched for in every business, so its owner is compared with the user's.
        // Another business's period is answered as if it did not exist.
        if (!p || negocio != area.negocioDe(r))
            return rechazoNomina(404, "Período no encontrado");
        return ScriptedReply::json(200, *p);
    });
    area.ruta("PUT", u"/api/nomina/periodo/*/cerrar"_s, [d, area](const RecordedRequest &r) {
        qint64 negocio = 0;
        Json *p = d->periodo(segmentoFinalDemo(r, 1), &negocio);
        if (!p || negocio != area.negocioDe(r))
            return rechazoNomina(404, "Período no encontrado");
        // Closing twice would set payslips already issued back to "pendiente", so anything but a
        // draft is refused.
        if (json::str(*p, "estado") != u"borrador"_s)
            return rechazoNomina(409, "El período ya está cerrado");
        d->cerrar(negocio, *p);
        return ScriptedReply::json(200, Json{{"mensaje", "Período cerrado"}});
    });
    area.ruta("DELETE", u"/api/nomina/periodo/*"_s, [d, area](const RecordedRequest &r) {
        qint64 negocio = 0;
        const Json *p = d->periodo(segmentoFinalDemo(r), &negocio);
        if (!p || negocio != area.negocioDe(r))
            return rechazoNomina(404, "Período no encontrado");
        // Only drafts may go: a closed month can hold issued payslips.
        if (json::str(*p, "estado") != u"borrador"_s)
            return rechazoNomina(409, "Un período cerrado no se puede eliminar");
        // Copied out first, because p points into the list that removeIf is about to change.
        const qint64 id = json::integer(*p, "id_periodo");
        d->negocios[negocio].periodos.removeIf([id](const Json &x) { return json::integer(x, "id_periodo") == id; });
        return ScriptedReply::json(200, Json{{"mensaje", "Borrador eliminado"}});
    });
    area.ruta("POST", u"/api/nomina/*/emitir/*"_s, [d](const RecordedRequest &r) {
        // In /api/nomina/7/emitir/9000 the last segment is the payslip and the second before it is
        // the business.
        Json *c = d->comprobante(segmentoFinalDemo(r, 2), segmentoFinalDemo(r));
        if (!c)
            return ScriptedReply::json(404, Json{{"ok", false}, {"error", "Comprobante no encontrado"}});
        d->emitir(segmentoFinalDemo(r, 2), *c);
        return ScriptedReply::json(200, Json{{"ok", true}, {"comprobante", *c}, {"resultado", {{"mensaje", "Documento aceptado por la DIAN"}}}});
    });
    area.ruta("POST", u"/api/nomina/*/anular/*"_s, [d](const RecordedRequest &r) {
        Json *c = d->comprobante(segmentoFinalDemo(r, 2), segmentoFinalDemo(r));
        // Pending, rejected and already cancelled payslips are refused, and so is an id that is
        // not found. Cancelling changes only the state: the number and the code stay on the
        // payslip.
        if (!c || json::str(*c, "estado_dian") != u"emitida"_s)
            return ScriptedReply::json(409, Json{{"ok", false}, {"error", "Solo se anula un documento emitido"}});
        (*c)["estado_dian"] = "anulada";
        return ScriptedReply::json(200, Json{{"ok", true}, {"resultado", {{"mensaje", "Nómina de eliminación aceptada"}}}});
    });
    return true;
}
