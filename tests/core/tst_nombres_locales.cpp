// The sources of one folder are compiled together, ten or a hundred to a unit
// (cmake/Batches.cmake). Two file-local functions of one name in one folder then overload each
// other without a word, and a call may pick the other file's; two file-local types or constants of
// one name break the build as soon as a new file moves them into one unit. So a name local to a
// file (declared in an anonymous namespace, or `static` outside a class) is unique in its folder.
#include "support/demo_business.h"
#include "support/test_registry.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QMap>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QtTest>

using namespace Qt::StringLiterals;

namespace {

// Comments, texts and preprocessor lines become blanks: only declarations are left to read.
QString soloCodigo(QString codigo)
{
    static const QRegularExpression ruido(
        QStringLiteral("//[^\\n]*|/\\*.*?\\*/|R\"\\((?:.|\\n)*?\\)\"|\"(?:[^\"\\\\\\n]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)'"
                       "|^[ \\t]*#[^\\n]*"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption);
    for (auto m = ruido.globalMatch(codigo); m.hasNext();) {
        const auto t = m.next();
        for (qsizetype i = t.capturedStart(); i < t.capturedEnd(); ++i)
            if (codigo[i] != u'\n')
                codigo[i] = u' ';
    }
    return codigo;
}

// Leading macro calls (`Q_DECLARE_METATYPE(X)` takes no semicolon) say nothing of what follows.
QString sinMacros(QString s)
{
    static const QRegularExpression macro(QStringLiteral("^[A-Z][A-Z0-9_]*\\b\\s*(\\([^()]*\\))?\\s*"));
    s = s.simplified();
    while (true) {
        const auto m = macro.match(s);
        if (!m.hasMatch() || m.capturedLength() == 0)
            return s;
        s = s.mid(m.capturedLength());
    }
}

// The name one declaration at namespace level declares; empty for what declares none (a using
// directive, a static assertion, an operator, a member defined out of its class).
QString nombreDeclarado(QString s)
{
    static const QRegularExpression tipo(
        QStringLiteral("^(?:struct|class|union|enum(?:\\s+class|\\s+struct)?)\\s+(?:\\[\\[.*?\\]\\]\\s*)?(\\w+)"));
    static const QRegularExpression alias(QStringLiteral("^using\\s+(\\w+)\\s*="));
    static const QRegularExpression ultimo(QStringLiteral("(::\\s*)?(~?\\w+)$"));
    static const QRegularExpression operador(QStringLiteral("operator\\W*$"));
    s = s.simplified();
    while (s.startsWith(QStringLiteral("template"))) {
        qsizetype i = s.indexOf(u'<');
        for (int angulos = 0; i >= 0 && i < s.size(); ++i) {
            angulos += s[i] == u'<' ? 1 : s[i] == u'>' ? -1 : 0;
            if (angulos == 0)
                break;
        }
        s = i < 0 ? QString() : s.mid(i + 1).trimmed();
    }
    s = sinMacros(s);
    if (s.isEmpty() || s.startsWith(QStringLiteral("static_assert")) || s.startsWith(QStringLiteral("friend ")))
        return {};
    if (const auto m = tipo.match(s); m.hasMatch())
        return m.captured(1);
    if (const auto m = alias.match(s); m.hasMatch())
        return m.captured(1);
    if (s.startsWith(QStringLiteral("using ")))
        return {};
    // The name stands right before the first parenthesis, initializer or end at template depth 0.
    qsizetype fin = s.size();
    for (qsizetype i = 0, angulos = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'<')
            ++angulos;
        else if (c == u'>')
            angulos = std::max<qsizetype>(0, angulos - 1);
        else if (angulos == 0 && QStringLiteral("(={[;").contains(c)) {
            fin = i;
            break;
        }
    }
    const QString antes = s.left(fin).trimmed();
    const auto m = ultimo.match(antes);
    if (!m.hasMatch() || !m.captured(1).isEmpty() || operador.match(antes).hasMatch())
        return {};
    return m.captured(2);
}

// The names one source file keeps to itself: what it declares in an anonymous namespace, and what
// it declares `static` at namespace level.
QStringList nombresLocales(const QString &fuente)
{
    enum class Ambito { Anonimo, Nombrado, Otro };
    static const QRegularExpression anonimo(QStringLiteral("^namespace$"));
    static const QRegularExpression nombrado(QStringLiteral("^(?:inline )?namespace [\\w:]+$|^extern$"));
    static const QRegularExpression estatico(QStringLiteral("^(?:inline )?static\\b"));
    static const QRegularExpression tipoConVariable(QStringLiteral("^(?:typedef )?(?:struct|class|union|enum)\\b"));
    const QString codigo = soloCodigo(fuente);
    QList<Ambito> ambitos;
    const auto enNamespace = [&] { return !ambitos.contains(Ambito::Otro); };
    QStringList nombres;
    QString declaracion;
    const auto leer = [&] {
        const QString d = sinMacros(declaracion);
        declaracion.clear();
        if (!ambitos.contains(Ambito::Anonimo) && !estatico.match(d).hasMatch())
            return;
        if (const QString n = nombreDeclarado(d); !n.isEmpty() && n != n.toUpper())
            nombres << n;
    };
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i];
        if (c == u';') {
            if (enNamespace())
                leer();
        } else if (c == u'{') {
            const QString cabeza = sinMacros(declaracion);
            if (enNamespace() && anonimo.match(cabeza).hasMatch()) {
                ambitos << Ambito::Anonimo;
                declaracion.clear();
            } else if (enNamespace() && nombrado.match(cabeza).hasMatch()) {
                ambitos << Ambito::Nombrado;
                declaracion.clear();
            } else {
                ambitos << Ambito::Otro;
            }
        } else if (c == u'}') {
            const Ambito cerrado = ambitos.isEmpty() ? Ambito::Nombrado : ambitos.takeLast();
            if (!enNamespace())
                continue;
            if (cerrado != Ambito::Otro) {
                declaracion.clear();
                continue;
            }
            // A closed body ends a function; a type or an initializer goes on to its semicolon.
            qsizetype j = i + 1;
            while (j < codigo.size() && codigo[j].isSpace())
                ++j;
            const QChar sigue = j < codigo.size() ? codigo[j] : QChar();
            const bool continua = sigue == u';' || sigue == u',' || sigue == u')'
                || (sigue.isLetter() && tipoConVariable.match(declaracion.simplified()).hasMatch());
            if (!continua)
                leer();
        } else if (enNamespace()) {
            declaracion += c;
        }
    }
    return nombres;
}

