#include "kit/linea_mensaje.h"

LineaMensaje::LineaMensaje(TextStyle estilo, QWidget *parent)
    : TextoParrafo(QString(), std::move(estilo), Qt::AlignLeft, parent)
{
    conservarLugar(this);
    hide();
}

void LineaMensaje::mostrar(const QString &texto)
{
    // The last message stays laid out, hidden, so the room it took is kept when it goes.
    if (!texto.isEmpty())
        setTexto(texto);
    setVisible(!texto.isEmpty());
}

void conservarLugar(QWidget *w)
{
    QSizePolicy politica = w->sizePolicy();
    politica.setRetainSizeWhenHidden(true);
    w->setSizePolicy(politica);
}
