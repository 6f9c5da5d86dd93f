#pragma once
// The view App draws in. It holds one content widget that always fills it.
#include "host_export.h"

#include <QtWidgets/QWidget>

namespace host {

class ChannelRegistry;

class ORVANE_HOST_EXPORT HostView : public QWidget {
    Q_OBJECT
public:
    explicit HostView(ChannelRegistry *registry, QWidget *parent = nullptr);

    ChannelRegistry *registry() const { return _registry; }

    // App's root widget; the view takes ownership and keeps it sized to itself.
    void setContent(QWidget *content);
    QWidget *content() const { return _content; }

    // Shown instead of App when the library could not be loaded.
    void showLoadError(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ChannelRegistry *_registry;
    QWidget *_content = nullptr;
};

} // namespace host
