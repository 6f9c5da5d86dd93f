/*
 * Passes a ready request to the shared sender with options tied to the dialog body, then calls
 * back on an ok result.
 */
#include "guardado_acceso.h"

#include "kit/solicitud.h"

using namespace Qt::StringLiterals;

namespace acceso {

QCoro::Task<> guardarDialogo(QPointer<QWidget> body, QCoro::Task<Resultado<Json>> envio, std::function<void()> alGuardar,
                             bool avisarExito)
{
    if (!body)
        co_return;
    // Built before the co_await (GCC 12 destroys such temporaries twice).
    solicitud::Opciones opciones;
    opciones.cerrando(body).conTextoFallo(u"Error al guardar"_s);
    if (!avisarExito)
        opciones.sinAvisoDeExito();
    const auto r = co_await solicitud::enviar(body.data(), std::move(envio), std::move(opciones));
    // The returned value can itself be empty, and a null callback is accepted.
    if (r && r->ok() && alGuardar)
        alGuardar();
}

} // namespace acceso
