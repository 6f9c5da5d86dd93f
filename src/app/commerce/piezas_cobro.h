#pragma once
// The small parts every charge dialog is drawn with: a summary row (label on the left, amount on
// the right), a box tinted in one tone of the palette (the remaining-amount band, the notices),
// a tappable row with a tick and a line that explains the choice ("Facturar
// electrónicamente", "Imprimir recibo"), and a choice in a tinted box, such as an option with a
// radio mark (how a refund goes back).
#include "app_export.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/orvane_colors.h"

#include <QtWidgets/QWidget>

#include <functional>

class OrvaneLabel;
class QCheckBox;

// A box filled with a light tint of `tono` and outlined in it, or without a tone a plain panel
// (the secondary surface with a hairline); the colours are read from the palette at paint time,
// so the box follows the theme.
class ORVANE_APP_EXPORT CajaTono : public QWidget {
    Q_OBJECT
public:
    CajaTono(OrvaneColors::Slot tono, QWidget *contenido, QWidget *parent = nullptr);

    void setTono(OrvaneColors::Slot tono);
    OrvaneColors::Slot tono() const { return _tono; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    OrvaneColors::Slot _tono;
};

// One summary row: `etiqueta` at the start in `estiloEtiqueta`, `valor` at the end in
// `estiloValor`. Both labels are plain text; their object names are "etiqueta" and "valor".
ORVANE_APP_EXPORT QWidget *filaResumen(const QString &etiqueta, const QString &valor, const TextStyle &estiloEtiqueta,
                                       const TextStyle &estiloValor);

// A choice drawn as `contenido` in a box tinted in the accent while chosen (`elegida`), a plain
// panel otherwise, named `nombre`: a tap, Space or Enter chooses it, and a screen reader hears
// `texto` and whether it is chosen.
ORVANE_APP_EXPORT QWidget *eleccionEnCaja(QWidget *contenido, const QString &texto, bool elegida,
                                          std::function<void()> alElegir, const QString &nombre);

// One option of a choice, one below the other: a radio mark, its title and, when given, a line
// under it; the chosen one has an accent border and a soft accent fill, and says so to a screen
// reader. Space or Enter on it chooses it as a click does. Named `nombre`.
ORVANE_APP_EXPORT QWidget *opcionDeEleccion(const QString &titulo, const QString &linea, bool elegida,
                                            std::function<void()> alElegir, const QString &nombre);

// A tappable row: a tick, a title and under it a line that says what the choice does. A tap on
// the row flips the tick; the tick itself sets the value it shows. The owner is told every
// change and rewords the line with setExplicacion().
class ORVANE_APP_EXPORT FilaCasilla : public QWidget {
    Q_OBJECT
public:
    FilaCasilla(const QString &titulo, bool marcada, std::function<void(bool)> alCambiar, QWidget *parent = nullptr);

    bool marcada() const;
    void setExplicacion(const QString &texto);
    QString explicacion() const;
    QCheckBox *casilla() const { return _casilla; }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QCheckBox *_casilla;
    OrvaneLabel *_explicacion;
    std::function<void(bool)> _alCambiar;
};
