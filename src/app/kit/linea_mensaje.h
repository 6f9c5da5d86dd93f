#pragma once
// The message line of a dialog, between its fields and its buttons: what is missing, what the
// server refused. While there is no message it is hidden but keeps its room (a line, or the lines
// of the last message), so the buttons under it stay where the user is about to press them as a
// message comes and goes; only a message longer than any before takes more. Plain text, wrapped
// whole, in the danger colour unless told otherwise.
#include "app_export.h"

#include "kit/texto_parrafo.h"
#include "kit/theme/orvane_colors.h"

class ORVANE_APP_EXPORT LineaMensaje : public TextoParrafo {
    Q_OBJECT
public:
    explicit LineaMensaje(TextStyle estilo = AppType::body().withRole(&OrvaneColors::danger),
                          QWidget *parent = nullptr);

    // Shows `texto`; an empty one hides the line, its room kept.
    void mostrar(const QString &texto);
    // The message shown; empty while there is none.
    QString mensaje() const { return isHidden() ? QString() : texto(); }
};

// Keeps the room `w` takes in its layout while it is hidden, as a LineaMensaje does, for a message
// that is more than its text (a box around it, an icon beside it).
ORVANE_APP_EXPORT void conservarLugar(QWidget *w);
