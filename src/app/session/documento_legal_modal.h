#pragma once
// The service's legal documents (terms, privacy policy, data-processing agreement, privacy
// notice, cookie policy) in a dialog. The text is fetched without a token and written in a small
// subset of Markdown: headings, quotes, bullets and bold runs. It is laid out as plain text with
// formats applied by the client, so nothing in it is ever read as markup.
#include "app_export.h"

#include "core/json.h"

#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QStackedLayout;

class ORVANE_APP_EXPORT DocumentoLegalModal {
public:
    DocumentoLegalModal() = delete;

    // The dialog title of a slug; "Documento legal" for one it does not know.
    static QString tituloDe(const QString &slug);
    // Opens the document `slug` over the window of `context`; completes when it closes.
    static QCoro::Task<> mostrar(QWidget *context, QString slug);
};

// One block of a document, as the renderer reads it from a line.
struct ORVANE_APP_EXPORT BloqueLegal {
    enum class Tipo { espacio, h1, h2, h3, cita, vineta, parrafo };
    Tipo tipo = Tipo::parrafo;
    QString texto;
    // The runs of the text: (text, bold). Headings have one plain run.
    QList<QPair<QString, bool>> tramos;
};

// The blocks of a text, line by line.
ORVANE_APP_EXPORT QList<BloqueLegal> leerMarkdownLegal(const QString &contenido);
// The runs of a line: every "**…**" (shortest, non-empty) becomes bold without its asterisks.
ORVANE_APP_EXPORT QList<QPair<QString, bool>> tramosNegrita(const QString &texto);

// The read-only, selectable text of a document: optional version line, then its blocks.
class ORVANE_APP_EXPORT DocumentoLegalTexto : public QTextEdit {
    Q_OBJECT
public:
    explicit DocumentoLegalTexto(QWidget *parent = nullptr);

    void setDocumento(const std::optional<QString> &version, const QString &contenido);
    const QList<BloqueLegal> &bloques() const { return _bloques; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void construir();

    std::optional<QString> _version;
    QList<BloqueLegal> _bloques;
};

// The dialog's body: loading, error with "Reintentar", or the document.
class ORVANE_APP_EXPORT DocumentoLegalCuerpo : public QWidget {
    Q_OBJECT
public:
    explicit DocumentoLegalCuerpo(QString slug, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    bool hasError() const { return _error; }
    DocumentoLegalTexto *texto() const { return _texto; }
    QCoro::Task<> cargar();

private:
    QString _slug;
    bool _loading = true;
    bool _error = false;
    quint64 _generacion = 0;
    QStackedLayout *_stack;
    QWidget *_cargando;
    QWidget *_fallo;
    DocumentoLegalTexto *_texto;
};
