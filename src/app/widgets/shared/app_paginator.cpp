/*
 * Turns paging numbers into the numbered window and the Spanish record line; both functions work
 * from their arguments alone and keep no state between calls.
 */
#include "app_paginator.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QList<AppPaginator::PageItem> AppPaginator::buildItems(int totalPages, int currentPage)
{
    const int n = totalPages;
    const int p = currentPage;
    QList<PageItem> items;
    if (n <= 7) {
        for (int i = 1; i <= n; ++i)
            items.append({i, false});
        return items;
    }
    items.append({1, false});
    if (p > 3)
        items.append({-1, true});
    // Clamping keeps the neighbours clear of the first and last pages, which are appended
    // separately: page 1 of 10 gives 2 to 2, so the row reads 1, 2, gap, 10.
    const int desde = std::clamp(p - 1, 2, n - 1);
    const int hasta = std::clamp(p + 1, 2, n - 1);
    for (int i = desde; i <= hasta; ++i)
        items.append({i, false});
    if (p < n - 2)
        items.append({-1, true});
    items.append({n, false});
    return items;
}

QString AppPaginator::infoText(int currentPage, int totalPages, int totalRecords, int pageSize, bool totalIsMinimum)
{
    const QString total = (totalIsMinimum ? u"más de "_s : QString()) + QString::number(totalRecords);
    if (totalRecords >= 1) {
        // Widening to 64 bits before multiplying keeps a high page times its size from overflowing
        // int.
        const qint64 desde = qint64(currentPage - 1) * pageSize + 1;
        const qint64 hasta = std::clamp<qint64>(qint64(currentPage) * pageSize, 0, totalRecords);
        return u"Mostrando "_s + QString::number(desde) + u"–"_s + QString::number(hasta) + u" de "_s + total
            + u" registros"_s;
    }
    return u"Página "_s + QString::number(currentPage) + u" de "_s + QString::number(totalPages) + u" · "_s + total
        + u" registros"_s;
}
