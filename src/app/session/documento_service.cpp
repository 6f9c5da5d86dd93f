#include "documento_service.h"

#include "core/api_client.h"
#include "core/query_string.h"

using namespace Qt::StringLiterals;

QCoro::Task<Resultado<Json>> DocumentoService::fetchDocumento(QString slug)
{
    // The slug is one path segment: encoded so that no text can reach another path.
    const QString path = u"/api/documentos/"_s + QueryString::encode(slug, QueryString::Encoding::UriComponent);
    const ApiResponse response = co_await SolicitudDirecta::get(path);
    co_return resultado::objeto(response, {});
}
