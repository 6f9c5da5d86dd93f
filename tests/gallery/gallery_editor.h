#pragma once
// The gallery's page of the document editor frame, on the demo business signed in as its
// administrator: the catalogue pane with the whole catalogue paged on the client, and the
// document pane of a new document (empty cart, withholding picker, totals, save button).
class QWidget;

QWidget *editorPage();
