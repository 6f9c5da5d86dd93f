#pragma once
// Work that must not hold the window (decoding a long answer, measuring thousands of cards) runs
// on the shared thread pool; the awaiting coroutine resumes on its own thread with the result.
// The work gets everything it needs by value: it touches no QObject and no state of the caller.
//
//     auto leer = [cuerpo = r.body] { return leerFilas(cuerpo); };
//     QList<Fila> filas = co_await enSegundoPlano(std::move(leer));
//
// Name the closure before awaiting it: one made inside the awaited expression is destroyed twice
// by the compiler in use (GCC 12).
#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QThreadPool>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

template <typename F>
auto enSegundoPlano(F trabajo) -> QCoro::Task<std::invoke_result_t<F>>
{
    using T = std::invoke_result_t<F>;
    // The future only says when the work is done (and carries its exception); the result is moved
    // out of its own slot: a QFuture's result is a copy, and a long one copied (and freed) on the
    // window's thread held the window as long as decoding it would have.
    auto promesa = std::make_shared<QPromise<void>>();
    auto resultado = std::make_shared<std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>>();
    QFuture<void> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, resultado, trabajo = std::move(trabajo)]() mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                trabajo();
                resultado->emplace(true);
            } else {
                resultado->emplace(trabajo());
            }
        } catch (...) {
            promesa->setException(std::current_exception());
        }
        promesa->finish();
    });
    co_await futuro;  // throws what the work threw
    if constexpr (!std::is_void_v<T>)
        co_return std::move(**resultado);
}
