#include "editor/widget/edit_surface_accessible.h"

#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QAccessible>

#include <algorithm>

namespace editor {

namespace {

const BlockManager &blocksOf(const EditSurface &surface)
{
    return surface.controller() ? std::as_const(*surface.controller()).blockManager() : surface.manager;
}

QAccessibleInterface *surfaceFactory(const QString &, QObject *object)
{
    if (auto *surface = dynamic_cast<EditSurface *>(object))
        return new EditSurfaceAccessible(surface);
    return nullptr;
}

} // namespace

AccessibleText AccessibleText::of(const EditSurface &surface)
{
    AccessibleText flat;
    const auto &blocks = blocksOf(surface).blocks;
    flat.starts.reserve(blocks.size());
    flat.lengths.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0)
            flat.text += QLatin1Char('\n');
        const auto element = blocks[i]->element();
        const QString line = element ? element->getText() : QString();
        flat.starts.push_back(int(flat.text.size()));
        flat.lengths.push_back(int(line.size()));
        flat.text += line;
    }
    return flat;
}

int AccessibleText::offsetOf(const CursorPosition &position) const
{
    if (starts.empty() || !position.textPosition)
        return -1;
    int index = position.blockIndex.value_or(-1);
    if (index < 0 && position.block)
        index = position.block->blockIndex();
    if (index < 0 || index >= int(starts.size()))
        return -1;
    const int inside = int(std::clamp<qint64>(position.textPosition->offset, 0, lengths[size_t(index)]));
    return starts[size_t(index)] + inside;
}

std::optional<std::pair<int, int>> AccessibleText::placeOf(int offset) const
{
    if (starts.empty())
        return std::nullopt;
    offset = std::clamp(offset, 0, int(text.size()));
    // The last block starting at or before the offset holds it.
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    const int index = int(std::distance(starts.begin(), after)) - 1;
    const int inside = std::min(offset - starts[size_t(index)], lengths[size_t(index)]);
    return std::make_pair(index, inside);
}

EditSurfaceAccessible::EditSurfaceAccessible(EditSurface *surface)
    : QAccessibleWidget(surface, QAccessible::EditableText)
{
}

void EditSurfaceAccessible::installFactory()
{
    // Factories stay installed for the process; one entry is enough for every surface.
    static const bool installed = [] {
        QAccessible::installFactory(surfaceFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

EditSurface *EditSurfaceAccessible::surface() const
{
    return static_cast<EditSurface *>(widget());
}

bool EditSurfaceAccessible::editable() const
{
    const ZoltEditController *controller = surface()->controller();
    return controller && controller->isEditable();
}

void *EditSurfaceAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface && editable())
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditSurfaceAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.selectableText = true;
    s.editable = editable();
    s.readOnly = !editable();
    return s;
}

QString EditSurfaceAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return AccessibleText::of(*surface()).text;
    return QAccessibleWidget::text(t);
}

void EditSurfaceAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const ZoltEditController *controller = surface()->controller();
    if (selectionIndex != 0 || !controller || !controller->selection().hasSelectRange())
        return;
    const AccessibleText flat = AccessibleText::of(*surface());
    const auto start = controller->selection().realStart();
    const auto end = controller->selection().realEnd();
    if (!start || !end)
        return;
    *startOffset = std::max(0, flat.offsetOf(*start));
    *endOffset = std::max(*startOffset, flat.offsetOf(*end));
}

int EditSurfaceAccessible::selectionCount() const
{
    const ZoltEditController *controller = surface()->controller();
    if (!controller || !controller->selection().hasSelectRange())
        return 0;
    int start = 0;
    int end = 0;
    selection(0, &start, &end);
    return end > start ? 1 : 0;
}

std::optional<CursorPosition> EditSurfaceAccessible::positionAt(int offset) const
{
    const auto place = AccessibleText::of(*surface()).placeOf(offset);
    if (!place)
        return std::nullopt;
    const auto &blocks = blocksOf(*surface()).blocks;
    CursorPosition position = blocks[size_t(place->first)]->getCursorPosition(TextPosition{place->second});
    position.blockIndex = place->first;
    return position;
}

void EditSurfaceAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void EditSurfaceAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    if (ZoltEditController *controller = surface()->controller()) {
        controller->clearSelection();
        controller->onSelectChanged();
        controller->updateWidgetState();
    }
}

void EditSurfaceAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    ZoltEditController *controller = surface()->controller();
    if (selectionIndex != 0 || !controller)
        return;
    const auto start = positionAt(std::min(startOffset, endOffset));
    const auto end = positionAt(std::max(startOffset, endOffset));
    if (!start || !end)
        return;
    controller->updateCursor(*end, true, true);
    controller->setSelection(start, end);
}

int EditSurfaceAccessible::cursorPosition() const
{
    const ZoltEditController *controller = surface()->controller();
    if (!controller || !controller->cursorState().cursorPosition())
        return 0;
    return std::max(0, AccessibleText::of(*surface()).offsetOf(*controller->cursorState().cursorPosition()));
}

void EditSurfaceAccessible::setCursorPosition(int position)
{
    ZoltEditController *controller = surface()->controller();
    const auto at = positionAt(position);
    if (!controller || !at)
        return;
    controller->clearSelection();
    controller->onSelectChanged();
    controller->updateCursor(*at, true, true);
}

