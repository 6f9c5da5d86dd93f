/*
 * Keeps one content widget stretched over the view: setContent() swaps it, resizeEvent() refits
 * it, and a load error is a label taking that same slot.
 */
#include "host_view.h"

#include <QtWidgets/QLabel>

namespace host {

HostView::HostView(ChannelRegistry *registry, QWidget *parent)
    : QWidget(parent)
    , _registry(registry)
{
}

void HostView::setContent(QWidget *content)
{
    // Without this check, setting the current widget again would delete it and then use it.
    if (_content == content)
        return;
    delete _content;
    _content = content;
    if (_content) {
        _content->setParent(this);
        _content->setGeometry(rect());
        _content->show();
    }
}

void HostView::showLoadError(const QString &message)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(message);
    label->setMargin(32);
    setContent(label);
}

void HostView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_content)
        _content->setGeometry(rect());
}

} // namespace host
