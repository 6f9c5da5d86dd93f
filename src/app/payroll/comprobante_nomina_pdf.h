#pragma once
// One employee's payslip for one payroll period as an A4 PDF: the business, the employee and the
// period, the earnings and the deductions with the server's totals, and the net pay. The document
// is internal; its footnote says it is not the electronic payroll document. The payroll screen
// saves and opens it, prints it, and lists the same earnings rows on its payslip card.
//
// All amounts are the server's; the one figure worked out here is the overtime left over once
// the itemised hours are shown.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"
#include "kit/documento/documento.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <optional>

struct FilaConcepto {
    QString etiqueta;
    Dinero valor;
    bool operator==(const FilaConcepto &) const = default;
};

class ORVANE_APP_EXPORT ComprobanteNominaPdf {
public:
    ComprobanteNominaPdf() = delete;

    // The earnings rows in the order they print: the known concepts first, each itemised hour
    // line in the place of the overtime, then the other concepts; nothing zero or negative.
    static QList<FilaConcepto> filasDevengados(const Json &comprobante);
    // The deduction rows of the six known concepts that are above zero.
    static QList<FilaConcepto> filasDeducciones(const Json &comprobante);

    // `sesion` holds the business identity (`nombre_negocio`, `nit`, `direccion_negocio`,
    // `telefono_negocio`); without it the header holds only the product's name. Rows that do not
    // fit on the page go on to a second one.
    static documento::Documento documento(const Json &comprobante, const Json &periodo,
                                          const std::optional<Json> &sesion);
    static QByteArray construir(const Json &comprobante, const Json &periodo, const std::optional<Json> &sesion);
    // Saves it as "comprobante_nomina_<name>_<year>_<month>_<date>_<time>.pdf" and opens it.
    static QCoro::Task<QString> exportar(Json comprobante, Json periodo, std::optional<Json> sesion);
    // The print dialog under the job name of `nombreTrabajo`.
    static QCoro::Task<> imprimir(Json comprobante, Json periodo, std::optional<Json> sesion);

    // "comprobante_nomina_ana_p_rez_2025_3": the file name before its date and time.
    static QString baseArchivo(const Json &comprobante, const Json &periodo);
    // "Comprobante Ana Pérez - Marzo 2025".
    static QString nombreTrabajo(const Json &comprobante, const Json &periodo);
};
