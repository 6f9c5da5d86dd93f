#pragma once
// A record's form in a dialog: "Cancelar" closes it, the save button runs the form's own save
// (busy while it runs; the save closes the dialog when it succeeds), and a click outside never
// throws typed values away.
#include "app_export.h"

#include "kit/app_button.h"

#include <QtCore/QString>

struct ORVANE_APP_EXPORT DialogoFormulario {
    QString titulo;
    QString subtitulo;
    qreal ancho = 520;
    QString textoGuardar;
    Glyph iconoGuardar;
    AppButtonAsyncAction guardar;
    QString nombre;  // the buttons are "cancelar<nombre>" and "guardar<nombre>"
};

ORVANE_APP_EXPORT void mostrarDialogoFormulario(QWidget *cuerpo, QWidget *contexto, DialogoFormulario d);
