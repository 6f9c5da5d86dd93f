/*
 * Holds the non-template part of the typed lists: state badges and the conversion of a question
 * into dialog options. An `Estados` is filled on construction, and its labels, badges, filter
 * options and column width are all derived from that one ordered list.
 */
#include "tipo_lista.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace listas {

// Compares the slots themselves, not the colours they hold; any slot not named here, null
// included, gives neutral.
AppStatusBadge::Kind claseDeTono(OrvaneColors::Slot tono)
{
    using K = AppStatusBadge::Kind;
    if (tono == &OrvaneColors::info)
        return K::info;
    if (tono == &OrvaneColors::warning)
        return K::warning;
    if (tono == &OrvaneColors::success)
        return K::success;
    if (tono == &OrvaneColors::accent)
        return K::accent;
    return K::neutral;
}

Estados::Estados(QList<Estado> estados)
    : _estados(std::move(estados))
{
}

Estados::Estados(const QStringList &valores, const Tono &tono)
{
    for (const QString &v : valores) {
        // `tono` is called once per value, and has to be set unless `valores` is empty.
        const auto [etiqueta, slot] = tono(v);
        _estados.append({v, etiqueta, claseDeTono(slot)});
    }
}

Pregunta::operator OpcionesAviso() const
{
    OpcionesAviso o;
    o.titulo = titulo;
    o.subtitulo = subtitulo;
    o.texto = texto;
    o.icono = icono;
    o.tono = tono;
    // The order matters: the button that goes on is the last one.
    o.botones = {{u"Cancelar"_s, BotonAviso::Tipo::fantasma}, seguir};
    o.nombre = nombre;
    o.ancho = ancho;
    return o;
}

QStringList Estados::valores() const
{
    QStringList v;
    for (const Estado &e : _estados)
        v << e.valor;
    return v;
}

QString Estados::etiqueta(const QString &valor) const
{
    return insignia(valor).etiqueta;
}

Insignia Estados::insignia(const QString &valor) const
{
    // The first match wins, so a repeated `valor` shows its earliest entry.
    for (const Estado &e : _estados)
        if (e.valor == valor)
            return {e.clase, e.etiqueta};
    return {AppStatusBadge::Kind::neutral, valor.isEmpty() ? u"—"_s : valor};
}

AppFilterOptions Estados::opciones() const
{
    AppFilterOptions o;
    for (const Estado &e : _estados)
        o.append({e.valor, e.etiqueta});
    return o;
}

int Estados::anchoInsignias() const
{
    qreal ancho = 0;
    for (const Estado &e : _estados)
        ancho = std::max(ancho, AppStatusBadge::naturalSize(e.etiqueta).width());
    // Rounds up because truncating would cut the widest badge: 71.2 becomes 72. Without states the
    // width is 0.
    return int(std::ceil(ancho));
}

} // namespace listas
