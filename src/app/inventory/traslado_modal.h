#pragma once
// Moving stock of one product from one site to another: origin and destination among the
// active sites, packaged or retail stock, the quantity and an optional motive. It checks the
// choices before sending and keeps its values after a refusal for another attempt.
#include "app_export.h"

#include "core/json.h"
#include "inventory/inventario_service.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppButton;
class AppDropdownField;
class AppTextField;

class ORVANE_APP_EXPORT TrasladoModal : public QWidget {
    Q_OBJECT
public:
    // Opens the dialog over `contexto`; true once a transfer was registered (the dialog closed).
    // `origen` is the site chosen on the screen, else the first active site.
    static QCoro::Task<bool> show(QWidget *contexto, qint64 idNegocio, ProductoInventario producto,
                                  QList<Json> sedesActivas, std::optional<qint64> origen);

    // The typed quantity: "," read as the decimal point; 0 when it is not a number.
    static double leerCantidad(const QString &texto);

    // The flow of "Trasladar", as the button starts it.
    QCoro::Task<> trasladar();

private:
    TrasladoModal(qint64 idNegocio, ProductoInventario producto, QList<Json> sedesActivas,
                  std::optional<qint64> origen);
    void actualizarDestinos();

    qint64 _idNegocio;
    ProductoInventario _producto;
    QList<Json> _sedes;
    std::optional<qint64> _origen;
    std::optional<qint64> _destino;
    QString _tipoStock = QStringLiteral("empaquetado");
    AppDropdownField *_campoOrigen;
    AppDropdownField *_campoDestino;
    AppDropdownField *_campoTipo;
    AppTextField *_cantidad;
    AppTextField *_motivo;
    AppButton *_cancelar;
    AppButton *_trasladar;
};
