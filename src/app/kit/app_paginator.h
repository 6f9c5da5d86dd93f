#pragma once
// The band under every paged list: at the left which records are shown, at the right buttons to
// the first, previous, next and last page around a window of numbered pages with gaps. It shows
// the paging state the screen holds and reports the page asked for; the screen loads that page
// and calls setPaging() with the new state. With one page or none it shows nothing.
#include "app_export.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class OrvaneLabel;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVariantAnimation;

class ORVANE_APP_EXPORT AppPaginator : public QWidget {
    Q_OBJECT
public:
    struct Paging {
        int currentPage = 1;      // counted from 1
        int totalPages = 0;
        int totalRecords = 0;
        int pageSize = 50;
        bool totalIsMinimum = false;  // the total is a lower bound: written "más de N"
        bool operator==(const Paging &) const = default;
    };
    // One entry of the numbered window; a gap carries page -1.
    struct PageItem {
        int page = -1;
        bool gap = false;
        bool operator==(const PageItem &) const = default;
    };
    enum class Nav { first, previous, next, last };

    AppPaginator(Paging paging, std::function<void(int)> onPage, QWidget *parent = nullptr);

    void setPaging(Paging paging);
    const Paging &paging() const { return _paging; }

    // Every page up to seven pages; beyond that the first, the last, the current one with its
    // neighbours, and gaps where pages are left out.
    static QList<PageItem> buildItems(int totalPages, int currentPage);
    // "Mostrando 51–87 de 87 registros", or "Página 2 de 3 · 0 registros" without records.
    static QString infoText(int currentPage, int totalPages, int totalRecords, int pageSize, bool totalIsMinimum);

    // What is shown, for tests.
    QString shownInfo() const;
    QList<PageItem> shownItems() const { return _items; }
    QWidget *pageButton(int page) const;
    QWidget *navButton(Nav nav) const;

private:
    class NavBtn;
    class PageBtn;
    class Gap;
    void rebuild(bool pageChanged);
    void ask(int page);

    Paging _paging;
    std::function<void(int)> _onPage;
    QWidget *_band;
    OrvaneLabel *_info;
    QGraphicsOpacityEffect *_infoOpacity;
    QVariantAnimation *_infoCtrl;
    NavBtn *_first, *_previous, *_next, *_last;
    QHBoxLayout *_window;
    QList<PageItem> _items;
    QMap<int, PageBtn *> _pageButtons;  // kept while their page stays in the window
    QList<QWidget *> _gaps;
};
