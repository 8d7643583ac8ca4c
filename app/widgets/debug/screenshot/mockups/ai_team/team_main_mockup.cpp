/*
 * Draws the AI team's main page as a static row of three parts: a navigation strip, a session list
 * and a chat area. _buildAiTeamMain joins them, and the two fixed-width panels leave the remaining
 * width to the chat. Each builder takes its own snapshot of the theme colours, so all of them have
 * to run under the same theme to match. The separating lines are painted by the boxes behind their
 * children, which is why some layout margins hold an extra pixel. Sessions, messages and the
 * employee in the header come from the sample data functions.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/list_page_frame.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/nav_icon.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/sample_employees.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

QWidget *ScreenshotComponents::_buildNavPanel(QWidget *)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = s.surface;
    // The opacity multiplies the colour's own alpha, so an outline that is already translucent
    // gets fainter still.
    look.rightLine = MockupStyle::withOpacity(s.outlineVariant, 0.3);
    auto *panel = box(look);
    panel->setFixedWidth(64);
    auto *layout = column(panel, {12, 16, 12, 16}, 4);
    auto *logo = iconTile(QStringLiteral("smart_toy"), 36, 22, s.onPrimary, s.primary, 10);
    logo->setAccessibleName(QStringLiteral("AI团队"));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(new NavIcon(QStringLiteral("chat_bubble"), QStringLiteral("消息"), true), 0, Qt::AlignHCenter);
    layout->addWidget(new NavIcon(QStringLiteral("contacts"), QStringLiteral("通讯录"), false), 0, Qt::AlignHCenter);
    layout->addWidget(new NavIcon(QStringLiteral("extension"), QStringLiteral("技能"), false), 0, Qt::AlignHCenter);
    layout->addWidget(new NavIcon(QStringLiteral("folder"), QStringLiteral("项目"), false), 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the settings icon at the bottom whatever the height
    // of the page.
    layout->addStretch(1);
    layout->addWidget(new NavIcon(QStringLiteral("settings"), QStringLiteral("设置"), false), 0, Qt::AlignHCenter);
    return panel;
}

QWidget *ScreenshotComponents::_buildSessionListPanel(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = s.surface;
    look.rightLine = MockupStyle::withOpacity(s.outlineVariant, 0.3);
    auto *panel = box(look);
    panel->setFixedWidth(280);
    // The side margins are zero so the scrolling list can span the panel, and the 1 on the right
    // keeps children off the hairline, which they would otherwise paint over. The title and the
    // search field get their side insets from wrapper widgets of their own.
    auto *layout = column(panel, {0, 16, 1, 0}, 12);
    auto *title = new QWidget;
    row(title, {16, 0, 16, 0})->addWidget(text(QStringLiteral("消息"), 18, QFont::DemiBold, s.onSurface));
    layout->addWidget(title);
    auto *search = new QWidget;
    row(search, {12, 0, 12, 0})->addWidget(searchField(QStringLiteral("搜索会话...")));
    layout->addWidget(search);
    QList<QWidget *> tiles;
    for (const SampleSession &c : sampleSessions(false))
        tiles << _buildSessionTile(context, c.name, c.preview, c.time, c.avatar, c.unread, c.selected, c.pinned);
    // The stretch of 1 gives the list the height that the title and search rows leave over.
    layout->addWidget(scrollList(tiles, 4, {8, 0, 8, 8}), 1);
    return panel;
}

QWidget *ScreenshotComponents::_buildChatArea(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    const QColor divider = MockupStyle::withOpacity(s.outlineVariant, 0.3);
    // The header shows the first sample employee, so that list must not be empty: first() has no
    // fallback.
    const SampleEmployee &coder = sampleEmployees().first();

    MockupBox::Look headLook;
    headLook.bottomLine = divider;
    auto *header = box(headLook);
    header->setFixedHeight(56);
    // The bottom margin of 1 leaves the divider line uncovered.
    auto *head = row(header, {16, 0, 16, 1}, 10);
    head->addWidget(_buildAvatar(context, coder.name, coder.avatar, 16, 14));
    head->addWidget(text(coder.name, 15, QFont::DemiBold, s.onSurface));
    head->addWidget(dot(8, fixed(kGreen)));
    head->addWidget(text(QStringLiteral("在线"), 12, QFont::Normal, fixed(kGreenText)));
    head->addStretch(1);
    auto *more = new MockupIcon(QStringLiteral("more_horiz"), 22, s.onSurfaceVariant);
    more->setAccessibleName(QStringLiteral("更多"));
    head->addWidget(more);

    QList<QWidget *> bubbles;
    for (const SampleMessage &m : sampleMessages())
        bubbles << _buildChatBubble(context, m.text, m.isUser);
    QWidget *messages = scrollList(bubbles, 12, {20, 20, 20, 20});

    MockupBox::Look barLook;
    barLook.topLine = divider;
    auto *bar = box(barLook);
    bar->setFixedHeight(64);
    auto *input = row(bar, {16, 13, 16, 12}, 10);
    input->addWidget(searchField(QStringLiteral("输入消息..."), 40, 12, 14, false));
    MockupBox::Look sendLook;
    sendLook.fill = fixed(kAccent);
    // A valid fillEnd is what switches the box from a flat fill to a left-to-right gradient.
    sendLook.fillEnd = fixed(kBlue);
    sendLook.radii = MockupBox::round(10);
    auto *send = box(sendLook);
    send->setFixedSize(40, 40);
    send->setAccessibleName(QStringLiteral("发送"));
    row(send)->addWidget(new MockupIcon(QStringLiteral("send"), 20, s.onPrimary), 0, Qt::AlignCenter);
    input->addWidget(send);

    MockupBox::Look areaLook;
    areaLook.fill = s.surface;
    auto *area = box(areaLook);
    auto *layout = column(area);
    layout->addWidget(header);
    // Header and input bar are fixed at 56 and 64, so of the 700 px this page is registered with,
    // at most 580 go to the messages.
    layout->addWidget(messages, 1);
    layout->addWidget(bar);
    return area;
}

QWidget *ScreenshotComponents::_buildAiTeamMain(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look look;
    look.fill = s.surface;
    auto *root = box(look);
    auto *layout = row(root);
    layout->addWidget(_buildNavPanel(context));
    layout->addWidget(_buildSessionListPanel(context));
    // The only part with a stretch: at the registered width of 1200 it gets at most 1200 - 64 -
    // 280 = 856 px.
    layout->addWidget(_buildChatArea(context), 1);
    return root;
}

} // namespace tavrio
