/*
 * Builds the drawer's two fixed menus as plain lists of entries, in the order they are to be
 * shown. Each call makes a fresh list, so a caller may change its copy without touching later
 * ones. The small helpers keep the tables short: one fills an entry with an icon, label and route,
 * the other a heading with a label alone.
 */
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_entries.h"

namespace tavrio {

namespace {
QString s(const char *text)
{
    // The labels are Chinese literals in UTF-8; a Latin-1 conversion would garble them.
    return QString::fromUtf8(text);
}
MobileDrawerEntry push(const char *icon, const char *label, const char *route)
{
    return {MobileDrawerEntry::Kind::push, s(icon), s(label), s(route)};
}
MobileDrawerEntry section(const char *label)
{
    // Icon and route stay empty: a heading leads nowhere.
    return {MobileDrawerEntry::Kind::section, {}, s(label), {}};
}
} // namespace

QList<MobileDrawerEntry> MobileDrawerEntries::messageMenu()
{
    return {section("消息工具"),
            push("language", "局域网设置", "/mobile/lan"),
            push("badge", "员工管理", "/mobile/ai/employee/list"),
            push("workspaces", "项目管理", "/mobile/project/list"),
            push("extension", "技能管理", "/mobile/ai/skill/list"),
            push("devices", "设备管理", "/mobile/devices"),
            section("通用"),
            push("search", "搜索", "/mobile/search"),
            push("settings", "设置", "/mobile/settings")};
}

QList<MobileDrawerEntry> MobileDrawerEntries::meMenu()
{
    using Kind = MobileDrawerEntry::Kind;
    // "消息" has no page of its own: it switches the main screen to its messages tab.
    return {{Kind::replace, s("edit_note"), s("笔记"), s("/mobile/note")},
            {Kind::messagesTab, s("chat_bubble"), s("消息"), {}},
            {Kind::replace, s("folder"), s("文档"), s("/mobile/doc")},
            {Kind::replace, s("person"), s("我的"), s("/mobile/user/info")},
            {Kind::divider, {}, {}, {}},
            push("search", "搜索", "/mobile/search"),
            push("settings", "设置", "/mobile/settings")};
}

} // namespace tavrio
