/*
 * Builds the payroll requests and turns their answers into typed records that are either read
 * completely or refused. Each NominaService method awaits one ApiClient call and hands the
 * ApiResponse to a reader: the write rule for liquidating, closing and deleting, resultadoDian for
 * electronic documents, a record's static leer for reads. A leer returns nothing when a field is
 * unreadable, and that surfaces as an unreadable Resultado instead of a half-filled record. The
 * period list and the period detail are decoded on the thread pool, the other answers where the
 * coroutine resumes. Nothing is kept between calls.
 */
#include "nomina_service.h"

#include "core/api_client.h"
#include "core/segundo_plano.h"
#include "core/lector_registro.h"
#include "core/pagina_registros.h"
#include "core/respuesta_emision.h"
#include "core/query_string.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kRuta = u"/api/nomina/"_s;

// Routes scoped to a business put its id right after the prefix, as in /api/nomina/7/periodos.
// resto brings its own leading slash.
QString ruta(qint64 idNegocio, const QString &resto)
{
    return kRuta + QString::number(idNegocio) + resto;
}

// A period is addressed by its own id with no business id, as in /api/nomina/periodo/42/cerrar.
// With resto empty the route names the period itself, which reading and deleting share.
QString rutaPeriodo(qint64 idPeriodo, const QString &resto = {})
{
    return kRuta + u"periodo/"_s + QString::number(idPeriodo) + resto;
}

// Only 200 is listed as a success. textoFallo names the action that failed, so each write passes
// its own.
resultado::Regla reglaEscritura(QString textoFallo)
{
    resultado::Regla r;
    r.exitos = {200};
    r.clavesMensaje = {"mensaje", "error"};
    r.textoFallo = std::move(textoFallo);
    return r;
}

resultado::Regla reglaLectura()
{
    resultado::Regla r;
    r.exitos = {200};
    r.clavesMensaje = {"mensaje", "error"};
    return r;
}

// A read answer turned into its typed record by `leer`; an answer `leer` refuses is unreadable.
template <typename T, typename F>
Resultado<T> tipado(const ApiResponse &respuesta, const Resultado<Json> &leido, F &&leer)
{
    // A failed read keeps its own failure; leer runs only on a value that arrived, so a refusal by
    // the server is not mistaken for an unreadable answer.
    if (!leido)
        return Resultado<T>::falloDe(leido);
    std::optional<T> valor = leer(leido.valor());
    if (!valor)
        return Resultado<T>::ilegible(respuesta.statusCode);
    return Resultado<T>::exito(std::move(*valor), {}, leido.cuerpo(), respuesta.statusCode);
}

// A period's answer. A period that came is read payslip by payslip as it is parsed, each kept as its
// typed record, so a period of twenty thousand employees never stands decoded whole in memory;
// refusals and failures are read as any other answer. The result carries no body: the detail
// holds what it needs.
Resultado<DetallePeriodoNomina> leerDetalle(const ApiResponse &respuesta)
{
    // Only a 200 with a non-blank body takes the record-by-record path. Everything else goes
    // through the ordinary object reading, so refusals and empty answers are reported by the same
    // rule as in the other reads.
    if (!respuesta.ok() || respuesta.statusCode != 200 || respuesta.cuerpoUtf8().trimmed().isEmpty())
        return tipado<DetallePeriodoNomina>(respuesta, resultado::objetoSegun(respuesta, reglaLectura()),
                                            DetallePeriodoNomina::leer);
    QList<ComprobanteNomina> comprobantes;
    // Each payslip is moved into comprobantes and an empty Json is handed back in its place, so
    // the page's items hold one null per payslip instead of the decoded record. Returning nullopt
    // refuses the record.
    const FilaDeRegistro fila = [&comprobantes](Json &&registro) -> std::optional<Json> {
        std::optional<ComprobanteNomina> c = ComprobanteNomina::leer(registro);
        if (!c)
            return std::nullopt;
        comprobantes.append(std::move(*c));
        return Json();
    };
    Resultado<PaginaRegistros> pagina = tomarPaginaPorRegistros(respuesta, fila, "comprobantes");
    if (!pagina)
        return Resultado<DetallePeriodoNomina>::falloDe(pagina);
    std::optional<PeriodoNomina> periodo = PeriodoNomina::leer(pagina.valor().respuesta);
    // The nulls in items are counted against the typed payslips. If 500 items were kept but 499
    // payslips converted, the whole period is unreadable, because a detail with a payslip missing
    // would look complete.
    if (!periodo || comprobantes.size() != qsizetype(pagina.valor().items.size()))
        return Resultado<DetallePeriodoNomina>::ilegible(respuesta.statusCode);
    DetallePeriodoNomina d;
    d.periodo = std::move(*periodo);
    d.comprobantes = std::move(comprobantes);
    // Moved only after PeriodoNomina::leer has read the same object above; the other way round,
    // the period would be read from an emptied Json.
    d.registro = std::move(pagina.valor().respuesta);
    return Resultado<DetallePeriodoNomina>::exito(std::move(d), {}, Json::object(), respuesta.statusCode);
}