// The batched folders: every folder of the library, the test support, and the tests of each area
// (only their tst_ files are compiled together).
QList<QStringList> carpetasEnLotes()
{
    const QDir tests(QDir::cleanPath(DemoBusiness::dataDir() + QStringLiteral("/../..")));
    const QDir app(tests.filePath(QStringLiteral("../src/app")));
    QMap<QString, QStringList> porCarpeta;
    QDirIterator fuentes(app.path(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (fuentes.hasNext()) {
        const QString ruta = fuentes.next();
        porCarpeta[QFileInfo(ruta).path()] << ruta;
    }
    const QSet<QString> aparte{QStringLiteral("test_main.cpp"), QStringLiteral("demo_data_dir.cpp")};
    for (const QFileInfo &f : QDir(tests.filePath(QStringLiteral("support"))).entryInfoList({QStringLiteral("*.cpp")}))
        if (!aparte.contains(f.fileName()))
            porCarpeta[f.path()] << f.filePath();
    for (const QFileInfo &area : tests.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo &f : QDir(area.filePath()).entryInfoList({QStringLiteral("tst_*.cpp")}))
            porCarpeta[area.filePath()] << f.filePath();
    return porCarpeta.values();
}

} // namespace

class TestNombresLocales : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leeLosNombresLocales_data()
    {
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QStringList>("nombres");
        QTest::newRow("funciones_y_constantes")
            << QStringLiteral("namespace {\nconstexpr int kAncho = 3;\nconst QList<int> kLista{1, 2};\n"
                              "TextStyle estilo(qreal s, int w)\n{\n    return {s, w};\n}\n"
                              "template <typename T>\nT doble(T x) { return x * 2; }\n} // namespace\n")
            << QStringList{u"kAncho"_s, u"kLista"_s, u"estilo"_s, u"doble"_s};
        QTest::newRow("tipos_alias_y_lambdas")
            << QStringLiteral("namespace {\nstruct Fila {\n    int a;\n    void f();\n};\nenum class Modo : int { A, B };\n"
                              "using Mapa = QMap<int, int>;\nconst auto sumar = [](int a) { return a + 1; };\n"
                              "void Fila::f() {}\nbool operator==(Fila, Fila) { return true; }\n}\n")
            << QStringList{u"Fila"_s, u"Modo"_s, u"Mapa"_s, u"sumar"_s};
        QTest::newRow("estaticos_fuera_de_clases")
            << QStringLiteral("// namespace { void comentado(); }\nstatic QString texto(int n)\n{\n    static int veces = 0;\n"
                              "    return {};\n}\nnamespace orvane {\nstatic const char *kClave = \"a{\";\nint publica();\n}\n"
                              "class A {\n    static int miembro();\n};\nusing namespace Qt::StringLiterals;\n")
            << QStringList{u"texto"_s, u"kClave"_s};
        QTest::newRow("nada_local")
            << QStringLiteral("#include \"x.h\"\nint publica() { return 1; }\nQ_DECLARE_METATYPE(Fila)\n"
                              "namespace n {\nvoid f();\n}\nORVANE_TEST(TestX)\n")
            << QStringList{};
    }

    void leeLosNombresLocales()
    {
        QFETCH(QString, fuente);
        QFETCH(QStringList, nombres);
        QCOMPARE(nombresLocales(fuente), nombres);
    }

    void unicosEnSuCarpeta()
    {
        QStringList repetidos;
        qsizetype leidos = 0;
        for (const QStringList &carpeta : carpetasEnLotes()) {
            QMap<QString, QStringList> donde;
            for (const QString &ruta : carpeta) {
                QFile f(ruta);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(ruta));
                const QStringList nombres = nombresLocales(QString::fromUtf8(f.readAll()));
                leidos += nombres.size();
                for (const QString &n : QSet<QString>(nombres.cbegin(), nombres.cend()))
                    donde[n] << QFileInfo(ruta).fileName();
            }
            for (auto it = donde.cbegin(); it != donde.cend(); ++it)
                if (it.value().size() > 1)
                    repetidos << QFileInfo(carpeta.first()).dir().dirName() + u'/' + it.key() + QStringLiteral(": ")
                            + it.value().join(QStringLiteral(", "));
        }
        QVERIFY2(leidos > 500, "the sources were not found");
        QVERIFY2(repetidos.isEmpty(), qPrintable(u"file-local names repeated in one folder (rename one):\n"_s
                                                 + repetidos.join(u'\n')));
    }
};

ORVANE_TEST(TestNombresLocales)
#include "tst_nombres_locales.moc"
