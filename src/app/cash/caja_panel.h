#pragma once
// The register card, the pending-month banner and the monthly close they lead to. While a past
// month waits for its close no register can be opened; the banner says so, and offers
// administrators the close.
#include "app_export.h"

#include "core/dinero.h"
#include "core/json.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
struct FalloLectura;
class Navigator;
class QVBoxLayout;

// The pending-month banner alone: nothing (no room at all) while no month waits for its close;
// otherwise a warning naming the month, with "Cerrar mes" for an administrator or super-user
// and an explanation for anyone else, and 12 pixels of space under it.
class ORVANE_APP_EXPORT BannerMesPendiente : public QWidget {
    Q_OBJECT
public:
    explicit BannerMesPendiente(AppState &state, QWidget *parent = nullptr);

    bool vacio() const { return _vacio; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void construir();

    AppState &_state;
    QVBoxLayout *_layout;
    QWidget *_contenido = nullptr;
    bool _vacio = true;
};

// The register card of the reports screen: the pending-month banner when a month waits, then
// the register (loading, open with its figures and "Cerrar caja", closed with "Abrir caja", or
// not readable with "Reintentar"), and for an administrator with no month pending the monthly
// close of the previous calendar month. It only shows the register state; whoever places it
// loads that state. "Ver detalle" of an open register shows the session's movements in the report
// viewer, pushed on `navigator`.
class ORVANE_APP_EXPORT CajaPanel : public QWidget {
    Q_OBJECT
public:
    explicit CajaPanel(AppState &state, Navigator *navigator = nullptr, QWidget *parent = nullptr);

private:
    void construir();
    QWidget *tarjeta();
    QWidget *vistaAbierta(const Json &caja);
    QWidget *vistaCerrada(bool mesPendiente);
    QWidget *vistaError(const FalloLectura &fallo);
    QCoro::Task<> verDetalle(qint64 idCajaSesion);

    AppState &_state;
    Navigator *_navigator;
    QVBoxLayout *_layout;
    QWidget *_contenido = nullptr;
};

// The monthly close of a month: the server's preview of the month's cash, then the dialog that
// confirms the close. A failed preview shows its message and opens nothing.
ORVANE_APP_EXPORT QCoro::Task<> cierreMensualDialog(QWidget *context, AppState &state, int anio, int mes,
                                                    QString nombreMes);

// What the banner and the monthly-close dialog derive from their inputs.
namespace caja_panel {

// "Cierre mensual pendiente: Noviembre de 2026".
ORVANE_APP_EXPORT QString tituloBanner(const Json &mesPendiente);
ORVANE_APP_EXPORT QString lineaBanner(bool admin);

// The Spanish name of month 1 to 12; empty for any other number.
ORVANE_APP_EXPORT QString nombreMes(int mes);
// The calendar month before the one of `hoy` (January gives December of the year before).
struct ORVANE_APP_EXPORT MesCierre {
    int anio = 0;
    int mes = 0;
    bool operator==(const MesCierre &) const = default;
};
ORVANE_APP_EXPORT MesCierre mesAnterior(const QDate &hoy);

// "Cierre mensual — Noviembre 2026".
ORVANE_APP_EXPORT QString tituloCierre(const QString &nombreMes, int anio);
// "3 sesiones de caja", "1 sesión de caja".
ORVANE_APP_EXPORT QString subtituloCierre(qint64 sesiones);
// The warning about sessions the server closed at midnight without a count.
ORVANE_APP_EXPORT QString notaSinArquear(qint64 sesiones);
// The danger note while daily registers of the month are still open (`cajas_sin_cerrar` of the
// preview's meta, 0 when absent).
ORVANE_APP_EXPORT QString notaCajasAbiertas(const Json &meta);
// The difference is good news only when it is exactly zero.
ORVANE_APP_EXPORT bool diferenciaCuadra(const std::optional<Dinero> &diferencia);

} // namespace caja_panel
