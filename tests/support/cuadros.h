#pragma once
// The longest the window's thread went without a turn of its event loop while a long answer was
// read and shown. Turns are timed in that thread's own processor time: what freezes the window
// is work done there, and a busy machine stretching wall time between turns is not.
//
//     PeorCuadro cuadros;
//     ... open the screen, wait for its rows ...
//     QVERIFY(cuadros.terminar() <= 100);
#include "core/memoria.h"
#include "support/medicion.h"
#include "support/wait.h"

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

// What the process holds now (resident), as it is: nothing given back first.
inline qint64 memoriaSinDevolver()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> campos = statm.readAll().split(' ');
    return campos.size() > 1 ? campos.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// What the process holds now (resident), the memory freed meanwhile given back first.
inline qint64 memoriaRetenida()
{
    memoria::devolverAlSistema();
    return memoriaSinDevolver();
}

// The most the process held (resident) from its making until `terminar()`, in bytes. The kernel
// keeps that mark (VmHWM) and sets it back to what is held now when asked; where it may not be
// asked, a thread reads what is held every millisecond and keeps the most.
class PicoResidente {
public:
    PicoResidente()
    {
        QFile marca(QStringLiteral("/proc/self/clear_refs"));
        _delNucleo = marca.open(QIODevice::WriteOnly) && marca.write("5") == 1;
        if (_delNucleo)
            return;
        _muestreo = std::thread([this] {
            while (!_parar.load()) {
                _mayor = std::max(_mayor.load(), memoriaSinDevolver());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PicoResidente() { terminar(); }
    PicoResidente(const PicoResidente &) = delete;
    PicoResidente &operator=(const PicoResidente &) = delete;

    qint64 terminar()
    {
        if (_delNucleo)
            return marcaDelNucleo();
        _parar = true;
        if (_muestreo.joinable())
            _muestreo.join();
        return std::max(_mayor.load(), memoriaSinDevolver());
    }

private:
    static qint64 marcaDelNucleo()
    {
        QFile estado(QStringLiteral("/proc/self/status"));
        if (!estado.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &linea : estado.readAll().split('\n'))
            if (linea.startsWith("VmHWM:"))
                return linea.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        return -1;
    }

    bool _delNucleo = false;
    std::atomic<bool> _parar = false;
    std::atomic<qint64> _mayor = 0;
    std::thread _muestreo;
};

// The processor time the calling thread has used, in milliseconds.
inline qint64 cpuDelHiloMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// Wall time less the time the calling thread stood waiting for a processor, in milliseconds.
inline qint64 pausaDelHiloMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    qint64 espera = 0;
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (f.open(QIODevice::ReadOnly))
        espera = f.readAll().split(' ').value(1).toLongLong() / 1'000'000;
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000 - espera;
}

class PeorCuadro {
public:
    PeorCuadro()
        : PeorCuadro(cpuDelHiloMs)
    {
    }

    // Stops timing; the longest turn, in milliseconds.
    qint64 terminar()
    {
        _latido.stop();
        return _peor;
    }

protected:
    // Turns timed by `reloj`, in milliseconds.
    explicit PeorCuadro(qint64 (*reloj)())
        : _reloj(reloj)
        , _ultimo(reloj())
    {
        _latido.setInterval(5);
        QObject::connect(&_latido, &QTimer::timeout, [this] {
            const qint64 ahora = _reloj();
            _peor = std::max(_peor, ahora - _ultimo);
            _ultimo = ahora;
        });
        _latido.start();
    }

private:
    qint64 (*_reloj)();
    QTimer _latido;
    qint64 _ultimo = 0;
    qint64 _peor = 0;
};

// The longest the window's thread went without a turn of its event loop in wall time, less the
// time it stood waiting for a processor: its own work and its waits (on the heap's lock while
// another thread gives memory back, say) count; a busy machine does not.
class PeorPausa : public PeorCuadro {
public:
    PeorPausa()
        : PeorCuadro(pausaDelHiloMs)
    {
    }
};

// What a screen cost while it was opened, read an answer and showed it: its longest frame and the
// memory the process held with it on screen.
struct CifrasDePantalla {
    qint64 peorCuadro = 0;
    qint64 memoria = 0;
    bool listo = false;  // `listo` held before the time ran out
};

// Opens a screen (`abrir` → QWidget *), waits until `listo(pantalla)` holds, reads the figures and
// deletes the screen. A long answer is judged against the same screen shown with a short one
// first in the same run (the floor): what the floor holds (the window, the thread pool, fonts and
// caches that any first showing warms) is no cost of the answer, and a small answer's screen
// would otherwise be charged with all of it.
//
//     const CifrasDePantalla piso = medirPantalla(abrirCon(corta), listoCon(1));
//     const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), listoCon(20000));
//     QVERIFY(larga.memoria - piso.memoria <= 3 * cuerpo.size());
template <typename Abrir, typename Listo>
CifrasDePantalla medirPantalla(Abrir abrir, Listo listo)
{
    CifrasDePantalla c;
    PeorCuadro cuadros;
    QWidget *pantalla = abrir();
    c.listo = QTest::qWaitFor([&] { return listo(pantalla); }, tiempoDeEspera(60000));
    QTest::qWait(50);
    c.peorCuadro = cuadros.terminar();
    c.memoria = memoriaRetenida();
    delete pantalla;
    QTest::qWait(20);
    return c;
}

// A benchmark's walk down a long screen: `barra` to the middle, then to the end, a frame's time at each.
inline void recorrerHastaElFinal(QScrollBar *barra)
{
    for (const int parte : {2, 1}) {
        barra->setValue(barra->maximum() / parte);
        QTest::qWait(50);
    }
}

// The goal of a screen given a long answer of `bytes`, judged against its floor (juzgarCifras): no
// frame over 100 ms, and less than three times the answer held beyond what the floor held. The
// figures are printed first, under `nombre`; `conPiso` says what the floor showed ("un ajuste").
inline void metaRespuestaLarga(const char *nombre, const char *conPiso, const CifrasDePantalla &piso,
                               const CifrasDePantalla &larga, qint64 bytes)
{
    const qint64 retenida = larga.memoria - piso.memoria;
    qInfo("%s: peor cuadro %lld ms (con %s %lld ms); memoria retenida %.1f MB por %.1f MB de respuesta "
          "(%.1f MB en total, %.1f MB con %s)",
          nombre, larga.peorCuadro, conPiso, piso.peorCuadro, double(retenida) / 1e6, double(bytes) / 1e6,
          double(larga.memoria) / 1e6, double(piso.memoria) / 1e6, conPiso);
    if (!juzgarCifras())
        return;
    QVERIFY2(larga.peorCuadro <= 100, qPrintable(QString::number(larga.peorCuadro)));
    QVERIFY2(retenida <= 3 * bytes, qPrintable(QString::number(retenida)));
}
