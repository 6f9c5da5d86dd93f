// Dialogs of the demo whose content changes while they are used: the card keeps its top edge and
// what sits under the changing part (a field, the footer's button) stays where it was, so a
// click lands where it was aimed. "Nuevo pedido" once moved up as "Domicilio" opened its fields
// and its error came and went, and a click meant for "Cargo de envío" landed on its label; the
// modifiers dialog's "Agregar" moved when "Falta elegir" went.
#include "kit/app_segmented.h"
#include "kit/app_text_field.h"
#include "restaurant/casilla_linea.h"
#include "support/test_registry.h"

#include "recorrido_demo.h"

#include <QtWidgets/QListView>

#include <functional>

using namespace Qt::StringLiterals;

class TestDialogosQuietos;

// One dialog: how it opens, the widgets that must not move once shown, and the steps that
// change its content.
struct DialogoQuieto {
    std::function<void(TestDialogosQuietos &)> abrir;
    QString cuerpo;           // object name of a widget that shows once the dialog is open
    QStringList vigilados;    // object names of what must stay put
    QList<std::function<void(TestDialogosQuietos &)>> pasos;
};
Q_DECLARE_METATYPE(DialogoQuieto)

class TestDialogosQuietos : public QObject, protected RecorridoDemo {
    Q_OBJECT

private Q_SLOTS:
    void init() { prepararRecorrido(); }
    void cleanup() { soltarRecorrido(); }
    void bordeYBotonesQuietos_data();
    void bordeYBotonesQuietos();

public:
    void pulsarNombre(const QString &nombre) { pulsar(esperar(nombre, qPrintable(nombre))); }
    template <typename W = QWidget>
    W *enDialogo(const QString &nombre)
    {
        return dialogoArriba() ? hijoVisible<W>(dialogoArriba(), nombre) : nullptr;
    }

    // Opens the account of an occupied table and picks a dish of the menu in its batch dialog.
    void elegirPlato(const QString &plato)
    {
        irA(u"SALON"_s);
        pulsarNombre(u"mesa104"_s);
        pulsarNombre(u"botonAgregar"_s);
        QListView *vista = nullptr;
        QModelIndex indice;
        QVERIFY(waitUntil([&] {
            AppModal *m = dialogoArriba();
            vista = m ? m->findChild<QListView *>(u"resultadosCarta"_s) : nullptr;
            for (int i = 0; vista && i < vista->model()->rowCount(); ++i)
                if (vista->model()->index(i, 0).data().toString() == plato)
                    indice = vista->model()->index(i, 0);
            return indice.isValid();
        }, "the menu"));
        vista->scrollTo(indice);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(indice).center());
    }
};

void TestDialogosQuietos::bordeYBotonesQuietos_data()
{
    using T = TestDialogosQuietos;
    QTest::addColumn<DialogoQuieto>("d");
    QTest::newRow("nuevo pedido") << DialogoQuieto{
        [](T &t) {
            t.irA(u"SALON"_s);
            t.pulsarNombre(u"nuevoPedido"_s);
        },
        u"nuevoPedidoSinMesa"_s,
        {u"tipoPedido"_s, u"direccion"_s, u"cargoEnvio"_s},
        {
            [](T &t) {
                auto *tipo = t.enDialogo<AppSegmented>(u"tipoPedido"_s);
                QVERIFY(tipo);
                QTest::mouseClick(tipo, Qt::LeftButton, {}, tipo->segmentRect(1).center().toPoint());
                QVERIFY(waitUntil([&] { return t.enDialogo(u"cargoEnvio"_s); }, "the delivery fields"));
            },
            // No address: the error shows under the delivery fields.
            [](T &t) {
                pulsar(t.botonDelDialogo(u"Abrir pedido"_s));
                QVERIFY(waitUntil([&] { return t.enDialogo(u"mensajePedido"_s); }, "the missing address"));
            },
            [](T &t) {
                auto *direccion = t.enDialogo<AppTextField>(u"direccion"_s);
                QVERIFY(direccion);
                direccion->editor()->setFocus();
                QTest::keyClicks(direccion->editor(), u"Calle 10 # 4-21"_s);
                QVERIFY(!t.enDialogo(u"mensajePedido"_s));
            },
        }};
    QTest::newRow("modificadores") << DialogoQuieto{
        [](T &t) { t.elegirPlato(u"Carne oreada"_s); },
        u"agregarModificadores"_s,
        {u"agregarModificadores"_s},
        {
            // The required doneness chosen: "Falta elegir" goes.
            [](T &t) {
                QVERIFY(t.enDialogo(u"faltaElegir"_s));
                pulsar(t.dialogoArriba()->findChildren<CasillaLinea *>().value(0));
                QVERIFY(!t.enDialogo(u"faltaElegir"_s));
            },
        }};
}

void TestDialogosQuietos::bordeYBotonesQuietos()
{
    QFETCH(DialogoQuieto, d);
    ingresar(u"restaurante"_s, u"resto1234"_s);
    d.abrir(*this);
    QVERIFY(waitUntil([&] { return enDialogo(d.cuerpo) != nullptr; }, "the dialog"));
    asentar();
    AppModal *m = dialogoArriba();
    const int arriba = m->y();
    QHash<QString, QPoint> donde;
    for (qsizetype i = 0; i < d.pasos.size(); ++i) {
        // Where each watched widget is first seen is where it stays.
        for (const QString &nombre : d.vigilados)
            if (QWidget *w = enDialogo(nombre); w && !donde.contains(nombre))
                donde[nombre] = w->mapTo(m->barrier(), QPoint());
        d.pasos[i](*this);
        if (QTest::currentTestFailed())
            return;
        asentar();
        const QString paso = u"step "_s + QString::number(i + 1);
        QVERIFY2(dialogoArriba() == m, qPrintable(paso));
        QVERIFY2(m->y() == arriba, qPrintable(paso + u": top "_s + QString::number(m->y()) + u", was "_s
                                              + QString::number(arriba)));
        for (auto it = donde.cbegin(); it != donde.cend(); ++it) {
            QWidget *w = enDialogo(it.key());
            QVERIFY2(w, qPrintable(paso + u": "_s + it.key() + u" is gone"_s));
            QVERIFY2(w->mapTo(m->barrier(), QPoint()) == it.value(), qPrintable(paso + u": "_s + it.key() + u" moved"_s));
        }
    }
}

ORVANE_TEST(TestDialogosQuietos)
#include "tst_dialogos_quietos.moc"
