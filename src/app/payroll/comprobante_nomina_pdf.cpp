/*
 * Turns a payslip's JSON, its period and an optional session into an A4 document, and from there
 * into PDF bytes, a saved file or a print job. documento() adds the blocks from top to bottom in
 * printing order, after filasDevengados and filasDeducciones have reduced the JSON maps to
 * labelled rows. construir and imprimir both lay out that document, and exportar goes through
 * construir, so file and paper share one composition. The totals and the net pay are read from the
 * payslip's own fields, not added up from the rows.
 */
#include "comprobante_nomina_pdf.h"

#include "core/clock.h"
#include "core/iso8601.h"
#include "kit/documento/guardar_archivo.h"
#include "kit/documento/impresion.h"
#include "kit/format/meses.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;
using namespace documento;

namespace {

const QColor kGrisNomina(0x6B, 0x72, 0x80);
const QColor kReglaNomina(0xBD, 0xBD, 0xBD);
const QColor kSombraNomina(0xF3, 0xF4, 0xF6);

const QList<QPair<QString, QString>> &etiquetasConcepto()
{
    static const QList<QPair<QString, QString>> tabla{
        {u"salario"_s, u"Salario"_s},
        {u"auxilio_transporte"_s, u"Auxilio de transporte"_s},
        {u"horas_extra"_s, u"Horas extra"_s},
        {u"recargos"_s, u"Recargos"_s},
        {u"comisiones"_s, u"Comisiones"_s},
        {u"bonificaciones"_s, u"Bonificaciones (no salariales)"_s},
        {u"otros_devengados"_s, u"Otros devengados (no salariales)"_s},
        {u"salud"_s, u"Salud (4%)"_s},
        {u"pension"_s, u"Pensión (4%)"_s},
        {u"fsp"_s, u"Fondo de solidaridad pensional"_s},
        {u"retencion_fuente"_s, u"Retención en la fuente"_s},
        {u"prestamos"_s, u"Préstamos"_s},
        {u"otras_deducciones"_s, u"Otras deducciones"_s},
    };
    return tabla;
}

// A key without an entry is returned unchanged, so an earning the table does not know still
// prints, under its raw key.
QString etiquetaConcepto(const QString &clave)
{
    for (const auto &[k, etiqueta] : etiquetasConcepto())
        if (k == clave)
            return etiqueta;
    return clave;
}

// 8 for 8.0, "2,5" for 2.5.
QString numeroCorto(double n) { return moneda::formatoNumero(n, 0, 6); }

QString pesos(Dinero d)
{
    return moneda::formatoMoneda(d);
}

Estilo letra(double tamano, bool negrita = false, const QColor &color = Qt::black)
{
    return Estilo{.tamano = tamano, .negrita = negrita, .color = color};
}

// A period without "mes" gives 0, which is no calendar month.
int mesDe(const Json &periodo)
{
    return int(json::integer(periodo, "mes", 0));
}

// Labels take a column 110 points wide.
Nodo filaInfoAncha(const QString &etiqueta, const QString &valor)
{
    // Every label and value pair is a table of its own, so the fixed width of the first column is
    // what lines the values up from one row to the next.
    Tabla t;
    t.columnas = {AnchoColumna::fija(110), AnchoColumna::flexible()};
    t.rellenoCelda = QMarginsF(0, 0, 0, 2);
    t.filas = {FilaTabla{{texto(etiqueta + u':', letra(9, false, kGrisNomina)), texto(valor, letra(9, true))}}};
    return documento::tabla(std::move(t));
}

// `titulo` is used twice: as the heading, and lowered in the closing row, where "DEVENGADOS"
// becomes "total devengados". `total` is printed as given and not compared with the rows.
Nodo tablaConceptos(const QString &titulo, const QList<FilaConcepto> &filas, Dinero total)
{
    Tabla t;
    t.columnas = {AnchoColumna::flexible(30), AnchoColumna::flexible(14)};
    t.rellenoCelda = QMarginsF(4, 3, 4, 3);
    for (int i = 0; i < filas.size(); ++i) {
        FilaTabla f{{texto(filas[i].etiqueta, letra(9)), texto(pesos(filas[i].valor), letra(9), Alineacion::Fin)}};
        // The index counts from 0, so the second, fourth and later even rows are shaded; the total
        // row is added after the loop and has no shading.
        if (i % 2 == 1)
            f.fondo = kSombraNomina;
        t.filas << f;
    }
    // The total row has 4 points of padding all round: one more above and below than the rows.
    t.filas << FilaTabla{{rellenar(texto((u"Total "_s + titulo).toLower(), letra(9, true)), QMarginsF(0, 1, 0, 1)),
                          rellenar(texto(pesos(total), letra(9, true), Alineacion::Fin), QMarginsF(0, 1, 0, 1))}};
    return columna({texto(titulo, letra(10, true)), espacio(4), documento::tabla(std::move(t))});
}

} // namespace

