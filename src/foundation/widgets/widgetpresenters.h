#pragma once
// Puts the foundation's dialogs behind the seams that non-visual code calls
// (message boxes, the folder finder, the progress window and the help
// window).

// Every MessageDialog, FindDirectory and TWaitProgress from now on shows
// its window, and every help topic the help window.
void InstallWidgetPresenters();
// Back to the non-visual fallbacks (before the application object ends).
void RemoveWidgetPresenters();
