#pragma once
// A read whose answer may be long. No answer and a status other than 200 give the failures
// resultado::objeto gives (the transport's text, the server's message); a 200 answer is decoded
// by `leer` (const QByteArray &utf8 → std::optional<T>) on the thread pool, so the window keeps
// painting while thousands of records are read. An answer `leer` refuses is unreadable.
//
//     co_return co_await leerEnSegundoPlano<QList<Fila>>(co_await ApiClient::get(ruta), leerFilas);
#include "core/api_client.h"
#include "core/resultado.h"
#include "core/segundo_plano.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

template <typename T, typename F>
QCoro::Task<Resultado<T>> leerEnSegundoPlano(ApiResponse respuesta, F leer)
{
    if (!respuesta.ok() || respuesta.statusCode != 200)
        co_return Resultado<T>::falloDe(resultado::objeto(respuesta, {}));
    const int status = respuesta.statusCode;
    // Named before it is awaited: a closure made inside the awaited expression is destroyed twice
    // by the compiler in use.
    auto trabajo = [cuerpo = respuesta.cuerpoUtf8(), leer = std::move(leer)] { return leer(cuerpo); };
    std::optional<T> valor = co_await enSegundoPlano(std::move(trabajo));
    if (!valor)
        co_return Resultado<T>::ilegible(status);
    co_return Resultado<T>::exito(std::move(*valor), {}, Json::object(), status);
}
