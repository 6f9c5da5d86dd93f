#pragma once
// The catalogue side of the point of sale: how an item reads in the list (kind, stock, badges,
// whether it can be tapped), the painted list of the current page, the compact paginator and the
// fraction filter chip. The list paints only the rows in view and keeps no widget per row.
#include "app_export.h"

#include "core/json.h"
#include "kit/orvane_pressable.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class OrvaneLabel;

namespace ventas_catalogo {

enum class Insignia { Agregar, SinStock, SoloPorOrden };

// One row as the list shows it.
struct ORVANE_APP_EXPORT FilaCatalogo {
    bool servicio = false;
    QString nombre;
    QString detalle;       // "REF: … | STOCK: …" or "COD: …  ·  Servicio"
    bool fraccion = false;  // the "1/X" badge
    Insignia insignia = Insignia::Agregar;
    bool sinStockPermitido = false;  // "SIN STOCK" in the warning tone instead of danger
    bool bloqueada = false;          // muted, and a tap does nothing

    bool operator==(const FilaCatalogo &) const = default;
};

ORVANE_APP_EXPORT bool esServicio(const Json &item);
ORVANE_APP_EXPORT FilaCatalogo filaDe(const Json &item, bool negativoPermitido);
// "31 resultados", "1 resultado".
ORVANE_APP_EXPORT QString textoResultados(qint64 total);

} // namespace ventas_catalogo

// The items of the current page, one painted row each; a tap on a row that is not blocked calls
// `onElegir` with the item.
class ORVANE_APP_EXPORT ListaCatalogoPos : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAltoFila = 62;

    explicit ListaCatalogoPos(std::function<void(const Json &)> onElegir, QWidget *parent = nullptr);

    void setItems(const Json &items, bool negativoPermitido);
    int filas() const { return int(_filas.size()); }
    const ventas_catalogo::FilaCatalogo &fila(int i) const { return _filas[i]; }
    QRect rectFila(int i) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    int filaEn(const QPoint &p) const;

    std::function<void(const Json &)> _onElegir;
    Json _items = Json::array();
    QList<ventas_catalogo::FilaCatalogo> _filas;
    int _sobre = -1;
};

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

// "31 resultados" and, at the right, ‹ 1 / 2 ›.
class ORVANE_APP_EXPORT PaginadorCatalogoPos : public QWidget {
    Q_OBJECT
public:
    explicit PaginadorCatalogoPos(std::function<void(int)> irA, QWidget *parent = nullptr);
    void mostrar(qint64 total, int pagina, int totalPaginas);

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

// The "SOLO FRACCIONABLES" chip: the warning tone with a check mark while on.
class ORVANE_APP_EXPORT ChipFraccionables : public OrvanePressable {
    Q_OBJECT
public:
    explicit ChipFraccionables(std::function<void()> onTap, QWidget *parent = nullptr);
    void setActivo(bool activo);
    bool activo() const { return _activo; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &p) override;

private:
    bool _activo = false;
};
