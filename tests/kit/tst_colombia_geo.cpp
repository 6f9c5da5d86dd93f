// The department and municipality table: counts, ends of every list and the stored order.
#include "kit/colombia_geo.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// One expected row per department, held as plain UTF-8 literals so that the array can be
// constexpr, which a QString would not allow. The tests convert the text with QString::fromUtf8
// before comparing, because the accented letters take more than one byte.
struct Fila {
    const char *departamento;
    int municipios;
    const char *primero;
    const char *ultimo;
};

// Every department in the stored order, with its number of municipalities and the first and
// last of them.
constexpr Fila kEsperado[] = {
    {"Amazonas", 11, "El Encanto", "Tarapacá"},
    {"Antioquia", 125, "Abejorral", "Zaragoza"},
    {"Arauca", 7, "Arauca", "Tame"},
    {"Atlántico", 23, "Baranoa", "Usiacurí"},
    {"Bogotá D.C.", 1, "Bogotá D.C.", "Bogotá D.C."},
    {"Bolívar", 46, "Achí", "Zambrano"},
    {"Boyacá", 123, "Almeida", "Zetaquira"},
    {"Caldas", 27, "Aguadas", "Viterbo"},
    {"Caquetá", 16, "Albania", "Valparaíso"},
    {"Casanare", 19, "Aguazul", "Yopal"},
    {"Cauca", 42, "Almaguer", "Villa Rica"},
    {"Cesar", 25, "Aguachica", "Valledupar"},
    {"Chocó", 31, "Acandí", "Unión Panamericana"},
    {"Cundinamarca", 116, "Agua de Dios", "Útica"},
    {"Córdoba", 30, "Ayapel", "Valencia"},
    {"Guainía", 9, "Barranco Minas", "San Felipe"},
    {"Guaviare", 4, "Calamar", "San José del Guaviare"},
    {"Huila", 37, "Acevedo", "Yaguará"},
    {"La Guajira", 15, "Albania", "Villanueva"},
    {"Magdalena", 30, "Algarrobo", "Zona Bananera"},
    {"Meta", 29, "Acacias", "Vista Hermosa"},
    {"Nariño", 64, "Albán", "Yacuanquer"},
    {"Norte de Santander", 40, "Abrego", "Villa del Rosario"},
    {"Putumayo", 13, "Colón", "Villagarzón"},
    {"Quindío", 12, "Armenia", "Salento"},
    {"Risaralda", 14, "Apía", "Santuario"},
    {"San Andrés y Providencia", 2, "Providencia", "San Andrés"},
    {"Santander", 87, "Aguada", "Zapatoca"},
    {"Sucre", 26, "Buenavista", "Tolú Viejo"},
    {"Tolima", 47, "Alpujarra", "Villarrica"},
    {"Valle del Cauca", 42, "Alcalá", "Zarzal"},
    {"Vaupés", 6, "Carurú", "Yavaraté"},
    {"Vichada", 4, "Cumaribo", "Santa Rosalía"},
};

} // namespace

// QtTest runs each private slot as a test. The slots share no state beyond the constant rows
// above, so they can run in any order.
class TestColombiaGeo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void departamentosEnOrden();
    void cadaDepartamento();
    void ordenPorUnidadesDeCodigo();
};

void TestColombiaGeo::departamentosEnOrden()
{
    const auto &tabla = municipiosPorDepartamento();
    const QStringList &nombres = nombresDepartamentos();
    QCOMPARE(tabla.size(), 33);
    // The list of names must follow the key order of the table, so the two can be used side by
    // side by index.
    QCOMPARE(nombres, tabla.keys());
    QStringList esperados;
    int total = 0;
    for (const auto &f : kEsperado) {
        esperados << QString::fromUtf8(f.departamento);
        // Summing the expected counts too means that a mistyped number in the rows above shows up
        // here, not only as a mismatch in the table.
        total += f.municipios;
    }
    QCOMPARE(nombres, esperados);
    QCOMPARE(total, 1123);
    int enTabla = 0;
    for (const auto &lista : tabla)
        enTabla += lista.size();
    // A matching total could still hide two wrong counts that cancel out; cadaDepartamento
    // compares them one by one.
    QCOMPARE(enTabla, 1123);
    QCOMPARE(nombres.mid(0, 5), (QStringList{u"Amazonas"_s, u"Antioquia"_s, u"Arauca"_s, u"Atlántico"_s,
                                             u"Bogotá D.C."_s}));
    // With 33 names, mid(30) leaves indexes 30 to 32, the last three.
    QCOMPARE(nombres.mid(30), (QStringList{u"Valle del Cauca"_s, u"Vaupés"_s, u"Vichada"_s}));
    // The same list object is handed out every time.
    QCOMPARE(&nombresDepartamentos(), &nombres);
}

void TestColombiaGeo::cadaDepartamento()
{
    const auto &tabla = municipiosPorDepartamento();
    for (const auto &f : kEsperado) {
        const QString dep = QString::fromUtf8(f.departamento);
        // A failed QVERIFY2 returns from the test, so the lines below run only for a department
        // that exists.
        QVERIFY2(tabla.contains(dep), qPrintable(dep));
        const QStringList &lista = tabla.value(dep);
        // Every expected count is at least 1, so a matching size also proves that first() and
        // last() have an element to return.
        QVERIFY2(lista.size() == f.municipios, qPrintable(dep));
        QCOMPARE(lista.first(), QString::fromUtf8(f.primero));
        QCOMPARE(lista.last(), QString::fromUtf8(f.ultimo));
        for (const QString &m : lista)
            QVERIFY2(!m.isEmpty() && !m.contains(u',') && m == m.trimmed(), qPrintable(dep + u": "_s + m));
    }
    QCOMPARE(tabla.value(u"Bogotá D.C."_s), QStringList{u"Bogotá D.C."_s});
}

void TestColombiaGeo::ordenPorUnidadesDeCodigo()
{
    const auto &tabla = municipiosPorDepartamento();
    const QStringList &nombres = nombresDepartamentos();
    // Code-unit order, not Spanish collation: accented initials come after "z".
    QCOMPARE(nombres.indexOf(u"Córdoba"_s), nombres.indexOf(u"Cundinamarca"_s) + 1);
    const QStringList &antioquia = tabla.value(u"Antioquia"_s);
    // "á" is U+00E1 and "o" is U+006F, so "Cáceres" follows "Copacabana"; the + 1 also demands
    // that nothing stands between them.
    QCOMPARE(antioquia.indexOf(u"Cáceres"_s), antioquia.indexOf(u"Copacabana"_s) + 1);
    QCOMPARE(tabla.value(u"Cundinamarca"_s).last(), u"Útica"_s);
    // Strictly ascending: sorted and no name twice within a department.
    for (auto it = tabla.cbegin(); it != tabla.cend(); ++it) {
        const QStringList &l = it.value();
        // The predicate is inverted: it matches a neighbouring pair that is equal or descending,
        // so reaching the end means there is none. A list of one name, such as Bogotá's, has no
        // pair and passes.
        QVERIFY2(std::adjacent_find(l.cbegin(), l.cend(), [](const QString &a, const QString &b) {
                     return !(a < b);
                 }) == l.cend(),
                 qPrintable(it.key()));
    }
}

ORVANE_TEST(TestColombiaGeo)
#include "tst_colombia_geo.moc"
