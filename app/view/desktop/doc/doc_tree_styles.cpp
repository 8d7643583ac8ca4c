/*
 * Supplies the shared button style and the menu entries of the document tree. The menu functions
 * only fill in descriptions; widgets such as the danger row and the divider line come from
 * callbacks, so they are created, and their colours read, when a callback runs. Normal entries
 * differ: their icon is drawn at once, in the colour current at that moment.
 */
#include "app/view/desktop/doc/doc_tree_styles.h"

#include "app/widgets/desktop/desktop_kit_style.h"
#include "ui_kit/popup/popup_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tavrio::doc_tree_style {

namespace {

QIcon docMenuGlyphIcon(const QString &glyph, const QColor &colour)
{
    // Drawn at 32 px and scaled down by QIcon where a smaller size is asked for, as the danger row
    // does with 16.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    desktop_kit::drawGlyph(p, QRectF(pixmap.rect()), glyph, 32, colour);
    return QIcon(pixmap);
}

// Icon and text in the danger colour: the kit's entries have one text colour.
QWidget *docMenuDangerContent(const QString &text, const QString &glyph)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *w = new QWidget;
    // Lets clicks on the icon or the text pass through to the menu entry beneath, which would
    // otherwise not see them.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *icon = new QLabel;
    icon->setPixmap(docMenuGlyphIcon(glyph, tokens.errorColor()).pixmap(16, 16));
    row->addWidget(icon);
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tokens.errorColor());
    label->setPalette(pal);
    row->addWidget(label, 1);
    return w;
}

} // namespace

ButtonStyle roundIconButton(const DesktopLayoutTokens &tokens, int side, const QColor &foreground)
{
    ButtonStyle s;
    s.kind = ButtonStyle::Kind::icon;
    s.fixedSize = QSize(side, side);
    // Half the side gives a circle: a side of 18 has a radius of 9.
    s.radius = side / 2;
    const QColor clear(0, 0, 0, 0), hover = tokens.neutralSurfaceSoftColor(),
                 pressed = tokens.neutralSurfacePressedColor();
    // Pressed wins over hovered, and keyboard focus looks like hover. The colours are captured by
    // value, so the style doesn't depend on `tokens` staying alive, but it also keeps the colours
    // it was made with.
    s.background = [=](const ControlState &st) -> std::optional<QColor> {
        if (st.pressed)
            return pressed;
        return st.hovered || st.focused ? hover : clear;
    };
    s.foreground = [foreground](const ControlState &) -> std::optional<QColor> { return foreground; };
    return s;
}

ui_kit::DropMenu menuEntry(const QString &text, const QString &glyph, std::function<void()> action, bool danger)
{
    ui_kit::DropMenu menu;
    menu.text = text;
    // A danger entry brings its own content widget and sets no icon, since the glyph is already
    // part of that content.
    if (danger)
        menu.child = [text, glyph] { return docMenuDangerContent(text, glyph); };
    else
        menu.icon = docMenuGlyphIcon(glyph, DesktopLayoutTokens::current().neutralMutedColor());
    // The menu is hidden before the action runs, so an action that opens a dialog doesn't do so
    // with the menu still up. An empty action gives an entry that just closes the menu.
    menu.onTap = [action](QWidget *context) {
        ui_kit::hideDropMenu(context);
        if (action)
            action();
    };
    return menu;
}

ui_kit::DropMenu menuDivider()
{
    ui_kit::DropMenu menu;
    // Disabled, as the divider is an item like the others but has no action to offer.
    menu.enabled = false;
    menu.itemHeight = 9;
    menu.child = [] {
        auto *line = new QWidget;
        line->setFixedHeight(1);
        // A plain child widget doesn't paint its palette's window colour by default; without this
        // the line would be invisible.
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralLineColor());
        line->setPalette(pal);
        return line;
    };
    return menu;
}

// Makes a row that can't be chosen, for showing a state in place of entries. Its look comes
// entirely from `content`, which has to return a new widget on each call if the menu is built more
// than once.
ui_kit::DropMenu menuStatusRow(const QString &name, std::function<QWidget *()> content)
{
    ui_kit::DropMenu menu;
    menu.text = name;
    menu.enabled = false;
    menu.child = std::move(content);
    return menu;
}

} // namespace tavrio::doc_tree_style
