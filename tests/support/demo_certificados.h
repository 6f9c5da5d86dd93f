#pragma once
// The demo businesses' withholding certificates: the one of a sale, quote or service order that
// withheld something (worked out from the document as the books hold it) and the one of what a
// business withheld from a supplier over a period (from its purchases and support documents).
struct DemoArea;

class DemoCertificados {
public:
    static bool install(const DemoArea &area);
};
