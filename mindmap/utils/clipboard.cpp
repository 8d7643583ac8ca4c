/*
 * Carries mind map nodes to and from the clipboard, as tab-indented text or as editor elements. On
 * copy the rich form flattens a tree parent first and turns depth into heading levels and indents;
 * on paste those become ranks again, and a node hangs under the nearest earlier one of lower rank.
 * The rich reader tries an image first, then HTML, and falls back to plain text. setRichClipboard
 * ties both directions to a map's options. The work runs in coroutines, so objects passed by
 * reference or pointer must live until the task ends.
 */
#include "mindmap/utils/clipboard.h"

#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/image/assets_file_manager.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/html.h"
#include "editor/commons/util/image_source.h"
#include "editor/commons/util/rich_clipboard.h"
#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/utils/text_nodes.h"

#include <QGuiApplication>
#include <QScreen>

namespace mindmap {

QCoro::Task<void> writeTextClipboard(std::vector<MindNodePtr> nodes, editor::EditorClipboard *clipboard)
{
    const QString text = textFromNodes(nodes);
    if (!text.isEmpty())
        co_await editor::writeClipboardText(text, clipboard);
}

QCoro::Task<std::vector<MindNodePtr>> readTextClipboard(std::optional<QString> text,
                                                        editor::EditorClipboard *clipboard)
{
    // Text passed in wins over the clipboard, even when it is an empty string; that then gives no
    // nodes.
    if (!text) {
        editor::SystemClipboard system;
        text = (clipboard ? *clipboard : static_cast<editor::EditorClipboard &>(system)).text();
    }
    if (!text)
        co_return std::vector<MindNodePtr>{};
    co_return nodesFromText(*text);
}

} // namespace mindmap