// A day count: a whole figure (12.0 is 12) from 0 to 30.
std::optional<qint64> leerDias(const Json &registro)
{
    const auto dias = json::leerNumero(registro, "dias", 30);
    // The floor test comes before the cast, which would otherwise cut 12.5 down to 12 unnoticed.
    // 12.5, -1 and 31 are refused; 0 and 30 pass. NaN is refused too, as it differs from its own
    // floor.
    if (!dias || *dias != std::floor(*dias) || *dias < 0 || *dias > 30)
        return std::nullopt;
    return qint64(*dias);
}

// Whole hours travel as JSON integers, fractions as reals.
Json horasJson(double horas)
{
    // 8.0 is sent as 8 and 1.5 as 1.5. The magnitude limit keeps infinity and huge whole values
    // out of the integer cast; they stay reals.
    return horas == std::floor(horas) && std::abs(horas) < json::kMayorCifra ? Json(qint64(horas)) : Json(horas);
}

ResultadoDian resultadoDian(const ApiResponse &respuesta)
{
    // Status 0 stands for a request without an answer, so the transport's own text is shown. For
    // any other status the parsed answer decides success and message, and an answer that cannot be
    // parsed counts as a failure.
    if (respuesta.statusCode == 0)
        return {false, u"Error de conexión: "_s + respuesta.errorText};
    const std::optional<RespuestaEmision> leida = RespuestaEmision::leer(respuesta);
    if (!leida)
        return {false, u"Error de conexión: "_s + resultado::textoFormatoInesperado()};
    return {leida->ok, leida->mensaje};
}

} // namespace

QString nombreMes(qint64 mes)
{
    static const char *const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                         "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    // The range test guards the index mes - 1: 1 gives Enero, 12 gives Diciembre, and 0 or 13 give
    // an empty text, which titulo relies on.
    return mes >= 1 && mes <= 12 ? QString::fromLatin1(kMeses[mes - 1]) : QString();
}

QString PeriodoNomina::titulo() const
{
    const QString mesTexto = nombreMes(mes);
    // Month 3 of 2025 gives "Marzo 2025"; a month outside 1 to 12 leaves just "2025".
    return mesTexto.isEmpty() ? QString::number(anio) : mesTexto + u' ' + QString::number(anio);
}

std::optional<PeriodoNomina> PeriodoNomina::leer(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    LectorRegistro l(registro);
    PeriodoNomina p;
    p.idPeriodo = l.id("id_periodo");
    p.anio = l.entero("anio");
    p.mes = l.entero("mes");
    p.estado = l.texto("estado");
    // The count is read as a number and rounded to the nearest whole, so 11.6 becomes 12.
    p.cantidadEmpleados = qint64(std::llround(l.cifra("cantidad_empleados")));
    p.totalNeto = l.dinero("total_neto");
    // The reader is asked once, after the last field, whether all of them were readable. A field
    // added below this check would escape it.
    if (!l.legible())
        return std::nullopt;
    return p;
}

bool NovedadesNomina::vacia() const
{
    // Compared with a default-constructed value, so changing a field's default also changes what
    // counts as empty.
    return *this == NovedadesNomina{};
}

double NovedadesNomina::horasDe(const QString &tipo) const
{
    // Inside the body horas is the bound number and hides the member; the range expression still
    // means the member. If a code is repeated the first entry wins, and a code that is not there
    // gives 0.
    for (const auto &[codigo, horas] : horas)
        if (codigo == tipo)
            return horas;
    return 0;
}

