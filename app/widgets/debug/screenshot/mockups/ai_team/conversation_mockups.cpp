/*
 * Builds two still screens, a chat conversation and a device file browser, plus the file row that
 * the browser repeats. Both page builders work the same way: they read the current style, build
 * the fixed bands, turn sample data into a list of widgets, and pass bands and scroll list to
 * page() in display order. The chat takes its employee and messages from the shared samples, while
 * the file entries are local to the browser builder. Colours are read from the style when a
 * builder runs, so the wanted theme has to be in place before the call.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/list_page_frame.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/sample_employees.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

namespace {

// The middle dot is not ASCII, so this narrow string has to be decoded with fromUtf8, as the file
// row does; fromLatin1 would turn its bytes into stray characters.
constexpr const char *kSeparator = "  ·  ";
// Written without an alpha byte, so the raw QRgb has alpha 0; it goes through fixed() before it is
// used as a colour, and does not come from the theme.
constexpr QRgb kAmber = 0xFFA000;

// A function rather than a constant, because the outline colour depends on the style that is
// current at the moment of the call.
QColor divider()
{
    return MockupStyle::withOpacity(MockupStyle::current().outlineVariant, 0.5);
}

} // namespace

QWidget *ScreenshotComponents::_buildChatConversation(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    // first() needs at least one sample employee. The detail pages show the same entry, so both
    // screens agree on name and avatar.
    const SampleEmployee &coder = sampleEmployees().first();

    MockupBox::Look headLook;
    headLook.bottomLine = divider();
    auto *header = box(headLook);
    auto *head = row(header, {12, 10, 16, 11}, 10);
    auto *back = new MockupIcon(QStringLiteral("arrow_back"), 22, s.onSurfaceVariant, 28);
    back->setAccessibleName(QStringLiteral("返回"));
    head->addWidget(back);
    head->addWidget(_buildAvatar(context, coder.name, coder.avatar, 18, 15));
    head->addWidget(text(coder.name, 15, QFont::DemiBold, s.onSurface));
    head->addWidget(dot(7, fixed(kGreen)));
    head->addWidget(text(QStringLiteral("在线"), 12, QFont::Normal, fixed(kGreenText)));
    head->addStretch(1);
    auto *more = new MockupIcon(QStringLiteral("more_horiz"), 22, s.onSurfaceVariant, 28);
    more->setAccessibleName(QStringLiteral("更多"));
    head->addWidget(more);

    QList<QWidget *> bubbles;
    for (const SampleMessage &m : sampleMessages())
        bubbles << _buildChatBubble(context, m.text, m.isUser);

    MockupBox::Look barLook;
    barLook.topLine = divider();
    auto *bar = box(barLook);
    auto *input = row(bar, {16, 12, 16, 12}, 10);
    // The last argument leaves out the search icon. The field carries a horizontal stretch of 1,
    // so it takes the width that the fixed 40 px send button leaves.
    input->addWidget(searchField(QStringLiteral("输入消息..."), 40, 12, 14, false));
    MockupBox::Look sendLook;
    sendLook.fill = fixed(kAccent);
    sendLook.fillEnd = fixed(kBlue);
    sendLook.radii = MockupBox::round(10);
    auto *send = box(sendLook);
    send->setFixedSize(40, 40);
    send->setAccessibleName(QStringLiteral("发送"));
    row(send)->addWidget(new MockupIcon(QStringLiteral("send"), 20, s.onPrimary), 0, Qt::AlignCenter);
    input->addWidget(send);

    // The input bar is a band of its own after the scroll list, so it stays in place and is not
    // part of the scrolled bubbles.
    return page({header, scrollList(bubbles, 12, {16, 16, 16, 16}), bar});
}

QWidget *ScreenshotComponents::_buildFileRow(QWidget *context, const QString &icon, const QString &name, bool isFolder,
                                             const QString &modified, const std::optional<QString> &size)
{
    const MockupStyle s = MockupStyle::current();
    auto *line = new QWidget;
    line->setAccessibleName(name);
    line->setMinimumHeight(52); // folders and files alike, with or without the button
    auto *layout = row(line, {16, 8, 16, 8}, 12);
    // The folder flag, not the glyph, decides the colour.
    layout->addWidget(new MockupIcon(icon, 26, isFolder ? fixed(kAmber) : s.onSurfaceVariant, 32));
    // The size comes first when there is one: "4.2 KB" and "2025-06-13 11:05" are joined with the
    // dot between them. Without a size the list has one part, so join() adds no separator and the
    // date stands alone.
    QStringList parts;
    if (size)
        parts << *size;
    parts << modified;
    auto *texts = new QWidget;
    // Ignored discards the width hint, so a long name cannot widen the row; the stretch of 1 then
    // gives the texts whatever the icon and the trailing control leave over.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    texts->setSizePolicy(policy);
    auto *stack = column(texts, {}, 2);
    stack->addWidget(text(name, 14, QFont::Normal, s.onSurface, true));
    stack->addWidget(text(parts.join(QString::fromUtf8(kSeparator)), 11, QFont::Normal,
                          MockupStyle::withOpacity(s.onSurface, 0.45), true));
    layout->addWidget(texts);
    if (isFolder) {
        layout->addWidget(new MockupIcon(QStringLiteral("chevron_right"), 18, s.onSurfaceVariant));
    } else {
        QWidget *download = _buildIconButton(context, QStringLiteral("download"));
        download->setAccessibleName(QStringLiteral("下载"));
        layout->addWidget(download);
    }
    return line;
}

QWidget *ScreenshotComponents::_buildDeviceFileBrowser(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    MockupBox::Look titleLook;
    titleLook.bottomLine = divider();
    auto *title = box(titleLook);
    auto *titleRow = row(title, {16, 14, 16, 15}, 10);
    titleRow->addWidget(new MockupIcon(QStringLiteral("folder_open"), 22, s.primary));
    titleRow->addWidget(text(QStringLiteral("我的电脑 - 文件管理"), 16, QFont::DemiBold, s.onSurface, true));

    auto named = [&](const QString &icon, const QString &accessible) {
        QWidget *button = _buildIconButton(context, icon);
        button->setAccessibleName(accessible);
        return button;
    };
    MockupBox::Look pathLook;
    pathLook.border = MockupStyle::withOpacity(s.outlineVariant, 0.8);
    pathLook.borderWidth = 1;
    pathLook.radii = MockupBox::round(8);
    auto *path = box(pathLook);
    path->setFixedHeight(36);
    // As with the file names, the path's own length must not set the toolbar width: it fills the
    // space between the two buttons on each side, at the fixed height of 36.
    QSizePolicy pathPolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pathPolicy.setHorizontalStretch(1);
    path->setSizePolicy(pathPolicy);
    MockupText::Look mono;
    mono.font = mockup::monoFont(13);
    mono.colour = MockupStyle::withOpacity(s.onSurface, 0.8);
    mono.takesWidth = true;
    row(path, {10, 0, 10, 0})->addWidget(text(QStringLiteral("/home/user/documents"), mono));
    auto *toolbar = new QWidget;
    auto *tools = row(toolbar, {12, 10, 12, 10}, 8);
    tools->addWidget(named(QStringLiteral("arrow_back"), QStringLiteral("返回上级")));
    tools->addWidget(named(QStringLiteral("home"), QStringLiteral("主目录")));
    tools->addWidget(path);
    tools->addWidget(named(QStringLiteral("refresh"), QStringLiteral("刷新")));
    tools->addWidget(named(QStringLiteral("upload_file"), QStringLiteral("上传文件")));

    // The toolbar is a plain widget without a bottom line, so its divider is a separate 1 px box
    // whose fill is the line colour.
    MockupBox::Look lineLook;
    lineLook.fill = divider();
    auto *rule = box(lineLook);
    rule->setFixedHeight(1);

    struct Entry
    {
        const char *icon;
        QString name;
        bool folder;
        // Folders pass nullopt, not an empty string: an empty string would still count as a part
        // in _buildFileRow and leave a separator in front of the date.
        std::optional<QString> size;
        QString modified;
    };
    const Entry entries[] = {
        {"folder", QStringLiteral("项目文件"), true, std::nullopt, QStringLiteral("2025-06-15 14:30")},
        {"folder", QStringLiteral("备份"), true, std::nullopt, QStringLiteral("2025-06-14 09:15")},
        {"folder", QStringLiteral("下载"), true, std::nullopt, QStringLiteral("2025-06-15 18:22")},
        {"insert_drive_file", QStringLiteral("readme.md"), false, QStringLiteral("4.2 KB"),
         QStringLiteral("2025-06-13 11:05")},
        {"description", QStringLiteral("config.json"), false, QStringLiteral("1.8 KB"),
         QStringLiteral("2025-06-15 16:40")},
        {"image", QStringLiteral("screenshot.png"), false, QStringLiteral("256 KB"),
         QStringLiteral("2025-06-15 17:12")},
        {"code", QStringLiteral("main.py"), false, QStringLiteral("12.5 KB"), QStringLiteral("2025-06-14 20:33")},
        {"archive", QStringLiteral("data.zip"), false, QStringLiteral("15.3 MB"), QStringLiteral("2025-06-12 08:45")},
    };
    QList<QWidget *> rows;
    for (const Entry &e : entries)
        rows << _buildFileRow(context, QString::fromLatin1(e.icon), e.name, e.folder, e.modified, e.size);
    return page({title, toolbar, rule, scrollList(rows, 0, {0, 4, 0, 4})});
}

} // namespace tavrio
