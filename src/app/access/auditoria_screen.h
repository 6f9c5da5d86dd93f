#pragma once
// The audit log ("Auditoría"): who did what to which record of the business and when, read only,
// 50 movements a page, filtered by action and by kind of record and searched by user or
// description. The kinds of record offered follow the business mode; rows name every kind.
#include "app_export.h"

#include "kit/lista_registros.h"

#include <QtCore/QList>

class AppKpiCard;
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

class ORVANE_APP_EXPORT AuditoriaScreen : public ListaRegistros {
    Q_OBJECT
public:
    explicit AuditoriaScreen(AppState &state, QWidget *parent = nullptr);

    // The KPI's text: the total as a plain integer, "+" after it when it is a lower bound.
    static QString textoTotal(qint64 total, bool esMinimo);

protected:
    QCoro::Task<Resultado<PaginaRegistros>> cargarPagina(ConsultaLista consulta) override;
    bool puedeCargar() const override;
    void mostrarFiguras() override;

private:
    AppState &_state;
    AppKpiCard *_kpiTotal;
};
