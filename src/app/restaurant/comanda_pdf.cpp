/*
 * Turns the JSON of a batch into one laid-out roll ticket per station group and prints the tickets
 * in sequence. construir walks "por_estacion" and, for each group with lines, has ticket() put
 * together the heading texts and one block per line. imprimir lays out all the tickets before the
 * first print job, so a layout failure leaves nothing printed, and then awaits each job in turn.
 * The outcome travels in an Impresion, from which imprimirYAvisar takes the warning it shows.
 */
#include "comanda_pdf.h"

#include "core/iso8601.h"
#include "kit/documento/impresion.h"
#include "kit/format/cantidad.h"
#include "kit/format/moneda.h"
#include "kit/orvane_toast.h"
#include "restaurant/etiqueta_mesa.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace documento;

namespace {

const QColor kGrisComanda(0x3A, 0x3A, 0x3A);
constexpr double kAnchoComanda = 80;     // mm
constexpr double kMargenComanda = 6;     // mm
constexpr double kColumnaCantidad = 11;  // mm

// Absent and null both read as empty text, so callers that print a default instead ask tieneValor
// first.
QString textoClave(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v && !v->is_null() ? json::text(*v) : QString();
}

bool tieneValor(const Json &obj, std::string_view clave)
{
    const Json *v = json::find(obj, clave);
    return v && !v->is_null();
}

QString nombreEstacion(const Json &grupo)
{
    const QString nombre = textoClave(grupo, "nombre_estacion");
    // Only an absent or null name gets the fallback; an empty one stays empty.
    return tieneValor(grupo, "nombre_estacion") ? nombre : u"Sin estación"_s;
}

QString tituloPedido(const Json &tanda)
{
    const QString mesa = tieneValor(tanda, "nombre_mesa") ? textoClave(tanda, "nombre_mesa") : u"—"_s;
    const QString tipo = textoClave(tanda, "tipo_pedido");
    // An order without a type counts as a table order. Only table orders go through etiquetaMesa;
    // the others print "nombre_mesa" as it came, in capitals.
    const bool enMesa = !tieneValor(tanda, "tipo_pedido") || tipo == u"mesa"_s;
    return (enMesa ? etiqueta_mesa::etiquetaMesa(mesa) : mesa).toUpper();
}

QString lineaInformacion(const Json &tanda)
{
    QStringList partes;
    partes << textoClave(tanda, "nombre_zona");
    const Json *enviado = json::find(tanda, "enviado_en");
    // A send time that is not text, or that does not parse, is left out and the rest of the line
    // still prints.
    if (enviado && enviado->is_string())
        if (const auto momento = iso8601::parse(json::toQString(enviado->get<std::string>())))
            partes << momento->toString(u"HH:mm"_s);
    if (tieneValor(tanda, "comensales"))
        partes << textoClave(tanda, "comensales") + u" pax"_s;
    partes << textoClave(tanda, "nombre_empleado_mesero");
    // The zone and the waiter are added even when empty; dropping the empty parts before the join
    // avoids stray separators.
    partes.removeIf([](const QString &p) { return p.isEmpty(); });
    return partes.join(u"  ·  "_s);
}

// The empty fixed cell is as wide as the quantity column, so modifiers and notes start under the
// dish name rather than under the quantity.
Nodo sangrado(const QString &texto)
{
    return columna({espacio(2), fila({fijo(espacio(0, mm(kColumnaCantidad))),
                                      flexible(documento::texto(texto, Estilo{.tamano = 11, .negrita = true}))})});
}

Nodo bloquePlato(const Json &linea)
{
    const Json *cantidad = json::find(linea, "cantidad");
    const QString plato = tieneValor(linea, "nombre") ? textoClave(linea, "nombre") : u"—"_s;
    QList<Nodo> partes;
    // A missing quantity is passed as a null Json, which textoCantidad writes as 0.
    const QString textoCantidad = ComandaPdf::textoCantidad(cantidad ? *cantidad : Json());
    // The spacer of no height gives the quantity cell its column width, so that a short "2" does
    // not pull the dish name to the left of the indented lines below.
    partes << fila({fijo(columna({texto(textoCantidad, Estilo{.tamano = 14, .negrita = true}),
                                  espacio(0, mm(kColumnaCantidad))},
                                 Alineacion::Inicio)),
                    flexible(texto(plato, Estilo{.tamano = 13, .negrita = true}))});
    if (const Json *mods = json::find(linea, "modificadores"); mods && mods->is_array()) {
        for (const Json &m : *mods) {
            // Trimmed before the test, so a modifier of blanks alone adds no line with a bare "+".
            const QString t = json::text(m).trimmed();
            if (!t.isEmpty())
                partes << sangrado(u"+ "_s + t);
        }
    }
    if (const QString nota = textoClave(linea, "nota_libre").trimmed(); !nota.isEmpty())
        partes << sangrado(u"» "_s + nota);
    partes << espacio(7);
    return columna(partes);
}

Maquetado ticket(const Json &tanda, const Json &grupo, const Json &lineas)
{
    const Estilo gris{.tamano = 8.5, .color = kGrisComanda};
    const QString numero = tieneValor(tanda, "numero") ? textoClave(tanda, "numero") : u"—"_s;
    Documento doc(FormatoPagina::rollo(mm(kAnchoComanda), mm(kMargenComanda)));
    doc.agregar(texto(nombreEstacion(grupo).toUpper(), Estilo{.tamano = 17, .negrita = true, .espaciado = 1}));
    doc.agregar(espacio(4));
    doc.agregar(fila({flexible(texto(tituloPedido(tanda), Estilo{.tamano = 15, .negrita = true})),
                      fijo(texto(u"TANDA "_s + numero, Estilo{.tamano = 15, .negrita = true}))},
                     AlineacionVertical::Abajo, 6));
    doc.agregar(espacio(2));
    doc.agregar(texto(lineaInformacion(tanda), gris));
    doc.agregar(columna({espacio(6), linea(1), espacio(6)}));
    for (const Json &l : lineas)
        doc.agregar(bloquePlato(l));
    doc.agregar(columna({espacio(4), linea(1), espacio(4)}));
    // Counts lines, not units: a line of quantity 3 and another of quantity 1 give 2.
    const size_t platos = lineas.size();
    doc.agregar(texto(cantidad::conteo(qint64(platos), u"plato"_s), gris));
    return doc.maquetar();
}

QString trabajo(const Json &tanda, const Json &grupo)
{
    const QString nombre = u"Comanda "_s + textoClave(tanda, "nombre_mesa") + u" T"_s + textoClave(tanda, "numero")
        + u' ' + textoClave(grupo, "nombre_estacion");
    // A group without a station name leaves a space at the end, removed here.
    return nombre.trimmed();
}

} // namespace

