#pragma once
// Business registration: a three-step wizard (the business, its owner, the owner's access) that
// sends everything in one request, and the side panel that marks the current step.
#include "app_export.h"

#include "kit/format/text_input_formatter.h"
#include "session/auth_service.h"

#include "kit/theme/app_motion.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

class OrvanePressable;

// Everything the wizard holds, with its starting values. Texts are the fields' texts as typed.
struct ORVANE_APP_EXPORT RegistroValores {
    // Business
    QString tipoPersona = QStringLiteral("juridica");
    QString nombreNegocio;
    QString nit;
    QString emailNegocio;
    QString telefonoNegocio;
    QString direccion;
    std::optional<QString> departamento;
    std::optional<QString> municipio;
    std::optional<QString> tipoNegocio;
    int numSedes = 1;
    // Owner
    QString nombres;
    QString apellidos;
    QString tipoDocumento = QStringLiteral("CC");
    QString numeroDocumento;
    std::optional<QString> genero;
    std::optional<QDate> fechaNacimiento;
    QString email;
    QString celular;
    std::optional<QString> departamentoEmpleado;
    std::optional<QString> municipioEmpleado;
    QString direccionEmpleado;
    QString cargo = QStringLiteral("Administrador");
    QString tipoContrato = QStringLiteral("indefinido");
    QString salarioBase;
    std::optional<QDate> fechaIngreso;
    QString eps;
    QString afpPension;
    QString arl;
    QString cajaCompensacion;
    QString banco;
    QString tipoCuenta = QStringLiteral("ahorros");
    QString numeroCuenta;
    // Access
    QString username;
    QString password;
    bool aceptaLegal = false;
};

namespace registro {

using Opciones = QList<QPair<QString, QString>>;  // value kept → label shown, in order

ORVANE_APP_EXPORT const Opciones &tiposPersona();
ORVANE_APP_EXPORT const Opciones &tiposNegocio();
ORVANE_APP_EXPORT const QList<QPair<int, QString>> &numerosSedes();
ORVANE_APP_EXPORT const Opciones &tiposDocumento();
ORVANE_APP_EXPORT const Opciones &generos();
ORVANE_APP_EXPORT const Opciones &tiposContrato();
ORVANE_APP_EXPORT const Opciones &tiposCuenta();
// The description shown under the business-type picker; empty for no type.
ORVANE_APP_EXPORT QString descripcionTipoNegocio(const std::optional<QString> &tipo);

// The step checks: each names what must be filled before the next step opens.
ORVANE_APP_EXPORT bool negocioCompleto(const RegistroValores &v);
ORVANE_APP_EXPORT bool propietarioCompleto(const RegistroValores &v);
ORVANE_APP_EXPORT bool credencialesCompletas(const RegistroValores &v);

// Tax identifier of a company: its first ten digits, the tenth (check digit) after a dash.
ORVANE_APP_EXPORT QString formatearNit(const QString &texto);
// Tax identifier of a person: digits only; an edit that would make more than ten is refused.
ORVANE_APP_EXPORT std::optional<QString> formatearCedula(const QString &texto);

// The request's values as the form sends them: texts trimmed (the password goes exactly as
// typed), the job title "Administrador" when left empty, the salary read leniently (0 when
// empty) and dates at local midnight.
ORVANE_APP_EXPORT DatosRegistro datosRegistro(const RegistroValores &v);

} // namespace registro

// The company tax-identifier field: digits only, at most ten, the tenth after a dash; the
// caret at the end.
class ORVANE_APP_EXPORT NitFormatter : public TextInputFormatter {
public:
    std::optional<TextEditValue> formatear(const TextEditValue &nuevo) const override;
};

class AppButton;
class OrvaneLabel;
class QVBoxLayout;

// The wizard card. The host shows the sign-in form on `registrado`, returns to the welcome
// options on `cancelado`, and keeps the step for the side panel from `pasoCambiado` (sent after
// the first frame and on every change). Hosts delete the form with deleteLater.
class ORVANE_APP_EXPORT RegistroForm : public QWidget {
    Q_OBJECT
public:
    explicit RegistroForm(QWidget *parent = nullptr);

    int paso() const { return _paso; }
    bool enviando() const { return _enviando; }
    const RegistroValores &valores() const { return _v; }
    AppButton *botonIzquierdo() const { return _izquierdo; }
    AppButton *botonDerecho() const { return _derecho; }
    // The content of the step shown now.
    QWidget *contenido() const { return _contenido; }

Q_SIGNALS:
    void cancelado();
    void registrado();
    void pasoCambiado(int paso);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void setPaso(int paso);
    void siguiente();
    QCoro::Task<> handleRegistro();
    void reconstruir(bool animar = false);
    void elegido();
    void actualizarBotones();
    QWidget *construirNegocio();
    QWidget *construirPropietario();
    QWidget *construirAcceso();
    QWidget *aceptacionLegal();

    RegistroValores _v;
    int _paso = 0;
    bool _enviando = false;
    bool _claveOculta = true;
    bool _primerFrame = true;
    bool _reconstruccionPendiente = false;
    OrvaneLabel *_titulo;
    OrvaneLabel *_subtitulo;
    QWidget *_host;
    QVBoxLayout *_hostLayout;
    QWidget *_contenido = nullptr;
    AppButton *_izquierdo;
    AppButton *_derecho;
};

// The left side of the pre-sign-in screen while registering: a way back, the brand mark, the
// invitation and the three steps with the current one marked.
class ORVANE_APP_EXPORT RegistroBrandingContent : public QWidget {
    Q_OBJECT
public:
    RegistroBrandingContent(int paso, std::function<void()> onBack, QWidget *parent = nullptr);

    void setPaso(int paso);
    int paso() const { return _paso; }
    OrvanePressable *botonVolver() const { return _volver; }

    // One row of the step indicator.
    class StepRow;
    StepRow *fila(int i) const { return _filas.at(i); }

private:
    int _paso;
    OrvanePressable *_volver;
    std::array<StepRow *, 3> _filas{};
};

class ORVANE_APP_EXPORT RegistroBrandingContent::StepRow : public QWidget {
    Q_OBJECT
public:
    StepRow(int numero, QString texto, QWidget *parent = nullptr);

    void setEstado(bool activo, bool hecho);
    bool activo() const { return _activo; }
    bool hecho() const { return _hecho; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    struct Look {
        QColor circulo, texto;
        qreal peso = 400;
    };
    Look objetivo() const;

    int _numero;
    QString _texto;
    bool _activo = false;
    bool _hecho = false;
    Look _desde, _hasta;
    Anim _anim{this};
};

