/*
 * Answers every question about an order's state from one static table whose rows hold a state's
 * text, label, palette slot and allowed destinations. Moving, invoicing, annulling and finding the
 * next step all go through transicionValida, so editing a row's destinations changes those answers
 * together. puedeEditarContenido stands apart: it names the two final states itself and has to be
 * kept in step with the table by hand.
 */
#include "ordenes_servicio_estados.h"

#include <array>

using namespace Qt::StringLiterals;

namespace ordenes_estados {

namespace {

struct FilaEstadoOrden {
    QString estado;
    QString etiqueta;
    OrvaneColors::Slot color;
    QStringList destinos;
};

const std::array<FilaEstadoOrden, 6> &tablaEstadosOrden()
{
    static const std::array<FilaEstadoOrden, 6> t{{
        {u"borrador"_s, u"Borrador"_s, &OrvaneColors::text3, {u"programada"_s, u"anulada"_s}},
        {u"programada"_s, u"Programada"_s, &OrvaneColors::info, {u"en_proceso"_s, u"anulada"_s}},
        {u"en_proceso"_s, u"En proceso"_s, &OrvaneColors::warning, {u"ejecutada"_s, u"anulada"_s}},
        {u"ejecutada"_s, u"Ejecutada"_s, &OrvaneColors::success, {u"facturada"_s, u"anulada"_s}},
        {u"facturada"_s, u"Facturada"_s, &OrvaneColors::accent, {}},
        {u"anulada"_s, u"Anulada"_s, &OrvaneColors::text3, {}},
    }};
    return t;
}

// The pointer leads into the static table, so callers may hold it without owning it; null means
// that no row matches the text exactly.
const FilaEstadoOrden *filaEstadoOrden(const QString &estado)
{
    for (const FilaEstadoOrden &f : tablaEstadosOrden())
        if (f.estado == estado)
            return &f;
    return nullptr;
}

} // namespace

const QStringList &estados()
{
    static const QStringList lista = [] {
        QStringList l;
        for (const FilaEstadoOrden &f : tablaEstadosOrden())
            l << f.estado;
        return l;
    }();
    return lista;
}

bool transicionValida(const QString &actual, const QString &destino)
{
    const FilaEstadoOrden *f = filaEstadoOrden(actual);
    return f && f->destinos.contains(destino);
}

bool puedeFacturar(const QString &estado)
{
    return transicionValida(estado, u"facturada"_s);
}

bool puedeAnular(const QString &estado)
{
    return transicionValida(estado, u"anulada"_s);
}

bool puedeEditarContenido(const QString &estado)
{
    return estado != u"facturada"_s && estado != u"anulada"_s;
}

std::optional<QString> siguienteEstado(const QString &estado)
{
    // "facturada" and "anulada" are left out because they are not steps of the manual path. From
    // "ejecutada", whose destinations are just those two, the loop finds nothing.
    for (const QString &candidato : {u"programada"_s, u"en_proceso"_s, u"ejecutada"_s})
        if (transicionValida(estado, candidato))
            return candidato;
    return std::nullopt;
}

QString etiquetaEstadoOrden(const QString &estado)
{
    if (const FilaEstadoOrden *f = filaEstadoOrden(estado))
        return f->etiqueta;
    return estado.isEmpty() ? u"—"_s : estado;
}

EstadoOrden estadoOrdenServicio(const QString &estado)
{
    const FilaEstadoOrden *f = filaEstadoOrden(estado);
    return {f ? f->color : &OrvaneColors::text3, etiquetaEstadoOrden(estado)};
}

} // namespace ordenes_estados
