#pragma once

namespace tavrio {

// The routes of the desktop document workspace: the entry page and the document page.
void registerDocWorkspacePages();

// Drops what the document pages keep of a space (trees, expansion, counts,
// the last repository); run when another space becomes current.
void clearDocWorkspaceCaches();

} // namespace tavrio
