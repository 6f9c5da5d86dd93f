#pragma once
// The header of the section screens: the title row (an optional back button, the title and a
// one-line subtitle, the section's actions at the right) and, under it, a scrolling row of KPI
// cards. The title row fades and slides down into place; the cards follow one after another.
#include "app_export.h"

#include "kit/theme/app_motion.h"

#include <QtWidgets/QWidget>

#include <functional>

class OrvanePressable;
class SurfaceEffect;
class QScrollArea;

struct ORVANE_APP_EXPORT AppPageHeaderOptions {
    QString subtitle;               // empty: none
    QList<QWidget *> actions;       // right end of the title row, each after 8 px
    QList<QWidget *> metrics;       // usually KPI cards
    std::function<void()> onBack;   // given: a back button leads the title row
};

class ORVANE_APP_EXPORT AppPageHeader : public QWidget {
    Q_OBJECT
public:
    using Options = AppPageHeaderOptions;

    explicit AppPageHeader(const QString &title, Options options = {}, QWidget *parent = nullptr);

    QString title() const { return _title; }
    QString subtitle() const { return _o.subtitle; }
    OrvanePressable *backButton() const { return _back; }
    QScrollArea *metricsRow() const { return _metricsScroll; }
    // When the entrance of metric i starts, counted from the header's first showing.
    static int metricDelayMs(int index);
    // The entrance has run (or was skipped under reduced motion).
    bool entranceDone() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    class TitleText;
    class StaggeredEntry;
    void startEntrance();

    QString _title;
    Options _o;
    OrvanePressable *_back = nullptr;
    QWidget *_titleRow;
    SurfaceEffect *_titleEffect = nullptr;
    QScrollArea *_metricsScroll = nullptr;
    QList<StaggeredEntry *> _entries;
    Anim _entrance{this};
    bool _started = false;
};
