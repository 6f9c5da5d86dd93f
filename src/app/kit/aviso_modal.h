#pragma once
// A short question or notice in a dialog: an icon in a tone, a paragraph and a row of buttons.
// It completes with the index of the button pressed, or -1 when the dialog was closed otherwise
// (the close button, a click outside where allowed, Escape), which every caller reads as "no".
#include "app_export.h"

#include "kit/theme/glyph.h"
#include "kit/theme/orvane_colors.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

struct ORVANE_APP_EXPORT BotonAviso {
    enum class Tipo { primario, secundario, peligro, fantasma };
    QString texto;
    Tipo tipo = Tipo::primario;
};

struct ORVANE_APP_EXPORT OpcionesAviso {
    QString titulo;
    QString subtitulo;  // empty: none
    QString texto;      // shown as plain text
    Glyph icono;
    OrvaneColors::Slot tono = &OrvaneColors::info;
    QList<BotonAviso> botones;
    qreal ancho = 440;
    bool cerrarAlPulsarFuera = true;
    QString nombre;     // object name of the body
};

ORVANE_APP_EXPORT QCoro::Task<int> mostrarAviso(QWidget *context, OpcionesAviso opciones);
