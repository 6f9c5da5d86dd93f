#pragma once
// The demo businesses' home panels, read from each business's books: the month's sales by day
// and the latest sales from the sales book, the inventory's value from the catalogue's stock,
// the month's purchases, and what customers owe and suppliers are owed from their lists. A sale
// made in the program shows there as it shows in the sales report; a services business adds its
// open and scheduled orders.
struct DemoArea;

class DemoInicio {
public:
    // Installed after the sales and the documents, whose links it reads.
    static bool install(const DemoArea &area);
};
