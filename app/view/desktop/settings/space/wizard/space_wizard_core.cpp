/*
 * Keeps what the user enters in a space wizard and turns it into a space record. Setters store a
 * value and emit changed so that views can refresh. saveServerConfig and saveKeyConfig freeze the
 * current form into JSON texts, and newSpaceRecord copies those texts rather than the live fields,
 * so both must run after the last edit and before the record is built. addSpaceInItsFolder then
 * makes the folder and adds the record. The connection test saves the server form itself and
 * probes storage with a temporary record.
 */
#include "app/view/desktop/settings/space/wizard/space_wizard_core.h"

#include "app/service/backup/zoltbak_util.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/settings/space/wizard/storage_connection_test.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "base/app_paths.h"
#include "base/date_time.h"
#include "base/error.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

namespace tavrio {

namespace {

// The test's own refusals read as the user has always seen them.
class ConnectionTestError final : public base::Error
{
public:
    explicit ConnectionTestError(const QString &message) : base::Error(QStringLiteral("Exception: ") + message) {}
};

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

SpaceWizardCore::SpaceWizardCore(Options options, QObject *parent) : QObject(parent), _options(options) {}

SpaceWizardCore::~SpaceWizardCore() = default;

void SpaceWizardCore::setNameText(const QString &text)
{
    _nameText = text;
    const QString name = text.trimmed();
    // The raw text is kept apart so the field shows what was typed. A blank text gives the default
    // name, but until this method has run once there is no name at all, and canGoToNextStep stays
    // false.
    _spaceName = name.isEmpty() ? kDefaultName : name;
    Q_EMIT changed();
}

void SpaceWizardCore::setFolderPath(const std::optional<QString> &path)
{
    _folderPath = path;
    Q_EMIT changed();
}

void SpaceWizardCore::selectServerType(const std::optional<QString> &type)
{
    _selectedServerType = type;
    // The saved text belongs to the previous type and must not be paired with the new one; it
    // stays unset until saveServerConfig runs again. The typed fields of other types are kept.
    _serverConfigJson.reset();
    if (_options.prefillOnTypeChange && type == SpaceServerType::official) {
        const OfficialAccount account = officialAccount();
        // Unlike the private address, which is filled only when empty, this replaces an e-mail
        // already typed.
        if (account.signedIn && account.email && !account.email->isEmpty())
            _fields.officialEmail = *account.email;
    }
    if (_options.prefillOnTypeChange && type == SpaceServerType::privateServer)
        prefillPrivateUrl();
    if (type == SpaceServerType::s3)
        _fields.s3SubType = SpaceServerType::s3;
    if (_options.resetTestOnTypeChange) {
        _status = ConnectionTestStatus::idle;
        _message.reset();
    }
    Q_EMIT changed();
}

// True only when the field went from empty to filled. It emits nothing, so a caller outside a
// redraw has to refresh the form itself.
bool SpaceWizardCore::prefillPrivateUrl()
{
    if (!_fields.privateUrl.isEmpty())
        return false;
    auto &users = cloud_client::UserServiceImpl::instance();
    if (users.getServerList().isEmpty())
        return false;
    const auto selected = users.getSelectedServer();
    if (!selected || selected->type == QStringLiteral("local"))
        return false;
    _fields.privateUrl = selected->address.value_or(QString());
    return !_fields.privateUrl.isEmpty();
}

void SpaceWizardCore::editFields(const std::function<void(SpaceServerFields &)> &edit)
{
    edit(_fields);
    Q_EMIT changed();
}

void SpaceWizardCore::setS3SubType(const QString &subType)
{
    _fields.s3SubType = subType == SpaceServerType::minio ? SpaceServerType::minio : SpaceServerType::s3;
    Q_EMIT changed();
}

void SpaceWizardCore::setPublic(bool isPublic)
{
    _isPublic = isPublic;
    Q_EMIT changed();
}

void SpaceWizardCore::setSecretKey(const QString &text)
{
    _secretKey = text;
    Q_EMIT changed();
}

void SpaceWizardCore::setSecret(const QString &text)
{
    _secret = text;
    Q_EMIT changed();
}

OfficialAccount SpaceWizardCore::officialAccount() const
{
    OfficialAccount account;
    // Asked afresh on each call, so signing in or out between two steps changes the step checks
    // and the saved configuration at once.
    auto session = cloud_client::UserServiceImpl::instance().getCurrentSessionManager();
    if (!session)
        return account;
    const auto &user = session->signedInUser();
    if (!user)
        return account;
    account.signedIn = true;
    account.email = user->email;
    account.userName = user->userName;
    return account;
}

bool SpaceWizardCore::canGoToNextStep() const
{
    return _folderPath && !_folderPath->isEmpty() && _spaceName && !_spaceName->isEmpty();
}

bool SpaceWizardCore::canGoToStep3() const
{
    return SpaceStorageRecords::isServerFormComplete(_selectedServerType, _fields, officialAccount(), _options.records);
}

bool SpaceWizardCore::canGoToStep4() const
{
    // The same condition as in buildKeyConfig: a private space that passes here gets a key record
    // from saveKeyConfig, and a public one gets none.
    return _isPublic || (!_secretKey.trimmed().isEmpty() && !_secret.trimmed().isEmpty());
}

void SpaceWizardCore::saveServerConfig()
{
    _serverConfigJson = SpaceStorageRecords::buildServerConfig(
        _selectedServerType, _fields, officialAccount(), cloud_client::UserServiceImpl::instance().officialServerUrl(),
        _options.records);
}

void SpaceWizardCore::saveKeyConfig()
{
    _keyConfigJson = SpaceStorageRecords::buildKeyConfig(_isPublic, _secretKey, _secret);
}

void SpaceWizardCore::generateKey()
{
    // The key is replaced even when one was typed, whereas an existing id is kept, so generating
    // twice changes the key under the same id.
    _secret = SpaceStorageRecords::generateKey();
    if (_secretKey.isEmpty())
        _secretKey = SpaceStorageRecords::generateKeyId(QDateTime::currentMSecsSinceEpoch());
    Q_EMIT changed();
}

void SpaceWizardCore::importKeyFromInput(const QString &text)
{
    _secret = text;
    Q_EMIT changed();
}

// Emits nothing; callers emit changed once the outcome is complete.
void SpaceWizardCore::setTestOutcome(ConnectionTestStatus status, const std::optional<QString> &message)
{
    _status = status;
    _message = message;
}

QCoro::Task<void> SpaceWizardCore::testConnection()
{
    if (!canGoToStep3()) {
        Q_EMIT toastRequested(kIncompleteForTest);
        co_return;
    }
    // The wizard can be closed while the test is suspended. After the first co_await no member may
    // be used until this pointer has been checked.
    QPointer<SpaceWizardCore> self(this);
    setTestOutcome(ConnectionTestStatus::testing, kTesting);
    Q_EMIT changed();
    saveServerConfig();

    // A throwaway record, only for creating the storage client: it carries no key configuration
    // and is not added to the space list here.
    SpaceConfig probe;
    probe.uuid = QStringLiteral("test_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    probe.name = _spaceName;
    probe.storagePath = _folderPath;
    probe.serverType = _selectedServerType;
    probe.serverConfig = _serverConfigJson;
    probe.createTime = base::DateTime::now();

    std::optional<QString> failure;
    try {
        auto client = co_await ZoltbakUtil::createZoltbakStorage(probe);
        if (!client)
            throw ConnectionTestError(kNoClient);
        try {
            co_await StorageConnectionTest::run(*client);
        } catch (const base::Error &e) {
            const QString text = e.message();
            // Only these two texts are wrapped to gain the "Exception: " prefix; other errors pass
            // on unchanged to the outer handler.
            if (text == StorageConnectionTest::kReadFailed || text == StorageConnectionTest::kMismatch)
                throw ConnectionTestError(text);
            throw;
        }
    } catch (const std::exception &e) {
        // Only noted in a local variable, because reporting touches members and has to wait for
        // the check that the wizard still exists.
        failure = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (failure) {
        setTestOutcome(ConnectionTestStatus::failed, kTestFailedPrefix + *failure);
        Q_EMIT toastRequested(*_message);
    } else {
        setTestOutcome(ConnectionTestStatus::success, kTestPassed);
        Q_EMIT toastRequested(kTestPassedToast);
    }
    Q_EMIT changed();
}

QString SpaceWizardCore::generateSpaceFolder()
{
    const QString documents = base::documentsDir();
    if (documents.isEmpty())
        throw base::Error(QStringLiteral("找不到文档文件夹"));
    return documents + u'/' + kSpacesFolder + u'/' + newUuid();
}

void SpaceWizardCore::autoGenerateFolder()
{
    try {
        const QString folder = generateSpaceFolder();
        // mkpath also makes missing parents and succeeds when the folder exists. The path is taken
        // over only afterwards, so a failure leaves the earlier choice in place.
        if (!QDir().mkpath(folder))
            throw base::Error(QStringLiteral("无法创建文件夹 ") + folder);
        setFolderPath(folder);
    } catch (const std::exception &e) {
        Q_EMIT toastRequested(kFolderFailedPrefix + base::errorMessage(e));
    }
}

void SpaceWizardCore::offerGeneratedFolder()
{
    try {
        setFolderPath(generateSpaceFolder());
    } catch (const std::exception &e) {
        Q_EMIT toastRequested(kFolderFailedPrefix + base::errorMessage(e));
    }
}

std::optional<QString> SpaceWizardCore::makeSpaceFolder(const QString &path)
{
    // Removes a trailing slash as well; with one, QFileInfo::path() would give the folder itself
    // instead of its parent and the walk below would stop at once.
    const QString folder = QDir::cleanPath(path);
    if (QFileInfo(folder).isDir())
        return std::nullopt;
    // The outermost folder that is not there yet: what a failed creation takes away again.
    QString outermost = folder;
    for (QString parent = QFileInfo(folder).path(); !QFileInfo::exists(parent) && parent != outermost;
         parent = QFileInfo(parent).path())
        outermost = parent;
    // With "/docs" present and "/docs/tavrio_spaces/x" wanted, the walk has moved from "x" to
    // "/docs/tavrio_spaces" and stopped at "/docs", so "/docs/tavrio_spaces" is returned. At a
    // root the parent equals the path itself, which also ends the walk.
    if (!QDir().mkpath(folder))
        throw base::Error(QStringLiteral("无法创建文件夹 ") + folder);
    return outermost;
}

// Works from the innermost folder outwards. rmdir refuses a folder with content, which ends the
// loop, so files put there meanwhile survive together with the folders above them. `outermost`
// must be the value makeSpaceFolder gave for the same folder, as it is the upper limit of the
// removal.
void SpaceWizardCore::removeMadeFolder(const QString &folder, const QString &outermost)
{
    // Only folders this creation made, and only while they are empty.
    for (QString at = QDir::cleanPath(folder); at.startsWith(outermost) && QDir().rmdir(at);
         at = QFileInfo(at).path()) {
        if (at == outermost)
            break;
    }
}

QCoro::Task<void> addSpaceInItsFolder(SpaceConfig space)
{
    // Read before the record is moved into addConfig, since the cleanup still needs the path.
    const QString folder = space.storagePath.value_or(QString());
    // Outside the try: when the folder cannot be made, the error goes straight to the caller and
    // no space is added.
    const std::optional<QString> made = SpaceWizardCore::makeSpaceFolder(folder);
    std::optional<QString> failure;
    try {
        co_await SpaceConfigService::instance().addConfig(std::move(space));
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (!failure)
        co_return;
    // None means the folder was there before, so it is left alone even when it is empty.
    if (made)
        SpaceWizardCore::removeMadeFolder(folder, *made);
    // The caller gets a base::Error with the message text; the original exception type is not
    // kept.
    throw base::Error(*failure);
}

SpaceConfig SpaceWizardCore::newSpaceRecord() const
{
    SpaceConfig space;
    // Each call draws a new uuid, so two calls describe two different spaces even with the same
    // values.
    space.uuid = newUuid();
    space.name = _spaceName;
    space.storagePath = _folderPath;
    space.serverType = _selectedServerType;
    space.serverConfig = _serverConfigJson;
    space.keyConfig = _keyConfigJson;
    space.createTime = base::DateTime::now();
    return space;
}

// Copies the options and the test outcome along with the entries, and emits changed once at the
// end so that no listener sees a half-copied state. A member added to the class has to be added
// here too, or it is lost in the handover.
void SpaceWizardCore::takeOver(const SpaceWizardCore &other)
{
    _options = other._options;
    _nameText = other._nameText;
    _spaceName = other._spaceName;
    _folderPath = other._folderPath;
    _selectedServerType = other._selectedServerType;
    _fields = other._fields;
    _isPublic = other._isPublic;
    _secretKey = other._secretKey;
    _secret = other._secret;
    _serverConfigJson = other._serverConfigJson;
    _keyConfigJson = other._keyConfigJson;
    _status = other._status;
    _message = other._message;
    Q_EMIT changed();
}

} // namespace tavrio
