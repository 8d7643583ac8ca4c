/*
 * Turns the task menu entries into the drop menu's own items and opens the menu at the anchor.
 * Plain entries get a tinted icon, while danger entries bring their own row widget so that the
 * label can take the error colour too.
 */
#include "app/view/desktop/task/list/task_menu.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tavrio {

namespace {

QIcon glyphIcon(const QString &glyph, const QColor &colour)
{
    // Drawn at 32 px for a 16 px icon, which keeps it sharp on a screen scaled by two. A new
    // pixmap has undefined content, so it is cleared before painting.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(pixmap.rect()), glyph, 32, colour);
    return QIcon(pixmap);
}

// The danger entry's own row: icon and label both in the error colour.
QWidget *dangerRow(const TaskMenuEntry &entry)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *icon = new QLabel(row);
    icon->setPixmap(glyphIcon(entry.icon, tokens.errorColor()).pixmap(16, 16));
    line->addWidget(icon);
    auto *label = new QLabel(entry.text, row);
    label->setFont(tokens.font(13));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tokens.errorColor());
    label->setPalette(pal);
    line->addWidget(label, 1);
    // Mouse events pass through to the menu item below, so that the item and not this row gets the
    // click.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

} // namespace

void showTaskMenu(QWidget *anchor, const std::vector<TaskMenuEntry> &entries, QPointF offset)
{
    const auto &tokens = DesktopLayoutTokens::current();
    std::vector<ui_kit::DropMenu> menus;
    for (const auto &entry : entries) {
        ui_kit::DropMenu menu;
        menu.text = entry.text;
        menu.enabled = entry.enabled;
        if (entry.danger) {
            // The entry is captured by copy, since the builder may run after the caller's list is
            // gone. Each call makes a new row.
            menu.child = [entry] { return dangerRow(entry); };
        } else if (!entry.icon.isEmpty()) {
            menu.icon = glyphIcon(entry.icon, entry.enabled ? tokens.neutralMutedColor() : tokens.neutralFaintColor());
        }
        // An entry without an action gets no tap handler. Otherwise the menu is told to close
        // before the action runs, so whatever the action opens comes after it.
        if (entry.action) {
            const auto action = entry.action;
            menu.onTap = [action](QWidget *context) {
                ui_kit::hideDropMenu(context);
                action();
            };
        }
        menus.push_back(std::move(menu));
    }
    ui_kit::DropMenuOptions options;
    options.width = 180;
    options.itemHeight = 36;
    options.offset = offset;
    options.alignment = ui_kit::Alignment::bottomLeft();
    ui_kit::showDropMenu(anchor, std::move(menus), options);
}

} // namespace tavrio
