#pragma once
// The left side of the pre-sign-in screen while a business registers: a way back, the brand
// mark, the invitation and the wizard's three steps with the current one marked.
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class OrvanePressable;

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
