#pragma once
// The business settings dialogs opened from the settings screen: one per section of the settings
// map (register, inventory, printing, withholdings, sales, delivery), each on one frame that
// sends only its own keys and hands the whole map the server answers to its caller; the
// read-only business-type dialog; and the logo dialog. Each opens its dialog and returns at once.
//
// Nothing reaches the server before "Guardar", and nothing reaches the screen or the session
// before the server accepted the save: then only through the callback. An answer that arrives
// after its dialog was closed is dropped.
#include "app_export.h"

#include "core/json.h"

#include <QtCore/QByteArray>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

class ORVANE_APP_EXPORT ConfigNegocioModal {
public:
    ConfigNegocioModal() = delete;

    // Receives the settings map the server answered with; nothing when its answer had no map
    // (the caller then reads the map again).
    using AlGuardar = std::function<void(std::optional<Json> config)>;

    static void caja(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar);
    static void inventario(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar);
    static void impresion(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar);
    static void retenciones(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar);
    static void ventas(const Json &config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar);
    // Loads the business's services first and opens the dialog only while `context` is still
    // shown. A load that failed is said, with "Reintentar" (which opens the dialog anew), never as
    // a business without services.
    static QCoro::Task<> domicilio(Json config, QWidget *context, qint64 idNegocio, AlGuardar alGuardar);

    // Read-only: what the business's mode means (the operator of the service sets it).
    static void modoNegocio(const Json &config, QWidget *context);

    // Chooses, replaces or removes the logo; `alGuardar` receives the bytes now stored (empty
    // after a removal).
    static void logo(QWidget *context, qint64 idNegocio, QByteArray logoActual,
                     std::function<void(QByteArray)> alGuardar);

    // Asks before negative stock is allowed; true only when the user confirms.
    static QCoro::Task<bool> advertirInventarioNegativo(QWidget *context);
};
