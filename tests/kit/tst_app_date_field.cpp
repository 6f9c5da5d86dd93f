// The typed date field: reading typed text, the input mask and how the calendar opens.
#include "kit/app_date_field.h"
#include "support/test_registry.h"

#include "core/clock.h"
#include "kit/orvane_pressable.h"
#include "kit/theme/app_motion.h"
#include "kit/theme/metrics.h"
#include "platform/desktop_settings.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLineEdit>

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
    void campoTecleado();
    void calendario();
    void calendarioEnLaFechaDelCampo();
    void calendarioDentroDeLaVentana_data();
    void calendarioDentroDeLaVentana();
    void rejillaTrasCambioDeMes();
    void escapeCierraSoloElCalendario();
    void cleanup();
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

void TestAppDateField::cleanup()
{
    Clock::resetForTesting();
}

void TestAppDateField::campoTecleado()
{
    QList<std::optional<QDate>> llamadas;
    QWidget ventana;
    auto *campo = new AppDateField(u"VENCE"_s, [&](std::optional<QDate> d) { llamadas << d; },
                                   {.value = QDate(2024, 1, 15)}, &ventana);
    ventana.resize(400, 300);
    ventana.show();
    QLineEdit *input = campo->input();
    QCOMPARE(input->text(), u"15/01/2024"_s);

    // The mask inserts the slashes as digits arrive and refuses a ninth digit.
    input->clear();
    QTest::keyClicks(input, u"1203"_s);
    QCOMPARE(input->text(), u"12/03"_s);
    QTest::keyClicks(input, u"2024"_s);
    QCOMPARE(input->text(), u"12/03/2024"_s);
    QTest::keyClicks(input, u"5x"_s);
    QCOMPARE(input->text(), u"12/03/2024"_s);

    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(llamadas, (QList<std::optional<QDate>>{QDate(2024, 3, 12)}));
    // Reading again without an edit reports the same date once more.
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(llamadas.size(), 2);

    // An impossible day calls nothing and puts back the date last read.
    input->clear();
    QTest::keyClicks(input, u"31042024"_s);
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(llamadas.size(), 2);
    QCOMPARE(input->text(), u"12/03/2024"_s);

    // Emptying the input reports no date; losing the focus reads it too.
    input->setFocus();
    input->clear();
    QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(input, &salida);
    QCOMPARE(llamadas.size(), 3);
    QCOMPARE(llamadas.last(), std::optional<QDate>());

    // A new value from the parent refills the input; the same value leaves the text alone.
    campo->setValue(QDate(2024, 2, 29));
    QCOMPARE(input->text(), u"29/02/2024"_s);
    input->setText(u"01/0"_s);
    campo->setValue(QDate(2024, 2, 29));
    QCOMPARE(input->text(), u"01/0"_s);
}

void TestAppDateField::calendario()
{
    Anim::setDisabled(true);
    Clock::setNowForTesting(QDateTime(QDate(2024, 5, 17), QTime(15, 30)));
    QList<std::optional<QDate>> llamadas;
    QWidget ventana;
    auto *campo = new AppDateField(u"DESDE"_s, [&](std::optional<QDate> d) { llamadas << d; }, {}, &ventana);
    ventana.resize(600, 600);
    ventana.show();

    campo->abrirCalendario();
    CalendarioPopup *cal = campo->calendario();
    QVERIFY(cal);
    QCOMPARE(cal->titulo(), u"mayo 2024"_s);
    QCOMPARE(cal->celdasVacias(), 2);  // 1 May 2024 is a Wednesday
    // Today is offered although the last day is "now"; tomorrow is not.
    QVERIFY(cal->celda(17)->options().onTap);
    QVERIFY(!cal->celda(18)->options().onTap);

    // Months move without limit, across years.
    for (int i = 0; i < 8; ++i)
        cal->cambiarMes(1);
    QCOMPARE(cal->titulo(), u"enero 2025"_s);
    QVERIFY(!cal->celda(1)->options().onTap);
    for (int i = 0; i < 61; ++i)
        cal->cambiarMes(-1);
    QCOMPARE(cal->titulo(), u"diciembre 2019"_s);
    QVERIFY(!cal->celda(31)->options().onTap);
    cal->cambiarMes(1);
    QVERIFY(cal->celda(1)->options().onTap);

    // Picking a day reports it, shows it and closes the calendar.
    QTest::mouseClick(cal->celda(6), Qt::LeftButton);
    QCOMPARE(llamadas, (QList<std::optional<QDate>>{QDate(2020, 1, 6)}));
    QCOMPARE(campo->input()->text(), u"06/01/2020"_s);
    QTRY_VERIFY(!campo->calendario());

    // A click outside the panel closes it without a choice.
    campo->abrirCalendario();
    cal = campo->calendario();
    QVERIFY(cal);
    QTest::mouseClick(cal, Qt::LeftButton, {}, QPoint(cal->width() - 5, cal->height() - 5));
    QTRY_VERIFY(!campo->calendario());
    QCOMPARE(llamadas.size(), 1);
    Anim::setDisabled(false);
}

