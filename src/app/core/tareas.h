#pragma once
#include <qcoro/qcorotask.h>

// A task that has already finished: what a callback returns when the object it would call is
// gone. A default-constructed task holds no coroutine, and awaiting it reads through a null handle.
inline QCoro::Task<> tareaTerminada()
{
    co_return;
}
