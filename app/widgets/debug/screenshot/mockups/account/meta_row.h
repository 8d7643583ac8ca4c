#pragma once

#include <QString>

class QWidget;

namespace tavrio::account_mockup {

// A small icon and text at half the on-surface colour.
QWidget *metaRow(const QString &icon, const QString &text);

} // namespace tavrio::account_mockup
