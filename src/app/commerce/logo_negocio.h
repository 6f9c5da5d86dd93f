#pragma once
// The business logo: choosing and checking an image file, trimming its blank margins, shrinking
// it below the stored-size limit, and converting between image bytes and the data URI the server
// stores ("data:image/png;base64,...").
//
// Image bytes are always an encoded file (PNG or JPEG). A stored logo has at most 307,200 bytes
// and, unless it had to be shrunk, at most 600 pixels a side.
#include "app_export.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

// A chosen logo ready to store: its data URI and the bytes it encodes (for the preview).
struct ORVANE_APP_EXPORT LogoElegido {
    QString dataUri;
    QByteArray bytes;
};

// A chosen file refused as a logo; `mensaje` is the text to show.
class ORVANE_APP_EXPORT LogoInvalidoError : public std::runtime_error {
public:
    explicit LogoInvalidoError(const QString &mensaje);
    const QString &mensaje() const { return _mensaje; }

private:
    QString _mensaje;
};

namespace logo_negocio {

inline constexpr qsizetype kMaxBytes = 307200;
inline constexpr int kMaxLado = 600;

// Opens the file picker for one PNG or JPEG file and normalises it; nothing when the pick is
// cancelled or gives no bytes. Raises LogoInvalidoError for a refused file; any other failure
// (the picker, reading the file) reaches the caller as it is.
ORVANE_APP_EXPORT QCoro::Task<std::optional<LogoElegido>> elegirLogo();

// Checks the bytes are a PNG or JPEG image whose header declares no more pixels than can be
// decoded (read before any decoding), trims its margins and shrinks it (600, then 400, then 300
// pixels on the longer side, as PNG) until it fits the size limit. Raises LogoInvalidoError.
ORVANE_APP_EXPORT LogoElegido normalizarLogo(const QByteArray &bytes);

// The image cut down to its ink (pixels neither transparent nor near-white) plus a margin of 2 %
// of the ink's larger side, as PNG. The input itself when there is no ink, when the cut would
// keep 97 % or more of both sides, or on any failure.
ORVANE_APP_EXPORT QByteArray recortarMargenes(const QByteArray &bytes);

// "data:image/png;base64,..." (or image/jpeg) for PNG or JPEG bytes; nothing for other bytes.
ORVANE_APP_EXPORT std::optional<QString> dataUriDeLogo(const QByteArray &bytes);
// The bytes of a data URI: the Base64 after the first ","; nothing for a text that is not a data
// URI, damaged Base64 or no bytes. The MIME type is not checked.
ORVANE_APP_EXPORT std::optional<QByteArray> bytesDeLogo(const QString &texto);

} // namespace logo_negocio
