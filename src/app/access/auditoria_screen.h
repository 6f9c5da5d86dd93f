#pragma once
// The audit log ("Auditoría"): who did what to which record of the business and when, read only,
// 50 movements a page, filtered by action and by kind of record and searched by user or
// description. The kinds of record offered follow the business mode; rows name every kind.
#include "app_export.h"

#include "access/auditoria_service.h"
#include "commerce/lista_tipada.h"

#include <QtCore/QList>

class AppState;

// An action of the log: its label, colour and icon.
struct ORVANE_APP_EXPORT AccionAuditoria {
    QString codigo;
    QString etiqueta;
    OrvaneColors::Slot tono;
    Glyph icono;

    // The action of a code; an unknown code reads as itself in the third text tone.
    static AccionAuditoria de(const QString &codigo);
    static const QList<AccionAuditoria> &todas();
};

// A kind of record of the log, with the section the business mode must show for it to be
// offered in the filter (empty: always).
struct ORVANE_APP_EXPORT EntidadAuditoria {
    QString codigo;
    QString etiqueta;
    QString seccion;

    static const QList<EntidadAuditoria> &todas();
    // The label of a code; an unknown code as sent.
    static QString etiquetaDe(const QString &codigo);
    // The kinds the filter offers in a business mode, in table order.
    static AppFilterOptions delModo(const QString &modo);
};

// What a page of the log carries besides its movements.
struct ORVANE_APP_EXPORT ResumenAuditoria {
    bool totalEsMinimo = false;  // the server stopped counting: the total is a lower bound
};

class ORVANE_APP_EXPORT AuditoriaScreen : public ListaTipada<MovimientoAuditoria, ResumenAuditoria> {
    Q_OBJECT
public:
    explicit AuditoriaScreen(AppState &state, QWidget *parent = nullptr);

    // The KPI's text: the total as a plain integer, "+" after it when it is a lower bound.
    static QString textoTotal(qint64 total, bool esMinimo);

protected:
    // With a session, with or without a business of its own.
    bool puedeCargar() const override;
    // The page with its total told as a lower bound where it is one (the paginator's "más de").
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;

private:
    static Tipo tipo(const QString &modo);
};
