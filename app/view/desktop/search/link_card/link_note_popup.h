#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// A note in a 600 × 500 popup beside `anchor`: its title, the full rich-text
// or mind-map view with its own editing and saving, "打开笔记详情" and "关闭".
void showLinkNotePopup(QWidget *anchor, const QString &noteUuid);

} // namespace tavrio
