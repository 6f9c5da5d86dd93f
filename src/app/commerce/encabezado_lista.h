#pragma once
// The header of a typed list: the title, a one-line subtitle and the section's button over a
// row of figure cards (the kit's page header), or — where the section above already shows the
// title — the figure cards alone, sharing their row with the button. Anything that belongs under
// the cards (a notice) is added at the bottom.
#include "app_export.h"

#include "kit/theme/glyph.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class AppKpiCard;
class QVBoxLayout;

struct ORVANE_APP_EXPORT TarjetaEncabezado {
    QString etiqueta;
    Glyph icono;
    QString nombre;  // object name of the card
};

struct ORVANE_APP_EXPORT OpcionesEncabezado {
    QString titulo;  // empty: no title row
    QString subtitulo;
    QString nombre;  // object name of the header
    QList<TarjetaEncabezado> tarjetas;
    QWidget *boton = nullptr;  // at the right of the title, or of the cards without a title
    // The cards share the row's width (the smallest each reads whole at); else 210 each.
    bool tarjetasAnchas = false;
};

class ORVANE_APP_EXPORT EncabezadoLista : public QWidget {
    Q_OBJECT
public:
    explicit EncabezadoLista(OpcionesEncabezado opciones, QWidget *parent = nullptr);

    const QList<AppKpiCard *> &tarjetas() const { return _tarjetas; }
    // Under the cards.
    void agregarDebajo(QWidget *w);

private:
    QWidget *filaDeTarjetas();

    OpcionesEncabezado _o;
    QList<AppKpiCard *> _tarjetas;
    QVBoxLayout *_col;
};
