#pragma once
// The upload of the filled-in import workbook, the one request that sends a file as such: on a
// connection of its own, multipart (field "archivo"), waiting at most 300 s for the answer's
// headers, and sent once more with a new token after a 401 that a token refresh answered. A
// first upload only validates (the report of what would be imported, skipped or rejected); the
// second one imports under the key of its document, the same again after a lost answer (ClavesIdempotencia).
//
// Which entities a business may migrate follows its mode: those whose section the mode shows.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

// The figures of one entity in a report: rows to import (or imported), skipped, rejected, and
// contact fields that do not fit and are dropped.
struct ORVANE_APP_EXPORT ConteoEntidad {
    qint64 ok = 0;
    qint64 omitidas = 0;
    qint64 errores = 0;
    qint64 avisos = 0;
};

// One row of a report: where (sheet, row and, when it applies, column) and what.
struct ORVANE_APP_EXPORT FilaReporte {
    QString hoja;
    QString fila;  // as the server wrote it
    std::optional<QString> columna;
    QString mensaje;
};

// What an upload came to; never an error.
struct ORVANE_APP_EXPORT ResultadoImportacion {
    bool ok = false;         // the server processed the workbook
    bool importado = false;  // and says it imported it
    QHash<QString, ConteoEntidad> resumen;
    QList<FilaReporte> errores;
    QList<FilaReporte> omitidas;
    QList<FilaReporte> avisos;
    QStringList hojasIgnoradas;
    std::optional<QString> message;

    // The figures of an entity ("clientes"); all zero when the report has none.
    ConteoEntidad conteo(const QString &entidad) const { return resumen.value(entidad); }
};

class ORVANE_APP_EXPORT ImportacionService {
public:
    ImportacionService() = delete;

    static constexpr std::chrono::milliseconds kEspera{300000};
    // The largest workbook the service takes; a larger one is refused here, before it travels.
    static constexpr qint64 kTamanoMaximo = 10 * 1024 * 1024;

    // Whether a workbook of `bytes` bytes may be sent.
    static bool cabe(qint64 bytes) { return bytes <= kTamanoMaximo; }
    // What a user reads when the workbook is too large (refused here or by the service).
    static QString textoTamanoMaximo();

    // Uploads `bytes` to validate it (confirmar false) or to import it (true); a workbook that
    // does not fit is refused without sending it.
    static QCoro::Task<ResultadoImportacion> subirExcel(QByteArray bytes, bool confirmar, qint64 idNegocio,
                                                        QString nombreArchivo);
    // An answer read into a result: 413, a body that is not a JSON object, and anything that
    // does not read give `ok` false with the text to show.
    static ResultadoImportacion leerRespuesta(int status, const QByteArray &cuerpo);
};

// The entities `modo` may migrate, in order: key ("clientes") and label ("Clientes").
ORVANE_APP_EXPORT QList<QPair<QString, QString>> entidadesDelModo(const QString &modo);
