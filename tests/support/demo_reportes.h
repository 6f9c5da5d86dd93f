#pragma once
// The demo's reports, for each business: sales and purchases grouped as the menu asks and their
// detail by a row's value, the cash sessions of the last days (each with its movements), the
// inventory, receivables, VAT, withholding and accounting reports from the books, and the
// withholdings practised on suppliers from the file their certificates are worked out from.
// Its dates are days counted back from today, so a report of the current month always has rows.
struct DemoArea;

class DemoReportes {
public:
    static bool install(const DemoArea &area);
};
