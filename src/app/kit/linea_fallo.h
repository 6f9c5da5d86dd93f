#pragma once
// A read that failed, said in one line where what it would have given sits (a picker of a form,
// the foot of a list of results): a rounded band tinted with the danger tone, its icon, the title
// over the hint that fits the failure's kind, and a small "Reintentar" at its end. The texts wrap
// whole in a narrow dialog; the tone is read at paint time, so a theme switch re-inks it.
#include "app_export.h"

#include "kit/app_button.h"

#include <QtWidgets/QWidget>

class OrvaneLabel;

class ORVANE_APP_EXPORT LineaFallo : public QWidget {
    Q_OBJECT
public:
    // `reintentar` is the button's action (its icon and size are the line's); the button is named
    // `nombreBoton`, the title "tituloError" and the hint "ayudaError".
    LineaFallo(const QString &titulo, const QString &ayuda, AppButtonOptions reintentar, const QString &nombreBoton,
               QWidget *parent = nullptr);

    void setAyuda(const QString &ayuda);
    QString ayuda() const;
    // The read asked again is under way: the button shows it and takes no press.
    void setOcupado(bool ocupado);
    AppButton *boton() const { return _boton; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    OrvaneLabel *_ayuda;
    AppButton *_boton;
};
