#pragma once

class QWidget;

namespace tavrio {

namespace account_mockup {

// The five account pages in the card style of the task detail page; each
// call builds a new, inert view.
QWidget *buildLoginRedesign();
QWidget *buildVerifyRedesign();
QWidget *buildForgotPassRedesign();
QWidget *buildResetPassRedesign();
QWidget *buildSignRedesign();

} // namespace account_mockup

// Registers the five pages above, 480 wide, in the order login, verification,
// forgotten password, password reset, sign-up.
void registerRedesignedAuthPages();

} // namespace tavrio