QString ComandaPdf::textoCantidad(const Json &cantidad)
{
    double valor = 0;
    if (cantidad.is_number()) {
        valor = cantidad.get<double>();
    } else {
        bool ok = false;
        valor = json::text(cantidad).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(valor))
            valor = 0;
    }
    return moneda::formatoNumero(valor, 0, 2);
}

QList<ComandaPdf::Ticket> ComandaPdf::construir(const Json &tanda)
{
    QList<Ticket> tickets;
    const Json *grupos = json::find(tanda, "por_estacion");
    if (!grupos || !grupos->is_array())
        return tickets;
    for (const Json &grupo : *grupos) {
        const Json *lineas = json::find(grupo, "lineas");
        // A group without lines gets no ticket. The failure path of imprimir repeats this
        // condition, so the two must change together.
        if (!lineas || !lineas->is_array() || lineas->empty())
            continue;
        tickets.append({nombreEstacion(grupo), trabajo(tanda, grupo), ticket(tanda, grupo, *lineas)});
    }
    return tickets;
}

QString ComandaPdf::Impresion::aviso() const
{
    if (completa())
        return {};
    // first() needs a non-empty list, which the completa() test above guarantees.
    QString t = u"No se pudo imprimir la comanda de "_s + pendientes.first();
    if (!error.isEmpty())
        t += u" ("_s + error + u')';
    t += u". Quedaron sin imprimir: "_s + pendientes.join(u", "_s)
        + u". Usa \"Reimprimir\" en la cuenta para sacar la tanda de nuevo."_s;
    return t;
}

// The batch is taken by value so that the coroutine owns it while suspended, whatever the caller
// does with its own copy.
QCoro::Task<ComandaPdf::Impresion> ComandaPdf::imprimir(Json tanda)
{
    Impresion r;
    QList<Ticket> tickets;
    try {
        tickets = construir(tanda);
    } catch (const ErrorDocumento &e) {
        r.error = e.mensaje();
        // The tickets built before the failure are lost with the exception, so the pending
        // stations are read from the batch again, with the same condition construir uses.
        const Json *grupos = json::find(tanda, "por_estacion");
        if (grupos && grupos->is_array())
            for (const Json &g : *grupos)
                if (const Json *lineas = json::find(g, "lineas"); lineas && lineas->is_array() && !lineas->empty())
                    r.pendientes << nombreEstacion(g);
        co_return r;
    }
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        // Both handlers only record the message, so a single path below fills the result for
        // either kind of failure.
        std::optional<QString> fallo;
        try {
            co_await imprimirDocumento(tickets.at(i).documento, tickets.at(i).nombreTrabajo);
        } catch (const ErrorDocumento &e) {
            fallo = e.mensaje();
        } catch (const std::exception &e) {
            fallo = QString::fromUtf8(e.what());
        }
        if (fallo) {
            r.error = *fallo;
            // Starts at the failed ticket: with three stations and a failure in the second,
            // "impresas" holds the first and "pendientes" the second and third.
            for (qsizetype j = i; j < tickets.size(); ++j)
                r.pendientes << tickets.at(j).estacion;
            co_return r;
        }
        r.impresas << tickets.at(i).estacion;
    }
    co_return r;
}

QCoro::Task<ComandaPdf::Impresion> ComandaPdf::imprimirYAvisar(QWidget *contexto, Json tanda)
{
    // The widget may be destroyed while the tickets print; the pointer is then null and the toast
    // is skipped, but the caller still gets the result.
    QPointer<QWidget> ctx(contexto);
    Impresion r = co_await imprimir(std::move(tanda));
    if (ctx && !r.completa())
        OrvaneToast::error(ctx, r.aviso());
    co_return r;
}
