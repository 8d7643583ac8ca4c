/*
 * Moves folder skills between devices: it copies a picked folder into this device's skills folder,
 * fetches a missing one from a peer, and asks the peers to fetch it in turn. The full sync reads
 * the source path from the skill's config, brings the files here by a local copy or a pull, then
 * ends in the push, so peers are asked only after the local step has finished. Recursive copying
 * is blocking and therefore runs on a worker thread, which hands back an error text where empty
 * means success. All device calls go through the current space's client, which is looked up when
 * needed and not stored here.
 */
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_distribution.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/skill/folder/skill_folders.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrio::folder_skill_distribution {

namespace {

// Null both when the space has no client and when its client is not a DeviceClientAdapter, because
// qobject_cast yields null in either case. Callers must check the result.
agent::DeviceClient *deviceClient()
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(AIDeviceClient::forCurrentSpace());
    return adapter ? &adapter->client() : nullptr;
}

// Accepts null, so the result of deviceClient() can be passed straight in. The null test has to
// stay first, as the other two calls go through the pointer.
bool connected(const agent::DeviceClient *client)
{
    return client && client->isInitialized() && client->connectionState() == agent::DeviceConnectionState::connected;
}

QString nameOf(const agent::LanDeviceInfo &device)
{
    // The id stands in only when the name is unset; a name that is set but empty is returned as it
    // is.
    return device.name.value_or(device.id);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

QString extractFolderName(const QString &folderPath)
{
    // Both separators count on every platform, since the path may have been written on a device
    // that uses the other one. "C:\skills\pdf\" splits into "C:", "skills" and "pdf", giving
    // "pdf"; a bare "/" leaves no parts and throws.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = folderPath.split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        throw base::Error(QStringLiteral("无法从路径提取技能文件夹名称: ") + folderPath);
    const QString name = parts.constLast();
    if (name == u"." || name == u"..")
        throw base::Error(QStringLiteral("无效的技能文件夹名称: ") + name);
    return name;
}

// Before initialization the list is empty, and without a connection the cached list is returned
// without waiting. Only a connected client is asked for the current list. The result may include
// this device itself, so callers compare ids and skip their own.
QCoro::Task<QList<agent::LanDeviceInfo>> onlineDevices()
{
    agent::DeviceClient *client = deviceClient();
    if (!client || !client->isInitialized())
        co_return QList<agent::LanDeviceInfo>();
    if (!connected(client)) {
        const std::vector<agent::LanDeviceInfo> cached = client->cachedDevices();
        co_return QList<agent::LanDeviceInfo>(cached.begin(), cached.end());
    }
    const std::vector<agent::LanDeviceInfo> online = co_await client->getOnlineDevices();
    co_return QList<agent::LanDeviceInfo>(online.begin(), online.end());
}

void copyFolderFiles(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target))
        throw base::Error(QStringLiteral("无法创建文件夹: ") + target);
    const QDir root(source);
    // Hidden files are copied too. Only files are listed, so a folder that holds no file at any
    // depth is not created in the target.
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path relative to the source is kept below the target: with source /s and target /t,
        // /s/a/b.txt goes to /t/a/b.txt, and the next step makes /t/a first.
        const QString to = QDir(target).filePath(root.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(to).path()))
            throw base::Error(QStringLiteral("无法创建文件夹: ") + QFileInfo(to).path());
        // QFile::copy refuses to overwrite, so an existing file has to go first. A throw here or
        // below ends the copy midway, and files already copied stay in the target.
        if (QFileInfo::exists(to) && !QFile::remove(to))
            throw base::Error(QStringLiteral("无法覆盖文件: ") + to);
        if (!QFile::copy(file, to))
            throw base::Error(QStringLiteral("无法复制文件: ") + file);
    }
}

QCoro::Task<void> copyIntoSkillsFolder(QString source, QString target)
{
    // Links are resolved so that two spellings of one folder compare equal below. The canonical
    // path is empty when the source does not exist, which is the case rejected here.
    const QString from = QFileInfo(source).canonicalFilePath();
    if (from.isEmpty())
        throw base::Error(QStringLiteral("技能文件夹不存在: ") + source);
    const QFileInfo there(target);
    // A target that does not exist yet has no canonical path, so its cleaned absolute path is used
    // instead. The later prefix test adds a slash: for source /a/pdf it refuses /a/pdf/x but lets
    // /a/pdf2 through.
    const QString to = there.exists() ? there.canonicalFilePath() : QDir::cleanPath(there.absoluteFilePath());
    // Copying a folder onto itself would delete each file before copying it.
    if (from == to)
        co_return;
    // A target below the source would be read while it is written.
    if (to.startsWith(from + u'/'))
        throw base::Error(QStringLiteral("技能目录不能位于所选文件夹之内: ") + source);
    // Exceptions do not cross the worker thread; the reason does.
    const QString failure = co_await QtConcurrent::run([from, to]() -> QString {
        try {
            copyFolderFiles(from, to);
            return {};
        } catch (const std::exception &error) {
            return errorText(error);
        }
    });
    if (!failure.isEmpty())
        throw base::Error(failure);
}

