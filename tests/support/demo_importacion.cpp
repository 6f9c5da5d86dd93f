/*
 * Serves the demo's Excel import endpoint: it takes an uploaded workbook, checks it row by row and
 * answers with a JSON report. `DemoImportacion::install` registers the route and hands each
 * request to `importar`, which goes through three phases: open the upload, sort the rows of each
 * known sheet into errors, skipped rows and records to add, then write. Writing comes last and
 * happens only when the request carries `confirmar=1` and no row had an error, so a workbook goes
 * in without partial leftovers from refused rows. The `Importaciones` state outlives single
 * requests, which lets a repeated confirmation be recognised.
 */
#include "demo_importacion.h"

#include "demo_area.h"
#include "demo_enlaces.h"
#include "demo_peticiones.h"
#include "lector_xlsx.h"
#include "multipart.h"

#include "core/modo_negocio.h"
#include "kit/colombia_geo.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 10 MiB, or 10,485,760 bytes, measured on the whole request body, so the multipart framing counts
// too. A body of exactly this size still passes.
constexpr qsizetype kMaximoBytes = 10 * 1024 * 1024;
// Longest email or phone kept, in `QString` units: 60 fits, 61 is dropped with a warning.
constexpr int kLargoContacto = 60;

// State shared by successive requests to the route: the links to the demo's stores and the answers
// already given to confirmed imports.
struct Importaciones {
    DemoEnlaces enlaces;
    RespuestasPorClave respondidas;
};

// One importable sheet: `etiqueta` must equal the tab's name exactly, `clave` names it in the
// summary and selects its rules, and `obligatorias` lists the columns that each non-blank row must
// fill.
struct Hoja {
    QString etiqueta;
    QString clave;
    QStringList obligatorias;
};

// `importar` walks this table rather than the workbook, so the report follows this order however
// the tabs are arranged. A new entry also needs its own duplicate key, existence check and write
// step there, because the last branches treat whatever is not a customer or product as a supplier.
const QList<Hoja> kHojasImportables{
    {u"Clientes"_s, u"clientes"_s, {u"nombre"_s, u"identificacion"_s}},
    {u"Productos"_s, u"productos"_s, {u"nombre"_s, u"precio_venta"_s}},
    {u"Proveedores"_s, u"proveedores"_s, {u"nit"_s, u"nombre_empresa"_s}},
};

// Builds one entry of the report lists. `columna` is left out when empty, as for a record that
// already exists, where no single cell is to blame.
Json fila(const QString &hoja, int numero, const QString &columna, const QString &mensaje)
{
    Json f{{"hoja", json::toStd(hoja)}, {"fila", numero}, {"mensaje", json::toStd(mensaje)}};
    if (!columna.isEmpty())
        f["columna"] = json::toStd(columna);
    return f;
}

// A name of the location table written as the user wrote it: without regard to case or accents.
QString nombreUbicacion(const QString &escrito, const QStringList &nombres)
{
    // Both sides go through the same normalisation, but the table's own spelling is returned. An
    // empty result means no match, and callers rely on that.
    const QString buscado = textoLlanoDemo(escrito);
    for (const QString &n : nombres)
        if (textoLlanoDemo(n) == buscado)
            return n;
    return {};
}

