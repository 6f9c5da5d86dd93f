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
#include <type_traits>

template <typename F>
auto enSegundoPlano(F trabajo) -> QCoro::Task<std::invoke_result_t<F>>
{
    using T = std::invoke_result_t<F>;
    auto promesa = std::make_shared<QPromise<T>>();
    QFuture<T> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, trabajo = std::move(trabajo)]() mutable {
        try {
            promesa->addResult(trabajo());
        } catch (...) {
            promesa->setException(std::current_exception());
        }
        promesa->finish();
    });
    co_return co_await futuro;
}
