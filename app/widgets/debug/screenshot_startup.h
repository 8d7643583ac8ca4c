#pragma once

class QWidget;

namespace tavrio {

// Start-up's screenshot steps. Before the window: decide from the arguments
// and the environment whether this run captures pages, and print its targets.
void prepareScreenshotAutomation();

// From the first-run callback: hand the capture service the root navigator
// (the root view itself when no route table has registered one) and, when
// this run captures, schedule the run 5 s later.
void startScreenshotAutomation(QWidget *rootView);

} // namespace tavrio
