#include "demo_business.h"

#include "stand_in_service.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

std::optional<Json> readJsonFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return json::parse(f.readAll());
}

bool installFileRoutes(StandInService &service, const QDir &dir, QString *error)
{
    const auto routes = readJsonFile(dir.filePath(QStringLiteral("routes.json")));
    if (!routes || !routes->is_array()) {
        if (error)
            *error = QStringLiteral("routes.json missing or invalid in ") + dir.path();
        return false;
    }
    for (const Json &route : *routes) {
        const QByteArray method = json::str(route, "method", QStringLiteral("GET")).toUtf8();
        const QString path = json::str(route, "path");
        const int status = int(json::integer(route, "status", 200));
        Json body = route.value("body", Json());
        if (const QString file = json::str(route, "file"); !file.isEmpty()) {
            const auto loaded = readJsonFile(dir.filePath(file));
            if (!loaded) {
                if (error)
                    *error = QStringLiteral("cannot read ") + file;
                return false;
            }
            body = *loaded;
        }
        service.on(method, path, ScriptedReply::json(status, body, int(json::integer(route, "delay_ms", 0))));
    }
    return true;
}

} // namespace

bool DemoBusiness::install(StandInService &service, const QString &dataDir, QString *error)
{
    return installFileRoutes(service, QDir(dataDir), error);
}
