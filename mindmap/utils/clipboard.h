#pragma once

#include "mindmap/data/mind_node.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace editor {
class CopyService;
class EditorClipboard;
class PryxElement;
class ZoltAssetsFileManager;
class ZoltAssetsImporter;
} // namespace editor

namespace mindmap {

// Puts the nodes' subtrees on `clipboard` (the system one when none is given)
// as tab-indented text; an empty text leaves the clipboard as it was.
QCoro::Task<void> writeTextClipboard(std::vector<MindNodePtr> nodes, editor::EditorClipboard *clipboard = nullptr);

// New top-level nodes from `text`, or from the clipboard's plain text when no
// text is given.
QCoro::Task<std::vector<MindNodePtr>> readTextClipboard(std::optional<QString> text = std::nullopt,
                                                        editor::EditorClipboard *clipboard = nullptr);

// The rich form: each node and its descendants as editor elements, so a paste
// into a note gives headings, paragraphs, check items, formulas and images.
QCoro::Task<void> writeRichClipboard(std::vector<MindNodePtr> nodes, editor::CopyService &copyService,
                                     editor::ZoltAssetsFileManager &assets,
                                     editor::EditorClipboard *clipboard = nullptr);
// None for an image whose asset is unknown.
QCoro::Task<std::shared_ptr<editor::PryxElement>> nodeToElement(MindNodePtr node,
                                                                editor::ZoltAssetsFileManager &assets);

// Our own copy comes back as its elements; other HTML goes through the HTML
// import; plain text as tab-indented lines.
QCoro::Task<std::vector<MindNodePtr>> readRichClipboard(editor::CopyService &copyService,
                                                        editor::ZoltAssetsImporter &assets,
                                                        editor::EditorClipboard *clipboard = nullptr);

// Headings rank 1 to 6, body elements 7 plus their indent; lower ranks hold
// the higher ones that follow.
std::vector<MindNodePtr> elementsToNodes(const std::vector<std::shared_ptr<editor::PryxElement>> &elements);
// None for elements that are neither text nor image.
MindNodePtr elementToNode(const editor::PryxElement &element);

} // namespace mindmap