std::optional<NovedadesNomina> NovedadesNomina::leer(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    NovedadesNomina n;
    const auto dias = leerDias(registro);
    if (!dias)
        return std::nullopt;
    n.dias = *dias;
    // Missing or null hours mean none were reported; any other value that is not an object refuses
    // the record.
    if (const Json *horas = json::find(registro, "horas"); horas && !horas->is_null()) {
        if (!horas->is_object())
            return std::nullopt;
        for (auto it = horas->begin(); it != horas->end(); ++it) {
            const auto valor = json::leerNumero(*horas, it.key(), 0);
            // One unreadable or negative figure refuses the whole record. Zeros are dropped
            // instead, so {"a": 2, "b": 0} leaves just a, and a record with nothing but zero hours
            // equals one without hours.
            if (!valor || *valor < 0)
                return std::nullopt;
            if (*valor > 0)
                n.horas.append({QString::fromStdString(it.key()), *valor});
        }
    }
    LectorRegistro l(registro);
    n.comisiones = l.dinero("comisiones");
    n.bonificaciones = l.dinero("bonificaciones");
    n.otrosDevengados = l.dinero("otros_devengados");
    n.prestamos = l.dinero("prestamos");
    n.otrasDeducciones = l.dinero("otras_deducciones");
    n.retencionFuente = l.dinero("retencion_fuente");
    if (!l.legible())
        return std::nullopt;
    return n;
}

// Writes the same keys that leer reads, so the result can be read back. horas is present even when
// empty, unlike in cuerpoLiquidacion, and entries at or below 0 are skipped. If a code is repeated
// the last entry wins, since each assignment overwrites the key.
Json NovedadesNomina::aJson() const
{
    Json out = Json::object();
    out["dias"] = dias;
    Json h = Json::object();
    for (const auto &[codigo, valor] : horas)
        if (valor > 0)
            h[json::toStd(codigo)] = horasJson(valor);
    out["horas"] = h;
    out["comisiones"] = comisiones;
    out["bonificaciones"] = bonificaciones;
    out["otros_devengados"] = otrosDevengados;
    out["prestamos"] = prestamos;
    out["otras_deducciones"] = otrasDeducciones;
    out["retencion_fuente"] = retencionFuente;
    return out;
}

std::optional<ComprobanteNomina> ComprobanteNomina::leer(const Json &registro)
{
    if (!registro.is_object())
        return std::nullopt;
    LectorRegistro l(registro);
    ComprobanteNomina c;
    c.idComprobante = l.id("id_comprobante");
    c.idEmpleado = l.id("id_empleado");
    c.empleadoNombre = l.texto("empleado_nombre", u"-"_s);
    c.empleadoCargo = l.texto("empleado_cargo");
    c.dias = l.entero("dias", 30);
    c.totalDevengado = l.dinero("total_devengado");
    c.totalDeducido = l.dinero("total_deducido");
    c.netoPagar = l.dinero("neto_pagar");
    c.estadoDian = l.textoSiHay("estado_dian");
    c.numeroDian = l.textoSiHay("numero_dian");
    c.cune = l.textoSiHay("cune");
    c.pdfUrl = l.textoSiHay("pdf_url");
    c.dianMensaje = l.textoSiHay("dian_mensaje");
    if (!l.legible())
        return std::nullopt;
    // Missing or null novedades leave the field empty, but novedades that are present and
    // unreadable refuse the payslip, so broken data is not taken for none.
    if (const Json *nov = json::find(registro, "novedades"); nov && !nov->is_null()) {
        c.novedades = NovedadesNomina::leer(*nov);
        if (!c.novedades)
            return std::nullopt;
    }
    // The amounts the payslip prints are checked here too, so the PDF never shows an invented 0.
    for (const char *mapa : {"devengados", "deducciones"})
        if (const Json *m = json::find(registro, mapa); m && !m->is_null()) {
            if (!m->is_object())
                return std::nullopt;
            // The parsed amounts are thrown away here; this pass only proves that each one can be
            // read. The figures themselves stay in the stored record text.
            for (auto it = m->begin(); it != m->end(); ++it)
                if (!Dinero::leer(*m, it.key()))
                    return std::nullopt;
        }
    // The record is kept as compact text instead of a decoded tree. The replace handler matters:
    // with the default one, dump throws on invalid UTF-8, while here the bad bytes become the
    // replacement character.
    c.registroTexto = QByteArray::fromStdString(registro.dump(-1, ' ', false, Json::error_handler_t::replace));
    return c;
}

// Parses the stored text again on every call, so a caller needing several fields should hold on to
// the result. A payslip that was never read gives an empty object. Parsing does not throw; text
// that is not valid JSON would come back as a discarded value.
Json ComprobanteNomina::registro() const
{
    if (registroTexto.isEmpty())
        return Json::object();
    return Json::parse(registroTexto.cbegin(), registroTexto.cend(), nullptr, false);
}

