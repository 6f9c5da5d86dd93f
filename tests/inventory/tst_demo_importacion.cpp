// The demo's import, signed in as the hardware store's administrator: the workbook is checked row
// by row as the service checks it (an e-mail, a phone, a department and its municipality from
// the location table, numbers where the sheet asks for them), and what passes is imported.
#include "inventory/importacion_service.h"
#include "kit/documento/libro_xlsx.h"
#include "purchases/proveedor_service.h"
#include "session/auth_service.h"
#include "support/await.h"
#include "support/demo_business.h"
#include "support/entorno.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

const QStringList kColumnasClientes{u"nombre"_s,    u"identificacion"_s, u"tipo_persona"_s,
                                    u"email"_s,     u"telefono"_s,       u"departamento"_s,
                                    u"ciudad"_s,    u"direccion"_s,      u"cupo_credito"_s};

// A workbook with one sheet of customers: the header row, then one row per map.
QByteArray libroClientes(const QList<QMap<QString, QString>> &filas)
{
    LibroXlsx libro;
    const int hoja = libro.hoja(u"Clientes"_s);
    for (int c = 0; c < kColumnasClientes.size(); ++c)
        libro.texto(hoja, 0, c, kColumnasClientes[c]);
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < kColumnasClientes.size(); ++c)
            if (filas[f].contains(kColumnasClientes[c]))
                libro.texto(hoja, f + 1, c, filas[f].value(kColumnasClientes[c]));
    return libro.bytes();
}

} // namespace

class TestDemoImportacion : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { soltarEntorno(); }
    void filaRechazada_data();
    void filaRechazada();
    void filasBuenasSeImportan();
    void proveedoresImportadosEnSuLista();
};

void TestDemoImportacion::init()
{
    prepararEntorno({.token = std::nullopt});
    QString error;
    QVERIFY2(DemoBusiness::install(*server, DemoBusiness::dataDir(), &error), qPrintable(error));
    QVERIFY(awaitTask(AuthService::login(u"demo"_s, u"demo1234"_s)));
}

void TestDemoImportacion::filaRechazada_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("correo sin arroba") << u"email"_s << u"no-es-email"_s << u"No es un correo electrónico válido"_s;
    QTest::newRow("correo sin dominio") << u"email"_s << u"ana@empresa"_s << u"No es un correo electrónico válido"_s;
    QTest::newRow("teléfono con letras") << u"telefono"_s << u"abc"_s << u"No es un número de teléfono válido"_s;
    QTest::newRow("teléfono corto") << u"telefono"_s << u"12345"_s << u"No es un número de teléfono válido"_s;
    QTest::newRow("departamento inventado") << u"departamento"_s << u"Narnia"_s << u"No es un departamento de Colombia"_s;
    QTest::newRow("municipio de otro departamento") << u"ciudad"_s << u"Medellín"_s << u"No es un municipio de Santander"_s;
    QTest::newRow("cupo en palabras") << u"cupo_credito"_s << u"mucho"_s << u"Debe ser un número mayor o igual a cero"_s;
    QTest::newRow("cupo negativo") << u"cupo_credito"_s << u"-5000"_s << u"Debe ser un número mayor o igual a cero"_s;
}

// One bad value refuses its row, naming its column, and the workbook is not imported; the good
// row beside it is counted to import.
void TestDemoImportacion::filaRechazada()
{
    QFETCH(QString, columna);
    QFETCH(QString, valor);
    QFETCH(QString, mensaje);
    QMap<QString, QString> mala{{u"nombre"_s, u"Ana Rueda"_s},       {u"identificacion"_s, u"5550002001"_s},
                                {u"departamento"_s, u"Santander"_s}, {u"ciudad"_s, u"Bucaramanga"_s}};
    mala[columna] = valor;
    const QMap<QString, QString> buena{{u"nombre"_s, u"Luis Gómez"_s}, {u"identificacion"_s, u"5550002002"_s}};
    const QByteArray libro = libroClientes({buena, mala});

    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel(libro, false, 1, u"clientes.xlsx"_s));
    QVERIFY(r.ok);
    QCOMPARE(r.errores.size(), 1);
    QCOMPARE(r.errores[0].fila, u"3"_s);
    QCOMPARE(r.errores[0].columna, std::optional<QString>(columna));
    QCOMPARE(r.errores[0].mensaje, mensaje);
    QCOMPARE(r.conteo(u"clientes"_s).ok, 1);
    QCOMPARE(r.conteo(u"clientes"_s).errores, 1);
    const ResultadoImportacion importar = awaitTask(ImportacionService::subirExcel(libro, true, 1, u"clientes.xlsx"_s));
    QVERIFY(!importar.importado);
}

