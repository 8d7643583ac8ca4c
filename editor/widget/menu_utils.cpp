#include "editor/widget/menu_utils.h"

#include "editor/crdt/ys_edit_controller.h"
#include "editor/utils/copy_utils.h"

#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/style/role_colour.h"

#include <QHBoxLayout>
#include <QLabel>

namespace editor {

namespace {

using ui_kit::DropMenu;

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// A label (and shortcut) drawn in the faded text colours instead of the default style.
std::function<QWidget *()> dimmedLabel(const QString &text, const QString &trailing, const QColor &textColor,
                                       const QColor &trailingColor)
{
    return [text, trailing, textColor, trailingColor] {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new QLabel(text);
        ui_kit::setRoleColour(label, QPalette::WindowText, textColor);
        layout->addWidget(label, 1);
        if (!trailing.isEmpty()) {
            auto *shortcut = new QLabel(trailing);
            ui_kit::setRoleColour(shortcut, QPalette::WindowText, trailingColor);
            layout->addWidget(shortcut);
        }
        return row;
    };
}

DropMenu split(const QColor &hint)
{
    DropMenu entry;
    entry.enabled = false;
    entry.itemHeight = 10;
    entry.child = [hint] {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 4, 0, 4);
        auto *line = new QWidget;
        line->setFixedHeight(1);
        ui_kit::fillWith(line, faded(hint, 0.1));
        layout->addWidget(line);
        return box;
    };
    return entry;
}

// Runs `action` after closing the menu.
std::function<void(QWidget *)> closing(std::function<void()> action)
{
    return [action = std::move(action)](QWidget *context) {
        ui_kit::hideDropMenu(context, ui_kit::PopupKit::editor());
        action();
    };
}

DropMenu item(const QString &text, std::function<void(QWidget *)> onTap)
{
    DropMenu entry;
    entry.text = text;
    entry.onTap = std::move(onTap);
    return entry;
}

} // namespace

