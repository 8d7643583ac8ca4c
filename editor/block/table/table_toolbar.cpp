/*
 * Shows a row of icon buttons above the table that holds the caret and turns a tap into a change
 * of that table. The static functions choose the table and compute where the row goes; the
 * constructor builds the icons, whose taps all lead to trigger(). That checks the table against
 * the host's block list before anything touches it, then calls the host or opens the size picker.
 * The picker changes nothing while open: its result waits in a shared record until the popup
 * reports that it has closed. Host and table are borrowed, not owned.
 */
#include "editor/block/table/table_toolbar.h"

#include "editor/block/block_manager.h"
#include "editor/block/table/adjust_widget.h"
#include "editor/block/table/table_block.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"

#include "ui_kit/popup/popup_kit.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/popup/toggle_item.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace editor {

namespace {

// One icon button: the editor's text colour at 80 %, a 10 % backdrop on hover.
class ToolIcon final : public ui_kit::ToggleItem
{
public:
    ToolIcon(TableToolBar::Item kind, std::function<QColor()> color, QWidget *parent)
        : ToggleItem(parent), _kind(kind), _color(std::move(color))
    {
        setFixedSize(TableToolBar::height, TableToolBar::height);
        setCursor(Qt::PointingHandCursor);
        // paintEvent reads the hover state, so a change of flags has to ask for a repaint; without
        // this the backdrop would lag until something else repainted the icon.
        connect(this, &ToggleItem::flagsChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = _color();
        if (isHovered()) {
            QColor back = color;
            back.setAlphaF(0.1f);
            p.setPen(Qt::NoPen);
            p.setBrush(back);
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        QColor ink = color;
        ink.setAlphaF(0.8f);
        // At the fixed size of 24 this leaves a 16 by 16 drawing area, to which the offsets below
        // are fitted.
        const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const double l = box.left(), t = box.top(), w = box.width(), h = box.height();
        switch (_kind) {
        case TableToolBar::Item::adjust:
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 1.5, 1.5);
            p.drawLine(QPointF(l + 1, t + h / 2), QPointF(l + w - 1, t + h / 2));
            p.drawLine(QPointF(l + w / 2, t + 1), QPointF(l + w / 2, t + h - 1));
            break;
        case TableToolBar::Item::alignLeft:
        case TableToolBar::Item::alignCenter:
        case TableToolBar::Item::alignRight:
            for (int i = 0; i < 4; ++i) {
                // With h at 16 the four lines fall at 2, 6, 10 and 14 below the top. Even ones are
                // 14 long and odd ones 8.4, so only the short lines show the alignment: they start
                // 1, 3.8 or 6.6 from the left edge.
                const double y = t + 2 + i * (h - 4) / 3;
                const double len = i % 2 == 0 ? w - 2 : (w - 2) * 0.6;
                double x = l + 1;
                if (_kind == TableToolBar::Item::alignCenter)
                    x = l + (w - len) / 2;
                else if (_kind == TableToolBar::Item::alignRight)
                    x = l + w - 1 - len;
                p.drawLine(QPointF(x, y), QPointF(x + len, y));
            }
            break;
        case TableToolBar::Item::remove: {
            p.drawLine(QPointF(l + 1, t + 3), QPointF(l + w - 1, t + 3));
            p.drawLine(QPointF(l + w * 0.38, t + 1), QPointF(l + w * 0.62, t + 1));
            // The path stays open at the top, where the lid line drawn above closes it.
            QPainterPath bin;
            bin.moveTo(l + 3, t + 3);
            bin.lineTo(l + 4, t + h - 1);
            bin.lineTo(l + w - 4, t + h - 1);
            bin.lineTo(l + w - 3, t + 3);
            p.drawPath(bin);
            p.drawLine(QPointF(l + w * 0.42, t + 6), QPointF(l + w * 0.42, t + h - 4));
            p.drawLine(QPointF(l + w * 0.58, t + 6), QPointF(l + w * 0.58, t + h - 4));
            break;
        }
        }
    }

private:
    TableToolBar::Item _kind;
    // Read at paint time so a theme switch shows at once.
    std::function<QColor()> _color;
};

// The dynamic property that ties an icon to its Item: the constructor writes it and item()
// searches by it.
const char *itemProperty = "tableToolItem";

// The picker's white card: corner radius 4 and a thin grey shadow around it.
class PickerCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2 px left free on each side hold the two shadow rings.
        const QRectF card = QRectF(rect()).adjusted(2, 2, -2, -2);
        // The outer ring comes first, at a quarter opacity with radius 6, then the inner one at
        // half opacity with radius 5. The half-pixel offsets centre each 1 px pen on a pixel row,
        // so the rings fill the margin exactly.
        for (int i = 2; i >= 1; --i) {
            QColor shadow(0xFF9E9E9E);
            shadow.setAlphaF(0.25f * float(3 - i));
            p.setPen(QPen(shadow, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(card.adjusted(-i + 0.5, -i + 0.5, i - 0.5, i - 0.5), 4 + i, 4 + i);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, 4, 4);
    }
};

} // namespace

TableToolBar::TableToolBar(BlockHost &host, TableBlock &table, QWidget *parent)
    : QWidget(parent), _host(host), _table(&table)
{
    setFixedHeight(height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The colour callbacks outlive this constructor, so they copy this pointer. The host must live
    // as long as the icons can paint.
    BlockHost *c = &host;
    const auto add = [&](Item kind) {
        auto *icon = new ToolIcon(
            kind, [c] { return c->editTheme().textColor; }, this);
        icon->setProperty(itemProperty, int(kind));
        icon->setAccessibleName(itemName(kind));
        icon->onTap = [this, kind](QWidget *) { trigger(kind); };
        row->addWidget(icon);
    };
    add(Item::adjust);
    add(Item::alignLeft);
    add(Item::alignCenter);
    add(Item::alignRight);
    // The stretch takes up the spare width and pushes the remove icon to the far end.
    row->addStretch(1);
    add(Item::remove);
}

TableToolBar::~TableToolBar() = default;

// Gives null when the editor is read-only, there is no caret, the caret's block is not a table, or
// the table is no longer in the host's list.
TableBlock *TableToolBar::targetTable(BlockHost &host)
{
    if (!host.isEditable())
        return nullptr;
    const auto &caret = host.cursorState().cursorPosition();
    auto *table = caret ? TableBlock::of(caret->block.get()) : nullptr;
    // A caret can outlive its block for a moment after the table went.
    const auto &blocks = host.blockManager().blocks;
    if (!table || std::none_of(blocks.begin(), blocks.end(), [&](const auto &b) { return b.get() == table; }))
        return nullptr;
    return table;
}

QRect TableToolBar::geometryFor(BlockHost &host, const TableBlock &table)
{
    const QMarginsF pad = host.padding();
    // Turns a document position into a view position: a table at 300, scrolled by 200 with a top
    // padding of 20, puts the row at 300 - 200 + 20 - 12 = 108.
    const double top = table.top - host.scrollOffset() + pad.top() - 12;
    const double left = pad.left() + host.floatOffsetX();
    const double width = host.viewportSize().width() - pad.left() - pad.right();
    // A viewport narrower than its paddings gives width 0, not a negative one.
    return QRect(int(left), int(top), int(std::max(0.0, width)), height);
}

QWidget *TableToolBar::item(Item which) const
{
    for (QWidget *child : findChildren<QWidget *>()) {
        // The isValid() test matters: a child without the property would convert to 0, which is
        // also the value of Item::adjust.
        if (child->property(itemProperty).isValid() && child->property(itemProperty).toInt() == int(which))
            return child;
    }
    return nullptr;
}

QString TableToolBar::itemName(Item which)
{
    switch (which) {
    case Item::adjust: return QStringLiteral("调整表格大小");
    case Item::alignLeft: return QStringLiteral("左对齐");
    case Item::alignCenter: return QStringLiteral("居中对齐");
    case Item::alignRight: return QStringLiteral("右对齐");
    case Item::remove: return QStringLiteral("删除表格");
    }
    return {};
}

// Compares addresses only, so _table is not dereferenced until it has been found in the host's
// list.
void TableToolBar::trigger(Item which)
{
    // The table may have been rebuilt since the toolbar was placed.
    const auto &blocks = _host.blockManager().blocks;
    if (std::none_of(blocks.begin(), blocks.end(), [&](const auto &b) { return b.get() == _table; }))
        return;
    switch (which) {
    case Item::adjust: showAdjustTableDialog(); return;
    case Item::alignLeft: _host.setTableAlignment(*_table, QStringLiteral("left")); return;
    case Item::alignCenter: _host.setTableAlignment(*_table, QStringLiteral("center")); return;
    case Item::alignRight: _host.setTableAlignment(*_table, QStringLiteral("right")); return;
    case Item::remove: _host.deleteTable(); return;
    }
}

// Returns null when no popup opens. Host and table are copied to locals so that the closing
// handler needs nothing from the toolbar itself.
ui_kit::PopupWindowWidget *TableToolBar::showAdjustTableDialog()
{
    QWidget *anchor = item(Item::adjust);
    BlockHost *host = &_host;
    TableBlock *table = _table;
    struct Choice
    {
        bool chosen = false;
        qint64 rows = 0;
        qint64 columns = 0;
    };
    // Shared by the grid's callback and the closing handler, so it lasts as long as either of
    // them.
    auto choice = std::make_shared<Choice>();
    const qint64 cols = table->colCount(), rows = table->rowCount();
    auto *popup = ui_kit::showEditorCustomDropMenu(
        [choice, cols, rows] {
        auto *box = new PickerCard;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(2, 2, 2, 2);
        QPointer<QWidget> self = box;
        // Mind the order: the grid takes columns before rows, but its callback delivers rows
        // before columns.
        auto *grid = new TableAdjustGridWidget(cols, rows, 10, 10, [choice, self](qint64 r, qint64 c) {
            choice->chosen = true;
            choice->rows = r;
            choice->columns = c;
            // The choice is stored before the menu is hidden, because the closing handler reads
            // it. The guarded pointer covers a card that is already destroyed.
            if (self)
                ui_kit::hideDropMenu(self, ui_kit::PopupKit::editor());
        });
        layout->addWidget(grid);
        return box;
        },
        anchor);
    if (!popup)
        return nullptr;
    // The keys go to the columns, its first field, the count selected to be typed over.
    if (auto *columns = popup->findChild<QLineEdit *>(QStringLiteral("columns"))) {
        columns->setFocus(Qt::PopupFocusReason);
        columns->selectAll();
    }
    // Runs for a dismissed picker too: focus then returns to the editor and the table keeps its
    // size, since chosen is still false.
    connect(popup, &ui_kit::PopupWindowWidget::closed, popup, [host, table, choice] {
        host->requestFocus();
        // The table may have gone meanwhile; the host finds no index then.
        if (choice->chosen)
            host->adjustTable(*table, choice->rows, choice->columns);
    });
    return popup;
}

} // namespace editor
