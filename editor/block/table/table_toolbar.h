#pragma once

#include <QWidget>

namespace ui_kit {
class PopupWindowWidget;
}

namespace editor {

class TableBlock;
class BlockHost;

// The row above a table while the caret is in it: the size picker, the
// three column alignments and, at the far end, deleting the table.
class TableToolBar final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TableToolBar)

public:
    enum class Item { adjust, alignLeft, alignCenter, alignRight, remove };
    static constexpr int height = 24;

    TableToolBar(BlockHost &host, TableBlock &table, QWidget *parent = nullptr);
    ~TableToolBar() override;

    // The table the toolbar belongs over: the caret's block when it is a
    // table and the editor is editable.
    static TableBlock *targetTable(BlockHost &host);
    // Its place in the editor view: padding to padding, 12 px above the
    // table's top.
    static QRect geometryFor(BlockHost &host, const TableBlock &table);

    TableBlock *table() const { return _table; }
    QWidget *item(Item which) const;
    // What assistive tools call each item: the row shows icons only.
    static QString itemName(Item which);
    void trigger(Item which);
    // Opens the size picker below the grid item.
    ui_kit::PopupWindowWidget *showAdjustTableDialog();

private:
    BlockHost &_host;
    TableBlock *_table;
};

} // namespace editor