// Why the service refuses a row's value, column by column in the sheet's order; nothing when the
// row is fit. A contact too long to keep is not refused: it is dropped (see `importar`).
std::optional<std::pair<QString, QString>> rechazoDeFila(const QString &hoja,
                                                         const std::function<QString(const QString &)> &valor)
{
    static const QRegularExpression correo(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    static const QRegularExpression telefono(QStringLiteral("^\\+?[0-9 ()-]+$"));
    // A value over the limit skips the format checks below; refusing it here would stop the row
    // before `importar` could blank it.
    const auto cabe = [&](const QString &c) { return valor(c).size() <= kLargoContacto; };
    // An empty cell counts as valid because these columns are optional; zero passes, while
    // negative numbers and text do not.
    const auto numero = [&](const QString &c) {
        bool esNumero = false;
        const double n = valor(c).toDouble(&esNumero);
        return valor(c).isEmpty() || (esNumero && n >= 0);
    };
    // Both column names are tried for every sheet. One that the sheet lacks reads as empty and so
    // passes.
    for (const QString &c : {u"email"_s, u"vendedor_email"_s})
        if (!valor(c).isEmpty() && cabe(c) && !correo.match(valor(c)).hasMatch())
            return std::pair{c, u"No es un correo electrónico válido"_s};
    for (const QString &c : {u"telefono"_s, u"vendedor_telefono"_s}) {
        const QString t = valor(c);
        // Digits are counted apart from the pattern, which would accept punctuation alone. "+57
        // (300) 123-4567" has 12 digits and passes; "12-34-56" has 6 and is refused.
        const qsizetype cifras = std::count_if(t.cbegin(), t.cend(), [](QChar ch) { return ch.isDigit(); });
        if (!t.isEmpty() && cabe(c) && (!telefono.match(t).hasMatch() || cifras < 7 || cifras > 15))
            return std::pair{c, u"No es un número de teléfono válido"_s};
    }
    // Resolved before the city, since the municipalities are looked up by the department's
    // spelling in the table.
    const QString departamento = nombreUbicacion(valor(u"departamento"_s), nombresDepartamentos());
    if (!valor(u"departamento"_s).isEmpty() && departamento.isEmpty())
        return std::pair{u"departamento"_s, u"No es un departamento de Colombia"_s};
    if (!valor(u"ciudad"_s).isEmpty()) {
        // An unknown department has already returned above, so an empty one here means the cell
        // was left blank.
        if (departamento.isEmpty())
            return std::pair{u"departamento"_s, u"Falta el departamento del municipio"_s};
        if (nombreUbicacion(valor(u"ciudad"_s), municipiosPorDepartamento().value(departamento)).isEmpty())
            return std::pair{u"ciudad"_s, u"No es un municipio de "_s + departamento};
    }
    if (hoja == u"clientes"_s && !numero(u"cupo_credito"_s))
        return std::pair{u"cupo_credito"_s, u"Debe ser un número mayor o igual a cero"_s};
    if (hoja == u"productos"_s)
        for (const QString &c : {u"unidades_por_empaque"_s, u"stock_inicial"_s, u"ultimo_costo"_s})
            if (!numero(c))
                return std::pair{c, u"Debe ser un número mayor o igual a cero"_s};
    return std::nullopt;
}

// Gathers the outcome of the whole workbook. The records wait here until all sheets are checked,
// which is what keeps a late error from leaving earlier rows already written.
struct Informe {
    Json resumen = Json::object();
    Json errores = Json::array();
    Json omitidas = Json::array();
    Json avisos = Json::array();
    Json ignoradas = Json::array();
    // What importing adds, by entity.
    QList<Json> clientes, productos, proveedores;
};

ScriptedReply importar(Importaciones &im, qint64 negocio, const std::optional<Json> &usuario, const RecordedRequest &r)
{
    if (r.body.size() > kMaximoBytes)
        return ScriptedReply::json(413, Json{{"error", "Archivo demasiado grande"}});
    const auto partes = partesMultipart(r);
    // Exactly one part is accepted, named "archivo"; an extra form field is enough for a 400.
    if (!partes || partes->size() != 1 || partes->first().campo != "archivo")
        return ScriptedReply::json(400, Json{{"error", "Envía el archivo en el campo \"archivo\""}});
    const auto libro = LectorXlsx::leer(partes->first().datos);
    if (!libro)
        return ScriptedReply::json(400, Json{{"error", "El archivo no es un Excel (.xlsx) válido"}});
    // Without a user the mode falls back to "comercio". The mode decides which sheets count.
    const QString modo = usuario ? json::str((*usuario)["ajustes_operativos"], "negocio_modo", u"comercio"_s) : u"comercio"_s;
    const bool confirmar = leerConsultaDemo(r.rawQuery).value(u"confirmar"_s) == u"1"_s;

    Informe inf;
    for (const QString &nombre : libro->hojas()) {
        const auto h = std::find_if(kHojasImportables.begin(), kHojasImportables.end(),
                                    [&](const Hoja &x) { return x.etiqueta == nombre; });
        // The end check must come first, as the second test dereferences `h`. A known sheet hidden
        // by the business mode is listed as ignored, just like an unknown one.
        if (h == kHojasImportables.end() || !visiblePorModoNegocio(h->clave.toUpper(), modo)) {
            if (nombre != u"Instrucciones"_s)
                inf.ignoradas.push_back(json::toStd(nombre));
        }
    }
    for (const Hoja &h : kHojasImportables) {
        if (!visiblePorModoNegocio(h.clave.toUpper(), modo))
            continue;
        qint64 ok = 0, omitidas = 0, errores = 0, avisos = 0;
        const QList<QMap<int, CeldaXlsx>> filas = libro->filas(h.etiqueta);
        // Maps column position to header name, taken from the first row, so columns may come in
        // any order.
        QHash<int, QString> columnas;
        if (!filas.isEmpty())
            for (auto it = filas.first().cbegin(); it != filas.first().cend(); ++it)
                columnas.insert(it.key(), it->valor.trimmed());
        QSet<QString> claves;
        for (int i = 1; i < filas.size(); ++i) {
            QHash<QString, CeldaXlsx> v;
            bool vacia = true;
            for (auto it = filas[i].cbegin(); it != filas[i].cend(); ++it) {
                // Cells without a header share the empty key, which is left out of the record
                // later. If a header is repeated, the rightmost cell wins, because the row map
                // iterates by ascending column.
                v.insert(columnas.value(it.key()), *it);
                vacia = vacia && it->valor.trimmed().isEmpty();
            }
            if (vacia)
                continue;
            // The header counts as row 1, so index 1 is reported as row 2. Blank rows are skipped
            // but still advance the number.
            const int numero = i + 1;
            // An absent column and a blank cell both read as empty, so a missing required column
            // is reported on each non-blank row.
            const auto valor = [&](const QString &c) { return v.value(c).valor.trimmed(); };
            QString falta;
            // Keeps just the first missing column: a row adds at most one error, since each failed
            // check moves on to the next row.
            for (const QString &c : h.obligatorias)
                if (valor(c).isEmpty() && falta.isEmpty())
                    falta = c;
            if (!falta.isEmpty()) {
                ++errores;
                inf.errores.push_back(fila(h.etiqueta, numero, falta, u"Falta el dato obligatorio"_s));
                continue;
            }
            // The identity of a row within its sheet, lowercased so that "Arroz" and "ARROZ" count
            // as the same product.
            const QString clave = (h.clave == u"clientes"_s ? valor(u"identificacion"_s)
                                   : h.clave == u"proveedores"_s ? valor(u"nit"_s)
                                                                : valor(u"nombre"_s))
                                      .toLower();
            if (claves.contains(clave)) {
                ++errores;
                inf.errores.push_back(fila(h.etiqueta, numero, h.obligatorias.value(h.clave == u"productos"_s ? 0 : 1),
                                           u"Está repetido en otra fila de la hoja"_s));
                continue;
            }
            // Recorded before the remaining checks, so a row refused below still holds its key and
            // a later twin is reported as repeated.
            claves.insert(clave);
            if (h.clave == u"productos"_s) {
                bool esNumero = false;
                const double precio = valor(u"precio_venta"_s).toDouble(&esNumero);
                // Zero is refused here, unlike the optional numbers checked in `rechazoDeFila`.
                if (!esNumero || precio <= 0) {
                    ++errores;
                    inf.errores.push_back(fila(h.etiqueta, numero, u"precio_venta"_s, u"Debe ser un número mayor que cero"_s));
                    continue;
                }
                const QString iva = valor(u"iva"_s);
                // Compared as text, so "19.0" is refused. Blank is accepted and becomes 19 when
                // the product is written.
                if (!iva.isEmpty() && iva != u"19"_s && iva != u"5"_s && iva != u"0"_s) {
                    ++errores;
                    inf.errores.push_back(fila(h.etiqueta, numero, u"iva"_s, u"Solo acepta 19, 5 o 0"_s));
                    continue;
                }
            }
            if (const auto rechazo = rechazoDeFila(h.clave, valor)) {
                ++errores;
                inf.errores.push_back(fila(h.etiqueta, numero, rechazo->first, rechazo->second));
                continue;
            }
            // Records that already exist are skipped.
            bool existe = false;
            // A link that is not set skips the lookup, and no row of that sheet is then taken as
            // existing.
            if (h.clave == u"clientes"_s && im.enlaces.clientesDe)
                for (const Json &c : im.enlaces.clientesDe(negocio))
                    existe = existe || json::str(c, "identificacion").toLower() == clave;
            if (h.clave == u"productos"_s && im.enlaces.productosDe)
                for (const Json &p : im.enlaces.productosDe(negocio))
                    existe = existe || json::str(p, "nombre").toLower() == clave;
            if (h.clave == u"proveedores"_s && im.enlaces.proveedoresDe)
                for (const Json &p : im.enlaces.proveedoresDe(negocio))
                    existe = existe || json::str(p, "nit").trimmed().toLower() == clave;
            // Not an error, so it does not block the import: the other rows still go in. Since
            // validation ran first, an existing record with a bad value is reported as an error
            // instead.
            if (existe) {
                ++omitidas;
                inf.omitidas.push_back(fila(h.etiqueta, numero, QString(), u"Ya existe"_s));
                continue;
            }
            // Values stay as trimmed text under their header names, including columns nobody
            // reads; conversion waits until the write step.
            Json registro = Json::object();
            for (auto it = v.cbegin(); it != v.cend(); ++it)
                if (!it.key().isEmpty())
                    registro[json::toStd(it.key())] = json::toStd(it->valor.trimmed());
            // A contact that does not fit is dropped; the row goes in all the same.
            for (const QString &c : {u"email"_s, u"telefono"_s, u"vendedor_email"_s, u"vendedor_telefono"_s}) {
                if (valor(c).size() > kLargoContacto) {
                    // The row counts both here and in `ok`, because it is still imported.
                    ++avisos;
                    inf.avisos.push_back(fila(h.etiqueta, numero, c, u"No cabe; se importará vacío"_s));
                    registro[json::toStd(c)] = "";
                }
            }
            ++ok;
            if (h.clave == u"clientes"_s)
                inf.clientes.append(registro);
            else if (h.clave == u"productos"_s)
                inf.productos.append(registro);
            else
                inf.proveedores.append(registro);
        }
        // Written even when the sheet had no data rows, with all four counts at zero.
        inf.resumen[json::toStd(h.clave)] = {{"ok", ok}, {"omitidas", omitidas}, {"errores", errores}, {"avisos", avisos}};
    }
    Json cuerpo{{"resumen", inf.resumen}, {"errores", inf.errores}, {"omitidas", inf.omitidas},
                {"avisos", inf.avisos}, {"hojas_ignoradas", inf.ignoradas}};
    // One bad row anywhere refuses the whole workbook, even when confirmed, and nothing has been
    // stored by this point.
    if (!inf.errores.empty()) {
        cuerpo["error"] = "El archivo tiene errores: corrígelos y vuelve a subirlo";
        return ScriptedReply::json(422, cuerpo);
    }
    // The preview ends here: same report, no writes, and no `importado` flag.
    if (!confirmar)
        return ScriptedReply::json(200, cuerpo);
    for (const Json &c : inf.clientes)
        if (im.enlaces.agregarCliente)
            im.enlaces.agregarCliente(negocio, Json{{"nombre", c.value("nombre", "")},
                                                    {"identificacion", c.value("identificacion", "")},
                                                    {"tipo_persona", c.value("tipo_persona", "natural")},
                                                    {"email", c.value("email", "")},
                                                    {"telefono", c.value("telefono", "")},
                                                    {"departamento", c.value("departamento", "")},
                                                    {"ciudad", c.value("ciudad", "")},
                                                    {"direccion", c.value("direccion", "")},
                                                    {"cupo_credito", json::num(c, "cupo_credito")}});
    for (const Json &p : inf.productos)
        if (im.enlaces.agregarProducto) {
            // Turned into a fraction below: "5" gives 0.05, and a blank or absent value gives
            // 0.19. Pack units are raised to at least 1, and retail sale is on only for "si" in
            // any case.
            const QString iva = json::str(p, "iva", u"19"_s);
            im.enlaces.agregarProducto(negocio, Json{{"nombre", p.value("nombre", "")},
                                                     {"referencia", p.value("referencia", "")},
                                                     {"codigo_barras", p.value("codigo_barras", "")},
                                                     {"unidad_medida", json::toStd(json::str(p, "unidad_medida", u"Unidad"_s))},
                                                     {"precio_venta", json::num(p, "precio_venta")},
                                                     {"costo_unitario", json::num(p, "ultimo_costo")},
                                                     {"stock_actual", json::num(p, "stock_inicial")},
                                                     {"iva_rate", (iva.isEmpty() ? 19 : iva.toDouble()) / 100},
                                                     {"tribute_id", 1},
                                                     {"permite_menudeo", json::str(p, "permite_menudeo").toUpper() == u"SI"_s},
                                                     {"unidades_por_empaque", std::max(1.0, json::num(p, "unidades_por_empaque"))}});
        }
    for (const Json &p : inf.proveedores)
        if (im.enlaces.agregarProveedor) {
            // The check accepted any case or accents, so the names are looked up again to store
            // the table's spelling. In the record below, `obligado_facturar` stays true unless the
            // cell says "no", in any case.
            const QString departamento = nombreUbicacion(json::str(p, "departamento"), nombresDepartamentos());
            const QString ciudad = nombreUbicacion(json::str(p, "ciudad"), municipiosPorDepartamento().value(departamento));
            im.enlaces.agregarProveedor(negocio, Json{{"nit", p.value("nit", "")},
                                                      {"nombre_empresa", p.value("nombre_empresa", "")},
                                                      {"tipo_persona", json::toStd(json::str(p, "tipo_persona", u"juridica"_s))},
                                                      {"obligado_facturar", json::str(p, "obligado_facturar").toUpper() != u"NO"_s},
                                                      {"departamento_empresa", json::toStd(departamento)},
                                                      {"ciudad_empresa", json::toStd(ciudad)},
                                                      {"direccion_empresa", p.value("direccion", "")},
                                                      {"vendedor_nombre", p.value("vendedor_nombre", "")},
                                                      {"vendedor_telefono", p.value("vendedor_telefono", "")},
                                                      {"vendedor_email", p.value("vendedor_email", "")}});
        }
    cuerpo["importado"] = true;
    cuerpo["message"] = "Importación completada";
    return ScriptedReply::json(200, cuerpo);
}

} // namespace

bool DemoImportacion::install(const DemoArea &area)
{
    // Held by the handler's capture, so the remembered answers last as long as the route does.
    auto im = std::make_shared<Importaciones>();
    im->enlaces = area.enlaces;
    area.ruta("POST", u"/api/importacion/*/excel"_s, [im, area](const RecordedRequest &r) {
        const qint64 negocio = area.negocioDe(r);
        // The business in the path must be the one the request belongs to; this runs before the
        // workbook is read or an answer is remembered.
        if (segmentoFinalDemo(r, 1) != negocio)
            return ScriptedReply::json(403, Json{{"error", "No puedes importar datos en otro negocio"}});
        const auto usuario = area.usuarioDe ? area.usuarioDe(r) : std::nullopt;
        // Importing is sent with a key of its own: sent again, it imports once.
        if (leerConsultaDemo(r.rawQuery).value(u"confirmar"_s) == u"1"_s)
            return im->respondidas.unaVez(r, [&] { return importar(*im, negocio, usuario, r); });
        // A preview stores nothing, so it may run any number of times without the repeat guard.
        return importar(*im, negocio, usuario, r);
    });
    return true;
}
