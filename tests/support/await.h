#pragma once
// Waiting for a task in a test. QCoro::waitFor never returns when the task ends in an exception,
// so this wrapper catches it and raises it again in the test.
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace test_detail {
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr *error)
{
    try {
        co_return co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> catchingVoid(QCoro::Task<> task, std::exception_ptr *error)
{
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
} // namespace test_detail

template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr error;
    auto result = QCoro::waitFor(test_detail::catching<T>(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<> task)
{
    std::exception_ptr error;
    QCoro::waitFor(test_detail::catchingVoid(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
}
