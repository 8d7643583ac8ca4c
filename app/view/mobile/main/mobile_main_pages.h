#pragma once

class QWidget;

namespace tavrio {

// Registers the main screen's route page. A back or forward move to the main
// screen shows the one kept from the earlier visit, with its tab, drawer,
// lists and scroll places; any other visit builds a fresh one on tab 0.
void registerMobileMainPages();

// The main screen kept from the last visit, if any.
QWidget *keptMobileMainPage();
void resetMobileMainPagesForTesting();

} // namespace tavrio
