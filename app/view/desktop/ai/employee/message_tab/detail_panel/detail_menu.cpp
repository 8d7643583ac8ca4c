/*
 * Builds drop-down menu entries and opens them as a popup. entry() packs a label, a glyph and an
 * action into one DropMenu, whose child callback makes the row widget and reads the theme colours
 * when it is called, not when the entry is built. show() passes a list of such entries to the
 * popup. Both take a Look: entry() uses its pixel sizes for glyph and text, show() its item height
 * and width.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio::detail_menu {

namespace {

QLabel *coloured(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

ui_kit::DropMenu entry(const QString &text, const QString &glyph, const Look &look, bool danger,
                       std::function<void()> action)
{
    ui_kit::DropMenu menu;
    menu.text = text;
    menu.child = [text, glyph, look, danger] {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        const QColor colour = danger ? t.errorColor() : t.textColor();
        auto *w = new QWidget;
        // Mouse events pass through the row and its labels, so a click reaches the widget beneath
        // them.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // An ordinary glyph is muted beside text in the text colour; a danger entry has both in
        // the error colour.
        row->addWidget(coloured(materialGlyph(glyph), materialIconFont(look.iconPx), danger ? colour : t.mutedColor()));
        QFont f = w->font();
        f.setPixelSize(look.textPx);
        row->addWidget(coloured(text, f, colour), 1);
        return w;
    };
    menu.onTap = [action = std::move(action)](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (action)
            action();
    };
    return menu;
}

void show(QWidget *anchor, std::vector<ui_kit::DropMenu> entries, const Look &look)
{
    ui_kit::DropMenuOptions options;
    options.alignment = ui_kit::Alignment::bottomRight();
    options.itemHeight = look.itemHeight;
    options.width = look.width;
    ui_kit::showDropMenu(anchor, std::move(entries), options);
}

} // namespace tavrio::detail_menu
