#pragma once

#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/types/delta.h"
#include "crdt/utils/any.h"

#include <functional>
#include <optional>
#include <vector>

namespace editor {

// Block-list insertion at the caret and the block properties the typing
// shortcuts change. Each is one transaction; the caller records.
struct YsTreeOps
{
    // Deletes the selection, then puts the blocks' maps in at the caret.
    // Takes the blocks: they are let go once their maps are made, before the
    // tree builds its own blocks for them.
    static void insertContent(YsTree &tree, std::vector<ZoltBlockPtr> blocks);
    // Heading level of the selected text blocks; 0 when all had it.
    static void changeTextLevel(YsTree &tree, qint64 level);
    // Quote on for the selected text blocks, off when all were quotes.
    static void changeTextToQuote(YsTree &tree);
    // List kind of the selected text blocks; "text" when all had it.
    static void setItemType(YsTree &tree, const QString &itemType);
    // A run attribute over the selection range of each selected block; a
    // caret alone changes nothing. A none value removes the attribute.
    static void setSelectTextAttribute(YsTree &tree, const QString &key, const crdt::Any &value);
    // Removes colours and font styles over the selection; links stay.
    static void clearStyle(YsTree &tree);
    // "center", "right" or none (left) for text and image blocks.
    static void setAlignment(YsTree &tree, const std::optional<QString> &alignment);
    // Indent 0..6 of text and image blocks; code blocks shift their lines.
    static void addIndent(YsTree &tree);
    static void removeIndent(YsTree &tree);
    // The selected blocks become one code block, or code blocks become
    // plain text blocks, one per line.
    static void toggleCode(YsTree &tree, const QString &language);
    static void addCodeBlock(YsTree &tree);
    static void addLine(YsTree &tree);
    static void deleteCode(YsTree &tree);
    // Whether every text block of the range passes the test on its key.
    // The runs of a pasted text element, as its block map holds them.
    static std::vector<crdt::Delta> textRuns(const PryxTextElement &element);
    static bool allPropertyIsValue(YsTree &tree, const SelectIndex &range, const QString &key,
                                   const std::function<bool(const crdt::Any &)> &test);
};

} // namespace editor
