#include "orvane_app.h"

#include "core/app_state.h"
#include "core/navigator.h"

OrvaneApp::OrvaneApp(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("OrvaneApp"));
    auto *start = new QWidget;
    start->setObjectName(QStringLiteral("startPage"));
    _navigator->push(start);
}

void OrvaneApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _navigator->setGeometry(rect());
}
