/*
 * Sets the defaults that the document histories have in common and builds their total cells and
 * record-count card, with both cell functions ending in celdaMonto() so that amounts look alike.
 */
#include "historial_documentos.h"

#include "kit/app_kpi_card.h"
#include "kit/format/moneda.h"

using namespace Qt::StringLiterals;

namespace historial_documentos {

OpcionesLista opciones()
{
    OpcionesLista o;
    o.esperarAlEscribir = false;  // every change of the text asks at once
    o.orden = u"fecha"_s;
    o.ascendente = false;
    o.ascendenteAlOrdenar = false;
    o.textoVacio = u"No se encontraron registros"_s;
    o.error = VistaError::sinConexion();
    o.errorServidor = VistaError::delServidor();
    return o;
}

tabla::Celda celdaTotal(const Json &documento)
{
    // A total that cannot be read is shown as zero money, not as an empty cell.
    return celdaMonto(Dinero::leer(documento, "total").value_or(0));
}

tabla::Celda celdaMonto(Dinero monto)
{
    return tabla::Celda::cifra(moneda::formatoMoneda(monto), true);
}

AppKpiCard *tarjetaTotalRegistros()
{
    auto *k = new AppKpiCard(u"Total registros"_s, QString(), regularGlyph(0xE1DE));  // database
    k->setObjectName(u"kpiTotalRegistros"_s);
    return k;
}

} // namespace historial_documentos
