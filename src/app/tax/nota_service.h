#pragma once
// Credit and debit notes on the server: a business's notes page by page, how much of each item of
// a sale earlier credit notes took back, the DIAN correction concepts, creating a note and asking
// for a rejected one to be transmitted again. Numbering, amounts, stock, cash and DIAN are the
// server's work. Stateless; no operation raises. A note is created with the key of its document:
// when its answer is lost the outcome is unknown, and sending the same note again repeats the key,
// so it is counted once.
#include "app_export.h"

#include "commerce/tipo_lista.h"
#include "core/dinero.h"
#include "core/json.h"
#include "core/api_client.h"
#include "core/resultado.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

enum class ClaseNota { credito, debito };

// One line of a note: a credit note names its item, a debit note its charge.
struct ORVANE_APP_EXPORT LineaNota {
    QString nombre;
    double cantidad = 0;
    Dinero subtotal;
    bool operator==(const LineaNota &) const = default;
};

// A note as the lists and the re-emission carry it.
struct ORVANE_APP_EXPORT Nota {
    std::optional<qint64> id;  // id_nota_credito / id_nota_debito
    QString codigo;
    std::optional<QString> fecha;
    std::optional<QString> codigoVenta;
    std::optional<QString> cliente;
    QString estadoDian;  // "emitida", "rechazada", "pendiente"; anything else: an internal document
    std::optional<QString> numeroDian;
    std::optional<QString> cude;
    std::optional<QString> motivoNombre;
    std::optional<QString> motivoDescripcion;
    QList<LineaNota> lineas;
    Dinero subtotal, iva, total;
    std::optional<QString> dianMensaje;
    QString metodoCobro;  // debit notes: "efectivo", "no_efectivo", "cxc"

    static std::optional<Nota> leer(const Json &registro, ClaseNota clase);
};

using PaginaNotas = listas::Pagina<Nota>;

// A DIAN correction concept: shown by its name, sent by its code.
struct ORVANE_APP_EXPORT MotivoNota {
    QString codigo;
    QString nombre;
    bool operator==(const MotivoNota &) const = default;
};

// What earlier credit notes took back from a sale, per product and per service id.
struct ORVANE_APP_EXPORT Acreditado {
    QHash<qint64, double> porProducto;
    QHash<qint64, double> porServicio;

    static std::optional<Acreditado> leer(const Json &respuesta);
};

class ORVANE_APP_EXPORT NotaService {
public:
    NotaService() = delete;
    static constexpr int kPorPagina = 50;

    // "/api/notas-credito" or "/api/notas-debito".
    static QString base(ClaseNota clase);
    static const char *claveId(ClaseNota clase);

    // GET base/business?page=&per_page=50&search= (the search as typed; empty, the key alone).
    static QCoro::Task<Resultado<PaginaNotas>> fetchNotasPaginado(ClaseNota clase, qint64 idNegocio, int page,
                                                                  QString search);
    // GET /api/notas-credito/venta/id.
    static QCoro::Task<Resultado<Acreditado>> fetchNotasDeVenta(qint64 idVenta);
    // GET base/motivos: the body's "motivos".
    static QCoro::Task<Resultado<QList<MotivoNota>>> fetchMotivos(ClaseNota clase);
    // POST base/crear: success on 200 or 201 with "success" true; a success status whose body is
    // empty or does not read is a registered note. The message: "mensaje", else "error", else the
    // note's own failure text. No answer at all is an unknown outcome (desenlaceIncierto).
    static QCoro::Task<Resultado<Json>> crear(ClaseNota clase, Json body);
    // POST base/business/emitir/id {}: success on a success status (2xx) with "ok" true, or with
    // an empty body; the message: the body's resultado.mensaje, else "error", else "No se pudo
    // emitir" on a failure and "Nota emitida ante la DIAN" on a success; the value is the body.
    static QCoro::Task<Resultado<Json>> reintentar(ClaseNota clase, qint64 idNegocio, qint64 idNota);

    // How the create and re-emission answers read, for tests of their tables.
    static Resultado<Json> resultadoCrear(ClaseNota clase, const ApiResponse &respuesta);
    static Resultado<Json> resultadoReintento(const ApiResponse &respuesta);
};