QList<FilaConcepto> ComprobanteNominaPdf::filasDevengados(const Json &comprobante)
{
    const Json *devengados = json::find(comprobante, "devengados");
    // An absent map, or a value that is not an object, counts as empty, so the lookups below need
    // no further checks.
    const Json mapa = devengados && devengados->is_object() ? *devengados : Json::object();

    QList<FilaConcepto> horas;
    Dinero sumaHoras;
    const Json *detalleHoras = json::find(comprobante, "detalle_horas");
    const Json *lineas = detalleHoras ? json::find(*detalleHoras, "detalle") : nullptr;
    if (lineas && lineas->is_array()) {
        for (const Json &l : *lineas) {
            const Dinero valor = Dinero::de(l, "valor");
            // A line with a quantity of 2.5 and a percentage of 25 reads as its name followed by "
            // · 2,5 h × 25 %".
            horas << FilaConcepto{json::str(l, "nombre") + u" · "_s + numeroCorto(json::num(l, "cantidad")) + u" h × "_s
                                      + numeroCorto(json::num(l, "porcentaje")) + u" %"_s,
                                  valor};
            sumaHoras = sumaHoras + valor;
        }
    }
    // What the two lump sums hold beyond the itemised lines. With "horas_extra" at 50000,
    // "recargos" at 20000 and lines adding up to 65000, 5000 is left over.
    const Dinero residual = Dinero::de(mapa, "horas_extra") + Dinero::de(mapa, "recargos") - sumaHoras;

    // The known concepts in their order, then the rest in the map's own.
    static const QStringList kOrden{u"salario"_s,  u"auxilio_transporte"_s, u"horas_extra"_s,     u"recargos"_s,
                                    u"comisiones"_s, u"bonificaciones"_s,   u"otros_devengados"_s};
    QStringList claves;
    // Only the key's presence matters here; amounts are judged when the rows are written.
    for (const QString &k : kOrden)
        if (json::find(mapa, json::toStd(k)))
            claves << k;
    for (auto it = mapa.begin(); it != mapa.end(); ++it) {
        const QString k = json::toQString(it.key());
        if (!kOrden.contains(k))
            claves << k;
    }

    QList<FilaConcepto> out;
    for (const QString &k : std::as_const(claves)) {
        const Dinero valor = Dinero::de(mapa, json::toStd(k));
        // The itemised lines take the place of the "horas_extra" lump sum, at its position among
        // the concepts and whatever their amounts. Without any lines, both lump sums are printed
        // as ordinary concepts.
        if (k == u"horas_extra"_s && !horas.isEmpty()) {
            out << horas;
            // The threshold is 500 thousandths, half a unit. A leftover of 0.5 or less, such as
            // rounding may produce, or a negative one, gets no row; the 5000 of the example above
            // does.
            if (residual > Dinero::milesimas(500))
                out << FilaConcepto{u"Otras horas extra y recargos"_s, residual};
        } else if (k == u"recargos"_s && !horas.isEmpty()) {
            // "recargos" already went into the residual, so a row of its own would show the same
            // money twice.
            continue;
        } else if (valor.esPositivo()) {
            out << FilaConcepto{etiquetaConcepto(k), valor};
        }
    }
    return out;
}

