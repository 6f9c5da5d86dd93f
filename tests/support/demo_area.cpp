/*
 * Gives the demo's parts their common tools: routes behind a token check, data files, error
 * reporting and the business of a request.
 */
#include "demo_area.h"

#include "demo_business.h"

#include <QtCore/QDir>

void DemoArea::ruta(const char *method, const QString &pattern, RouteHandler handler) const
{
    // The check is copied into the handler because the area is gone when requests arrive.
    service.on(method, pattern, [autorizado = autorizado, handler = std::move(handler)](const RecordedRequest &r) {
        if (!autorizado(r))
            return ScriptedReply::json(401, Json{{"mensaje", "Token inválido o expirado"}});
        return handler(r);
    });
}

std::optional<Json> DemoArea::datos(const QString &archivo) const
{
    auto leido = DemoBusiness::readJsonFile(QDir(dataDir).filePath(archivo));
    if (!leido)
        fallo(archivo + QStringLiteral(" missing or invalid in ") + dataDir);
    return leido;
}

bool DemoArea::fallo(const QString &texto) const
{
    if (error)
        *error = texto;
    // Constant, so callers can report and return in one statement.
    return false;
}

qint64 DemoArea::negocioDe(const RecordedRequest &request) const
{
    const auto usuario = usuarioDe ? usuarioDe(request) : std::nullopt;
    return usuario ? json::integer(*usuario, "id_negocio") : 0;
}
