/*
 * Builds the texts and icon of the error views, and picks the hint for a failure from its type
 * first and its message second.
 */
#include "vista_error.h"

using namespace Qt::StringLiterals;

VistaError VistaError::sinConexion()
{
    return {u"No se pudo conectar con el servidor"_s, u"Verifica tu conexión e inténtalo de nuevo"_s,
            regularGlyph(0xE4F2)};  // wifi crossed out
}

VistaError VistaError::delServidor()
{
    return {u"El servidor no pudo procesar la solicitud"_s,
            u"No es tu conexión: inténtalo de nuevo y, si sigue, avisa a soporte"_s,
            regularGlyph(0xE2A0)};  // server drives
}

// A server failure wins whatever its message; the message is shown as is only on an exact match.
QString VistaError::ayudaDe(TipoFallo tipo, const QString &mensaje)
{
    if (tipo == TipoFallo::Servidor)
        return delServidor().ayuda;
    if (mensaje == resultado::textoFormatoInesperado())
        return mensaje;
    return sinConexion().ayuda;
}
