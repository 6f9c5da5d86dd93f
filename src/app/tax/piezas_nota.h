#pragma once
// What the credit-note and the debit-note dialogs share besides their body's frame (CuerpoModal):
// the DIAN banner over a sale whose invoice is not issued, the section labels, the
// correction-concept drop-down and the success text of a registered note.
#include "app_export.h"

#include "core/json.h"
#include "core/resultado.h"
#include "tax/nota_service.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppButton;
class OrvaneLabel;
class QWidget;

namespace piezas_nota {

// "codigo_comercial" of the sale; without it "#" and "id_venta".
ORVANE_APP_EXPORT QString numeroDeVenta(const Json &venta);

// The banner over a sale whose invoice is not issued before the DIAN ("estado_dian" other than
// "emitida"): the queued one waits for it; any other is registered as an internal document, said
// in `textoInterno`. Null for an issued invoice.
ORVANE_APP_EXPORT QWidget *bannerDian(const QString &estadoDian, const QString &textoInterno);

// A section label in capitals.
ORVANE_APP_EXPORT OrvaneLabel *etiquetaSeccion(const QString &texto);

// The correction concepts by name, holding their codes, as `leidos` gave them. A chosen code the
// list does not hold stays chosen and is what goes out. Concepts that could not be read are said
// in the drop-down's place, by what failed, with a "Reintentar" that runs `releer` (the chosen
// code still goes): a list that could not be read is never an empty one.
ORVANE_APP_EXPORT QWidget *motivos(const Resultado<QList<MotivoNota>> &leidos, const QString &codigo,
                                   std::function<void(const QString &)> alElegir, std::function<void()> releer);
// The "Reintentar" of the concepts of `clase` in the dialog `cuerpo`: reads them again, and `tomar`
// takes what came while the dialog is still there.
ORVANE_APP_EXPORT std::function<void()> releerMotivos(QWidget *cuerpo, ClaseNota clase,
                                                      std::function<void(Resultado<QList<MotivoNota>>)> tomar);

// What a registered note says (`mensaje` and `respuesta` of the creation's answer): the server's
// message, else `fijo`; " · En cola para transmitir a la DIAN" when its e-invoicing outcome is
// queued; with `conMensajeFe`, otherwise the outcome's own message after " · ".
ORVANE_APP_EXPORT QString mensajeRegistrada(const QString &mensaje, const Json &respuesta, const QString &fijo,
                                            bool conMensajeFe);

// Registers a new note from its dialog `dialogo`: `marcarRegistrando` while the request runs; on
// success the registered note's message (`mensajeRegistrada` with `fijo` and `conMensajeFe`) and
// the dialog closes; after a refusal everything chosen stays; an answer that never came says the
// note may exist, and the same note sent again goes with the same key.
ORVANE_APP_EXPORT QCoro::Task<> registrarNota(QWidget *dialogo, ClaseNota clase, Json cuerpo,
                                              std::function<void(bool)> marcarRegistrando, QString fijo,
                                              bool conMensajeFe);

} // namespace piezas_nota
