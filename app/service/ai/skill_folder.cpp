#include "app/service/ai/skill_folder.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/folder_skill_zip.h"
#include "agent/src/skill/folder/folder_skill_entry.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrio::skill_folder {

namespace {

const QRegularExpression &separators()
{
    static const QRegularExpression re(QStringLiteral("[/\\\\]"));
    return re;
}

} // namespace

QString folderConfig(const QString &folderPath)
{
    base::Json config = base::Json::object();
    config["folder_path"] = base::toStd(folderPath);
    return base::fromStd(config.dump());
}

agent::GlobalSkillEntity newGlobalFolderSkill(const QString &name, std::optional<QString> description,
                                              const QString &folderPath, qint64 nowMs)
{
    agent::GlobalSkillEntity skill;
    skill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    skill.name = name;
    skill.description = std::move(description);
    skill.skillType = QStringLiteral("folder");
    skill.config = folderConfig(folderPath);
    skill.enabled = 1;
    skill.sortOrder = 0;
    skill.deleted = 0;
    skill.createTime = skill.updateTime = nowMs;
    return skill;
}

std::optional<base::Json> parseSkillConfig(const std::optional<QString> &config, bool acceptArray)
{
    if (!config || config->isEmpty())
        return std::nullopt;
    std::optional<base::Json> parsed = base::tryParseJson(*config);
    if (!parsed)
        return std::nullopt;
    if (parsed->is_object())
        return parsed;
    if (acceptArray && parsed->is_array() && !parsed->empty() && parsed->front().is_object())
        return parsed->front();
    return std::nullopt;
}

QString folderPathOf(const std::optional<QString> &config, bool acceptArray)
{
    const std::optional<base::Json> parsed = parseSkillConfig(config, acceptArray);
    return parsed ? base::stringMember(*parsed, "folder_path").value_or(QString()) : QString();
}

QString folderNameOf(const QString &path)
{
    const QStringList parts = path.split(separators(), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.constLast();
}

QCoro::Task<QString> skillNameOf(QString path)
{
    const QString folderName = folderNameOf(path);
    if (path.isEmpty())
        co_return folderName;
    const std::optional<QString> named = co_await QtConcurrent::run([path] { return agent::folderSkillNameIn(path); });
    // The record's name is also its folder's name in every device's skills folder.
    if (!named || named->trimmed().isEmpty() || !agent::isSingleFolderName(named->trimmed()))
        co_return folderName;
    co_return named->trimmed();
}

bool isEntryFileName(const QString &name)
{
    return name.compare(kEntryFile, Qt::CaseInsensitive) == 0;
}

QCoro::Task<bool> holdsEntryFile(QString path, QPointer<agent::CachedAgentProxy> proxy)
{
    if (path.isEmpty())
        co_return false;
    try {
        if (proxy) {
            const agent::DirectoryListingResult listing = co_await proxy->listDirectory(path);
            if (listing.error || listing.items.isEmpty())
                co_return false;
            for (const agent::DirectoryItem &item : listing.items)
                if (isEntryFileName(item.name))
                    co_return true;
            co_return false;
        }
        const QDir dir(path);
        if (!dir.exists())
            co_return false;
        for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (isEntryFileName(entry.filePath().split(separators()).constLast()))
                co_return true;
    } catch (const std::exception &) {
    }
    co_return false;
}

QString skillsDirOf(AIDeviceClient *device)
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(device);
    if (!adapter || !adapter->client().isInitialized())
        return QString();
    return adapter->client().skillsDir();
}

} // namespace tavrio::skill_folder
