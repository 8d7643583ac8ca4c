#pragma once

#include "app/view/desktop/note/note_menu_entries.h"

#include <vector>

class QWidget;

namespace tavrio {

class NoteItemProvider;

// "分享笔记" and "发送到AI员工" of a note view's menu: only for a note the page
// opened (a document node has neither).
std::vector<NoteMenuEntry> noteShareEntries(const QWidget *view, const NoteItemProvider &provider);

} // namespace tavrio
