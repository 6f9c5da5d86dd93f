#pragma once
// A report as the server computes it: title, period, columns, rows, totals and the free `meta`
// map, with the blocks `meta` asks for (a heading for the main table, a breakdown under each row,
// an extra table, a cash count, a summary box) and the one value formatter that the viewer and
// every writer share, so a value reads the same on screen, in the PDF, the workbook and the page.
//
// Reading is strict: a value of the wrong kind raises ReporteInvalido, and callers treat the
// report as not available. The derived blocks are read from `meta` on every call and raise the
// same way when `meta` holds a value of the wrong kind.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

class ORVANE_APP_EXPORT ReporteInvalido : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ORVANE_APP_EXPORT ReporteColumna {
    QString clave;
    QString etiqueta;
    QString tipo = QStringLiteral("texto");   // "moneda", "numero", "porcentaje", "fecha", else text
    QString alinear = QStringLiteral("izq");  // "der", "centro", else left

    bool esCentro() const { return alinear == QLatin1String("centro"); }
    bool esDerecha() const { return alinear == QLatin1String("der"); }
    bool esTexto() const { return tipo == QLatin1String("texto"); }

    static ReporteColumna fromJson(const Json &json);
    bool operator==(const ReporteColumna &) const = default;
};

// How a cash count or a summary stands.
enum class EstadoCuadre { Ok, Error, Pendiente };

// The breakdown shown under each main row that carries one.
struct ORVANE_APP_EXPORT DetallePorFila {
    QString titulo;
    QList<ReporteColumna> columnas;  // never empty

    // The row's `detalle` rows (none when missing or null; raises when not a list of objects).
    static QList<Json> filasDe(const Json &fila);
    // The row's `detalle_nota`, when it has a text that is not empty.
    static std::optional<QString> notaDe(const Json &fila);
    static bool tiene(const Json &fila) { return !filasDe(fila).isEmpty() || notaDe(fila).has_value(); }
};

// A table derived from `meta`: the extra table or the cash count.
struct ORVANE_APP_EXPORT TablaResumen {
    QString titulo;
    QList<ReporteColumna> columnas;
    QList<Json> filas;
    std::optional<EstadoCuadre> estado;
    std::optional<QString> estadoTexto;
};

struct LineaResumen {
    QString etiqueta;
    QString valor;  // already formatted
    bool destacado = false;
    bool separador = false;  // a thin rule above the line
};

struct SeccionResumen {
    QString titulo;
    QList<LineaResumen> lineas;
    std::optional<EstadoCuadre> estado;
    std::optional<QString> estadoTexto;
};

struct ORVANE_APP_EXPORT ReporteData {
    QString titulo;
    std::optional<QString> subtitulo;
    std::optional<QString> desde;
    std::optional<QString> hasta;
    QList<ReporteColumna> columnas;
    QList<Json> filas;
    Json totales = Json::object();
    Json meta = Json::object();

    // Raises ReporteInvalido when a key holds a value of the wrong kind.
    static ReporteData fromJson(const Json &json);
    // The report as the server sent it (what fromJson reads back unchanged), for handing it to a
    // page that is built from arguments.
    Json toJson() const;

    // What a figure cell shows when its value is not a number.
    static inline const QString kCifraIlegible = QStringLiteral("—");
    // The display text of one value (nullptr: missing) of kind `tipo`; a figure that does not
    // read as a number gives kCifraIlegible.
    static QString formatear(const Json *valor, const QString &tipo);
    static QString formatear(const Json &valor, const QString &tipo) { return formatear(&valor, tipo); }
    // The value under `columna` in `fila`: empty when the row lacks the key, "-" for a null.
    static QString valorDetalle(const Json &fila, const ReporteColumna &columna);
    // The cell text of `fila` under `columna` in a main table: "-" when the key is missing.
    static QString celda(const Json &fila, const ReporteColumna &columna);
    // A plain number read from a value: a JSON number, or text such as "-12.5" (no grouping;
    // json::numeroDeTexto); nothing otherwise.
    static std::optional<double> numero(const Json &valor);
    // "dd/MM/yyyy" of an ISO date or date-time, its local day; "-" when empty; any other text
    // unchanged.
    static QString fechaCorta(const QString &texto);
    // Whether the row flag `clave` ("destacado", "informativo") is the JSON true.
    static bool marcada(const Json &fila, std::string_view clave) { return json::isTrue(fila, clave); }

    // The same report without the columns whose key is in `claves`; rows, totals and meta keep
    // every value.
    ReporteData sinColumnas(const QSet<QString> &claves) const;

    std::optional<QString> periodoTexto() const;
    std::optional<QString> tituloTablaPrincipal() const;
    std::optional<DetallePorFila> detallePorFila() const;
    std::optional<TablaResumen> tablaExtra() const;
    std::optional<TablaResumen> arqueoCaja() const;
    QList<SeccionResumen> seccionesResumen() const;
};
