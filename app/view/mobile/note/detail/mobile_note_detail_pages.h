#pragma once

namespace tavrio {

// Registers the page of the route "/mobile/note/detail/:noteId".
void registerMobileNoteDetailPages();

} // namespace tavrio
