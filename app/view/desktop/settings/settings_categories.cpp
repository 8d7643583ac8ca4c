#include "app/view/desktop/settings/settings_categories.h"

#include <QHash>

namespace tavrio::settings_categories {

namespace {

struct Entry
{
    const char *name;
    const char *description;
    const char *icon;
};

const std::vector<Entry> &entries()
{
    static const std::vector<Entry> table = {
        {"外观", "主题、字体、壁纸和动效偏好。", "palette"},
        {"通用", "启动行为和界面语言等基础偏好。", "settings"},
        {"AI", "模型、权限和 MCP 工具配置。", "auto_awesome"},
        {"同步", "实时同步和定时同步的节奏控制。", "refresh"},
        {"局域网", "局域网连接、发现和共享设置。", "wifi"},
        {"设备管理", "查看并管理已连接设备。", "monitor"},
        {"空间", "空间列表、密钥和服务连接配置。", "folder_open"},
        {"隐私", "缓存和本地数据清理。", "shield"},
        {"文件", "本地文件索引、空间占用和管理工具。", "folder_open"},
        {"日志", "运行日志查询、筛选和导出。", "description"},
        {"关于", "版本信息、更新检查和应用说明。", "info_outline"},
    };
    return table;
}

const Entry *find(const QString &category)
{
    for (const Entry &entry : entries()) {
        if (category == QString::fromUtf8(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

const QStringList &all()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Entry &entry : entries())
            list << QString::fromUtf8(entry.name);
        return list;
    }();
    return names;
}

const std::vector<Group> &groups()
{
    static const std::vector<Group> table = {
        {QStringLiteral("偏好设置"), {QStringLiteral("外观"), QStringLiteral("通用")}},
        {QStringLiteral("AI"), {QStringLiteral("AI")}},
        {QStringLiteral("数据管理"), {QStringLiteral("同步"), QStringLiteral("空间"), QStringLiteral("文件")}},
        {QStringLiteral("网络"), {QStringLiteral("局域网"), QStringLiteral("设备管理")}},
        {QStringLiteral("系统"), {QStringLiteral("隐私"), QStringLiteral("日志"), QStringLiteral("关于")}},
    };
    return table;
}

QString description(const QString &category)
{
    const Entry *entry = find(category);
    return entry ? QString::fromUtf8(entry->description) : QString();
}

QString icon(const QString &category)
{
    const Entry *entry = find(category);
    return QString::fromUtf8(entry ? entry->icon : "settings");
}

} // namespace tavrio::settings_categories
