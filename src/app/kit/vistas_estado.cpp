/*
 * Builds the centred column widgets for an empty screen and for a failed load. The full and the
 * compact failure view differ in icon, margins, title style and button size, and share the title,
 * hint and button through one helper. Each function returns a new widget without a parent, so the
 * caller has to place it in a layout or otherwise own it.
 */
#include "vistas_estado.h"

#include "kit/app_button.h"
#include "kit/orvane_label.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A failure's title over its hint, both centred, and its "Reintentar" (small in a small area).
void ponerFallo(QVBoxLayout *col, const QString &titulo, const TextStyle &estilo, const QString &ayuda,
                std::function<void()> reintentar, const QString &nombreBoton, bool pequeno)
{
    // Both labels take the column's full width, so their text is centred through the label's own
    // alignment and can wrap when the area is narrow.
    auto *t = new OrvaneLabel(titulo, estilo);
    // This name and the hint's are fixed, so two failure views under one parent are told apart
    // only by their button's name.
    t->setObjectName(u"tituloError"_s);
    t->setAlignment(Qt::AlignHCenter);
    t->setWordWrap(true);
    col->addWidget(t);
    auto *a = new OrvaneLabel(ayuda, AppType::bodyMuted());
    a->setObjectName(u"ayudaError"_s);
    a->setWordWrap(true);
    a->setAlignment(Qt::AlignHCenter);
    col->addWidget(a);
    auto *boton = AppButton::secondary(
        u"Reintentar"_s, {.icon = glifo::reintentar, .onPressed = std::move(reintentar), .small = pequeno});
    boton->setObjectName(nombreBoton);
    // Aligned by the layout, unlike the labels: without the flag the button could be stretched
    // across the column.
    col->addWidget(boton, 0, Qt::AlignHCenter);
}

} // namespace

namespace vistas_estado {

QWidget *vacia(Glyph icono, const QString &texto, const QString &linea)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 56, 0, 56);
    col->setSpacing(Metrics::kGapRow);
    auto *glifo = new GlyphIcon(icono, 56, &OrvaneColors::text3);
    // The muted tone, fainter; read from the palette each time the icon paints.
    glifo->setOpacity(80.0 / 255.0);
    col->addWidget(glifo, 0, Qt::AlignHCenter);
    auto *titulo = new OrvaneLabel(texto, AppType::heading());
    titulo->setAlignment(Qt::AlignHCenter);
    titulo->setWordWrap(true);
    col->addWidget(titulo);
    // Without a second line no label is added, so no extra spacing appears under the title.
    if (!linea.isEmpty()) {
        auto *segunda = new OrvaneLabel(linea, AppType::bodyMuted());
        segunda->setAlignment(Qt::AlignHCenter);
        segunda->setWordWrap(true);
        col->addWidget(segunda);
    }
    // The stretch takes the spare height, which keeps the content at the top under its margin.
    col->addStretch(1);
    return w;
}

QWidget *fallo(const QString &titulo, const QString &ayuda, std::function<void()> reintentar,
               const QString &nombreBoton)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 48, 0, 48);
    col->setSpacing(Metrics::kGapIcon);
    col->addWidget(new GlyphIcon(glifo::error, 64, &OrvaneColors::text3), 0, Qt::AlignHCenter);
    ponerFallo(col, titulo, AppType::heading(), ayuda, std::move(reintentar), nombreBoton, false);
    col->addStretch(1);
    return w;
}

QWidget *falloCompacto(const QString &titulo, const QString &ayuda, std::function<void()> reintentar,
                       const QString &nombreBoton)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(Metrics::kGapInline);
    // Equal stretches above and below centre the block vertically, where the full view stays at
    // the top.
    col->addStretch(1);
    ponerFallo(col, titulo, AppType::title(), ayuda, std::move(reintentar), nombreBoton, true);
    col->addStretch(1);
    return w;
}

} // namespace vistas_estado
