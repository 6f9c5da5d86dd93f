#pragma once
// The gallery's page of the document editor frame, on the demo business signed in as its
// administrator, set up as a new quote: the catalogue pane over the server-paged catalogue, and
// the document pane of a new document (customer search, empty cart, withholding picker, totals,
// the two save buttons).
class QWidget;

QWidget *editorPage();
