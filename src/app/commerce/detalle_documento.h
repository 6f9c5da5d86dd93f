#pragma once
// The parts a read-only detail of a sales document shares (a quote, a service order): one row per
// line with its product or service mark, name, unit price, quantity and amount; the breakdown
// rows (subtotal, VAT and the withholdings practised) and the total row.
#include "app_export.h"

#include "commerce/documento_comercial.h"
#include "kit/layout_builder.h"
#include "kit/theme/glyph.h"
#include "kit/theme/metrics.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace detalle_documento {

// The round mark before a line: a service (wrench) or product (package) glyph in `tono` on a faint
// tint of it, read from the palette when it paints.
class ORVANE_APP_EXPORT MarcaLinea : public QWidget {
public:
    static constexpr int kLado = 34;

    MarcaLinea(bool servicio, OrvaneColors::Slot tono, int lado = kLado, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Glyph _glifo;
    OrvaneColors::Slot _tono;
    int _lado;
};

// How a line's row is drawn: the side of its mark and the gap between its parts.
struct ORVANE_APP_EXPORT FormaLinea {
    int ladoMarca = MarcaLinea::kLado;
    int espacio = 12;
};

// A line of "detalles": the mark (service or product), the name (else `sinNombre`) in bold over
// "Unitario: " and the unit price; "x" and the quantity over the amount ("subtotal", else price ×
// quantity) in the accent colour.
ORVANE_APP_EXPORT QWidget *filaLinea(const LineaComercial &linea, const QString &sinNombre, FormaLinea forma = {});

// A breakdown row: the label in the muted tone on the left, the value semi-bold on the right (in
// the danger colour for a deduction).
ORVANE_APP_EXPORT QWidget *filaDesglose(const QString &etiqueta, const QString &valor, bool deduccion = false);

// "Subtotal" and "IVA" (0 when missing), then one row per withholding above 0: "Retención en la
// fuente" (or "Retención" when it is the only one) with " (" + "tarifa_retencion" + "%)" when a
// concept is named, "ReteIVA" and "ReteICA", each "- " and the amount.
ORVANE_APP_EXPORT QList<QWidget *> filasDesglose(const DocumentoComercial &documento);

// The heading and the amount in large type, both in the accent colour, at the two ends of a row.
ORVANE_APP_EXPORT QWidget *filaTotal(const QString &etiqueta, Dinero total,
                                     OrvaneColors::Slot tono = &OrvaneColors::accent);

// The body of a detail, added to `col`: between two dividers one row per line of "detalles"
// (`sinNombre` for a line without a name), then the breakdown and the total row headed
// `etiquetaTotal`, named `nombreTotal`.
ORVANE_APP_EXPORT void agregarLineasYTotal(Layouting::Column &col, const DocumentoComercial &documento,
                                           const QString &sinNombre, const QString &etiquetaTotal,
                                           const QString &nombreTotal);

// How a free text stands under its heading: the gap before it, whether a divider comes first,
// and the gap under the heading.
struct ORVANE_APP_EXPORT FormaBloque {
    int antes = Metrics::kGapInline;
    bool divisor = true;
    int bajoTitulo = Metrics::kGapLabel;
};

// A free text (the notes) under its small heading in the muted tone, named `nombre`; nothing for
// a blank text.
ORVANE_APP_EXPORT void agregarBloqueTexto(Layouting::Column &col, const QString &titulo, const QString &texto,
                                          const QString &nombre, FormaBloque forma = {});

} // namespace detalle_documento