QString EditSurfaceAccessible::text(int startOffset, int endOffset) const
{
    const QString all = AccessibleText::of(*surface()).text;
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int EditSurfaceAccessible::characterCount() const
{
    return int(AccessibleText::of(*surface()).text.size());
}

QRect EditSurfaceAccessible::characterRect(int offset) const
{
    const ZoltEditController *controller = surface()->controller();
    const auto at = positionAt(offset);
    if (!controller || !at || !at->block || !at->textPosition)
        return {};
    const QMarginsF pad = controller->padding();
    const QRectF local = at->block->getCursorRect(*at->textPosition)
                             .translated(pad.left() + controller->viewport().floatOffsetX(),
                                         at->block->top - controller->scrollOffset() + pad.top());
    return QRect(surface()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

int EditSurfaceAccessible::offsetAtPoint(const QPoint &point) const
{
    const ZoltEditController *controller = surface()->controller();
    if (!controller)
        return -1;
    const QMarginsF pad = controller->padding();
    const QPointF local = QPointF(surface()->mapFromGlobal(point))
                          - QPointF(pad.left() + controller->viewport().floatOffsetX(), pad.top());
    return AccessibleText::of(*surface()).offsetOf(controller->getCursorPosition(local));
}

void EditSurfaceAccessible::scrollToSubstring(int startIndex, int)
{
    if (ZoltEditController *controller = surface()->controller()) {
        if (const auto at = positionAt(startIndex))
            controller->updateCursor(*at, true, true);
    }
}

QString EditSurfaceAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void EditSurfaceAccessible::deleteText(int startOffset, int endOffset)
{
    auto *controller = dynamic_cast<YsEditController *>(surface()->controller());
    if (!controller || !editable() || endOffset <= startOffset)
        return;
    setSelection(0, startOffset, endOffset);
    controller->deleteInput(true);
}

void EditSurfaceAccessible::insertText(int offset, const QString &text)
{
    auto *controller = dynamic_cast<YsEditController *>(surface()->controller());
    if (!controller || !editable() || text.isEmpty())
        return;
    setCursorPosition(offset);
    controller->onInputText(TextEditingValue{text, {}, std::nullopt});
}

void EditSurfaceAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    auto *controller = dynamic_cast<YsEditController *>(surface()->controller());
    if (!controller || !editable())
        return;
    if (endOffset > startOffset) {
        setSelection(0, startOffset, endOffset);
        controller->deleteInput(true);
    }
    insertText(startOffset, text);
}

std::vector<AccessibleChange> EditSurfaceAccessible::changesSince(const EditSurface &surface, AccessibleEcho &echo)
{
    using Kind = AccessibleChange::Kind;
    std::vector<AccessibleChange> changes;
    const AccessibleText flat = AccessibleText::of(surface);
    if (flat.text != echo.text) {
        // The changed stretch between the common head and tail.
        const QString &before = echo.text;
        const QString &after = flat.text;
        const int shortest = int(std::min(before.size(), after.size()));
        int head = 0;
        while (head < shortest && before[head] == after[head])
            ++head;
        int tail = 0;
        while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        AccessibleChange change{Kind::replaced, head, before.mid(head, before.size() - head - tail),
                                after.mid(head, after.size() - head - tail)};
        if (change.removed.isEmpty())
            change.kind = Kind::inserted;
        else if (change.inserted.isEmpty())
            change.kind = Kind::removed;
        changes.push_back(change);
        echo.text = after;
    }
    const ZoltEditController *controller = surface.controller();
    int caret = -1;
    if (controller && controller->cursorState().cursorPosition())
        caret = flat.offsetOf(*controller->cursorState().cursorPosition());
    int start = -1;
    int end = -1;
    if (controller && controller->selection().hasSelectRange()) {
        if (const auto s = controller->selection().realStart())
            start = flat.offsetOf(*s);
        if (const auto e = controller->selection().realEnd())
            end = flat.offsetOf(*e);
    }
    if (start != echo.selectionStart || end != echo.selectionEnd) {
        echo.selectionStart = start;
        echo.selectionEnd = end;
        changes.push_back({Kind::selection, std::max(start, 0), {}, {}, std::max(end, 0)});
    }
    if (caret != echo.caret && caret >= 0) {
        echo.caret = caret;
        changes.push_back({Kind::caret, caret, {}, {}, 0});
    }
    return changes;
}

void EditSurfaceAccessible::announce(EditSurface &surface, AccessibleEcho &echo)
{
    // Nobody listens: the text is not even gathered.
    if (!QAccessible::isActive())
        return;
    using Kind = AccessibleChange::Kind;
    for (const AccessibleChange &change : changesSince(surface, echo)) {
        switch (change.kind) {
        case Kind::inserted: {
            QAccessibleTextInsertEvent event(&surface, change.position, change.inserted);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::removed: {
            QAccessibleTextRemoveEvent event(&surface, change.position, change.removed);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::replaced: {
            QAccessibleTextUpdateEvent event(&surface, change.position, change.removed, change.inserted);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::selection: {
            QAccessibleTextSelectionEvent event(&surface, change.position, change.selectionEnd);
            QAccessible::updateAccessibility(&event);
            break;
        }
        case Kind::caret: {
            QAccessibleTextCursorEvent event(&surface, change.position);
            QAccessible::updateAccessibility(&event);
            break;
        }
        }
    }
}

} // namespace editor
