#pragma once

#include <QString>

#include <optional>

namespace local_store {

// Which notes a capped note list takes first. The cap cuts the list, so the
// order has to be applied before it, not by the caller afterwards.
enum class NoteListOrder {
    createdDesc, // creation time, newest first
    updatedDesc, // update time, newest first (creation time when none)
    titleAsc,    // trimmed title ("未命名笔记" when empty), A to Z
};

// The title order is applied twice: by the store, to pick the notes a page
// holds, and by the list that holds them, when a note changes in place. These
// keep the two the same order.

// The text a note sorts by in titleAsc: its title with white space (as
// QString::trimmed takes it) cut from both ends, "未命名笔记" when none is left.
QString noteTitleSortKey(const std::optional<QString> &title);
// Whether key `a` sorts before key `b`: by code point, as the store compares
// text.
bool noteTitleKeyLess(const QString &a, const QString &b);
// The store's form of noteTitleSortKey over the title column `column`
// ("title", or "n.title" in a query naming the table n).
QString noteTitleSortSql(const QString &column);

} // namespace local_store
