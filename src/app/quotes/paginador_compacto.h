#pragma once
// The small paginator under an editor's catalogue list: the count of results at the left, and at
// the right the previous-page arrow, "page / pages" and the next-page arrow. An arrow that leads
// nowhere is greyed and does nothing.
#include "app_export.h"

#include <QtWidgets/QWidget>

#include <functional>

class OrvaneLabel;
class OrvanePressable;

class ORVANE_APP_EXPORT PaginadorCompacto : public QWidget {
    Q_OBJECT
public:
    // `onPagina` gets the page asked for (the current one minus or plus one).
    explicit PaginadorCompacto(std::function<void(int)> onPagina, QWidget *parent = nullptr);

    void setPaginas(int pagina, int totalPaginas, qint64 total);

    // "1 resultado", "61 resultados".
    static QString textoTotal(qint64 total);

    QString textoMostrado() const;
    QString paginaMostrada() const;
    OrvanePressable *anterior() const { return _anterior; }
    OrvanePressable *siguiente() const { return _siguiente; }

private:
    std::function<void(int)> _onPagina;
    int _pagina = 1;
    int _totalPaginas = 1;
    OrvaneLabel *_total;
    OrvaneLabel *_posicion;
    OrvanePressable *_anterior;
    OrvanePressable *_siguiente;
};
