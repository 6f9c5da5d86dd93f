// What the client holds of one business goes back to its initial state when the session's
// business changes (another business, a sign-out) and only then; app-wide state that belongs to
// no business stays, and a business provider nobody read is not created by the reset.
#include "core/app_state.h"
#include "core/auth_provider.h"
#include "core/sesion_negocio.h"
#include "support/sesion_prueba.h"
#include "support/test_registry.h"

#include <QtTest/QtTest>

namespace {

class ValorDePrueba : public Provider {
public:
    explicit ValorDePrueba(AppState &state, bool delNegocio)
        : Provider(state)
    {
        if (delNegocio)
            this->delNegocio();
    }
    void invalidate() override
    {
        valor = 0;
        ++reinicios;
        Q_EMIT changed();
    }
    int valor = 0;
    int reinicios = 0;
};

struct DatoDelNegocio : ValorDePrueba {
    explicit DatoDelNegocio(AppState &state) : ValorDePrueba(state, true) {}
};
struct OtroDatoDelNegocio : ValorDePrueba {
    explicit OtroDatoDelNegocio(AppState &state) : ValorDePrueba(state, true) {}
};
struct DatoDeLaApp : ValorDePrueba {
    explicit DatoDeLaApp(AppState &state) : ValorDePrueba(state, false) {}
};

Json sesionDelNegocio(qint64 negocio, const char *nombre)
{
    return sesionPrueba({.negocio = negocio, .usuario = 5, .nombre = nombre});
}

} // namespace

class TestEstadoNegocio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void seReiniciaAlCambiarDeNegocio()
    {
        AppState state;
        auto &auth = state.read<AuthNotifier>();
        auth.setState(sesionDelNegocio(1, "Ana"));
        state.read<NegocioActualProvider>();
        auto &negocio = state.read<DatoDelNegocio>();
        auto &app = state.read<DatoDeLaApp>();
        negocio.valor = app.valor = 7;

        // The same business verified again, with other details: nothing is reset.
        auth.setState(sesionDelNegocio(1, "Ana María"));
        QCOMPARE(negocio.valor, 7);
        QCOMPARE(negocio.reinicios, 0);

        auth.setState(sesionDelNegocio(2, "Ana"));
        QCOMPARE(negocio.valor, 0);
        QCOMPARE(negocio.reinicios, 1);
        QCOMPARE(app.valor, 7);
        QCOMPARE(app.reinicios, 0);
        QVERIFY(!state.exists<OtroDatoDelNegocio>());

        negocio.valor = 3;
        auth.setState(std::nullopt);
        QCOMPARE(negocio.valor, 0);
        QCOMPARE(negocio.reinicios, 2);
        QCOMPARE(app.valor, 7);

        // The explicit reset reaches a business provider created after the first one.
        auto &otro = state.read<OtroDatoDelNegocio>();
        otro.valor = negocio.valor = 4;
        reiniciarEstadoDelNegocio(state);
        QCOMPARE(negocio.valor, 0);
        QCOMPARE(otro.valor, 0);
        QCOMPARE(app.valor, 7);
    }
};

ORVANE_TEST(TestEstadoNegocio)
#include "tst_estado_negocio.moc"
