#pragma once
// The place of a picker fed by a read that may fail (the sites, the staff, the cashiers). It
// holds the picker its owner built from what was read, or nothing: then it is hidden and takes no
// room, as if it were not there. While the read failed it holds instead, in the picker's place,
// the failure worded by its kind with a "Reintentar" (LineaFallo): a list that could not be read
// never looks like one with nothing in it.
//
// CampoConLectura reads for itself:
//
//   auto *mesero = new CampoConLectura<Json>(u"No se pudieron cargar los empleados"_s, u"reintentarEmpleados"_s,
//                                            [negocio] { return EmpleadoService::fetchActivos(negocio); },
//                                            [](const Json &lista) { return lista.empty() ? nullptr : selector(lista); });
//   mesero->mostrarLeido(leidos);  // or co_await mesero->leer();
#include "app_export.h"

#include "core/resultado.h"
#include "core/tareas.h"
#include "kit/app_button.h"
#include "kit/vista_error.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class LineaFallo;
class QVBoxLayout;

class ORVANE_APP_EXPORT CampoLeido : public QWidget {
    Q_OBJECT
public:
    explicit CampoLeido(QWidget *parent = nullptr);

    // Shows `selector`, which this takes (the one shown before goes, unless it is the same), or
    // hides the place when it is null.
    void mostrar(QWidget *selector);
    // The failure in the picker's place (the picker is kept, hidden): `titulo` over the hint for
    // `fallo`, and a "Reintentar" named `nombreBoton` that runs `reintentar`. Shown again, the line
    // stays and only takes the new hint.
    void mostrarFallo(const QString &titulo, const FalloLectura &fallo, AppButtonOptions reintentar,
                      const QString &nombreBoton);

    QWidget *selector() const { return _selector; }
    // The failure's line; null until a failure was first shown.
    LineaFallo *lineaFallo() const { return _fallo; }
    bool muestraFallo() const { return _conFallo; }

protected:
    bool event(QEvent *e) override;

private:
    // Shown exactly while it holds something. Before it has a parent it is only marked: a widget
    // shown without a parent would be a window of its own.
    void aplicarVisibilidad();
    // What is put in after the window was shown takes its turn in the tab order where the place
    // stands, not after everything else.
    void ponerEnOrden(QWidget *puesto);

    QVBoxLayout *_capa;
    QPointer<QWidget> _selector;
    LineaFallo *_fallo = nullptr;
    bool _conFallo = false;
};

// A CampoLeido that reads for itself: `leer` asks for the list, `construir` makes the picker of
// what came (null: nothing to pick, the place hides), and "Reintentar" reads again.
template <typename T>
class CampoConLectura : public CampoLeido {
public:
    using Leer = std::function<QCoro::Task<Resultado<T>>()>;
    using Construir = std::function<QWidget *(const T &)>;

    CampoConLectura(QString tituloFallo, QString nombreReintentar, Leer leer, Construir construir,
                    QWidget *parent = nullptr)
        : CampoLeido(parent)
        , _tituloFallo(std::move(tituloFallo))
        , _nombreReintentar(std::move(nombreReintentar))
        , _leer(std::move(leer))
        , _construir(std::move(construir))
    {
    }

    // Shows what a read gave: the picker built from it, or its failure.
    void mostrarLeido(const Resultado<T> &r)
    {
        if (r) {
            mostrar(_construir(r.valor()));
            return;
        }
        QPointer<CampoConLectura> self(this);
        AppButtonOptions reintentar;
        reintentar.onPressedAsync = [self] { return self ? self->leer() : tareaTerminada(); };
        mostrarFallo(_tituloFallo, FalloLectura::de(r), std::move(reintentar), _nombreReintentar);
    }

    // Reads, and shows what came.
    QCoro::Task<> leer()
    {
        QPointer<CampoConLectura> self(this);
        // Named before it is awaited (GCC 12 destroys such temporaries twice).
        QCoro::Task<Resultado<T>> lectura = _leer();
        const Resultado<T> r = co_await std::move(lectura);
        if (self)
            self->mostrarLeido(r);
    }

private:
    QString _tituloFallo;
    QString _nombreReintentar;
    Leer _leer;
    Construir _construir;
};
