#pragma once
// Building blocks shared by the parts of the service dialog (the form, the recipe and the
// modifier groups): the switch and its row, tinted boxes, notes, small badges, the error banner
// with its retry, and the editor of a supplies recipe. (Section titles are the layout builder's
// Group.)
#include "app_export.h"

#include "catalog/costo_receta.h"
#include "core/json.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppDropdownField;
class OrvaneLabel;
class QVBoxLayout;

namespace servicio_modal {

// A rounded box (radius 9) filled and outlined with palette colours at the given opacities.
class ORVANE_APP_EXPORT CajaTinte : public QWidget {
    Q_OBJECT
public:
    CajaTinte(OrvaneColors::Slot relleno, qreal opacidadRelleno, OrvaneColors::Slot borde, qreal opacidadBorde,
              QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    OrvaneColors::Slot _relleno;
    qreal _opacidadRelleno;
    OrvaneColors::Slot _borde;
    qreal _opacidadBorde;
};

// The label (13.5, semi-bold) at the left and a switch at the right end. The switch carries
// the label as its accessible name.
ORVANE_APP_EXPORT QWidget *filaInterruptor(const QString &etiqueta, bool valor, std::function<void(bool)> alCambiar);
// Small wrapped text (11) in a palette tone.
ORVANE_APP_EXPORT OrvaneLabel *notaChica(const QString &texto, OrvaneColors::Slot tono = &OrvaneColors::text3);
// The information note: a box in `info` with an icon and the text.
ORVANE_APP_EXPORT QWidget *notaInfo(const QString &texto);
// The neutral note: surface2 with a border outline, icon and text in text3.
ORVANE_APP_EXPORT QWidget *notaNeutra(const QString &texto);
// Text at 10, bold, in the colour, on the colour at 14 %.
ORVANE_APP_EXPORT QWidget *badgeChico(const QString &texto, OrvaneColors::Slot color);
// A box in `danger` with an icon, the text and a small ghost "Reintentar".
ORVANE_APP_EXPORT QWidget *bannerError(const QString &texto, std::function<QCoro::Task<>()> reintentar);

// The business's products a recipe picks its supplies from: the list, or nothing when it could
// not be read, with the read that tries again (it gives the list, or nothing when it fails again).
struct ORVANE_APP_EXPORT ProductosReceta {
    using Releer = std::function<QCoro::Task<std::optional<Json>>()>;
    // A list that was read.
    ProductosReceta(Json leida) : lista(std::move(leida)) {}
    // A read that failed.
    static ProductosReceta fallida(Releer releer);

    std::optional<Json> lista;
    Releer releer;
};

// The supplies of a recipe being edited: the picker that adds a product of the business's
// list not yet in the recipe, and one card per line with its quantity, its two switches and
// its cost. `cambio` follows every edit, so a cost summary beside it can follow. When the
// products could not be read the picker gives way to that failure and its "Reintentar": an
// empty picker would say there is nothing left to add.
class ORVANE_APP_EXPORT EditorReceta : public QWidget {
    Q_OBJECT
public:
    EditorReceta(QList<InsumoDraft> lineas, ProductosReceta productos, QString textoVacio, QWidget *parent = nullptr);

    const QList<InsumoDraft> &lineas() const { return _lineas; }
    void setLineas(QList<InsumoDraft> lineas);
    AppDropdownField *selector() const { return _selector; }

Q_SIGNALS:
    void cambio();

private:
    void reconstruir();
    void construirSelector();
    QWidget *fila(int indice);
    void agregar();
    QCoro::Task<> releerProductos();

    QList<InsumoDraft> _lineas;
    ProductosReceta _productos;
    QString _textoVacio;
    std::optional<qint64> _elegido;
    QVBoxLayout *_col;
    AppDropdownField *_selector = nullptr;
};

} // namespace servicio_modal