// Rows written as people write them pass: accents and case of the location aside, a phone with
// its indicative and spaces, a credit limit as a number; a contact too long to keep is dropped
// with a warning, not refused.
void TestDemoImportacion::filasBuenasSeImportan()
{
    const QByteArray libro = libroClientes({
        {{u"nombre"_s, u"Ana Rueda"_s}, {u"identificacion"_s, u"5550003001"_s}, {u"email"_s, u"ana.rueda@correo.com.co"_s},
         {u"telefono"_s, u"+57 300 123 4567"_s}, {u"departamento"_s, u"santander"_s}, {u"ciudad"_s, u"FLORIDABLANCA"_s},
         {u"cupo_credito"_s, u"1500000"_s}},
        {{u"nombre"_s, u"Luis Gómez"_s}, {u"identificacion"_s, u"5550003002"_s}, {u"departamento"_s, u"Bogota D.C."_s},
         {u"ciudad"_s, u"Bogotá D.C."_s}, {u"telefono"_s, u"(601) 745-1200"_s},
         {u"email"_s, u"un.correo.demasiado.largo.para.la.columna.de.contacto@empresa.com.co"_s}},
    });
    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel(libro, true, 1, u"clientes.xlsx"_s));
    QVERIFY(r.ok);
    QVERIFY(r.errores.isEmpty());
    QVERIFY(r.importado);
    QCOMPARE(r.conteo(u"clientes"_s).ok, 2);
    QCOMPARE(r.avisos.size(), 1);
    QCOMPARE(r.avisos[0].columna, std::optional<QString>(u"email"_s));
}

// A supplier brought by the import is in the suppliers' list, coded as one created there, and a
// second import of the same NIT skips it.
void TestDemoImportacion::proveedoresImportadosEnSuLista()
{
    const QStringList columnas{u"nit"_s, u"nombre_empresa"_s, u"departamento"_s, u"ciudad"_s, u"obligado_facturar"_s};
    LibroXlsx hoja;
    const int proveedores = hoja.hoja(u"Proveedores"_s);
    const QStringList fila{u"901555444-1"_s, u"ACEROS DEL LLANO S.A.S."_s, u"santander"_s, u"Girón"_s, u"NO"_s};
    for (int c = 0; c < columnas.size(); ++c) {
        hoja.texto(proveedores, 0, c, columnas[c]);
        hoja.texto(proveedores, 1, c, fila[c]);
    }
    const QByteArray libro = hoja.bytes();
    const ResultadoImportacion r = awaitTask(ImportacionService::subirExcel(libro, true, 1, u"proveedores.xlsx"_s));
    QVERIFY(r.importado);
    QCOMPARE(r.conteo(u"proveedores"_s).ok, 1);

    const auto lista = awaitTask(ProveedorService::fetchProveedores(1, u"TODOS"_s, 20, {.search = u"901555444"_s}));
    QVERIFY(lista);
    QCOMPARE(lista.valor().proveedores.size(), 1);
    const Json &proveedor = lista.valor().proveedores.first();
    QCOMPARE(json::str(proveedor, "nombre_empresa"), u"ACEROS DEL LLANO S.A.S."_s);
    QCOMPARE(json::str(proveedor, "departamento_empresa"), u"Santander"_s);
    QVERIFY(json::str(proveedor, "codigo_comercial").startsWith(u"PROV-"_s));
    QVERIFY(!json::flag(proveedor, "obligado_facturar", true));

    const ResultadoImportacion otra = awaitTask(ImportacionService::subirExcel(libro, true, 1, u"proveedores.xlsx"_s));
    QCOMPARE(otra.conteo(u"proveedores"_s).omitidas, 1);
}

ORVANE_TEST(TestDemoImportacion)
#include "tst_demo_importacion.moc"