std::optional<DetallePeriodoNomina> DetallePeriodoNomina::leer(const Json &respuesta)
{
    // Also settles that respuesta is an object, which the loop over its keys below depends on.
    auto periodo = PeriodoNomina::leer(respuesta);
    if (!periodo)
        return std::nullopt;
    DetallePeriodoNomina d;
    d.periodo = std::move(*periodo);
    LectorRegistro l(respuesta);
    d.comprobantes = l.registros<ComprobanteNomina>("comprobantes", ComprobanteNomina::leer);
    if (!l.legible())
        return std::nullopt;
    // The payslips are kept once, each as its own record.
    d.registro = Json::object();
    // Copies all keys but the payslips, giving registro the same shape as in leerDetalle, where
    // the rest of the answer is already separate from its records.
    for (auto it = respuesta.begin(); it != respuesta.end(); ++it)
        if (it.key() != "comprobantes")
            d.registro[it.key()] = it.value();
    return d;
}

std::optional<ParametrosNomina> ParametrosNomina::leer(const Json &respuesta)
{
    if (!respuesta.is_object())
        return std::nullopt;
    LectorRegistro l(respuesta);
    ParametrosNomina p;
    p.disponible = l.verdadero("disponible");
    p.mensaje = l.texto("mensaje");
    p.horasMes = l.cifra("horas_mes");
    p.jornadaSemanal = l.cifra("jornada_semanal");
    p.tipos = l.registros<TipoHoraNomina>("tipos", [](const Json &t) -> std::optional<TipoHoraNomina> {
        if (!t.is_object())
            return std::nullopt;
        LectorRegistro lt(t);
        // The values are matched to TipoHoraNomina by position, so reordering its fields would mix
        // them up.
        TipoHoraNomina tipo{lt.texto("tipo"), lt.texto("nombre"), lt.cifra("porcentaje"), lt.verdadero("extra")};
        // An hour type without a code is refused even if the rest is readable, because hours are
        // stored and sent under that code.
        if (!lt.legible() || tipo.tipo.isEmpty())
            return std::nullopt;
        return tipo;
    });
    // Zero monthly hours are accepted and a negative figure is not, so code dividing by horasMes
    // has to deal with 0 itself.
    if (!l.legible() || p.horasMes < 0)
        return std::nullopt;
    return p;
}

// Builds the liquidation body without sending it. An empty employee list still travels as [],
// because lista starts as an array and not as null.
Json NominaService::cuerpoLiquidacion(qint64 anio, qint64 mes, const QList<EmpleadoLiquidacion> &empleados)
{
    Json lista = Json::array();
    for (const EmpleadoLiquidacion &e : empleados) {
        // An employee without novedades is sent with the default ones, so every entry carries its
        // own dias next to the general dias_default.
        const NovedadesNomina n = e.novedades.value_or(NovedadesNomina{});
        Json entrada = Json::object();
        entrada["id_empleado"] = e.idEmpleado;
        entrada["dias"] = n.dias;
        Json horas = Json::object();
        for (const auto &[codigo, valor] : n.horas)
            if (valor > 0)
                horas[json::toStd(codigo)] = horasJson(valor);
        // The key is left out when no hours remain: [("a", 2.0), ("b", 0)] sends {"a": 2}, while
        // [("b", 0)] sends no horas at all.
        if (!horas.empty())
            entrada["horas"] = horas;
        // nlohmann's Json turns a braced list into an object only when each element is a pair
        // starting with a string; an element of another shape would make it an array.
        entrada["devengados_extra"] = Json{{"comisiones", n.comisiones},
                                           {"bonificaciones", n.bonificaciones},
                                           {"otros_devengados", n.otrosDevengados}};
        entrada["deducciones_extra"] = Json{{"prestamos", n.prestamos},
                                            {"otras_deducciones", n.otrasDeducciones},
                                            {"retencion_fuente", n.retencionFuente}};
        // The flags are sent only for an employee that has some, and a false one is still sent, so
        // an explicit no differs from an absent key.
        if (!e.parafiscales.isEmpty()) {
            Json flags = Json::object();
            for (const auto &[nombre, valor] : e.parafiscales)
                flags[json::toStd(nombre)] = valor;
            entrada["parafiscales_extra"] = flags;
        }
        lista.push_back(std::move(entrada));
    }
    Json cuerpo = Json::object();
    cuerpo["anio"] = anio;
    cuerpo["mes"] = mes;
    cuerpo["dias_default"] = 30;
    cuerpo["empleados"] = std::move(lista);
    return cuerpo;
}

