#pragma once

#include "app/entity/space_config.h"
#include "app/view/desktop/settings/space/wizard/connection_test_status.h"
#include "app/view/desktop/settings/space/wizard/space_storage_records.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// What differs between the wizards in the part they share.
struct SpaceWizardOptions
{
    ServerRecordRules records;
    // Choosing a type fills the official e-mail and the private address.
    bool prefillOnTypeChange = true;
    // Choosing a type sets the test back to idle.
    bool resetTestOnTypeChange = false;
};

// What the three space wizards share: the name and folder, the server form,
// the key, the built records and the storage connection test. A wizard's own
// flow (steps, where the record goes, what follows) lives in its controller;
// what differs in the shared part is in Options.
class SpaceWizardCore final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpaceWizardCore)

public:
    using Options = SpaceWizardOptions;

    static inline const QString kDefaultName = QStringLiteral("未命名空间");
    static inline const QString kSpacesFolder = QStringLiteral("tavrio_spaces");
    static inline const QString kTesting = QStringLiteral("正在测试连接...");
    static inline const QString kTestPassed = QStringLiteral("连接测试成功！服务器配置正确。");
    static inline const QString kTestPassedToast = QStringLiteral("连接测试成功");
    static inline const QString kTestFailedPrefix = QStringLiteral("连接测试失败: ");
    static inline const QString kIncompleteForTest = QStringLiteral("请先完成服务器配置");
    static inline const QString kNoClient = QStringLiteral("创建客户端失败，请检查配置");
    static inline const QString kFolderFailedPrefix = QStringLiteral("自动生成文件夹失败: ");

    explicit SpaceWizardCore(Options options = Options(), QObject *parent = nullptr);
    ~SpaceWizardCore() override;

    const Options &options() const { return _options; }

    // The name field's text; the name is that text trimmed, or the default.
    const QString &nameText() const { return _nameText; }
    void setNameText(const QString &text);
    const std::optional<QString> &spaceName() const { return _spaceName; }
    const std::optional<QString> &folderPath() const { return _folderPath; }
    void setFolderPath(const std::optional<QString> &path);

    const std::optional<QString> &selectedServerType() const { return _selectedServerType; }
    void selectServerType(const std::optional<QString> &type);
    const SpaceServerFields &fields() const { return _fields; }
    // An empty private address takes the selected saved server's, unless that
    // is the local entry. Quiet, so a form being drawn can ask for it.
    bool prefillPrivateUrl();
    // Edits one form field and refreshes whoever shows the form.
    void editFields(const std::function<void(SpaceServerFields &)> &edit);
    void setS3SubType(const QString &subType);

    bool isPublic() const { return _isPublic; }
    void setPublic(bool isPublic);
    const QString &secretKey() const { return _secretKey; }
    const QString &secret() const { return _secret; }
    void setSecretKey(const QString &text);
    void setSecret(const QString &text);

    const std::optional<QString> &serverConfigJson() const { return _serverConfigJson; }
    const std::optional<QString> &keyConfigJson() const { return _keyConfigJson; }
    ConnectionTestStatus connectionTestStatus() const { return _status; }
    const std::optional<QString> &connectionTestMessage() const { return _message; }

    OfficialAccount officialAccount() const;
    bool isOfficialLoggedIn() const { return officialAccount().signedIn; }
    std::optional<QString> officialUserEmail() const { return officialAccount().email; }
    std::optional<QString> officialUserName() const { return officialAccount().userName; }

    bool canGoToNextStep() const;
    bool canGoToStep3() const;
    bool canGoToStep4() const;

    void saveServerConfig();
    void saveKeyConfig();
    // A new key in the key field; a key id only when the field is empty.
    void generateKey();
    // Taken as it is: no length or alphabet is imposed on an imported key.
    void importKeyFromInput(const QString &text);

    // Writes, reads back and compares a file on the storage the form names.
    QCoro::Task<void> testConnection();

    // A new folder's path under the documents folder's "tavrio_spaces";
    // throws when there is no documents folder. Nothing is made on disk.
    static QString generateSpaceFolder();
    // generateSpaceFolder into folderPath, made on disk at once; a failure only shows a toast.
    void autoGenerateFolder();
    // generateSpaceFolder into folderPath, made only with the space
    // (addSpaceInItsFolder), so a wizard left or closed leaves no folder.
    void offerGeneratedFolder();
    // Makes a space's folder when it is not there, as the space is created;
    // gives the outermost folder it made, none when the folder was there
    // already. Throws base::Error when it cannot.
    static std::optional<QString> makeSpaceFolder(const QString &folder);
    // Takes away again, while empty, what makeSpaceFolder made up to `outermost`.
    static void removeMadeFolder(const QString &folder, const QString &outermost);

    // The record the entered values describe, under a new uuid.
    SpaceConfig newSpaceRecord() const;

    // Everything entered, from another wizard of the same kind.
    void takeOver(const SpaceWizardCore &other);

Q_SIGNALS:
    void changed();
    void toastRequested(const QString &message);

private:
    void setTestOutcome(ConnectionTestStatus status, const std::optional<QString> &message);

    Options _options;
    QString _nameText;
    std::optional<QString> _spaceName;
    std::optional<QString> _folderPath;
    std::optional<QString> _selectedServerType;
    SpaceServerFields _fields;
    bool _isPublic = true;
    QString _secretKey;
    QString _secret;
    std::optional<QString> _serverConfigJson;
    std::optional<QString> _keyConfigJson;
    ConnectionTestStatus _status = ConnectionTestStatus::idle;
    std::optional<QString> _message;
};

// Makes the space's folder and adds the space to the list; a folder made
// here goes again when the space cannot be added.
QCoro::Task<void> addSpaceInItsFolder(SpaceConfig space);

} // namespace tavrio
