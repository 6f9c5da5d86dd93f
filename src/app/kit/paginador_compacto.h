#pragma once
// The small paginator under a catalogue list: the count of results at the left, and at the right
// the previous-page arrow, "page / pages" and the next-page arrow. An arrow that leads nowhere is
// greyed and ignores taps.
#include "app_export.h"

#include "kit/orvane_pressable.h"

#include <QtWidgets/QWidget>

#include <functional>

class OrvaneLabel;

// The 30 × 30 arrow button of the paginator; disabled, it is faint and ignores taps.
class ORVANE_APP_EXPORT NavIconBtn : public OrvanePressable {
    Q_OBJECT
public:
    NavIconBtn(Glyph icono, QWidget *parent = nullptr);
    void setAccion(std::function<void()> accion);
    bool habilitado() const;

protected:
    void paintContent(QPainter &p) override;

private:
    Glyph _icono;
};

class ORVANE_APP_EXPORT PaginadorCompacto : public QWidget {
    Q_OBJECT
public:
    // `irA` gets the page asked for (the current one minus or plus one).
    explicit PaginadorCompacto(std::function<void(int)> irA, QWidget *parent = nullptr);
    void mostrar(qint64 total, int pagina, int totalPaginas);

    // "1 resultado", "61 resultados".
    static QString textoTotal(qint64 total);

    OrvaneLabel *resultados() const { return _resultados; }
    OrvaneLabel *paginas() const { return _paginas; }
    NavIconBtn *anterior() const { return _anterior; }
    NavIconBtn *siguiente() const { return _siguiente; }

private:
    std::function<void(int)> _irA;
    OrvaneLabel *_resultados;
    OrvaneLabel *_paginas;
    NavIconBtn *_anterior;
    NavIconBtn *_siguiente;
    int _pagina = 1;
};
