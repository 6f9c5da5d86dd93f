#include "documento_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<Json>> DocumentoService::fetchDocumento(QString slug)
{
    // The slug is one path segment: encoded so that no text can reach another path.
    const QString path = u"/api/documentos/"_s + QueryString::encode(slug, QueryString::Encoding::UriComponent);
    const ApiResponse response = co_await SolicitudDirecta::get(path);
    if (!response.ok() || response.statusCode != 200)
        co_return std::nullopt;
    auto body = response.json();
    if (!body || !body->is_object())
        co_return std::nullopt;
    co_return body;
}
