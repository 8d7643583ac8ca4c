/*
 * Builds the employee, skill, project and device pages and the rows they list. Each page makes a
 * toolbar and its rows from sample values and hands both to listPage. A row starts from rowCard
 * and is filled from left to right, with one flag choosing the selected look of the card. Colours
 * are read from the current style while a row is being built and passed on as values, so a change
 * of theme needs the widgets built again.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/list_page_frame.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_kit.h"
#include "app/widgets/debug/screenshot/mockups/ai_team/sample_employees.h"
#include "app/widgets/debug/screenshot/mockups/screenshot_components.h"

namespace tavrio {

using namespace mockup;

namespace {

// Both states share the radius, the padding and a dot of 6, so the pills differ only in word and
// colours. The dot follows the text colour.
QWidget *onlinePill(bool online, double pixels, int weight)
{
    const MockupStyle s = MockupStyle::current();
    return online
               ? pill(QStringLiteral("在线"), pixels, weight, fixed(kGreen), fixed(kGreen, 0.08), 10, {8, 3, 8, 3}, 6)
               : pill(QStringLiteral("离线"), pixels, weight, s.onSurfaceVariant, s.surfaceContainerHighest, 10,
                      {8, 3, 8, 3}, 6);
}

QWidget *twoLines(QWidget *first, QWidget *second)
{
    auto *column = new QWidget;
    // The column ignores the width its texts ask for and takes what the other pieces of the row
    // leave, so the pieces after it stay at the right edge. The callers build both texts to be cut
    // at that width.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    column->setSizePolicy(policy);
    // Qualified because the variable above hides the helper.
    auto *layout = mockup::column(column, {}, 3);
    layout->addWidget(first);
    layout->addWidget(second);
    return column;
}

QWidget *chevron()
{
    // Drawn as decoration at the end of a row; the icon lets mouse events through and has no
    // action of its own.
    return new MockupIcon(QStringLiteral("chevron_right"), 20, MockupStyle::current().onSurfaceVariant);
}

} // namespace

QWidget *ScreenshotComponents::_buildEmployeeRow(QWidget *context, const QString &name, const QString &role,
                                                 QColor avatar, bool online, bool selected)
{
    const MockupStyle s = MockupStyle::current();
    // The border width is left out, so a selected row has the default of 1.
    auto *card = rowCard({10, selected});
    auto *layout = row(card, {12, 10, 12, 10}, 12);
    // The avatar is 32 pixels across here, twice the radius of 16, against 40 in the session
    // entries.
    layout->addWidget(_buildAvatar(context, name, avatar, 16, 14));
    layout->addWidget(twoLines(text(name, 14, QFont::DemiBold, s.onSurface, true),
                               text(role, 12, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6), true)));
    layout->addWidget(onlinePill(online, 11, QFont::Normal));
    return card;
}

QWidget *ScreenshotComponents::_buildEmployeeList(QWidget *context)
{
    QList<QWidget *> rows;
    // The rows keep the order of the sample list, and its flags decide which row is selected and
    // which employees are offline.
    for (const SampleEmployee &e : sampleEmployees())
        rows << _buildEmployeeRow(context, e.name, e.role, e.avatar, e.online, e.selected);
    return listPage(searchToolbar(QStringLiteral("搜索员工...")), rows);
}

QWidget *ScreenshotComponents::_buildSkillRow(QWidget *, const QString &icon, const QString &name,
                                              const QString &description, const QString &kind, bool highlighted)
{
    const MockupStyle s = MockupStyle::current();
    auto *card = rowCard({10, highlighted});
    // The margins run left, top, right, bottom, so the smaller 10 is on the side of the chevron.
    auto *layout = row(card, {12, 12, 10, 12}, 10);
    layout->addWidget(iconTile(icon, 32, 18, s.primary, MockupStyle::withOpacity(s.primary, 0.08), 8));
    // The name keeps its natural width, while the description below is the piece that stretches
    // and is cut. In a narrow row the description therefore gives way first, and in a wide one it
    // holds the chevron at the right edge.
    layout->addWidget(text(name, 14, QFont::DemiBold, s.onSurface));
    layout->addWidget(kindBadge(kind));
    layout->addWidget(text(description, 12, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6), true));
    layout->addWidget(chevron());
    return card;
}

QWidget *ScreenshotComponents::_buildSkillList(QWidget *context)
{
    struct Skill
    {
        // Glyph names are plain ASCII and are converted with fromLatin1 when the rows are built,
        // unlike the labels, which need QString literals for their Chinese text.
        const char *icon;
        QString name, description, kind;
        bool highlighted;
    };
    // The kind decides the badge colour through kindBadge: "Folder" is orange and "Config" falls
    // to green. The last value is a highlight rather than a single choice, and three rows carry it
    // at once.
    const Skill skills[] = {
        {"code", QStringLiteral("代码审查"), QStringLiteral("自动审查代码质量和规范性"), QStringLiteral("Folder"),
         true},
        {"description", QStringLiteral("文档生成"), QStringLiteral("根据代码自动生成技术文档"),
         QStringLiteral("Folder"), true},
        {"api", QStringLiteral("API调试"), QStringLiteral("快速测试和调试API接口"), QStringLiteral("Config"), true},
        {"analytics", QStringLiteral("数据分析"), QStringLiteral("智能分析数据并生成报告"), QStringLiteral("Config"),
         false},
    };
    QList<QWidget *> rows;
    for (const Skill &k : skills)
        rows << _buildSkillRow(context, QString::fromLatin1(k.icon), k.name, k.description, k.kind, k.highlighted);
    // The second argument asks for the store button, which the employee and project toolbars go
    // without.
    return listPage(searchToolbar(QStringLiteral("搜索技能..."), true), rows);
}

QWidget *ScreenshotComponents::_buildProjectRow(QWidget *, const QString &name, const QString &description,
                                                int skillCount, bool selected)
{
    const MockupStyle s = MockupStyle::current();
    auto *card = rowCard({8, selected});
    auto *layout = row(card, {12, 10, 10, 10}, 12);
    layout->addWidget(
        iconTile(QStringLiteral("folder"), 36, 20, s.primary, MockupStyle::withOpacity(s.primary, 0.08), 8));
    // Both texts are built with takesWidth, so a long description is cut before the count and the
    // chevron rather than pushing them out.
    layout->addWidget(twoLines(text(name, 14, QFont::DemiBold, s.onSurface, true),
                               text(description, 12, QFont::Normal, MockupStyle::withOpacity(s.onSurface, 0.6), true)));
    // The number is put in front of the fixed label, so 2 reads "2 个技能". There is no special case
    // for 0, which would be shown like any other count.
    layout->addWidget(pill(QString::number(skillCount) + QStringLiteral(" 个技能"), 11, QFont::Medium,
                           s.onPrimaryContainer, s.primaryContainer, 10, {8, 3, 8, 3}));
    layout->addWidget(chevron());
    return card;
}

QWidget *ScreenshotComponents::_buildProjectConfig(QWidget *context)
{
    // One project is selected, and the counts are plain sample values that are not worked out from
    // the skill page.
    return listPage(
        searchToolbar(QStringLiteral("搜索项目...")),
        {_buildProjectRow(context, QStringLiteral("前端项目"), QStringLiteral("React + TypeScript 开发"), 2, true),
         _buildProjectRow(context, QStringLiteral("后端服务"), QStringLiteral("Python FastAPI 开发"), 3, false),
         _buildProjectRow(context, QStringLiteral("数据分析"), QStringLiteral("Python 数据处理"), 1, false)});
}

// The platform is passed before the system but drawn after it. Both are strings, so swapping them
// compiles and only shows in the picture.
QWidget *ScreenshotComponents::_buildDeviceRow(QWidget *, const QString &kindIcon, const QString &name,
                                               const QString &role, bool local, bool online, const QString &platform,
                                               const QString &system)
{
    const MockupStyle s = MockupStyle::current();
    // The selected look marks the local device here, not a choice made by the user.
    auto *card = rowCard({8, local});
    auto *layout = row(card, {12, 10, 12, 10}, 8);
    // The online state shows twice, in this dot and in the pill further on, and both pick their
    // colours from the same flag, so they agree.
    layout->addWidget(dot(8, online ? fixed(kGreen) : s.onSurfaceVariant), 0, Qt::AlignVCenter);
    layout->addWidget(iconTile(kindIcon, 34, 20, s.primary, MockupStyle::withOpacity(s.primary, 0.08), 8));
    layout->addWidget(text(name, 14, QFont::DemiBold, s.onSurface));
    layout->addWidget(
        local ? pill(role, 11, QFont::DemiBold, fixed(kBlue), fixed(kBlue, 0.08), 4, {6, 2, 6, 2})
              : pill(role, 11, QFont::DemiBold, s.onSurfaceVariant, s.surfaceContainerHighest, 4, {6, 2, 6, 2}));
    layout->addWidget(onlinePill(online, 11, QFont::Medium));
    // No text before this point takes the free width, so the stretch does: it parts the name and
    // its pills at the left from the system details at the right.
    layout->addStretch(1);
    const QColor muted = MockupStyle::withOpacity(s.onSurface, 0.6);
    layout->addWidget(new MockupIcon(QStringLiteral("memory"), 14, muted));
    layout->addWidget(text(system, 12, QFont::Normal, muted));
    // The 6 adds to the row spacing of 8, so 14 pixels part the system from the platform, while
    // each icon sits 8 from its own text.
    layout->addSpacing(6);
    layout->addWidget(new MockupIcon(QStringLiteral("devices"), 14, muted));
    layout->addWidget(text(platform, 12, QFont::Normal, muted));
    return card;
}

QWidget *ScreenshotComponents::_buildDeviceList(QWidget *context)
{
    const MockupStyle s = MockupStyle::current();
    QWidget *refresh = _buildIconButton(context, QStringLiteral("refresh"));
    // This replaces the glyph name that _buildIconButton set, so the button is announced by a
    // readable label.
    refresh->setAccessibleName(QStringLiteral("刷新"));
    QWidget *toolbar = _buildToolbar(context, {text(QStringLiteral("在线设备"), 15, QFont::DemiBold, s.onSurface),
                                               pill(QStringLiteral("3"), 11, QFont::DemiBold, s.onPrimaryContainer,
                                                    s.primaryContainer, 9, {7, 2, 7, 2}),
                                               nullptr, refresh});
    // The samples cover the three looks of a row: local and online, remote and online, remote and
    // offline. The last one gets the neutral dot and the offline pill.
    return listPage(
        toolbar,
        {_buildDeviceRow(context, QStringLiteral("computer"), QStringLiteral("我的电脑"), QStringLiteral("本机"), true,
                         true, QStringLiteral("桌面端"), QStringLiteral("Windows 11")),
         _buildDeviceRow(context, QStringLiteral("dns"), QStringLiteral("开发服务器"), QStringLiteral("Host"), false,
                         true, QStringLiteral("桌面端"), QStringLiteral("Ubuntu 22.04")),
         _buildDeviceRow(context, QStringLiteral("tablet_android"), QStringLiteral("测试平板"), QStringLiteral("Host"),
                         false, false, QStringLiteral("移动端"), QStringLiteral("Android 14"))});
}

} // namespace tavrio
