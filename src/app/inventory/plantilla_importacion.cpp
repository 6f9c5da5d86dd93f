/*
 * Builds the workbook a business fills in to bring over its clients, products and suppliers. The
 * table in hojas holds the sheet names, code prefixes, columns and example values that the data
 * sheets are written from. generar takes the bytes from escribir and hands them to
 * documento::guardarYAbrir; escribir puts the instructions first and then one data sheet per
 * chosen label. Labels are matched by exact text, so the caller must spell them as the table does.
 */
#include "plantilla_importacion.h"

#include "kit/documento/guardar_archivo.h"
#include "kit/documento/libro_xlsx.h"

#include <QtCore/QVariant>

using namespace Qt::StringLiterals;

namespace {

// These fills carry meaning for the user: the instructions say that orange columns are required
// and lilac ones optional, so a change of colour needs a change of that text.
constexpr quint32 kObligatoria = 0xFFE0B2;  // orange
constexpr quint32 kOpcional = 0xE8EAF6;     // lilac
constexpr quint32 kEjemplo = 0x9E9E9E;      // grey

struct ColumnaPlantilla {
    // Goes unchanged into the header row, where the server's import looks for it, so it cannot be
    // freely reworded or translated.
    QString nombre;
    bool obligatoria;
    QVariant ejemplo;  // a number is written as a number cell
};

struct HojaPlantilla {
    // Serves both as the sheet's name and as the key compared with the caller's labels;
    // lineasInstrucciones also tests for the same three words.
    QString etiqueta;
    QString prefijo;  // of the commercial codes the system makes
    QList<ColumnaPlantilla> columnas;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The order here sets the order of the sheets and of the listed prefixes, whatever order the
// caller's labels come in.
const QList<HojaPlantilla> &hojas()
{
    static const QList<HojaPlantilla> h{
        {u"Clientes"_s,
         u"CLT-"_s,
         {{u"nombre"_s, true, u"María Fernanda Gómez Rojas"_s},
          {u"identificacion"_s, true, u"1020304050"_s},
          {u"tipo_persona"_s, false, u"natural"_s},
          {u"email"_s, false, u"maria.gomez@correo.com"_s},
          {u"telefono"_s, false, u"3001234567"_s},
          {u"departamento"_s, false, u"Antioquia"_s},
          {u"ciudad"_s, false, u"Medellín"_s},
          {u"direccion"_s, false, u"Cra 45 #10-20"_s},
          {u"cupo_credito"_s, false, 0}}},
        {u"Productos"_s,
         u"PR-"_s,
         {{u"nombre"_s, true, u"Gaseosa 1.5L"_s},
          {u"precio_venta"_s, true, 3500},
          {u"iva"_s, false, 19},
          {u"codigo_barras"_s, false, u"7701234567890"_s},
          {u"referencia"_s, false, u"GAS-1500"_s},
          {u"unidad_medida"_s, false, u"Unidad"_s},
          {u"unidades_por_empaque"_s, false, 1},
          {u"permite_menudeo"_s, false, u"NO"_s},
          {u"stock_inicial"_s, false, 50},
          {u"ultimo_costo"_s, false, 2500}}},
        {u"Proveedores"_s,
         u"PROV-"_s,
         {{u"nit"_s, true, u"900123456"_s},
          {u"nombre_empresa"_s, true, u"Distribuidora ABC S.A.S."_s},
          {u"tipo_persona"_s, false, u"juridica"_s},
          {u"departamento"_s, false, u"Antioquia"_s},
          {u"ciudad"_s, false, u"Medellín"_s},
          {u"direccion"_s, false, u"Cll 30 #40-50"_s},
          {u"vendedor_nombre"_s, false, u"Carlos Andrés Pérez Mejía"_s},
          {u"vendedor_telefono"_s, false, u"3009876543"_s},
          {u"vendedor_email"_s, false, u"ventas@distribuidoraabc.com"_s},
          {u"obligado_facturar"_s, false, u"SI"_s}}},
    };
    return h;
}

void hojaDatos(LibroXlsx &libro, const HojaPlantilla &h)
{
    const int hoja = libro.hoja(h.etiqueta);
    const FormatoCelda ejemplo{.cursiva = true, .colorTexto = kEjemplo};
    for (int c = 0; c < h.columnas.size(); ++c) {
        const ColumnaPlantilla &col = h.columnas[c];
        // Rows count from 0 here, so the header in row 0 is what the instructions call "fila 1",
        // and the example below it is the row users are told to delete.
        libro.texto(hoja, 0, c, col.nombre, {.negrita = true, .relleno = col.obligatoria ? kObligatoria : kOpcional});
        // Only an int makes a number cell; a double put in the table would be written as text. So
        // 3500 is a number, while the barcode "7701234567890" is a QString and stays text.
        if (col.ejemplo.typeId() == QMetaType::Int)
            libro.numero(hoja, 1, c, col.ejemplo.toDouble(), ejemplo);
        else
            libro.texto(hoja, 1, c, col.ejemplo.toString(), ejemplo);
    }
    // The range includes both ends: the nine client columns are 0 to 8.
    libro.ancho(hoja, 0, int(h.columnas.size()) - 1, 20);
}

void hojaInstrucciones(LibroXlsx &libro, const QStringList &etiquetas)
{
    const int hoja = libro.hoja(u"Instrucciones"_s);
    libro.ancho(hoja, 0, 0, 90);
    const QStringList lineas = PlantillaImportacion::lineasInstrucciones(etiquetas);
    // The index doubles as the row number. An empty line writes no cell but still uses up its row,
    // which leaves the blank space between sections.
    for (int i = 0; i < lineas.size(); ++i) {
        if (i == 0)
            libro.texto(hoja, i, 0, lineas[i], {.negrita = true, .tamano = 14});
        else if (!lineas[i].isEmpty())
            libro.texto(hoja, i, 0, lineas[i]);
    }
}

} // namespace

QString PlantillaImportacion::enumerar(const QStringList &textos)
{
    if (textos.isEmpty())
        return {};
    if (textos.size() == 1)
        return textos.first();
    // For three texts, mid takes the first two, giving "a, b" and then " y c". The returns above
    // are needed: with a single text, mid would be empty and the result would begin with " y ".
    return textos.mid(0, textos.size() - 1).join(u", "_s) + u" y "_s + textos.last();
}

// Each entry becomes one row of the sheet, so long sentences are split by hand and their later
// parts indented.
QStringList PlantillaImportacion::lineasInstrucciones(const QStringList &etiquetas)
{
    const bool clientes = etiquetas.contains(u"Clientes"_s);
    const bool productos = etiquetas.contains(u"Productos"_s);
    const bool proveedores = etiquetas.contains(u"Proveedores"_s);
    QStringList l;
    l << u"PLANTILLA DE MIGRACIÓN — ORVANE VEK"_s << QString() << u"Cómo usarla:"_s;
    if (etiquetas.size() == 1)
        l << u"1. Llena la hoja "_s + etiquetas.first() + u" con tus datos."_s;
    else
        l << u"1. Llena las hojas "_s + enumerar(etiquetas) + u" con tus datos."_s;
    if (etiquetas.size() >= 2)
        l << u"   Puedes dejar vacía o borrar la hoja que no necesites migrar."_s;
    QStringList prefijos;
    // Walks the table and not etiquetas, so the prefixes keep the table's order: "Productos"
    // before "Clientes" still gives "CLT-, PR-".
    for (const HojaPlantilla &h : hojas())
        if (etiquetas.contains(h.etiqueta))
            prefijos << h.prefijo;
    l << u"2. No cambies ni borres los nombres de las columnas (fila 1)."_s
      << u"   Las columnas en NARANJA son obligatorias; las lila son opcionales."_s
      << u"3. Borra la fila de ejemplo (en gris cursiva) antes de subir el archivo."_s
      << u"4. No inventes códigos comerciales ("_s + prefijos.join(u", "_s) + u"): el sistema los genera solo."_s
      << u"5. Sube el archivo en Configuración → Migración de datos. Primero se"_s
      << u"   valida todo (sin guardar nada); si hay errores, corrígelos ahí mismo"_s
      << u"   y vuelve a subir el archivo. Si algo ya existe, se omite sin error"_s
      << u"   — puedes volver a subir el mismo archivo sin miedo a duplicar."_s << QString() << u"Notas por hoja:"_s;
    // The notes below quote column names from the table and have to follow any change made there.
    if (clientes)
        l << u"- Clientes: \"identificacion\" es obligatoria y debe ser única (cédula/NIT)."_s;
    if (productos)
        l << u"- Productos: \"precio_venta\" es el precio al público CON IVA incluido."_s
          << u"  \"ultimo_costo\" es el costo de compra SIN IVA (el neto de la factura"_s
          << u"  del proveedor): el IVA de una compra es descontable, no hace parte del costo."_s
          << u"  \"iva\" acepta 19, 5 o 0 (queda en 19% si lo dejas vacío)."_s
          << u"  \"permite_menudeo\" y \"obligado_facturar\" aceptan SI/NO."_s;
    if (proveedores)
        l << u"- Proveedores: \"nit\" es la clave para no duplicar el mismo proveedor."_s;
    // Accounts payable are named only when suppliers are among the labels, and purchases only when
    // products are.
    l << QString() << u"Fuera de esta migración (se configuran después, dentro de la app):"_s
      << (proveedores ? u"- Saldos de cartera (cuentas por cobrar/pagar)."_s : u"- Saldos de cartera (cuentas por cobrar)."_s)
      << u"- Datos fiscales de facturación electrónica (DIAN)."_s
      << (productos ? u"- Historial de ventas o compras."_s : u"- Historial de ventas."_s);
    return l;
}

QByteArray PlantillaImportacion::escribir(const QStringList &etiquetas)
{
    LibroXlsx libro;
    hojaInstrucciones(libro, etiquetas);
    // Filtering the table by label means that a label given twice still makes one sheet, and an
    // unknown one makes none.
    for (const HojaPlantilla &h : hojas())
        if (etiquetas.contains(h.etiqueta))
            hojaDatos(libro, h);
    // The writer adds no default sheet of its own, so there is no "Sheet1" to take out.
    return libro.bytes();
}

QString PlantillaImportacion::nombreArchivo()
{
    return documento::nombreArchivoUnico(u"plantilla_importacion_orvane"_s, u"xlsx"_s);
}

QCoro::Task<QString> PlantillaImportacion::generar(QStringList etiquetas)
{
    // The workbook is finished in memory before saving starts, so a failure while building it
    // leaves no file behind.
    QByteArray bytes = escribir(etiquetas);
    co_return co_await documento::guardarYAbrir(nombreArchivo(), std::move(bytes));
}
