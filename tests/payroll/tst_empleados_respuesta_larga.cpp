// On demand (ORVANE_BENCH=1): the employee register answered with 20,000 employees, judged only
// by what the section does with its answer, however its list is built: opened as the shell opens
// it, it takes the answer in with no frame of the window longer than 100 ms, and holds at most
// three times the answer while shown, against the same section answered with one employee first
// in the same run (medirPantalla).
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/secciones.h"
#include "payroll/area_nomina.h"
#include "support/buscar.h"
#include "support/cuadros.h"
#include "support/entorno.h"
#include "support/test_registry.h"
#include "support/wait.h"

#include <QtCore/QThreadPool>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const QString kRegistroLargo = u"/api/empleados/3"_s;

// One page holding every employee, each as full as the register sends them.
QByteArray registroCon(int empleados)
{
    const QByteArray total = QByteArray::number(empleados);
    QByteArray cuerpo = R"({"total":)" + total + R"(,"page":1,"total_pages":1,"stats":{"total_registros":)" + total
                        + R"(,"activos":)" + total + R"(,"nuevos_mes":3},"empleados":[)";
    for (int i = 0; i < empleados; ++i) {
        if (i > 0)
            cuerpo += ',';
        const QByteArray n = QByteArray::number(i + 1);
        cuerpo += R"({"id_empleado":)" + n + R"(,"codigo_comercial":"EMP-)" + n + R"(","numero_documento":"1.098.)" + n
                  + R"(","nombre_completo":"Ana María Ruiz Gómez )" + n
                  + R"(","nombres":"Ana María","apellidos":"Ruiz Gómez","cargo":"Auxiliar de bodega",)"
                    R"("salario_base":1423500,"activo":true,"tiene_acceso":false,"estado_laboral":"activo",)"
                    R"("email":"ana)"
                  + n + R"(@ejemplo.co","celular":"3001234567","id_sede":1,"tipo_contrato":"indefinido"})";
    }
    cuerpo += "]}";
    return cuerpo;
}

} // namespace

class TestEmpleadosRespuestaLarga : public QObject, protected EntornoPrueba {
    Q_OBJECT
private Q_SLOTS:
    void init() { prepararEntorno({.token = u"tok-demo"_s, .ventana = {1280, 900}}); }
    void cleanup() { soltarEntorno(); }
    void sinCongelar();
};

void TestEmpleadosRespuestaLarga::sinCongelar()
{
    if (!correrBenchmark())
        QSKIP("ORVANE_BENCH=1 runs the benchmark");
    registrarAreaNomina();
    const Json permisos{{"EMPLEADOS", Json{"ver", "crear", "editar", "eliminar"}}, {"USUARIOS", Json{"ver", "crear"}}};
    state->read<AuthNotifier>().setState(
        Json{{"id_negocio", 3}, {"id_usuario", 1}, {"permisos", Json{{"es_admin", false}, {"permisos", permisos}}}});
    window->show();
    const auto abrirCon = [this](const QByteArray &cuerpo) {
        return [this, cuerpo]() -> QWidget * {
            ScriptedReply respuesta = ScriptedReply::text(200, cuerpo);
            respuesta.headers = {{"Content-Type", "application/json"}};
            server->on("GET", kRegistroLargo, respuesta);
            QWidget *pantalla = Secciones::crear(seccion::kEmpleados, {*state, nullptr, {}});
            pantalla->setParent(window.get());
            pantalla->resize(window->size());
            pantalla->show();
            return pantalla;
        };
    };
    // Shown: the answer came and was taken in (read on the thread pool too), and every list of
    // the section was scrolled to its end and painted there.
    const auto mostrada = [this](QWidget *pantalla) {
        if (server->count("GET", kRegistroLargo) == 0 || !clienteSinPeticiones()
            || QThreadPool::globalInstance()->activeThreadCount() > 0)
            return false;
        asentar();
        for (QAbstractScrollArea *area : pantalla->findChildren<QAbstractScrollArea *>())
            if (area->isVisible())
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        pantalla->repaint();
        return clienteSinPeticiones();
    };
    const QByteArray cuerpo = registroCon(20000);
    const CifrasDePantalla piso = medirPantalla(abrirCon(registroCon(1)), mostrada);
    const CifrasDePantalla larga = medirPantalla(abrirCon(cuerpo), mostrada);
    QVERIFY(piso.listo && larga.listo);
    metaRespuestaLarga("empleados (la sección)", "un empleado", piso, larga, cuerpo.size());
}

ORVANE_TEST(TestEmpleadosRespuestaLarga)
#include "tst_empleados_respuesta_larga.moc"
