#pragma once
// Reading a multipart form body as the service would: each part's field name, file name (with
// the escapes a client writes for a double quote, CR and LF undone, as UTF-8), content type and
// bytes, exactly as sent.
#include "stand_in_service.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct ParteMultipart {
    QByteArray campo;
    std::optional<QString> archivo;
    QByteArray tipo;
    QByteArray datos;
};

// Nothing when the request is not multipart or its body does not follow its boundary.
std::optional<QList<ParteMultipart>> partesMultipart(const RecordedRequest &request);
