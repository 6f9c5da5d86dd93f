#pragma once
// The demo's data migration: the uploaded workbook (multipart field "archivo") is read sheet by
// sheet as the service would, every row checked (required columns, numbers, repeated keys,
// records that already exist), and answered with the report; confirmed, the rows go into the
// business's customers and products (and the suppliers it keeps for the run).
struct DemoArea;

class DemoImportacion {
public:
    static bool install(const DemoArea &area);
};
