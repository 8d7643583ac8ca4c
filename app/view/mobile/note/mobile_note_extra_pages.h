#pragma once

namespace tavrio {

// Registers the pages of the routes "/mobile/note/share/:noteId" and
// "/mobile/note/export/:noteId".
void registerMobileNoteExtraPages();

} // namespace tavrio
