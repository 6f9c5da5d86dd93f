/*
 * Derives the texts, ids and amounts that the cash views show or prefill. The functions do not
 * call one another. Only idNegocioDe reads the app state; the others work from the values passed
 * in.
 */
#include "caja_acciones.h"

#include "core/app_state.h"
#include "core/iso8601.h"
#include "providers/auth_provider.h"

#include <cmath>

using namespace Qt::StringLiterals;

QString formatearFechaHora(const Json &value)
{
    if (value.is_null())
        return u"-"_s;
    const QString texto = json::text(value);
    const auto fecha = iso8601::parse(texto);
    if (!fecha)
        return texto;
    // A moment with a zone is shown on the local clock, like every other date-time.
    return fecha->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
}

qint64 idNegocioDe(AppState &state)
{
    const auto &sesion = state.read<AuthNotifier>().state();
    if (!sesion)
        return 0;
    const Json *id = json::find(*sesion, "id_negocio");
    if (!id)
        return 0;
    if (id->is_number_integer())
        return id->get<qint64>();
    // The id may also arrive as text: "12" gives 12, while "12a" fails the conversion and gives 0.
    if (id->is_string()) {
        bool ok = false;
        const qint64 n = json::toQString(id->get<std::string>()).toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

namespace caja_acciones {

QString subtituloApertura(double monto, const std::optional<QString> &origen)
{
    // An absent origin equals neither text, so it falls through to the neutral subtitle, as does a
    // base of zero or less.
    if (monto > 0 && origen == u"caja_anterior"_s)
        return u"La caja anterior se cerró sola con efectivo sin retirar: se sugiere como base"_s;
    if (monto > 0 && origen == u"configuracion"_s)
        return u"Se sugiere la base de Configuración › Caja: revísala antes de abrir"_s;
    return u"Registra el efectivo con el que inicia el turno"_s;
}

QString textoBaseSugerida(double monto)
{
    // The negated test also catches NaN, which llround could not turn into a meaningful number.
    if (!(monto > 0))
        return {};
    return QString::number(std::llround(monto));
}

std::optional<qint64> sedeInicial(std::optional<qint64> sedeUsuario, const QList<Json> &activas)
{
    if (sedeUsuario)
        return sedeUsuario;
    if (!activas.isEmpty())
        return json::intId(activas.first(), "id_sede");
    return std::nullopt;
}

std::optional<Diferencia> diferenciaArqueo(std::optional<double> contado, double esperado)
{
    if (!contado)
        return std::nullopt;
    const double diferencia = *contado - esperado;
    // The sign is kept in the result: 95000 counted against 100000 expected gives "Faltante" with
    // -5000.
    if (diferencia > 0)
        return Diferencia{u"Sobrante"_s, diferencia, Tono::Info};
    if (diferencia < 0)
        return Diferencia{u"Faltante"_s, diferencia, Tono::Danger};
    return Diferencia{u"Cuadre exacto"_s, 0, Tono::Success};
}

QString textoSnack(const std::optional<QString> &mensaje, bool exito)
{
    // A message that is present but empty is still returned as it is; the fallback covers only an
    // absent one.
    if (mensaje)
        return *mensaje;
    return exito ? u"Listo"_s : u"Error"_s;
}

} // namespace caja_acciones