// The calendar opens on the date the field holds: the one typed, then the one picked, although
// the form that owns the field never gives it back (the employee's dates opened on today).
void TestAppDateField::calendarioEnLaFechaDelCampo()
{
    Anim::setDisabled(true);
    Clock::setNowForTesting(QDateTime(QDate(2024, 5, 17), QTime(15, 30)));
    QWidget ventana;
    auto *campo = new AppDateField(u"FECHA INGRESO"_s, [](std::optional<QDate>) {},
                                   {.firstDate = QDate(1950, 1, 1), .lastDate = QDate(2025, 1, 1)}, &ventana);
    ventana.resize(600, 600);
    ventana.show();
    campo->input()->setFocus();
    QTest::keyClicks(campo->input(), u"14052019"_s);
    QTest::keyClick(campo->input(), Qt::Key_Return);
    campo->abrirCalendario();
    QCOMPARE(campo->calendario()->titulo(), u"mayo 2019"_s);
    QVERIFY(campo->calendario()->celda(14)->isVisible());

    campo->calendario()->cambiarMes(-2);
    QTest::mouseClick(campo->calendario()->celda(3), Qt::LeftButton);
    QTRY_VERIFY(!campo->calendario());
    QCOMPARE(campo->value(), std::optional(QDate(2019, 3, 3)));
    campo->abrirCalendario();
    QCOMPARE(campo->calendario()->titulo(), u"marzo 2019"_s);
    campo->cerrarCalendario();

    // Emptied, it opens on today again.
    campo->input()->clear();
    QTest::keyClick(campo->input(), Qt::Key_Return);
    campo->abrirCalendario();
    QCOMPARE(campo->calendario()->titulo(), u"mayo 2024"_s);
    campo->cerrarCalendario();
    Anim::setDisabled(false);
}

struct CampoEnVentana {
    QSize ventana;
    QPoint campo;  // where the field stands in the window
};
Q_DECLARE_METATYPE(CampoEnVentana)

void TestAppDateField::calendarioDentroDeLaVentana_data()
{
    QTest::addColumn<CampoEnVentana>("c");
    QTest::newRow("arriba") << CampoEnVentana{{1024, 768}, {300, 40}};
    QTest::newRow("abajo_1024") << CampoEnVentana{{1024, 768}, {300, 700}};
    QTest::newRow("abajo_1280") << CampoEnVentana{{1280, 800}, {641, 735}};
    QTest::newRow("al_medio_sin_sitio") << CampoEnVentana{{1024, 420}, {300, 180}};
    QTest::newRow("borde_derecho") << CampoEnVentana{{1024, 768}, {900, 300}};
}

