// The direction of dependencies in every source file of the client. Layers, from the bottom: core
// and platform (no UI) over the host; the kit (UI without business words); commerce (what several
// areas share); the business areas; main, which puts the program together. A file includes its
// own layer and those below it; an area includes another area only where the table of allowed
// dependencies says so, and that table has no circle. Pages, sections and the few dialogs one
// area lends another are reached through registries filled at start. Within the areas no widget
// builds a screen, screens never include another area's screens, and screens never include one
// another in a circle. Also: every icon the sources name exists in the icon font they name it
// from (a missing one draws as an empty gap), and the money formatters and readers take and give
// the money type, never a real.
#include "support/demo_business.h"
#include "support/test_registry.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QRawFont>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Which business area may include which other: the one it reads a service, provider or widget
// of. Everything else several areas need lives in commerce (or below) or is reached through a
// registry. A new area folder gets a row here; the table has no circle, and holds no dependency
// that no file uses.
const QMap<QString, QStringList> &dependenciasPermitidas()
{
    static const QMap<QString, QStringList> tabla{
        {u"access"_s, {}},
        {u"admin"_s, {u"session"_s}},
        {u"cash"_s, {}},
        {u"catalog"_s, {}},
        {u"console"_s, {}},
        {u"contracts"_s, {}},
        {u"customers"_s, {}},
        {u"home"_s, {u"cash"_s, u"orders"_s}},
        {u"inventory"_s, {}},
        {u"orders"_s, {}},
        {u"payroll"_s, {}},
        {u"purchases"_s, {}},
        {u"quotes"_s, {}},
        {u"reports"_s, {u"access"_s, u"cash"_s, u"tax"_s}},
        {u"restaurant"_s, {}},
        {u"sales"_s, {}},
        {u"session"_s, {}},
        {u"support_docs"_s, {u"purchases"_s}},
        {u"shell"_s, {u"session"_s}},
        {u"tax"_s, {}},
    };
    return tabla;
}

enum class Capa { Base, Kit, Comercio, Area, Programa };

Capa capaDe(const QString &carpeta)
{
    if (carpeta == u"core"_s || carpeta == u"platform"_s || carpeta == u"host"_s)
        return Capa::Base;
    if (carpeta == u"kit"_s)
        return Capa::Kit;
    if (carpeta == u"commerce"_s)
        return Capa::Comercio;
    if (carpeta == u"main"_s)
        return Capa::Programa;
    return Capa::Area;
}

QString raizApp()
{
    return QDir::cleanPath(DemoBusiness::dataDir() + QStringLiteral("/../../../src/app"));
}

// Every source file of the client, read once: its path relative to src/app and its text.
struct Fuente {
    QString rel;
    QString codigo;
};

QList<Fuente> leerFuentes()
{
    QList<Fuente> r;
    const QDir raiz(raizApp());
    QDirIterator it(raiz.path(), {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString ruta = it.next();
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly))
            r.append({raiz.relativeFilePath(ruta), QString::fromUtf8(f.readAll())});
    }
    return r;
}

// "area/file.cpp:42", the line of a position in a file's text.
QString lugar(const Fuente &f, qsizetype posicion)
{
    return f.rel + u':' + QString::number(f.codigo.left(posicion).count(u'\n') + 1);
}

// Source file (relative to src/app) → the project headers it includes (relative to src/app).
using Includes = QMap<QString, QStringList>;

Includes leerIncludes(const QList<Fuente> &fuentes)
{
    Includes r;
    static const QRegularExpression include(u"^\\s*#include\\s+\"([^\"]+\\.h)\""_s, QRegularExpression::MultilineOption);
    for (const Fuente &f : fuentes) {
        QStringList lista;
        for (auto m = include.globalMatch(f.codigo); m.hasNext();) {
            QString h = m.next().captured(1);
            // A bare name is a header of the file's own folder.
            if (!h.contains(u'/') && h != u"app_export.h"_s)
                h = QFileInfo(f.rel).path() + u'/' + h;
            lista << h;
        }
        r.insert(f.rel, lista);
    }
    return r;
}

QString carpeta(const QString &rel)
{
    return rel.section(u'/', 0, 0);
}

