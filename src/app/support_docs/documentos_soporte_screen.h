#pragma once
// The support-documents page, pushed over the shell from the cash movements: every document the
// business generated, newest as the server orders them, with its payee, concept, total, how it
// was paid and its DIAN state. A row opens the document with the actions its state allows (retry
// the emission, pay what is owed, annul with a motive, retry the adjustment note); the header
// button opens the generation form. Every action ends with its toast and the list read again.
#include "app_export.h"

#include "commerce/lista_tipada.h"
#include "support_docs/documento_soporte.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class AppState;
class Navigator;

class ORVANE_APP_EXPORT ListaDocumentosSoporte : public ListaTipada<DocumentoSoporte> {
    Q_OBJECT
public:
    explicit ListaDocumentosSoporte(AppState &state, QWidget *parent = nullptr);

    static QList<listas::Accion<DocumentoSoporte>> acciones();

    QCoro::Task<> reintentarEmision(DocumentoSoporte d);
    QCoro::Task<> reintentarNota(DocumentoSoporte d);
    QCoro::Task<> registrarPago(DocumentoSoporte d);
    QCoro::Task<> anular(DocumentoSoporte d);
    // The generation form; the list is read again once a document was generated.
    QCoro::Task<> nuevo();

private:
    static Tipo tipo();
    // The register's figures everywhere follow a payment that entered or left it.
    void refrescarCaja();
    // The annulment as the dialog's busy button sends it: the dialog closes once it went through.
    QCoro::Task<> enviarAnulacion(QPointer<QWidget> dialogo, qint64 idDocumento, QString motivo, bool conCaja);
    // Toast and reload for a result that carries its own words, else these.
    void avisar(const Resultado<Json> &r, const QString &exito);
};

class ORVANE_APP_EXPORT DocumentosSoporteScreen : public QWidget {
    Q_OBJECT
public:
    DocumentosSoporteScreen(AppState &state, Navigator *navigator, QWidget *parent = nullptr);

    ListaDocumentosSoporte *lista() const { return _lista; }

private:
    ListaDocumentosSoporte *_lista;
};
