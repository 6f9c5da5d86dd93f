/*
 * Holds the fixed table of electronic document kinds and matches an account's numbering ranges to
 * them. A kind is recognised by words in the range's document name, so aplica() filters the ranges
 * and etiqueta() turns each survivor into text; opciones() joins the two into the list for one
 * picker. The functions keep no state besides the constant table, and the results depend on the
 * arguments alone.
 */
#include "tax/documentos_fe.h"

#include "core/modo_negocio.h"

using namespace Qt::StringLiterals;

const QList<DocumentoFE> &documentos_fe::todos()
{
    // Built on the first call and kept until the program ends, so the pointers porClave() returns
    // stay valid. Words are listed with and without accents because matching lowers the case but
    // does not strip accents. "Ajuste" is excluded from the support document since "Nota de ajuste
    // al documento soporte" contains both phrases and must match the adjustment note alone.
    static const QList<DocumentoFE> tabla{
        {u"fe_numbering_range_id"_s, u"FACTURA ELECTRÓNICA DE VENTA"_s, {u"factura"_s}, {}, false},
        {u"fe_numbering_range_nc"_s, u"NOTA CRÉDITO"_s, {u"nota crédito"_s, u"nota credito"_s}, {}, false},
        {u"fe_numbering_range_nd"_s, u"NOTA DÉBITO"_s, {u"nota débito"_s, u"nota debito"_s}, {}, false},
        {u"fe_numbering_range_ds"_s, u"DOCUMENTO SOPORTE"_s, {u"documento soporte"_s}, {u"ajuste"_s}, false},
        {u"fe_numbering_range_nas"_s, u"NOTA DE AJUSTE AL DOCUMENTO SOPORTE"_s, {u"ajuste"_s}, {}, false},
        {u"fe_numbering_range_nomina"_s, u"NÓMINA ELECTRÓNICA"_s, {u"nómina"_s, u"nomina"_s}, {}, true},
    };
    return tabla;
}

const DocumentoFE *documentos_fe::porClave(const QString &claveConfig)
{
    for (const DocumentoFE &d : todos())
        if (d.claveConfig == claveConfig)
            return &d;
    // An unknown key gives null, so callers must check before using the result.
    return nullptr;
}

QStringList documentos_fe::delModo(const std::optional<QString> &modo)
{
    // The adjustment note corrects a support document, which only a business that buys issues.
    const bool sinNotaAjuste = modo && !visiblePorModoNegocio(u"COMPRAS"_s, *modo);
    QStringList claves;
    for (const DocumentoFE &d : todos())
        if (!(sinNotaAjuste && d.claveConfig == u"fe_numbering_range_nas"_s))
            claves << d.claveConfig;
    return claves;
}

bool documentos_fe::aplica(const RangoNumeracion &rango, const DocumentoFE &documento)
{
    // Switched-off and expired ranges are rejected before their text is looked at.
    if (rango.inactivo || rango.vencido)
        return false;
    const QString texto = rango.documento.toLower();
    const auto contiene = [&texto](const QString &palabra) { return texto.contains(palabra); };
    // One included word is enough, while a single excluded word rejects the range. An empty
    // exclusion list rejects nothing, and an empty document name matches no kind.
    return std::any_of(documento.incluye.begin(), documento.incluye.end(), contiene)
        && std::none_of(documento.excluye.begin(), documento.excluye.end(), contiene);
}

QString documentos_fe::etiqueta(const RangoNumeracion &rango)
{
    // A value that is set but blank counts as missing, so it adds no empty part between
    // separators.
    const auto hay = [](const std::optional<QString> &v) { return v && !v->trimmed().isEmpty(); };
    QStringList partes;
    if (hay(rango.prefijo))
        partes << *rango.prefijo;
    if (hay(rango.numeroResolucion))
        partes << u"Res. "_s + *rango.numeroResolucion;
    // Both ends are needed; a range with just one of them shows neither.
    if (rango.desde && rango.hasta)
        partes << *rango.desde + u'-' + *rango.hasta;
    if (hay(rango.vence))
        partes << u"vence "_s + *rango.vence;
    // With little else to tell ranges apart, where the numbering goes is the best clue.
    if (partes.size() < 2 && hay(rango.actual))
        partes << u"consecutivo actual "_s + *rango.actual;
    // For example, prefix "FV" with current number 37 and nothing else gives "FV · consecutivo
    // actual 37", while "FV" with 1 to 500 already has two parts and omits the current number.
    if (partes.isEmpty())
        return u"Resolución "_s + (rango.id ? id_rango::texto(*rango.id) : QString());
    return partes.join(u" · "_s);
}

QList<QPair<IdRango, QString>> documentos_fe::opciones(const DocumentoFE &documento,
                                                        const QList<RangoNumeracion> &lista,
                                                        const std::optional<IdRango> &actual)
{
    QList<QPair<IdRango, QString>> items;
    for (const RangoNumeracion &rango : lista) {
        // A range without an id could not be stored as a choice, so it is not offered.
        if (!rango.id || !aplica(rango, documento))
            continue;
        const QString texto = etiqueta(rango);
        const auto igual = [&rango](const QPair<IdRango, QString> &item) { return item.first == *rango.id; };
        // The replacement keeps the earlier position: ids 5, 8, 5 give two entries, 5 with the
        // last text and then 8.
        if (auto it = std::find_if(items.begin(), items.end(), igual); it != items.end())
            it->second = texto;
        else
            items.append({*rango.id, texto});
    }
    // std::variant compares the kind first: the text "12" is not the range 12.
    const bool presente = actual && std::any_of(items.begin(), items.end(), [&actual](const auto &item) {
                              return item.first == *actual;
                          });
    if (actual && !presente)
        items.append({*actual, u"Resolución "_s + id_rango::texto(*actual) + u" (no está en tu cuenta)"_s});
    return items;
}

QString documentos_fe::textoSinOpciones(bool catalogoVacio)
{
    return catalogoVacio ? u"Sincroniza los catálogos para ver tus resoluciones"_s
                         : u"Tu cuenta de Factus no tiene resolución para este documento"_s;
}
