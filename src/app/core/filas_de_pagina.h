#pragma once
// The typed rows of a long page, read as the answer is read (off the window's thread, through
// tomarPaginaPorRegistros): each record is read into its row of T and kept here while the page
// keeps only its place, so no record stands decoded beside its row and the rows reach the list
// without a copy.
//
//     FilasDePagina<FilaVenta> filas(&FilaVenta::leer);
//     Resultado<PaginaRegistros> r = co_await VentaService::fetch...(..., filas.fila());
//     std::optional<QList<FilaVenta>> leidas = filas.tomar(r.valor());
#include "core/json.h"
#include "core/pagina_registros.h"
#include "core/textos_repetidos.h"

#include <QtCore/QList>

#include <functional>
#include <memory>
#include <optional>

template <typename T>
class FilasDePagina {
public:
    // The row of a record, or nothing when it cannot be read (the page is then unreadable). Texts
    // that repeat from record to record are shared through `comunes`.
    using Leer = std::function<std::optional<T>(Json &&registro, TextosRepetidos &comunes)>;

    explicit FilasDePagina(Leer leer)
        : _estado(std::make_shared<Estado>())
    {
        _estado->leer = std::move(leer);
    }

    // What the service hands each record to; the page it answers holds a null in each row's place.
    FilaDeRegistro fila() const
    {
        return [estado = _estado](Json &&registro) -> std::optional<Json> {
            std::optional<T> f = estado->leer(std::move(registro), estado->comunes);
            if (!f)
                return std::nullopt;
            estado->filas.append(std::move(*f));
            return Json();
        };
    }

    // Once the page is read: its rows, or nothing when they do not stand one for one for the
    // page's places.
    std::optional<QList<T>> tomar(const PaginaRegistros &pagina)
    {
        QList<T> filas = std::move(_estado->filas);
        _estado->filas = {};
        _estado->comunes = {};
        if (!pagina.items.is_array() || qsizetype(pagina.items.size()) != filas.size())
            return std::nullopt;
        // The room the list's growth left is given back before it is kept.
        filas.squeeze();
        return filas;
    }

private:
    struct Estado {
        Leer leer;
        TextosRepetidos comunes;
        QList<T> filas;
    };
    std::shared_ptr<Estado> _estado;
};