bool esPantalla(const QString &rel)
{
    return QFileInfo(rel).completeBaseName().endsWith(QStringLiteral("_screen"));
}

// Files that put the program together: they may name any area's screens.
bool componeAreas(const QString &rel)
{
    return carpeta(rel) == QStringLiteral("main") || QFileInfo(rel).completeBaseName().startsWith(QStringLiteral("area_"));
}

// A circle of `grafo` (node → the nodes it points at) as the path that closes it; empty when there
// is none.
template <typename Grafo>
QStringList circuloDe(const Grafo &grafo)
{
    QMap<QString, int> estado;  // 1 on the path, 2 done
    QStringList camino;
    std::function<bool(const QString &)> visitar = [&](const QString &n) {
        estado[n] = 1;
        camino << n;
        for (const QString &m : grafo.value(n)) {
            if (estado.value(m) == 1) {
                camino << m;
                return true;
            }
            if (estado.value(m) == 0 && visitar(m))
                return true;
        }
        camino.removeLast();
        estado[n] = 2;
        return false;
    };
    for (const QString &n : grafo.keys())
        if (estado.value(n) == 0 && visitar(n))
            return camino;
    return {};
}

} // namespace

class TestArquitectura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        _fuentes = leerFuentes();
        _includes = leerIncludes(_fuentes);
        QVERIFY2(_includes.size() > 100, qPrintable(raizApp()));
    }

    // Every include of every file goes down the layers, or to an area the table allows.
    void cadaIncludeRespetaLasCapas()
    {
        QStringList fallas;
        for (auto it = _includes.cbegin(); it != _includes.cend(); ++it) {
            const QString desde = carpeta(it.key());
            if (it.key() == u"app_export.h"_s)
                continue;
            if (capaDe(desde) == Capa::Area && !dependenciasPermitidas().contains(desde)) {
                fallas << it.key() + u": the area "_s + desde + u" has no row in the table"_s;
                continue;
            }
            for (const QString &h : it.value()) {
                const QString hacia = carpeta(h);
                if (h == u"app_export.h"_s || hacia == desde || capaDe(desde) == Capa::Programa)
                    continue;
                const bool permitido = capaDe(hacia) < capaDe(desde)
                    || (capaDe(desde) == Capa::Base && capaDe(hacia) == Capa::Base)
                    || (capaDe(desde) == Capa::Area && capaDe(hacia) == Capa::Area
                        && dependenciasPermitidas().value(desde).contains(hacia));
                if (!permitido)
                    fallas << it.key() + u" → "_s + h;
            }
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(u"includes outside the layers and the table:\n"_s + fallas.join(u'\n')
                                               + u"\narea graph:\n"_s + grafoDeAreas().join(u'\n')));
    }

    void tablaSinCirculo()
    {
        const QStringList circulo = circuloDe(dependenciasPermitidas());
        QVERIFY2(circulo.isEmpty(), qPrintable(u"circle in the table: "_s + circulo.join(u" → "_s)));
    }

    // A dependency the table allows and no file uses is taken out, so the table stays the graph.
    void tablaSinDependenciasSobrantes()
    {
        const QStringList usadas = grafoDeAreas();
        QStringList sobrantes;
        for (auto it = dependenciasPermitidas().cbegin(); it != dependenciasPermitidas().cend(); ++it)
            for (const QString &hacia : it.value())
                if (!usadas.contains(it.key() + u" → "_s + hacia))
                    sobrantes << it.key() + u" → "_s + hacia;
        QVERIFY2(sobrantes.isEmpty(), qPrintable(u"allowed but unused: "_s + sobrantes.join(u", "_s)));
    }

    // The table is the few dependencies that are features of their own; a read several areas
    // need belongs in commerce. More edges than this means one went to the wrong place.
    void pocasDependenciasEntreAreas()
    {
        const QStringList usadas = grafoDeAreas();
        QVERIFY2(usadas.size() <= 10, qPrintable(usadas.join(u", "_s)));
    }

    // One suffix per kind of file: a file of dialogs ends in _modal (one) or _modales (several);
    // only the two flows the product names otherwise keep their names.
    void sufijosDeArchivo()
    {
        static const QSet<QString> nombrados{u"eliminar_dialog"_s, u"resetear_password_dialog"_s};
        static const QRegularExpression otroSufijo(u"_(dialog|dialogs|dialogo|dialogos|modals)$"_s);
        QStringList malos;
        for (const Fuente &f : _fuentes) {
            const QString nombre = QFileInfo(f.rel).completeBaseName();
            if (f.rel.endsWith(u".h"_s) && otroSufijo.match(nombre).hasMatch() && !nombrados.contains(nombre))
                malos << nombre;
        }
        QVERIFY2(malos.isEmpty(), qPrintable(malos.join(u", "_s)));
    }

    // Money is an exact amount from the answer to the request: a formatter or reader of money
    // that takes or gives a real would let a figure drift by a centavo on its way to the screen
    // or the request. Counts and shares have formats of their own.
    void formatosDeDineroTomanDinero()
    {
        static const QRegularExpression formatoReal(
            u"\\b(formatoMoneda\\w*|formatoMiles\\w*)\\s*\\(\\s*(const\\s+)?(double|float|qreal)\\b"_s);
        static const QRegularExpression lectorReal(u"\\b(double|float|qreal)\\s+[\\w:]*parse\\w*(Moneda|Dinero)\\w*\\s*\\("_s);
        static const QRegularExpression envolturaReal(
            u"\\bQString\\s+[\\w:]*([Dd]inero|[Mm]oneda|[Pp]esos)\\w*\\s*\\(\\s*(const\\s+)?(double|float|qreal)\\b"_s);
        QStringList fallas;
        int formatosVistos = 0;
        for (const Fuente &f : _fuentes) {
            formatosVistos += int(f.codigo.count(u"formatoMoneda("_s));
            for (const QRegularExpression *re : {&formatoReal, &lectorReal, &envolturaReal})
                for (auto m = re->globalMatch(f.codigo); m.hasNext();) {
                    const auto g = m.next();
                    fallas << lugar(f, g.capturedStart()) + u' ' + g.captured(0);
                }
        }
        QVERIFY(formatosVistos > 100);
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));
    }

    // A date-time the server wrote is read in one place, which gives local time: read anywhere
    // else, a moment with a zone comes back in UTC, whose day from 19:00 in Bogotá is tomorrow.
    void unSoloLectorDeFechas()
    {
        static const QRegularExpression lector(u"\\bQDateTime::fromString\\b"_s);
        QStringList fallas;
        for (const Fuente &f : _fuentes) {
            if (f.rel == u"core/iso8601.cpp"_s)
                continue;
            for (auto m = lector.globalMatch(f.codigo); m.hasNext();)
                fallas << lugar(f, m.next().capturedStart());
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));
    }

    void soloLasPantallasIncluyenPantallasDeSuArea()
    {
        QStringList fallas;
        for (auto it = _includes.cbegin(); it != _includes.cend(); ++it) {
            if (componeAreas(it.key()))
                continue;
            for (const QString &h : it.value()) {
                if (!esPantalla(h) || QFileInfo(h).completeBaseName() == QFileInfo(it.key()).completeBaseName())
                    continue;
                if (!esPantalla(it.key()) || carpeta(h) != carpeta(it.key()))
                    fallas << it.key() + QStringLiteral(" → ") + h;
            }
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));
    }

    void sinCirculoEntrePantallas()
    {
        // Screen → screens it includes (its .h and .cpp together).
        QMap<QString, QSet<QString>> grafo;
        for (auto it = _includes.cbegin(); it != _includes.cend(); ++it) {
            if (!esPantalla(it.key()))
                continue;
            const QString nodo = QFileInfo(it.key()).path() + u'/' + QFileInfo(it.key()).completeBaseName();
            for (const QString &h : it.value())
                if (esPantalla(h))
                    grafo[nodo].insert(QFileInfo(h).path() + u'/' + QFileInfo(h).completeBaseName());
            grafo[nodo].remove(nodo);
        }
        const QStringList circulo = circuloDe(grafo);
        QVERIFY2(circulo.isEmpty(), qPrintable(u"circle: "_s + circulo.join(u" → "_s)));
    }

    // GCC 12 mishandles some temporaries of a co_await expression: both arms of a conditional
    // are evaluated, and an aggregate or a capturing lambda made there is destroyed twice (a
    // started request sent twice, a heap corrupted at exit). Such values get a statement of their
    // own before the co_await. Empty braces pass: they stand for a default value.
    void coAwaitSinTemporalesFragiles()
    {
        static const QRegularExpression sinTextos(
            QStringLiteral("//[^\\n]*|/\\*.*?\\*/|R\"\\((?:.|\\n)*?\\)\"|\"(?:[^\"\\\\\\n]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)'"),
            QRegularExpression::DotMatchesEverythingOption);
        QStringList fallas;
        for (const Fuente &fuente : _fuentes) {
            QString codigo = fuente.codigo;
            // Texts and comments become blanks of the same length, so positions keep their lines.
            for (auto m = sinTextos.globalMatch(codigo); m.hasNext();) {
                const auto t = m.next();
                for (qsizetype i = t.capturedStart(); i < t.capturedEnd(); ++i)
                    if (codigo[i] != u'\n')
                        codigo[i] = u' ';
            }
            for (qsizetype at = codigo.indexOf(QStringLiteral("co_await")); at >= 0;
                 at = codigo.indexOf(QStringLiteral("co_await"), at + 8)) {
                const qsizetype fin = codigo.indexOf(u';', at);
                QString expresion = codigo.mid(at, fin < 0 ? -1 : fin - at);
                expresion.remove(QRegularExpression(QStringLiteral("\\{\\s*\\}")));
                if (expresion.contains(u'?') || expresion.contains(u'{'))
                    fallas << lugar(fuente, at);
            }
        }
        QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u'\n')));
    }

    // An icon code that its font lacks draws nothing: a button with a gap where its icon goes.
    void iconosPresentesEnSuFuente()
    {
        const QString fuentes = QDir::cleanPath(raizApp() + QStringLiteral("/../../assets/fonts/phosphor/"));
        const QMap<QString, QRawFont> porPeso{
            {QStringLiteral("regular"), QRawFont(fuentes + QStringLiteral("/Phosphor.ttf"), 16)},
            {QStringLiteral("bold"), QRawFont(fuentes + QStringLiteral("/Phosphor-Bold.ttf"), 16)},
            {QStringLiteral("fill"), QRawFont(fuentes + QStringLiteral("/Phosphor-Fill.ttf"), 16)},
        };
        for (const QRawFont &f : porPeso)
            QVERIFY(f.isValid());
        static const QRegularExpression icono(QStringLiteral("\\b(regular|bold|fill)Glyph\\((0x[0-9A-Fa-f]+)\\)"));
        QStringList faltan;
        int vistos = 0;
        for (const Fuente &f : _fuentes) {
            for (auto m = icono.globalMatch(f.codigo); m.hasNext();) {
                const auto g = m.next();
                ++vistos;
                const uint punto = g.captured(2).toUInt(nullptr, 16);
                if (!porPeso.value(g.captured(1)).supportsCharacter(punto))
                    faltan << lugar(f, g.capturedStart()) + u' ' + g.captured(0);
            }
        }
        QVERIFY(vistos > 100);
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(u'\n')));
    }

private:
    // The edges between areas the sources hold, "sales → catalog", sorted.
    QStringList grafoDeAreas() const
    {
        QSet<QString> aristas;
        for (auto it = _includes.cbegin(); it != _includes.cend(); ++it)
            for (const QString &h : it.value())
                if (capaDe(carpeta(it.key())) == Capa::Area && dependenciasPermitidas().contains(carpeta(h))
                    && carpeta(h) != carpeta(it.key()))
                    aristas.insert(carpeta(it.key()) + u" → "_s + carpeta(h));
        QStringList lista(aristas.cbegin(), aristas.cend());
        lista.sort();
        return lista;
    }

    QList<Fuente> _fuentes;
    Includes _includes;
};

ORVANE_TEST(TestArquitectura)
#include "tst_arquitectura.moc"
