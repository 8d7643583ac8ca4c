#pragma once

#include <QString>

class QWidget;

namespace tavrio::account_mockup {

struct InputFlags
{
    bool centerText = false;
    bool obscure = false;
};

// A label above an empty, filled field showing its icon and hint.
QWidget *buildInput(const QString &hint, const QString &icon, const QString &label, InputFlags flags = {});
// The full-width primary button, 48 high; it has no action.
QWidget *buildButton(const QString &label);
// A centred question and its action word; plain text, not a control.
QWidget *buildFooterLink(const QString &question, const QString &action);
// A text button in the primary colour drawn without an action.
QWidget *buildTextButton(const QString &label, double pixels, Qt::Alignment alignment);

} // namespace tavrio::account_mockup