namespace mindmap {
namespace {

QString todoItemType(const MindNodeInfo &info)
{
    // A node with no to-do flag counts as plain text, the same as one where it is false.
    return info.isTodo.value_or(false) ? QStringLiteral("check") : QStringLiteral("text");
}

// Parents go in before their children, siblings in order. elementsToNodes relies on this order,
// since it looks for a parent only among elements that came earlier.
void collectPreOrder(const MindNodePtr &node, std::vector<MindNodePtr> &out)
{
    out.push_back(node);
    for (const auto &c : node->children)
        collectPreOrder(c, out);
}

} // namespace

// The kinds are tried in the order image, formula, text, so a node with an image becomes an image
// element whatever else it holds. The node is taken by value so that the coroutine keeps its own
// handle while it waits for the asset lookup; `info` refers into that node and is read again
// afterwards.
QCoro::Task<std::shared_ptr<editor::PryxElement>> nodeToElement(MindNodePtr node, editor::ZoltAssetsFileManager &assets)
{
    const MindNodeInfo &info = *node->info;
    if (info.image) {
        const auto record = co_await assets.getFileInfo(*info.image);
        if (!record)
            co_return std::shared_ptr<editor::PryxElement>{};
        auto image = std::make_shared<editor::PryxImageElement>();
        image->file = record->path;
        image->id = *info.image;
        image->width = info.imageWidth.value_or(0);
        image->height = info.imageHeight.value_or(0);
        image->checked = info.isChecked;
        image->childNote = info.note;
        co_return image;
    }
    // The formula becomes a child run inside a text element, so the to-do state, the check mark
    // and the note sit on the outer element. No level or indent is set here, unlike for plain text
    // below.
    if (info.formula) {
        editor::TextElementInit run;
        run.itemType = QStringLiteral("formula");
        run.text = info.formula;
        editor::TextElementInit init;
        init.itemType = todoItemType(info);
        init.checked = info.isChecked;
        init.childNote = info.note;
        init.children = editor::TextRuns{editor::PryxTextElement::make(std::move(run))};
        co_return editor::PryxTextElement::make(std::move(init));
    }
    // Depth is counted from the map's root, not from the top of the copied selection: a copied
    // node three levels below the root becomes a level 4 heading.
    int depth = 0;
    for (auto p = node->parent(); p; p = p->parent())
        ++depth;
    editor::TextElementInit init;
    init.itemType = todoItemType(info);
    init.checked = info.isChecked;
    init.text = info.content;
    init.childNote = info.note;
    // Six heading levels, then plain paragraphs indented one step per level.
    init.level = depth <= 5 ? depth + 1 : 0;
    // Depth 5 gives heading 6, depth 6 a paragraph with indent 0, depth 8 one with indent 2.
    // elementToNode ranks these 6, 7 and 9, which is depth plus one throughout, so nesting
    // survives the round trip. Change the two formulas together.
    init.indent = depth <= 5 ? 0 : depth - 6;
    co_return editor::PryxTextElement::make(std::move(init));
}

QCoro::Task<void> writeRichClipboard(std::vector<MindNodePtr> nodes, editor::CopyService &copyService,
                                     editor::ZoltAssetsFileManager &assets, editor::EditorClipboard *clipboard)
{
    // The trees are flattened before the first wait, so the list of what to copy is fixed by then.
    std::vector<MindNodePtr> all;
    for (const auto &n : nodes)
        collectPreOrder(n, all);
    editor::PryxElements elements;
    for (const auto &n : all)
        if (auto e = co_await nodeToElement(n, assets))
            elements.push_back(std::move(e));
    co_await copyService.copyPryxElements(std::move(elements), clipboard);
}

MindNodePtr elementToNode(const editor::PryxElement &element)
{
    // The rank used for nesting: a level 2 heading gives 2, a paragraph without indent 7, one with
    // indent 1 gives 8. Starting at 7 puts body elements below all six heading levels.
    const int level = element.level != 0 ? int(element.level) : 7 + int(element.indent.value_or(0));
    auto info = MindNodeInfo::create();
    if (const auto *text = dynamic_cast<const editor::PryxTextElement *>(&element)) {
        info.content = text->getText();
        info.isTodo = text->itemType == QStringLiteral("check");
        info.isChecked = text->checked;
        info.note = text->childNote;
    } else if (const auto *image = dynamic_cast<const editor::PryxImageElement *>(&element)) {
        info.image = image->id;
        info.imageWidth = image->width;
        info.imageHeight = image->height;
        // The shown size starts at half the stored size, so an image 300 wide shows at 150.
        info.imageShowWidth = image->width / 2.0;
        info.imageShowHeight = image->height / 2.0;
        info.isChecked = image->checked;
        info.note = image->childNote;
    } else {
        return nullptr;
    }
    return MindNode::create(std::move(info), level);
}

// Rebuilds a tree from a flat list in one pass. Ranks 1, 7, 2, 8 give one top node: 7 and 2 both
// hang under 1, and 8 under 2. An element without a lower rank before it becomes a top node, so a
// level 2 heading followed by a level 1 heading gives two tops. Null and unsupported elements are
// skipped.
std::vector<MindNodePtr> elementsToNodes(const std::vector<std::shared_ptr<editor::PryxElement>> &elements)
{
    std::vector<MindNodePtr> tops;
    std::vector<MindNodePtr> placed;
    for (const auto &e : elements) {
        auto node = e ? elementToNode(*e) : nullptr;
        if (!node)
            continue;
        const int level = node->depth;
        // getParentNode reads "tabCount" before the depth, so the rank is stored here for the
        // lookups of later elements.
        node->properties.insert("tabCount", level);
        if (const auto parent = getParentNode(placed, level))
            parent->addNodeToChildren(node);
        else
            tops.push_back(node);
        placed.push_back(node);
    }
    return tops;
}

namespace {

// Shown at its size in device-independent pixels, as the picture dialog does.
double screenRatio()
{
    const auto *screen = QGuiApplication::primaryScreen();
    // Without a screen the image is taken as one pixel per device-independent pixel.
    return screen ? screen->devicePixelRatio() : 1.0;
}

QCoro::Task<std::optional<std::vector<MindNodePtr>>> pasteRich(editor::CopyService *copyService,
                                                               editor::ZoltAssetsImporter *assets,
                                                               editor::EditorClipboard *clipboard,
                                                               ClipboardImageWriter writeImage)
{
    auto nodes = co_await readRichClipboard(*copyService, *assets, clipboard, std::move(writeImage));
    // Wraps the list in an optional, so a paste that finds nothing returns an empty list and not
    // none.
    co_return std::optional<std::vector<MindNodePtr>>(std::move(nodes));
}

QCoro::Task<void> copyRich(std::vector<MindNodePtr> nodes, editor::CopyService *copyService,
                           editor::ZoltAssetsImporter *assets, editor::EditorClipboard *clipboard)
{
    co_await writeRichClipboard(std::move(nodes), *copyService, *assets, clipboard);
}

} // namespace

void setRichClipboard(MindMapOptions &options, editor::CopyService &copyService, editor::ZoltAssetsImporter &assets,
                      ClipboardImageWriter writeImage, editor::EditorClipboard *clipboard)
{
    // The lambdas are not coroutines themselves: they pass their captures as arguments to copyRich
    // and pasteRich, whose frames hold them. A running copy or paste thus doesn't depend on the
    // lambda object.
    options.copyFunction = [service = &copyService, assets = &assets, clipboard](std::vector<MindNodePtr> nodes) {
        return copyRich(std::move(nodes), service, assets, clipboard);
    };
    options.pasteFunction = [service = &copyService, assets = &assets, clipboard, writeImage = std::move(writeImage)] {
        // `writeImage` is copied on each call, not moved, so that the next paste still has it.
        return pasteRich(service, assets, clipboard, writeImage);
    };
}

QCoro::Task<std::vector<MindNodePtr>> readRichClipboard(editor::CopyService &copyService,
                                                        editor::ZoltAssetsImporter &assets,
                                                        editor::EditorClipboard *clipboard,
                                                        ClipboardImageWriter writeImage, bool isMobile)
{
    // Lives in the coroutine's frame, so `board` stays valid across the waits below when no
    // clipboard was given.
    editor::SystemClipboard system;
    editor::EditorClipboard &board = clipboard ? *clipboard : static_cast<editor::EditorClipboard &>(system);
    // Both forms are read before the first wait, so a clipboard change while an image is being
    // stored does not alter them.
    const auto html = board.html();
    const auto text = board.text();
    if (!isMobile && writeImage) {
        if (const auto bytes = board.image(); bytes && !bytes->isEmpty()) {
            const auto record = co_await writeImage(*bytes);
            // If the image could not be kept, the paste goes on with the HTML or text read above.
            if (record && !record->path.isEmpty()) {
                // The size comes from the stored file, not from the clipboard bytes.
                const QSize pixels = editor::readImageFileSize(record->path);
                auto node = MindNode::create(MindNodeInfo::create(), 0);
                node->setImage(record->uuid, pixels.width(), pixels.height(), screenRatio());
                co_return std::vector<MindNodePtr>{node};
            }
        }
    }
    if (!html)
        co_return co_await readTextClipboard(text, &board);
    // None here means the HTML is not taken as our own copy, and the general import gets its turn.
    auto elements = co_await editor::parseCopyIdElement(copyService, *html);
    if (!elements)
        elements = co_await editor::parseHtmlToBlockElement(*html, assets, editor::HtmlOrigin::clipboard(board.localFiles()));
    co_return elementsToNodes(*elements);
}

} // namespace mindmap
