// The typed date field: reading typed text, the input mask and how the calendar opens.
#include "widgets/shared/app_date_field.h"

#include <QtTest/QtTest>

using namespace Qt::StringLiterals;
using namespace app_date_field;

Q_DECLARE_METATYPE(app_date_field::LecturaFecha)

class TestAppDateField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lectura_data();
    void lectura();
    void mascara_data();
    void mascara();
    void apertura_data();
    void apertura();
    void rejilla();
};

void TestAppDateField::lectura_data()
{
    using T = LecturaFecha::Tipo;
    QTest::addColumn<QString>("texto");
    QTest::addColumn<LecturaFecha>("esperada");
    const LecturaFecha rechazada{T::Rechazada, {}};
    QTest::newRow("valida") << u"12/03/2024"_s << LecturaFecha{T::Valida, QDate(2024, 3, 12)};
    QTest::newRow("vacia") << u""_s << LecturaFecha{T::Vacia, {}};
    QTest::newRow("solo_blancos") << u"   "_s << LecturaFecha{T::Vacia, {}};
    QTest::newRow("bisiesto") << u"29/02/2024"_s << LecturaFecha{T::Valida, QDate(2024, 2, 29)};
    QTest::newRow("no_bisiesto") << u"29/02/2023"_s << rechazada;
    QTest::newRow("abril_31") << u"31/04/2024"_s << rechazada;
    QTest::newRow("dia_cero") << u"00/03/2024"_s << rechazada;
    QTest::newRow("mes_cero") << u"10/00/2024"_s << rechazada;
    QTest::newRow("mes_13") << u"10/13/2024"_s << rechazada;
    QTest::newRow("anio_1900") << u"01/01/1900"_s << rechazada;
    QTest::newRow("anio_1901") << u"01/01/1901"_s << LecturaFecha{T::Valida, QDate(1901, 1, 1)};
    QTest::newRow("dos_partes") << u"12/03"_s << rechazada;
    QTest::newRow("cuatro_partes") << u"12/03/20/24"_s << rechazada;
    QTest::newRow("parte_vacia") << u"12//2024"_s << rechazada;
    QTest::newRow("un_digito") << u"1/3/2024"_s << LecturaFecha{T::Valida, QDate(2024, 3, 1)};
    // The calendar's bounds do not apply to typed dates.
    QTest::newRow("fuera_de_limites") << u"05/06/2031"_s << LecturaFecha{T::Valida, QDate(2031, 6, 5)};
}

void TestAppDateField::lectura()
{
    QFETCH(QString, texto);
    QFETCH(LecturaFecha, esperada);
    QCOMPARE(leerTexto(texto), esperada);
}

void TestAppDateField::mascara_data()
{
    QTest::addColumn<QString>("nuevo");
    QTest::addColumn<std::optional<QString>>("esperado");
    QTest::newRow("dos") << u"12"_s << std::optional(u"12"_s);
    QTest::newRow("tres") << u"120"_s << std::optional(u"12/0"_s);
    QTest::newRow("cuatro") << u"12/03"_s << std::optional(u"12/03"_s);
    QTest::newRow("cinco") << u"12/032"_s << std::optional(u"12/03/2"_s);
    QTest::newRow("ocho") << u"12/03/2024"_s << std::optional(u"12/03/2024"_s);
    QTest::newRow("barras_movidas") << u"1/2/032024"_s << std::optional(u"12/03/2024"_s);
    QTest::newRow("noveno_digito") << u"12/03/20245"_s << std::optional<QString>();
    QTest::newRow("vacio") << u""_s << std::optional(u""_s);
}

void TestAppDateField::mascara()
{
    QFETCH(QString, nuevo);
    QFETCH(std::optional<QString>, esperado);
    QCOMPARE(aplicarMascara(nuevo), esperado);
}

void TestAppDateField::apertura_data()
{
    QTest::addColumn<std::optional<QDate>>("valor");
    QTest::addColumn<std::optional<QDate>>("primero");
    QTest::addColumn<std::optional<QDate>>("ultimo");
    QTest::addColumn<AperturaCalendario>("esperada");
    const QDate hoy(2024, 5, 17);
    const std::optional<QDate> nada;
    QTest::newRow("sin_valor") << nada << nada << nada
                               << AperturaCalendario{hoy, QDate(2020, 1, 1), hoy, QDate(2024, 5, 1)};
    QTest::newRow("valor") << std::optional(QDate(2023, 2, 10)) << nada << nada
                           << AperturaCalendario{QDate(2023, 2, 10), QDate(2020, 1, 1), hoy, QDate(2023, 2, 1)};
    QTest::newRow("antes_del_primero") << std::optional(QDate(2019, 7, 4)) << std::optional(QDate(2021, 3, 15)) << nada
                                       << AperturaCalendario{QDate(2021, 3, 15), QDate(2021, 3, 15), hoy,
                                                             QDate(2021, 3, 1)};
    QTest::newRow("despues_del_ultimo") << std::optional(QDate(2030, 1, 1)) << nada << nada
                                        << AperturaCalendario{hoy, QDate(2020, 1, 1), hoy, QDate(2024, 5, 1)};
}

void TestAppDateField::apertura()
{
    QFETCH(std::optional<QDate>, valor);
    QFETCH(std::optional<QDate>, primero);
    QFETCH(std::optional<QDate>, ultimo);
    QFETCH(AperturaCalendario, esperada);
    QCOMPARE(abrirCalendario(valor, primero, ultimo, QDate(2024, 5, 17)), esperada);
}

void TestAppDateField::rejilla()
{
    QCOMPARE(celdasIniciales(QDate(2024, 4, 1)), 0);   // starts on a Monday
    QCOMPARE(celdasIniciales(QDate(2024, 9, 20)), 6);  // 1 September 2024 is a Sunday
    QCOMPARE(tituloMes(QDate(2024, 3, 1)), u"marzo 2024"_s);
    QCOMPARE(tituloMes(QDate(2024, 12, 1).addMonths(1)), u"enero 2025"_s);
    QCOMPARE(formatear(QDate(2024, 3, 5)), u"05/03/2024"_s);
    QCOMPARE(formatear(std::nullopt), QString());
}

QTEST_GUILESS_MAIN(TestAppDateField)
#include "tst_app_date_field.moc"