// The drop-down calendar opens where it fits: under its field, over it when the room below is
// short, or as low as the window allows; never past an edge of the window.
void TestAppDateField::calendarioDentroDeLaVentana()
{
    QFETCH(CampoEnVentana, c);
    Anim::setDisabled(true);
    QWidget ventana;
    ventana.resize(c.ventana);
    auto *campo = new AppDateField(u"FECHA"_s, [](std::optional<QDate>) {}, {}, &ventana);
    campo->setGeometry(QRect(c.campo, QSize(280, campo->sizeHint().height())));
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    campo->abrirCalendario();
    CalendarioPopup *cal = campo->calendario();
    QVERIFY(cal);
    QWidget *panel = cal->panel();
    const QRect caja(campo->input()->parentWidget()->mapTo(&ventana, QPoint()), campo->input()->parentWidget()->size());
    QCoreApplication::processEvents();  // it is placed on the next turn
    const QRect donde(panel->mapTo(&ventana, QPoint()), panel->size());
    QVERIFY(donde.height() > 200);
    QVERIFY2(ventana.rect().marginsRemoved({Metrics::kGapBlock, Metrics::kGapBlock, Metrics::kGapBlock, Metrics::kGapBlock}).contains(donde),
             qPrintable(u"%1,%2 %3x%4"_s.arg(donde.x()).arg(donde.y()).arg(donde.width()).arg(donde.height())));
    const bool cabeDebajo = caja.top() + 56 + donde.height() <= c.ventana.height() - Metrics::kGapBlock;
    const bool cabeEncima = caja.top() - (56 - caja.height()) - donde.height() >= Metrics::kGapBlock;
    if (cabeDebajo)
        QCOMPARE(donde.top(), caja.top() + 56);
    else if (cabeEncima)
        QCOMPARE(donde.bottom() + 1, caja.top() - (56 - caja.height()));
    else
        QVERIFY(donde.intersects(caja));  // nowhere free of it: as low as it fits, over the field
    campo->cerrarCalendario();
    Anim::setDisabled(false);
}

// With motion on, a change of month slides the new grid in; once it has, every day of the month
// shows inside the panel (a panel fitted while the new grid was hidden lost the grid).
void TestAppDateField::rejillaTrasCambioDeMes()
{
    Anim::setDisabled(false);
    DesktopSettings::instance().setReduceMotionForTesting(false);
    const auto restaurar = qScopeGuard([] {
        Anim::setDisabled(true);
        DesktopSettings::instance().setReduceMotionForTesting(std::nullopt);
    });
    Clock::setNowForTesting(QDateTime(QDate(2024, 5, 17), QTime(15, 30)));
    QWidget ventana;
    auto *campo = new AppDateField(u"DESDE"_s, [](std::optional<QDate>) {}, {}, &ventana);
    ventana.resize(600, 600);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    campo->abrirCalendario();
    CalendarioPopup *cal = campo->calendario();
    QVERIFY(cal);
    QTRY_VERIFY(cal->panel()->isVisible() && cal->panel()->height() > 200);
    QDate mes(2024, 5, 1);
    for (const int delta : {-1, -1, 1}) {
        QTest::mouseClick(delta < 0 ? cal->botonAnterior() : cal->botonSiguiente(), Qt::LeftButton);
        mes = mes.addMonths(delta);
        QTRY_VERIFY(cal->celda(1) && cal->celda(1)->isVisible());
        for (const int dia : {1, mes.daysInMonth()}) {
            const QRect celda(cal->celda(dia)->mapTo(cal->panel(), QPoint(0, 0)), cal->celda(dia)->size());
            QVERIFY2(cal->panel()->rect().contains(celda), qPrintable(cal->titulo()));
        }
    }
    QCOMPARE(cal->titulo(), u"abril 2024"_s);
}

// Escape with the calendar open closes the calendar and nothing else, wherever the focus is: a
// dialog under it kept the Escape and closed, taking what had been typed in it.
void TestAppDateField::escapeCierraSoloElCalendario()
{
    struct Dialogo : QWidget {
        int escapes = 0;
        void keyPressEvent(QKeyEvent *e) override { escapes += e->key() == Qt::Key_Escape; }
    } dialogo;
    auto *nombre = new QLineEdit(&dialogo);
    auto *campo = new AppDateField(u"NACIMIENTO"_s, [](std::optional<QDate>) {}, {}, &dialogo);
    campo->move(0, 60);
    dialogo.resize(600, 600);
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
    nombre->setFocus();
    campo->abrirCalendario();
    QVERIFY(campo->calendario());
    QTest::keyClick(nombre, Qt::Key_Escape);
    QTRY_VERIFY(!campo->calendario());
    QCOMPARE(dialogo.escapes, 0);
    // With the calendar closed, Escape is the dialog's again.
    QTest::keyClick(nombre, Qt::Key_Escape);
    QCOMPARE(dialogo.escapes, 1);
}

ORVANE_TEST(TestAppDateField)
#include "tst_app_date_field.moc"