QList<FilaConcepto> ComprobanteNominaPdf::filasDeducciones(const Json &comprobante)
{
    const Json *deducciones = json::find(comprobante, "deducciones");
    const Json mapa = deducciones && deducciones->is_object() ? *deducciones : Json::object();
    QList<FilaConcepto> out;
    // Rows follow this fixed order whatever the order of the map. A new kind of deduction needs
    // its key here and its label in etiquetasConcepto.
    for (const QString &k : {u"salud"_s, u"pension"_s, u"fsp"_s, u"retencion_fuente"_s, u"prestamos"_s,
                             u"otras_deducciones"_s}) {
        const Dinero valor = Dinero::de(mapa, json::toStd(k));
        // Concepts that were not deducted take no space: an amount has to be above zero to get a
        // row.
        if (valor.esPositivo())
            out << FilaConcepto{etiquetaConcepto(k), valor};
    }
    return out;
}

Documento ComprobanteNominaPdf::documento(const Json &c, const Json &periodo, const std::optional<Json> &sesion)
{
    Documento doc(FormatoPagina::a4(QMarginsF(36, 32, 36, 32)));

    // The business.
    const Json identidad = sesion && sesion->is_object() ? *sesion : Json::object();
    // Without a usable session the identity is an empty object: the heading falls back to the
    // fixed name and the lines below it are left out.
    QString nombre = json::str(identidad, "nombre_negocio");
    if (nombre.isEmpty())
        nombre = u"Orvane Vek"_s;
    QList<Nodo> encabezado{texto(nombre.toUpper(), letra(13, true), Alineacion::Centro)};
    if (json::find(identidad, "nit"))
        encabezado << texto(u"NIT: "_s + json::str(identidad, "nit"), letra(8, false, kGrisNomina), Alineacion::Centro);
    if (const QString d = json::str(identidad, "direccion_negocio"); !d.isEmpty())
        encabezado << texto(d, letra(8, false, kGrisNomina), Alineacion::Centro);
    if (const QString t = json::str(identidad, "telefono_negocio"); !t.isEmpty())
        encabezado << texto(u"Tel: "_s + t, letra(8, false, kGrisNomina), Alineacion::Centro);
    doc.agregar(columna(encabezado));
    doc.agregar(espacio(14));
    doc.agregar(texto(u"COMPROBANTE DE PAGO DE NÓMINA"_s, letra(13, true), Alineacion::Centro));
    doc.agregar(espacio(14));

    // The employee and the period.
    const auto oGuion = [](const Json &obj, const char *clave) {
        // A missing text prints as "-", so the row keeps its place in the box.
        const QString t = json::str(obj, clave);
        return t.isEmpty() ? u"-"_s : t;
    };
    QString textoPeriodo = meses::nombreMes(mesDe(periodo)) + u' ' + json::str(periodo, "anio");
    // The fortnight is optional: a missing or null "quincena" leaves just month and year, while a
    // 2 adds " · Quincena 2".
    if (const Json *q = json::find(periodo, "quincena"); q && !q->is_null())
        textoPeriodo += u" · Quincena "_s + json::text(*q);
    QList<Nodo> info{filaInfoAncha(u"Empleado"_s, oGuion(c, "empleado_nombre")),
                     filaInfoAncha(u"Documento"_s, oGuion(c, "empleado_documento")),
                     filaInfoAncha(u"Cargo"_s, oGuion(c, "empleado_cargo")), espacio(4),
                     filaInfoAncha(u"Período"_s, textoPeriodo)};
    const std::optional<QDateTime> inicio = iso8601::parse(json::str(periodo, "fecha_inicio"));
    const std::optional<QDateTime> fin = iso8601::parse(json::str(periodo, "fecha_fin"));
    // Both ends must parse, otherwise the row is dropped, so a half-open range is not printed.
    if (inicio && fin)
        info << filaInfoAncha(u"Fechas"_s, inicio->date().toString(u"dd/MM/yyyy"_s) + u" - "_s
                                               + fin->date().toString(u"dd/MM/yyyy"_s));
    info << filaInfoAncha(u"Días liquidados"_s, oGuion(c, "dias"))
         << filaInfoAncha(u"IBC"_s, pesos(Dinero::de(c, "ibc")));
    doc.agregar(enmarcar(columna(info), Marco{QMarginsF(10, 10, 10, 10), 0.6, kReglaNomina, QColor()}));

    // Earnings, deductions and the net pay.
    doc.agregar(espacio(14));
    // The total comes from the payslip, so the rows left out for being zero or too small do not
    // change it.
    doc.agregar(tablaConceptos(u"DEVENGADOS"_s, filasDevengados(c), Dinero::de(c, "total_devengado")));
    doc.agregar(espacio(10));
    doc.agregar(tablaConceptos(u"DEDUCCIONES"_s, filasDeducciones(c), Dinero::de(c, "total_deducido")));
    doc.agregar(espacio(14));
    // Shows "neto_pagar" as received; it is not worked out here from the two totals above.
    doc.agregar(enmarcar(fila({flexible(texto(u"NETO A PAGAR"_s, letra(12, true))),
                               fijo(texto(pesos(Dinero::de(c, "neto_pagar")), letra(12, true), Alineacion::Fin))},
                              AlineacionVertical::Centro),
                         Marco{QMarginsF(10, 8, 10, 8), 0, Qt::black, kSombraNomina}));

    doc.agregar(espacio(20));
    doc.agregar(linea(0.5, kReglaNomina));
    doc.agregar(texto(u"Comprobante interno de liquidación de nómina. No constituye documento de nómina electrónica ante la DIAN."_s,
                      letra(7, false, kGrisNomina)));
    doc.agregar(espacio(2));
    // Taken when the document is composed, so building the same payslip again later prints a
    // different time.
    doc.agregar(texto(u"Generado: "_s + Clock::now().toString(u"dd/MM/yyyy HH:mm"_s), letra(7, false, kGrisNomina)));
    return doc;
}