QCoro::Task<Resultado<QList<PeriodoNomina>>> NominaService::listarPeriodos(qint64 idNegocio)
{
    const ApiResponse respuesta = co_await ApiClient::get(ruta(idNegocio, u"/periodos"_s));
    // Read on the thread pool: a business with years of periods (or a server that sends thousands)
    // must not hold the window while they are decoded.
    auto leer = [respuesta] {
        // Runs on a pool thread with its own captured copy of the answer, so it must not touch
        // widgets or other state of the window's thread.
        return tipado<QList<PeriodoNomina>>(respuesta, resultado::listaEn(respuesta, "periodos", reglaLectura(), false),
                                            [](const Json &lista) { return leerRegistros<PeriodoNomina>(lista, PeriodoNomina::leer); });
    };
    co_return co_await enSegundoPlano(std::move(leer));
}

QCoro::Task<Resultado<ParametrosNomina>> NominaService::parametros(qint64 idNegocio, qint64 anio, qint64 mes)
{
    QueryString q;
    q.add(u"anio"_s, anio).add(u"mes"_s, mes);
    const ApiResponse respuesta = co_await ApiClient::get(ruta(idNegocio, u"/parametros?"_s + q.toString()));
    co_return tipado<ParametrosNomina>(respuesta, resultado::objetoSegun(respuesta, reglaLectura()), ParametrosNomina::leer);
}

QCoro::Task<Resultado<DetallePeriodoNomina>> NominaService::detallePeriodo(qint64 idPeriodo)
{
    const ApiResponse respuesta = co_await ApiClient::get(rutaPeriodo(idPeriodo));
    // A period of thousands of employees is read on the thread pool, like the periods.
    auto leer = [respuesta] { return leerDetalle(respuesta); };
    co_return co_await enSegundoPlano(std::move(leer));
}

QCoro::Task<Resultado<Json>> NominaService::liquidar(qint64 idNegocio, qint64 anio, qint64 mes,
                                                     QList<EmpleadoLiquidacion> empleados)
{
    // A creating request: a lost answer is an unknown outcome, and the same liquidation sent again
    // keeps its key.
    const ApiResponse respuesta =
        co_await ApiClient::postDocumento(ruta(idNegocio, u"/liquidar"_s), cuerpoLiquidacion(anio, mes, empleados));
    co_return resultado::escritura(respuesta, reglaEscritura(u"Error al liquidar"_s));
}

// The period's state is not checked here or in eliminarPeriodo: the request goes out for any id,
// and a refusal comes back as the failed Resultado.
QCoro::Task<Resultado<Json>> NominaService::cerrarPeriodo(qint64 idPeriodo)
{
    const ApiResponse respuesta = co_await ApiClient::put(rutaPeriodo(idPeriodo, u"/cerrar"_s), Json::object());
    co_return resultado::escritura(respuesta, reglaEscritura(u"Error al cerrar"_s));
}

QCoro::Task<Resultado<Json>> NominaService::eliminarPeriodo(qint64 idPeriodo)
{
    const ApiResponse respuesta = co_await ApiClient::del(rutaPeriodo(idPeriodo));
    co_return resultado::escritura(respuesta, reglaEscritura(u"No se pudo eliminar"_s));
}

QCoro::Task<ResultadoDian> NominaService::reintentarEmision(qint64 idNegocio, qint64 idComprobante)
{
    const ApiResponse respuesta =
        co_await ApiClient::post(ruta(idNegocio, u"/emitir/"_s + QString::number(idComprobante)), Json::object());
    co_return resultadoDian(respuesta);
}

QCoro::Task<ResultadoDian> NominaService::anularEmision(qint64 idNegocio, qint64 idComprobante, QString motivo)
{
    Json cuerpo = Json::object();
    // Surrounding spaces are trimmed, and a blank reason leaves the key out, so "   " sends {}
    // instead of an empty motivo.
    if (const QString limpio = motivo.trimmed(); !limpio.isEmpty())
        cuerpo["motivo"] = json::toStd(limpio);
    const ApiResponse respuesta =
        co_await ApiClient::post(ruta(idNegocio, u"/anular/"_s + QString::number(idComprobante)), std::move(cuerpo));
    co_return resultadoDian(respuesta);
}
