/*
 * Builds a centred column of icon, title, hint and button to stand in for an empty product list.
 * Two static functions choose the wording from the search text and the fractional flag, and can be
 * called without a widget. The constructor calls them once, so a different search needs a new
 * widget.
 */
#include "estado_vacio_productos.h"

#include "kit/app_button.h"
#include "kit/orvane_label.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/metrics.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr char32_t kPaquete = 0xE390;
}

QString EstadoVacioProductos::titulo(const QString &busqueda, bool soloFraccionables)
{
    // Trimmed first, so a search of blanks alone counts as no search, and "  pan " is quoted as
    // "pan".
    const QString t = busqueda.trimmed();
    if (!t.isEmpty())
        return u"Sin resultados para \""_s + t + u'"';
    return soloFraccionables ? u"Ningún producto fraccionable en el catálogo"_s : u"Todavía no hay productos"_s;
}

QString EstadoVacioProductos::sugerencia(const QString &busqueda, bool soloFraccionables)
{
    if (!busqueda.trimmed().isEmpty() || soloFraccionables)
        return u"Ningún producto coincide con lo que buscas. Puedes registrarlo de una vez."_s;
    return u"Registra el primer producto del catálogo para poder venderlo."_s;
}

EstadoVacioProductos::EstadoVacioProductos(const QString &busqueda, bool soloFraccionables,
                                           std::function<void()> onRegistrar, QWidget *parent)
    : QWidget(parent)
{
    auto *icono = new GlyphIcon(regularGlyph(kPaquete), 40, &OrvaneColors::text4, this);
    // The class name is needed: the label being declared hides the function of the same name, even
    // inside its own initializer.
    auto *titulo = new OrvaneLabel(EstadoVacioProductos::titulo(busqueda, soloFraccionables),
                                   AppType::title().withWeight(700), this);
    auto *sugerencia = new OrvaneLabel(EstadoVacioProductos::sugerencia(busqueda, soloFraccionables),
                                       AppType::caption(), this);
    // The callback is moved into the button, so `onRegistrar` must not be used after this.
    auto *registrar = AppButton::secondary(u"Registrar producto"_s,
                                           {.icon = regularGlyph(0xE3D4), .onPressed = std::move(onRegistrar),
                                            .small = true},
                                           this);
    titulo->setObjectName(u"titulo"_s);
    sugerencia->setObjectName(u"sugerencia"_s);
    for (OrvaneLabel *l : {titulo, sugerencia}) {
        l->setAlignment(Qt::AlignHCenter);
        l->setWordWrap(true);
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(Metrics::kGapGutter, Metrics::kGapGutter, Metrics::kGapGutter, Metrics::kGapGutter);
    col->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which keeps the block
    // centred.
    col->addStretch();
    col->addWidget(icono, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    col->addWidget(titulo);
    col->addSpacing(6);
    col->addWidget(sugerencia);
    col->addSpacing(16);
    col->addWidget(registrar, 0, Qt::AlignHCenter);
    col->addStretch();
}
