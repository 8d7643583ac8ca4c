#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace editor {

// One clipboard item with an HTML and a plain-text representation, replacing
// the clipboard's content.
QCoro::Task<void> writeClipboardItem(QString html, QString text);

// Plain text only.
QCoro::Task<void> writeClipboardText(QString text);

} // namespace editor