// The skill is taken by value because the coroutine still reads its uuid after suspending, when a
// caller's object could be gone.
QCoro::Task<void> syncFolderSkillFilesToDevices(agent::GlobalSkillEntity skill)
{
    try {
        const std::optional<base::Json> config = EmployeeSkillController::parseSkillConfig(skill.config);
        // A config that gives no folder path ends the sync here, before any copy or push.
        const QString source = config ? base::stringMember(*config, "folder_path").value_or(QString()) : QString();
        if (source.isEmpty())
            co_return;
        const QString folderName = extractFolderName(source);
        const QString local = EmployeeSkillController::localFolderPath(folderName);
        // When the source already is the local folder there is nothing to bring in and only the
        // push runs.
        if (source != local) {
            if (QFileInfo(source).isDir()) {
                // Exceptions do not cross the worker thread; the reason does.
                const QString failure = co_await QtConcurrent::run([source, local]() -> QString {
                    try {
                        copyFolderFiles(source, local);
                        return {};
                    } catch (const std::exception &error) {
                        return errorText(error);
                    }
                });
                if (failure.isEmpty())
                    AILogger::info(QStringLiteral("[SkillUI] folder skill 文件已复制到本地: ") + local);
                else
                    AILogger::warning(QStringLiteral("[SkillUI] folder skill 本地文件复制失败: ") + failure);
            } else if (agent::DeviceClient *client = deviceClient(); connected(client)) {
                try {
                    for (const agent::LanDeviceInfo &device : co_await onlineDevices()) {
                        // The device list can contain this device, which has nothing to offer
                        // itself.
                        if (device.id == client->deviceId)
                            continue;
                        // The inner try belongs to one device: a failure moves on to the next, and
                        // the first success leaves the loop. The outer try covers getting the
                        // device list.
                        try {
                            // Asked for by its folder name, which the peer finds in its own skills
                            // folder (paths differ between devices), and unpacked under that name,
                            // where the copy points.
                            co_await client->syncFolderSkillFiles(folderName, device.id, skill.uuid, std::nullopt,
                                                                  folderName);
                            AILogger::info(QStringLiteral("[SkillUI] folder skill 文件已从 ") + nameOf(device)
                                           + QStringLiteral(" 拉取到本地"));
                            break;
                        } catch (const std::exception &error) {
                            AILogger::debug(QStringLiteral("[SkillUI] 从 ") + nameOf(device)
                                            + QStringLiteral(" 拉取失败，尝试下一个设备: ") + errorText(error));
                        }
                    }
                } catch (const std::exception &error) {
                    AILogger::warning(QStringLiteral("[SkillUI] folder skill 从远端拉取失败: ") + errorText(error));
                }
            }
        }
        // Reached whichever branch ran above, also after a copy or pull that was only logged as
        // failed.
        co_await pushFolderToDevices(skill.uuid, folderName);
    } catch (const std::exception &error) {
        AILogger::error(QStringLiteral("[SkillUI] folder skill 文件同步失败"), errorText(error));
    }
}

QCoro::Task<void> pushFolderToDevices(QString skillId, QString folderName)
{
    agent::DeviceClient *client = deviceClient();
    if (!connected(client))
        co_return;
    // Copied before the first wait, because the client pointer is fetched anew inside the loop.
    const QString self = client->deviceId;
    // Each other device fetches the folder from here by its folder name.
    const base::Json params{{"skillId", base::toStd(skillId)}, {"skillName", base::toStd(folderName)}};
    for (const agent::LanDeviceInfo &device : co_await onlineDevices()) {
        if (device.id == self)
            continue;
        // Looked up again after each wait: the space may have closed meanwhile.
        client = deviceClient();
        // A lost connection ends the whole push, whereas a failure of one device below is logged
        // and the next one is tried.
        if (!connected(client))
            co_return;
        try {
            const base::Json reply = co_await client->invokeFileRpc(QStringLiteral("syncFolderSkillFiles"), params,
                                                                    device.id);
            const base::Json result = reply.value("result", base::Json::object());
            // A reply counts as success only with an object that holds "success": true; a missing
            // flag reads as false. The peer's own error text is used when it sends one, and the
            // throw lands in the catch below, so both kinds of failure are logged alike.
            if (!result.is_object() || result.value("success", false) != true) {
                const auto error = result.is_object() ? base::stringMember(result, "error") : std::nullopt;
                throw base::Error(error.value_or(QStringLiteral("对方未能获取文件")));
            }
            AILogger::info(QStringLiteral("[SkillUI] folder skill 文件已推送到 ") + nameOf(device));
        } catch (const std::exception &error) {
            AILogger::error(QStringLiteral("[SkillUI] folder skill 文件推送到 ") + nameOf(device)
                                + QStringLiteral(" 失败"),
                            errorText(error));
        }
    }
}

QCoro::Task<void> bringIntoSkillsFolder(QString skillsDir, QString name, QString folderPath)
{
    if (skillsDir.isEmpty() || !QFileInfo(folderPath).isDir())
        co_return;
    // The target comes from the skill's name, not from the picked folder's own name, so
    // /home/x/tmp picked for the skill "pdf" is copied to the folder resolved for "pdf".
    const std::optional<QString> target = agent::resolveFolderSkillPath(skillsDir, name);
    if (!target)
        throw base::Error(QStringLiteral("无效的技能文件夹名称: ") + name);
    co_await copyIntoSkillsFolder(folderPath, *target);
}

} // namespace tavrio::folder_skill_distribution
