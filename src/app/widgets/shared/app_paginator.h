#pragma once
// The band under every paged list: which records are shown, and buttons to the first, previous,
// next and last page around a window of numbered pages with gaps. It shows the screen's paging
// state and reports the page asked for; the screen loads it.
#include "app_export.h"

#include <QtCore/QList>
#include <QtCore/QString>

class ORVANE_APP_EXPORT AppPaginator {
public:
    // One entry of the numbered window; a gap carries page -1.
    struct PageItem {
        int page = -1;
        bool gap = false;
        bool operator==(const PageItem &) const = default;
    };

    // Every page up to seven pages; beyond that the first, the last, the current one with its
    // neighbours, and gaps where pages are left out.
    static QList<PageItem> buildItems(int totalPages, int currentPage);
    // "Mostrando 51–87 de 87 registros", or "Página 2 de 3 · 0 registros" without records.
    static QString infoText(int currentPage, int totalPages, int totalRecords, int pageSize, bool totalIsMinimum);
};
