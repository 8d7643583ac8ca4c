#pragma once

#include <QString>

#include <memory>

#include "editor/crdt/ys_cursor.h"

#include "crdt/types/delta.h"

#include <vector>

namespace crdt {
class YMap;
class YText;
} // namespace crdt

namespace editor {

class YsTree;

// Typing, Enter, Backspace and Delete on the block tree. Each operation is
// one transaction of the document; the caller closes the undo step.
struct YsTextEdit
{
    static void onInputText(YsTree &tree, const QString &text);
    static void enter(YsTree &tree);
    static void addTextBlockAfter(YsTree &tree);
    static void addTextBlockBefore(YsTree &tree);
    static void deleteCursor(YsTree &tree, bool toLeft);
    // Deletes the selection first, then types, in one transaction.
    static void inputText(YsTree &tree, const QString &text);
    static void deleteSelectRange(YsTree &tree);
    // Blocks s < e: the ends are cut, the blocks between removed, and two
    // text ends join into one plain line.
    static void deleteMultiSelectRange(YsTree &tree, qint64 s, qint64 e);

    // The block's length in caret positions.
    static qint64 blockLength(const crdt::YMap &map);
    // A new block map with every key of the map and the text from offset on.
    static std::shared_ptr<crdt::YMap> split(const crdt::YMap &map, qint64 offset);
    // Appends the runs of the source text; returns the units appended.
    static qint64 appendRuns(crdt::YText &target, crdt::YText &source);
    static bool clearEmptyStyle(YsTree &tree, qint64 index, const QString &mode);
    // Inserts the runs at `at` and answers the units inserted; also into a
    // text not yet in the document.
    static qint64 insertDelta(crdt::YText &target, qint64 at, const std::vector<crdt::Delta> &runs);
    // The runs from offset on, a run that straddles it cut there.
    static std::vector<crdt::Delta> tailDelta(crdt::YText &text, qint64 offset);
};

} // namespace editor
