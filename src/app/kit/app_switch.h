#pragma once
// The kit's on/off switch, inked by the theme's switch colours: a pill track (`text` when on,
// `border3` when off, outlined in `border3` only in the dark theme) with a round thumb that
// slides between the ends. A click, Space or Enter flips it and reports the new value; a
// disabled switch ignores both and is drawn in its muted tones.
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtWidgets/QWidget>

#include <functional>

class ORVANE_APP_EXPORT AppSwitch : public QWidget {
    Q_OBJECT
public:
    explicit AppSwitch(bool on, std::function<void(bool)> onChanged = {}, QWidget *parent = nullptr);

    bool isOn() const { return _on; }
    // Sets the value without reporting it.
    void setOn(bool on);
    // What a click does: flips the value and reports it.
    void toggle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void animar();

    bool _on;
    std::function<void(bool)> _onChanged;
    Anim _pos{this};
};
