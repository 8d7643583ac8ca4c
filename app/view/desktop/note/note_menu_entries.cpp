/*
 * Turns note menu entries into the UI kit's drop menus and shows them under an anchor widget or at
 * a pointer position. Both ways convert the entries through toDropMenus(), which handles children
 * recursively, and share one width and item height. A tap hides the menu before it runs the
 * entry's action. noteMenuTexts() reads the same entries without building a menu.
 */
#include "app/view/desktop/note/note_menu_entries.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/key_hold.h"
#include "ui_kit/popup/popup_window.h"

#include <QPainter>

namespace tavrio {

namespace {

QIcon glyphIcon(const QString &glyph)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The colour is fixed once painted; entries are converted anew for each showing, so a theme
    // change appears the next time a menu opens.
    desktop_kit::drawGlyph(p, QRectF(pixmap.rect()), glyph, 32, DesktopLayoutTokens::current().neutralMutedColor());
    return QIcon(pixmap);
}

ui_kit::DropMenu toDropMenu(const NoteMenuEntry &entry, bool top)
{
    ui_kit::DropMenu menu;
    menu.text = entry.text;
    // Children are converted with `top` false, so an icon set on a submenu entry is ignored.
    if (top && !entry.icon.isEmpty())
        menu.icon = glyphIcon(entry.icon);
    menu.enabled = entry.enabled;
    if (entry.action && entry.opensPage) {
        // Copied because the tap comes after this call, when `entry` may no longer exist.
        const auto action = entry.action;
        menu.onTap = [action](QWidget *context) {
            const QPointer<ui_kit::KeyHold> hold = ui_kit::hideDropMenuForPage(context);
            action();
            // The QPointer is null if there was no hold or if it was destroyed while the action
            // ran.
            if (hold)
                hold->settle();
        };
    } else if (entry.action) {
        const auto action = entry.action;
        menu.onTap = [action](QWidget *context) {
            ui_kit::hideDropMenu(context);
            action();
        };
    }
    for (const auto &child : entry.children)
        menu.children.push_back(toDropMenu(child, false));
    if (!entry.children.empty())
        menu.childrenWidth = 210;
    return menu;
}

} // namespace

QStringList noteMenuTexts(const std::vector<NoteMenuEntry> &entries)
{
    QStringList texts;
    for (const auto &entry : entries) {
        texts << entry.text;
        // Goes one level deep: an entry A with a child B gives "A" and then "A/B".
        for (const auto &child : entry.children)
            texts << entry.text + QLatin1Char('/') + child.text;
    }
    return texts;
}

namespace {

std::vector<ui_kit::DropMenu> toDropMenus(const std::vector<NoteMenuEntry> &entries)
{
    std::vector<ui_kit::DropMenu> menus;
    for (const auto &entry : entries)
        menus.push_back(toDropMenu(entry, true));
    return menus;
}

constexpr double kMenuWidth = 180;
constexpr double kMenuItemHeight = 36;

} // namespace

void showNoteMenuAt(QWidget *context, QPoint globalPos, const std::vector<NoteMenuEntry> &entries)
{
    // The position is handed over in window coordinates, as an empty rectangle, so the point
    // itself serves as the anchor.
    const QPointF at = context->window()->mapFromGlobal(globalPos);
    ui_kit::showMouseDropMenu(context, QRectF(at, QSizeF(0, 0)), toDropMenus(entries), kMenuWidth, kMenuItemHeight);
}

void showNoteMenu(QWidget *anchor, const std::vector<NoteMenuEntry> &entries)
{
    std::vector<ui_kit::DropMenu> menus = toDropMenus(entries);
    ui_kit::DropMenuOptions options;
    options.width = kMenuWidth;
    options.itemHeight = kMenuItemHeight;
    options.offset = QPointF(-152, 4);
    options.alignment = ui_kit::Alignment::bottomLeft();
    ui_kit::showDropMenu(anchor, std::move(menus), options);
}

} // namespace tavrio