std::vector<DropMenu> MenuUtils::buildContextMenu(YsEditController &c)
{
    const EditTheme &theme = c.editTheme();
    const QColor dim = faded(theme.textColor, 0.2);
    const bool selected = c.hasSelect();
    YsEditController *controller = &c;

    const auto copyRich = [controller] {
        if (controller->hasSelect())
            ZoltEditController::startDetached(CopyUtils::copySelect(*controller));
    };
    const auto paste = [controller](ZoltEditController::PasteOptions options) {
        return [controller, options] { ZoltEditController::startDetached(controller->paste(options)); };
    };

    std::vector<DropMenu> menus;

    DropMenu copy = item(QStringLiteral("复制"), closing(copyRich));
    copy.enabled = selected;
    if (!selected)
        copy.child = dimmedLabel(copy.text, {}, dim, dim);
    copy.childrenWidth = 200;
    copy.children.push_back(
        item(QStringLiteral("复制纯文本"), closing([controller] {
                 if (controller->hasSelect())
                     ZoltEditController::startDetached(CopyUtils::copySelectText(
                         controller->selection(), controller->blockManager(), controller->clipboard()));
             })));
    copy.children.push_back(item(QStringLiteral("复制富文本"), closing(copyRich)));
    copy.children.push_back(
        item(QStringLiteral("复制 Markdown"), closing([controller] {
                 if (controller->hasSelect())
                     ZoltEditController::startDetached(CopyUtils::copySelectMarkdown(
                         controller->selection(), controller->blockManager(), controller->clipboard()));
             })));
    menus.push_back(std::move(copy));

    // Enabled but only acting on a selection; without one the menu stays open.
    DropMenu cut = item(QStringLiteral("剪切"), [controller](QWidget *context) {
        if (!controller->hasSelect())
            return;
        ui_kit::hideDropMenu(context, ui_kit::PopupKit::editor());
        controller->cut();
    });
    if (!selected)
        cut.child = dimmedLabel(cut.text, {}, dim, dim);
    menus.push_back(std::move(cut));

    ZoltEditController::PasteOptions text, markdown, html;
    text.pasteText = true;
    markdown.pasteMarkdown = true;
    html.pasteHtml = true;
    DropMenu pasteMenu = item(QStringLiteral("粘贴"), closing(paste({})));
    pasteMenu.childrenWidth = 200;
    pasteMenu.children.push_back(item(QStringLiteral("粘贴纯文本"), closing(paste(text))));
    pasteMenu.children.push_back(item(QStringLiteral("粘贴富文本"), closing(paste({}))));
    pasteMenu.children.push_back(item(QStringLiteral("粘贴 Markdown"), closing(paste(markdown))));
    pasteMenu.children.push_back(item(QStringLiteral("粘贴 HTML"), closing(paste(html))));
    menus.push_back(std::move(pasteMenu));

    if (c.currentIsTable()) {
        DropMenu table = item(QStringLiteral("表格"), {});
        table.childrenWidth = 260;
        const auto add = [&](const char *text, void (YsEditController::*action)()) {
            table.children.push_back(
                item(QString::fromUtf8(text), closing([controller, action] { (controller->*action)(); })));
        };
        add("上方添加行", &YsEditController::addTableRowOnPrevious);
        add("下方添加行", &YsEditController::addTableRowOnNext);
        table.children.push_back(split(theme.disabledTextColor));
        add("左侧添加列", &YsEditController::addTableColOnPrevious);
        add("右侧添加列", &YsEditController::addTableColOnNext);
        table.children.push_back(split(theme.disabledTextColor));
        add("删除行", &YsEditController::deleteTableRow);
        add("删除列", &YsEditController::deleteTableCol);
        table.children.push_back(split(theme.disabledTextColor));
        add("删除表格", &YsEditController::deleteTable);
        menus.push_back(std::move(table));
    }

    menus.push_back(split(theme.disabledTextColor));

    DropMenu undo = item(QStringLiteral("撤销"), closing([controller] {
                             if (controller->canUndo())
                                 controller->undo();
                         }));
    undo.trailing = QStringLiteral("Ctrl + Z");
    undo.enabled = c.canUndo();
    if (!undo.enabled)
        undo.child = dimmedLabel(undo.text, undo.trailing, dim, dim);
    menus.push_back(std::move(undo));

    DropMenu redo = item(QStringLiteral("重做"), closing([controller] {
                             if (controller->canRedo())
                                 controller->redo();
                         }));
    redo.trailing = QStringLiteral("Ctrl + Y");
    redo.enabled = c.canRedo();
    if (!redo.enabled)
        redo.child = dimmedLabel(redo.text, redo.trailing, dim, faded(theme.textColor, 0.5));
    menus.push_back(std::move(redo));

    menus.push_back(split(theme.disabledTextColor));

    DropMenu before = item(QStringLiteral("上方添加段"), closing([controller] { controller->addTextBlockBefore(); }));
    before.trailing = QStringLiteral("Ctrl + Shift + Enter");
    menus.push_back(std::move(before));
    DropMenu after = item(QStringLiteral("下方添加段"), closing([controller] { controller->addTextBlock(); }));
    after.trailing = QStringLiteral("Ctrl + Enter");
    menus.push_back(std::move(after));
    return menus;
}

ui_kit::PopupWindowWidget *MenuUtils::showContextMenu(YsEditController &c, const QPointF &point)
{
    QWidget *context = c.viewContext();
    if (!context || !context->window())
        return nullptr;
    c.setContextMenuOpen(true);
    c.updateWidgetState();
    ui_kit::PopupOverlay *overlay = ui_kit::PopupOverlay::nearest(context);
    const QPointF anchor = point + QPointF(context->mapTo(context->window(), QPoint(0, 0)))
                           - QPointF(overlay->mapTo(overlay->window(), QPoint(0, 0)));
    auto *popup = ui_kit::showEditorMouseDropMenu(context, QRectF(anchor, QSizeF(1, 1)), buildContextMenu(c));
    YsEditController *controller = &c;
    std::weak_ptr<int> alive = c.lifetime();
    QObject::connect(popup, &ui_kit::PopupWindowWidget::closed, [controller, alive] {
        if (alive.expired())
            return;
        controller->setContextMenuOpen(false);
        controller->requestFocus();
        controller->updateWidgetState();
    });
    return popup;
}

} // namespace editor
