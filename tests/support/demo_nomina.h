#pragma once
// The demo businesses' payroll (demo/nomina.json): their staff as the employee list answers it,
// the month's parameters, and the periods: a closed one two months back whose payslips sit in
// every electronic-payroll state the business reaches, and last month's draft. A liquidation
// computes each payslip from the salary, the days and the novelties sent, and replaces the
// month's draft; closing queues the payslips for the DIAN when the business issues electronic
// documents.
struct DemoArea;

class DemoNomina {
public:
    static bool install(const DemoArea &area);
};
