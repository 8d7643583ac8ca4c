#pragma once

#include "editor/block/image/assets_file_manager.h"
#include "mindmap/data/mind_node.h"
#include "ui_kit/utils/platform.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

namespace editor {
class CopyService;
class EditorClipboard;
class PryxElement;
class ZoltAssetsImporter;
} // namespace editor

namespace mindmap {

struct MindMapOptions;

// Keeps an image taken from the clipboard as a new PNG asset of the page's
// space. None, or a record without a path, when it was not kept.
using ClipboardImageWriter = std::function<QCoro::Task<std::optional<editor::AssetFileInfo>>(QByteArray)>;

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

// A clipboard image (not on phones, and only with `writeImage`) becomes one
// image node; else our own copy comes back as its elements, other HTML goes
// through the HTML import, and plain text pastes as tab-indented lines.
QCoro::Task<std::vector<MindNodePtr>> readRichClipboard(editor::CopyService &copyService,
                                                        editor::ZoltAssetsImporter &assets,
                                                        editor::EditorClipboard *clipboard = nullptr,
                                                        ClipboardImageWriter writeImage = {},
                                                        bool isMobile = ui_kit::platformIsMobile());

// What a note page hands its map: copy and paste in the rich form. The
// service, the assets and the clipboard must outlive the controller.
void setRichClipboard(MindMapOptions &options, editor::CopyService &copyService, editor::ZoltAssetsImporter &assets,
                      ClipboardImageWriter writeImage, editor::EditorClipboard *clipboard = nullptr);

// Headings rank 1 to 6, body elements 7 plus their indent; lower ranks hold
// the higher ones that follow.
std::vector<MindNodePtr> elementsToNodes(const std::vector<std::shared_ptr<editor::PryxElement>> &elements);
// None for elements that are neither text nor image.
MindNodePtr elementToNode(const editor::PryxElement &element);

} // namespace mindmap
