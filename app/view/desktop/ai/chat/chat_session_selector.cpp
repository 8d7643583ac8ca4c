/*
 * Shows the current session's title as a pill-shaped button whose icons and label are child
 * widgets, the button's own text staying empty. The constructor builds that row once and ends in
 * refresh(), which reads the session from the controller, shortens the title to fit and resizes
 * the pill. A click goes to openMenu(), which closes a menu still open and makes a new one from
 * the same controller.
 */
#include "app/view/desktop/ai/chat/chat_session_selector.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/chat/chat_session_menu.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"
#include "app/widgets/desktop/desktop_icon_box.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tavrio {

namespace {
DesktopIconBox *glyph(const QString &name, const QColor &colour, QWidget *parent)
{
    DesktopIconBox::Options o;
    o.glyph = name;
    o.boxSize = 18;
    o.iconSize = 16;
    o.fill = Qt::transparent;
    o.outline = Qt::transparent;
    o.iconColor = colour;
    return new DesktopIconBox(o, parent);
}
} // namespace

ChatSessionSelector::ChatSessionSelector(DesktopAIChatController *controller, QWidget *parent)
    : QPushButton(parent), _controller(controller)
{
    // Tab reaches it; a click leaves the keyboard in the message being typed.
    setFocusPolicy(Qt::TabFocus);
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    setObjectName(QStringLiteral("chatSessionSelector"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#chatSessionSelector { border: 1px solid %1; border-radius: 16px; background: %2; }"
                                 "#chatSessionSelector:focus { border-color: %3; }")
                      .arg(tokens.line(0.14).name(QColor::HexArgb), tokens.neutralSurfaceColor().name(QColor::HexArgb),
                           tokens.primaryColor().name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(glyph(QStringLiteral("chat_bubble_outline"), tokens.primaryStrongColor(), this));
    _title = new QLabel(this);
    _title->setFont(tokens.font(13, QFont::DemiBold));
    QPalette p = _title->palette();
    p.setColor(QPalette::WindowText, tokens.textColor());
    _title->setPalette(p);
    _title->setMaximumWidth(kTitleWidth);
    row->addWidget(_title);
    row->addWidget(glyph(QStringLiteral("expand_more"), tokens.mutedColor(), this));
    setFixedHeight(32);
    connect(this, &QPushButton::clicked, this, [this] { openMenu(); });
    refresh();
}

QString ChatSessionSelector::titleText() const
{
    return _fullTitle;
}

void ChatSessionSelector::refresh()
{
    // Without a session, or once the chat service is gone, the placeholder title is shown.
    // _fullTitle stays uncut for the tooltip, the accessible name and titleText(); just the label
    // gets the elided text.
    const auto session = _controller->currentSession();
    _fullTitle = session ? session->title : QStringLiteral("新对话");
    _title->setText(_title->fontMetrics().elidedText(_fullTitle, Qt::ElideRight, kTitleWidth));
    setAccessibleName(QStringLiteral("当前会话: ") + _fullTitle);
    setToolTip(_fullTitle);
    // A push button sizes by its own text; this one is as wide as its row.
    _title->setFixedWidth(qMin(kTitleWidth, _title->fontMetrics().horizontalAdvance(_title->text()) + 2));
    // Must follow the label's own resize, as the row's size hint is computed from it. A 100 px
    // title gives a 102 px label, a 139 px one is capped at 140.
    setFixedWidth(layout()->sizeHint().width());
}

QWidget *ChatSessionSelector::openMenu()
{
    if (_menu)
        _menu->close();
    auto *menu = new ChatSessionMenu(_controller, this);
    // The selector is the menu's parent, so without this closed menus would pile up until the
    // selector goes. _menu is a QPointer and reads null once the menu is deleted.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->adjustSize();
    menu->move(mapToGlobal(QPoint(0, height() + 4)));
    menu->show();
    _menu = menu;
    return menu;
}

} // namespace tavrio
