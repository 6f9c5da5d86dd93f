#pragma once
// The read-only detail of one registered adjustment: its direction badge, the general data, a
// summary of chips (products, entries and exits by unit, value at cost) and the table of its
// lines with their stock before and after and a totals row.
//
// AjusteDetalleModal::show reads the document first behind a spinner dialog that a click outside
// does not close; a document that cannot be read opens "Ajuste no disponible" instead.
#include "app_export.h"

#include "inventory/ajuste_inventario.h"

#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class ListaFilas;

class ORVANE_APP_EXPORT AjusteDetalleView : public QWidget {
    Q_OBJECT
public:
    explicit AjusteDetalleView(AjusteDocumento documento, QWidget *parent = nullptr);

    const AjusteDocumento &documento() const { return _doc; }
    ListaFilas *lineas() const { return _lineas; }

    // "Entrada", "Salida" or "Mixto" by the document's direction.
    static QString etiquetaResumen(const QString &tipoResumen);
    // The second line of a line's product cell: "Ref: " + reference + " · " + the line's motive,
    // else the document's.
    static QString refYMotivo(const AjusteDetalleLinea &linea, const QString &motivoDocumento);

private:
    void pintarLinea(QPainter &p, const QRect &caja, int fila) const;

    AjusteDocumento _doc;
    ListaFilas *_lineas = nullptr;
};

namespace AjusteDetalleModal {

// The date of a document as its list and detail write it: local time, "dd/MM/yyyy HH:mm", "-"
// without one.
ORVANE_APP_EXPORT QString fecha(const std::optional<QDateTime> &fecha);
ORVANE_APP_EXPORT QString subtitulo(const AjusteDocumento &documento);

// Reads document `idAjuste` behind a spinner and hands it to `mostrar` (the list's detail
// dialog), or says it is not available. Nothing when the caller went away meanwhile or the user
// closed the spinner.
ORVANE_APP_EXPORT QCoro::Task<> show(QWidget *contexto, qint64 idAjuste,
                                     std::function<void(AjusteDocumento)> mostrar);

} // namespace AjusteDetalleModal
