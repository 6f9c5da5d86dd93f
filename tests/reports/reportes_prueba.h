#pragma once
// Reports to lay out in the tests of the reports area: a sales report long enough for several
// A4 pages with every block the server can ask for, a report with a breakdown under its rows,
// and a register session's movements.
#include "commerce/reporte_data.h"

#include <QtCore/QString>

namespace reportes_prueba {

// "Ventas por día": `filas` sales rows (the 5th highlighted, the 7th informative), totals without
// the first column, a heading for the main table, an extra table and a pending cash count.
inline Json ventasJson(int filas = 120)
{
    Json r = Json::parse(R"({
        "titulo": "Ventas por día",
        "subtitulo": "Incluye ventas a crédito y anuladas",
        "periodo": {"desde": "2025-03-01", "hasta": "2025-03-31"},
        "columnas": [
            {"clave": "fecha", "etiqueta": "Fecha", "tipo": "fecha"},
            {"clave": "documento", "etiqueta": "Documento", "tipo": "texto"},
            {"clave": "cliente", "etiqueta": "Cliente", "tipo": "texto"},
            {"clave": "unidades", "etiqueta": "Unidades", "tipo": "numero", "alinear": "der"},
            {"clave": "margen", "etiqueta": "Margen", "tipo": "porcentaje", "alinear": "centro"},
            {"clave": "total", "etiqueta": "Total", "tipo": "moneda", "alinear": "der"}],
        "totales": {"unidades": 1234.5, "total": 98765432},
        "meta": {"titulo_tabla_principal": "Detalle de ventas",
                 "tabla_extra": {"titulo": "Medios de pago",
                                 "columnas": [{"clave": "medio", "etiqueta": "Medio"},
                                              {"clave": "valor", "etiqueta": "Valor", "tipo": "moneda", "alinear": "der"}],
                                 "filas": [{"medio": "Efectivo", "valor": 60000000}, {"medio": "Nequi", "valor": 38765432}]},
                 "saldo_esperado": null}
    })");
    Json lista = Json::array();
    for (int i = 1; i <= filas; ++i) {
        Json f{{"fecha", QStringLiteral("2025-03-%1").arg(1 + (i - 1) % 31, 2, 10, QLatin1Char('0')).toStdString()},
               {"documento", QStringLiteral("FV-%1").arg(1000 + i).toStdString()},
               {"cliente", i % 3 == 0 ? "Constructora Andina S.A.S. & Cía <obra>" : "Consumidor final"},
               {"unidades", i * 1.5},
               {"margen", 12.5},
               {"total", 150000 + i * 1000}};
        if (i == 5)
            f["destacado"] = true;
        if (i == 7)
            f["informativo"] = true;
        lista.push_back(std::move(f));
    }
    r["filas"] = std::move(lista);
    return r;
}

inline ReporteData ventas(int filas = 120)
{
    return ReporteData::fromJson(ventasJson(filas));
}

// "Compras por proveedor": each supplier row carries its invoices below it, or a note.
inline ReporteData conDetalle()
{
    return ReporteData::fromJson(Json::parse(R"({
        "titulo": "Compras por proveedor",
        "columnas": [{"clave": "proveedor", "etiqueta": "Proveedor"},
                     {"clave": "facturas", "etiqueta": "Facturas", "tipo": "numero", "alinear": "der"},
                     {"clave": "total", "etiqueta": "Total", "tipo": "moneda", "alinear": "der"}],
        "filas": [
            {"id_proveedor": 4, "proveedor": "Distribuidora Pintuco", "facturas": 2, "total": 1850000,
             "detalle": [{"numero": "FC-88", "fecha": "2025-03-04", "valor": 850000},
                         {"numero": "FC-91", "fecha": "2025-03-18", "valor": 1000000, "destacado": true}]},
            {"id_proveedor": 9, "proveedor": "Ferretería Mayorista del Norte", "facturas": 0, "total": 0,
             "detalle_nota": "Sin compras en el período"},
            {"id_proveedor": 11, "proveedor": "Tornillos y Pernos S.A.", "facturas": 1, "total": 420000, "detalle": []}],
        "totales": {"facturas": 3, "total": 2270000},
        "meta": {"detalle_por_fila": {"titulo": "Facturas",
                                      "columnas": [{"clave": "numero", "etiqueta": "Número"},
                                                   {"clave": "fecha", "etiqueta": "Fecha", "tipo": "fecha"},
                                                   {"clave": "valor", "etiqueta": "Valor", "tipo": "moneda", "alinear": "der"}]}}
    })"));
}

// A register session's movements with its count: the counted and difference columns are for the
// screen only.
inline ReporteData movimientosCaja()
{
    return ReporteData::fromJson(Json::parse(R"({
        "titulo": "Movimientos de caja",
        "columnas": [{"clave": "hora", "etiqueta": "Hora"},
                     {"clave": "concepto", "etiqueta": "Concepto"},
                     {"clave": "entrada", "etiqueta": "Entrada", "tipo": "moneda", "alinear": "der"},
                     {"clave": "salida", "etiqueta": "Salida", "tipo": "moneda", "alinear": "der"},
                     {"clave": "contado", "etiqueta": "Contado", "tipo": "moneda", "alinear": "der"},
                     {"clave": "diferencia", "etiqueta": "Diferencia", "tipo": "moneda", "alinear": "der"}],
        "filas": [{"hora": "08:02", "concepto": "Base inicial", "entrada": 200000, "contado": 200000, "diferencia": 0},
                  {"hora": "10:15", "concepto": "Venta FV-1001", "entrada": 45000},
                  {"hora": "12:40", "concepto": "Pago a proveedor", "salida": 30000}],
        "totales": {"entrada": 245000, "salida": 30000},
        "meta": {"base_inicial": 200000, "total_entradas": 45000, "total_salidas": 30000,
                 "saldo_esperado": 215000, "saldo_contado": 213500, "diferencia": -1500}
    })"));
}

} // namespace reportes_prueba