QByteArray ComprobanteNominaPdf::construir(const Json &c, const Json &periodo, const std::optional<Json> &sesion)
{
    return documento(c, periodo, sesion).maquetar().pdf(nombreTrabajo(c, periodo));
}

QString ComprobanteNominaPdf::baseArchivo(const Json &c, const Json &periodo)
{
    // The id stands in for a missing name to keep the file name telling: id 17, year 2024 and
    // month 3 give "comprobante_nomina_17_2024_3" before slugArchivo.
    QString quien = json::str(c, "empleado_nombre");
    if (quien.isEmpty())
        quien = json::str(c, "id_empleado");
    return slugArchivo(u"comprobante_nomina_"_s + quien + u'_' + json::str(periodo, "anio") + u'_'
                       + json::str(periodo, "mes"));
}

QString ComprobanteNominaPdf::nombreTrabajo(const Json &c, const Json &periodo)
{
    // Uses the month's name, where the file name keeps the month as sent.
    return u"Comprobante "_s + json::str(c, "empleado_nombre") + u" - "_s + meses::nombreMes(mesDe(periodo)) + u' '
        + json::str(periodo, "anio");
}

QCoro::Task<QString> ComprobanteNominaPdf::exportar(Json comprobante, Json periodo, std::optional<Json> sesion)
{
    // The bytes are complete before the wait begins. The parameters are taken by value because a
    // coroutine may outlive the caller's own objects.
    const QByteArray bytes = construir(comprobante, periodo, sesion);
    co_return co_await guardarYAbrir(nombreArchivoUnico(baseArchivo(comprobante, periodo), u"pdf"_s), bytes);
}

QCoro::Task<> ComprobanteNominaPdf::imprimir(Json comprobante, Json periodo, std::optional<Json> sesion)
{
    // The pages are laid out before the wait and then moved into the print call, so `hojas` must
    // not be used afterwards.
    Maquetado hojas = documento(comprobante, periodo, sesion).maquetar();
    co_await imprimirDocumento(std::move(hojas), nombreTrabajo(comprobante, periodo));
}
