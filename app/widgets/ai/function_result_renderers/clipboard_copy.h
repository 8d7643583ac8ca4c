#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// Puts the whole text on the clipboard as plain text and confirms with a toast.
void copyWithToast(QWidget *context, const QString &text, const QString &toast);

} // namespace tavrio
