#pragma once

namespace local_store {

// Which notes a capped note list takes first. The cap cuts the list, so the
// order has to be applied before it, not by the caller afterwards.
enum class NoteListOrder {
    createdDesc, // creation time, newest first
    updatedDesc, // update time, newest first (creation time when none)
    titleAsc,    // trimmed title ("未命名笔记" when empty), A to Z
};

} // namespace local_store
