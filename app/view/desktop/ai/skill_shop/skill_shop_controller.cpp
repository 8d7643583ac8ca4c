/*
 * Holds the state of the skill shop page and runs its work as coroutines: listing, searching,
 * paging, installing, uninstalling and opening attachments. A page request ends in either
 * _applyPage() or _failLoad(), and a loaded page is then matched against the local skill library
 * to mark what is installed. An install goes through download, unpacking, registration and a
 * broadcast, and the shop id written at registration is what later lets the match succeed. The
 * controller can be destroyed during any wait, so code that touches it after a co_await first
 * tests a QPointer. Space, folders, timers and the file manager come in through
 * SkillShopEnvironment.
 */
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"

#include "app/service/skill_shop/skill_archive_extractor.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file/file_opener.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

#include "base/clock.h"
#include "base/error.h"
#include "base/outside_json.h"
#include "base/platform/stack_trace.h"
#include "base/safe_path.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

namespace tavrio {

namespace {

using agent::HttpClientError;

void shopConsole(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[SkillShop] ") + line;
}

void shopConsoleFailure(const QString &label, const std::exception &e)
{
    // An HTTP error is logged with its kind, message, status and body. Other exceptions get a
    // stack trace, which is taken here in the handler and so shows who caught the error, not where
    // it was thrown.
    if (auto *http = dynamic_cast<const HttpClientError *>(&e)) {
        shopConsole(label + HttpClientError::kindName(http->kind()) + u' ' + http->message());
        shopConsole(QStringLiteral("响应: ") + (http->statusCode() ? QString::number(*http->statusCode()) : QString())
                    + u' ' + http->responseBody().value_or(QString()));
        return;
    }
    shopConsole(label + SkillShopController::failureText(e));
    shopConsole(base::currentStackTrace());
}

bool isShopHttpError(const std::exception &e)
{
    return dynamic_cast<const HttpClientError *>(&e) != nullptr;
}

// The shop id an installed skill carries in its config; hand-made skills have none.
std::optional<qint64> shopIdOfSkill(const agent::GlobalSkillEntity &skill)
{
    if (!skill.config)
        return std::nullopt;
    // The config is free text, so anything that does not parse, is no object or lacks the key
    // counts as a skill without a shop id. The key has to be tested before the lookup below,
    // because operator[] on a const object requires it to exist.
    const auto json = base::tryParseOutsideJson(skill.config->toUtf8());
    if (!json || !json->is_object() || !json->contains("shop_skill_id"))
        return std::nullopt;
    const base::Json &id = (*json)["shop_skill_id"];
    // An id stored as the string "12" or as 12.5 is not accepted.
    if (!id.is_number_integer())
        return std::nullopt;
    return id.get<qint64>();
}

QString attachmentLastSegment(const QString &name)
{
    // Both separators count, whatever the platform: "docs\a/guide.pdf" gives "guide.pdf". With no
    // separator both searches return -1, so the whole name is kept; a name ending in a separator
    // gives an empty string.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return name.mid(cut + 1);
}

} // namespace

SkillShopEnvironment SkillShopEnvironment::standard()
{
    SkillShopEnvironment e;
    e.spaceId = [] { return SpaceUtil::getCurrentSpaceId(); };
    // Without a current space there is no device client and so no skills folder.
    e.skillsDir = [](const QString &spaceId) {
        return spaceId.isEmpty() ? QString() : agent::DeviceClient::getInstance(spaceId).skillsDir();
    };
    // The space id is taken by value because the coroutine still reads it after it has been
    // suspended.
    e.broadcastGlobalSkills = [](QString spaceId) -> QCoro::Task<void> {
        if (spaceId.isEmpty())
            co_return;
        // Looked up again after each wait, never held across one.
        const auto client = [&]() -> auto &
        {
            return agent::DeviceClient::getInstance(spaceId);
        };
        if (client().isConnected())
            co_await client().broadcastGlobalSkillsToAllDevices();
    };
    e.showInFolder = [](const QString &path) { return FileOpener::showInFolder(path); };
    e.timers = agent::qtProxyTimerFactory();
    return e;
}

SkillShopController::SkillShopController(SkillShopEnvironment environment, QObject *parent)
    : ui_kit::MvcContextController(parent), _environment(std::move(environment))
{
}

SkillShopController::~SkillShopController() = default;

QString SkillShopController::_currentSpaceId() const
{
    // An unset hook reads the same as having no current space.
    return _environment.spaceId ? _environment.spaceId() : QString();
}

QString SkillShopController::skillsDir() const
{
    // Callers take an empty result to mean that there is no skills folder.
    return _environment.skillsDir ? _environment.skillsDir(_currentSpaceId()) : QString();
}

void SkillShopController::_toast(const QString &message)
{
    Toast::show(context(), message);
    Q_EMIT toastShown(message);
}

void SkillShopController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The manager has to be set before the first load, since the installed check that follows a
    // page returns at once without it.
    _initSkillManager();
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the end of this statement. The task is
    // not awaited and runs on by itself.
    [](QPointer<SkillShopController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadSkills();
    }(this);
}

void SkillShopController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<SkillShopController *>(old);
    if (!previous || previous == this)
        return;
    // The list, the page position and the search text are taken over as they are, so the user sees
    // the same page after the replacement.
    _skills = previous->_skills;
    _isListLoading = previous->_isListLoading;
    _currentPage = previous->_currentPage;
    _totalPages = previous->_totalPages;
    _searchKeyword = previous->_searchKeyword;
    _globalSkillManager = previous->_globalSkillManager;
    _searchFieldText = previous->_searchFieldText;
    // The per-item records are merged instead of overwritten: entries already here survive, and
    // for a key present in both the previous controller's value wins.
    _downloadingIds.unite(previous->_downloadingIds);
    for (auto it = previous->_downloadProgress.begin(); it != previous->_downloadProgress.end(); ++it)
        _downloadProgress.insert(it.key(), it.value());
    for (auto it = previous->_installedSkillIds.begin(); it != previous->_installedSkillIds.end(); ++it)
        _installedSkillIds.insert(it.key(), it.value());
    for (auto it = previous->_downloadedAttachments.begin(); it != previous->_downloadedAttachments.end(); ++it)
        _downloadedAttachments.insert(it.key(), it.value());
    _loadFailure = previous->_loadFailure;
    updateView();
}

void SkillShopController::_initSkillManager()
{
    try {
        const QString spaceId = _currentSpaceId();
        // Thrown so that a missing space takes the same path as a failing getInstance(): it is
        // logged and the manager stays null. The shop list can still load in that state.
        if (spaceId.isEmpty())
            throw base::Error(QStringLiteral("没有当前空间"));
        _globalSkillManager = &agent::GlobalSkillManagerImpl::getInstance(spaceId);
    } catch (const std::exception &e) {
        shopConsole(QStringLiteral("初始化 GlobalSkillManager 失败: ") + base::errorMessage(e));
        _globalSkillManager = nullptr;
    }
}

void SkillShopController::_failLoad(const std::exception &error, const QString &text)
{
    // The list is emptied so that skills of an earlier page do not stand beside the failure. The
    // page number is left alone, which lets retry() ask for the same page again.
    _skills.clear();
    bool unreachable = false;
    if (auto *http = dynamic_cast<const HttpClientError *>(&error)) {
        using Kind = HttpClientError::Kind;
        const Kind kind = http->kind();
        // Only failures to connect or to finish the exchange in time count as unreachable. A bad
        // response means that the server did answer, so it leaves the flag false, as do a
        // cancelled request and errors that are not HTTP.
        unreachable = kind == Kind::connectionError || kind == Kind::connectionTimeout || kind == Kind::sendTimeout
                      || kind == Kind::receiveTimeout;
    }
    _loadFailure = SkillShopLoadFailure{unreachable, text};
}

void SkillShopController::_applyPage(const SkillShopPageResult &page)
{
    _loadFailure.reset();
    // The items must be in place before the check below starts, because it walks _skills. The
    // caller does not wait for that check: the page can appear first, and the installed marks
    // follow with their own view update.
    _skills = page.items;
    _totalPages = page.totalPages;
    [](QPointer<SkillShopController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->_checkDownloadedStatus();
    }(this);
}

QCoro::Task<void> SkillShopController::loadSkills(bool resetPage)
{
    QPointer<SkillShopController> self(this);
    if (resetPage)
        _currentPage = 1;
    // The flag is set and shown before the wait, and both outcomes run on to the reset at the end.
    // Only a destroyed controller leaves early.
    _isListLoading = true;
    updateView();
    // An empty keyword is passed as no keyword at all.
    const std::optional<QString> keyword = _searchKeyword.isEmpty() ? std::nullopt : std::optional(_searchKeyword);
    try {
        const SkillShopPageResult page = co_await SkillShopApi::querySkills(keyword, _currentPage);
        if (!self)
            co_return;
        _applyPage(page);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        const QString text = isShopHttpError(e) ? formatHttpError(e, QStringLiteral("加载技能商店失败"))
                                                : QStringLiteral("加载技能商店失败: ") + failureText(e);
        _failLoad(e, text);
        shopConsoleFailure(isShopHttpError(e) ? QStringLiteral("加载技能商店列表失败: ")
                                              : QStringLiteral("加载技能商店列表异常: "),
                           e);
        _toast(text);
    }
    _isListLoading = false;
    updateView();
}

QCoro::Task<void> SkillShopController::search()
{
    QPointer<SkillShopController> self(this);
    // A blank keyword ends search mode and loads the plain list from page 1.
    if (_searchKeyword.trimmed().isEmpty()) {
        _isSearching = false;
        co_await loadSkills(true);
        co_return;
    }
    // Paging and retry() look at this flag to choose between the search request and the list
    // request, so it is set before the request goes out and stays set if the request fails.
    _isSearching = true;
    _currentPage = 1;
    _isListLoading = true;
    updateView();
    try {
        const SkillShopPageResult page = co_await SkillShopApi::searchSkills(_searchKeyword, _currentPage);
        if (!self)
            co_return;
        _applyPage(page);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        const QString text = isShopHttpError(e) ? formatHttpError(e, QStringLiteral("搜索技能失败"))
                                                : QStringLiteral("搜索技能失败: ") + failureText(e);
        _failLoad(e, text);
        shopConsoleFailure(isShopHttpError(e) ? QStringLiteral("搜索技能失败: ") : QStringLiteral("搜索技能异常: "), e);
        _toast(text);
    }
    _isListLoading = false;
    updateView();
}

QCoro::Task<void> SkillShopController::_loadSearchPage()
{
    // Unlike search(), this keeps _currentPage, which the paging methods have already moved.
    QPointer<SkillShopController> self(this);
    _isListLoading = true;
    updateView();
    try {
        const SkillShopPageResult page = co_await SkillShopApi::searchSkills(_searchKeyword, _currentPage);
        if (!self)
            co_return;
        _applyPage(page);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        if (isShopHttpError(e)) {
            _failLoad(e, formatHttpError(e, QStringLiteral("搜索技能失败")));
            shopConsoleFailure(QStringLiteral("搜索分页加载失败: "), e);
            // _failLoad() has just filled _loadFailure, so it can be read here without a test.
            _toast(_loadFailure->text);
        } else {
            _failLoad(e, QStringLiteral("搜索技能失败: ") + failureText(e));
            shopConsoleFailure(QStringLiteral("搜索分页加载异常: "), e);
        }
    }
    _isListLoading = false;
    updateView();
}

void SkillShopController::setSearchKeyword(const QString &text)
{
    _searchKeyword = text;
    _searchFieldText = text;
    // Each change cancels the pending search, so a burst of keystrokes leads to one request, sent
    // kSearchDebounceMs after the last of them.
    if (_searchDebounceTimer)
        _searchDebounceTimer->cancel();
    if (!text.trimmed().isEmpty()) {
        // The timer is made on first use and then reused. The environment must supply timers
        // before a keyword that is not blank arrives.
        if (!_searchDebounceTimer)
            _searchDebounceTimer = _environment.timers();
        QPointer<SkillShopController> self(this);
        _searchDebounceTimer->start(kSearchDebounceMs, [self] {
            if (self)
                [](QPointer<SkillShopController> c) -> QCoro::Task<void> {
                    if (c)
                        co_await c->search();
                }(self);
        });
        return;
    }
    // Blank text skips the delay: search mode ends and the plain list is loaded at once.
    _isSearching = false;
    [](QPointer<SkillShopController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadSkills(true);
    }(this);
}

QCoro::Task<void> SkillShopController::clearSearch()
{
    // The keyword is cleared before the load because loadSkills() reads it; a leftover value would
    // still filter the list.
    _searchKeyword.clear();
    _searchFieldText.clear();
    _isSearching = false;
    co_await loadSkills(true);
}

QCoro::Task<void> SkillShopController::loadNextPage()
{
    // On page 3 of 3, or before any page count is known to exceed the current page, nothing is
    // requested.
    if (_currentPage >= _totalPages)
        co_return;
    // The number moves before the load because both loaders read it. If the load fails it stays
    // moved, so retry() asks for the page that failed.
    ++_currentPage;
    if (_isSearching)
        co_await _loadSearchPage();
    else
        co_await loadSkills(false);
}

QCoro::Task<void> SkillShopController::loadPreviousPage()
{
    if (_currentPage <= 1)
        co_return;
    --_currentPage;
    if (_isSearching)
        co_await _loadSearchPage();
    else
        co_await loadSkills(false);
}

QCoro::Task<void> SkillShopController::retry()
{
    // Repeats the request for the current page in the current mode, without going back to page 1.
    if (_isSearching)
        co_await _loadSearchPage();
    else
        co_await loadSkills(false);
}

QString SkillShopController::formatHttpError(const std::exception &error, const QString &prefix)
{
    auto *http = dynamic_cast<const HttpClientError *>(&error);
    // Any other exception is accepted too and gets the prefix with its plain text.
    if (!http)
        return prefix + QStringLiteral(": ") + failureText(error);
    using Kind = HttpClientError::Kind;
    switch (http->kind()) {
    case Kind::connectionTimeout:
    case Kind::sendTimeout:
    case Kind::receiveTimeout: return prefix + QStringLiteral(": 连接超时，请检查网络");
    case Kind::badResponse: {
        QString message;
        if (const auto &body = http->responseBody()) {
            const auto json = base::tryParseOutsideJson(body->toUtf8());
            if (json && json->is_object()) {
                // "message" is preferred, and "msg" is used when the first is missing or null.
                // Status 500 with the body {"msg":"busy"} gives the prefix followed by ": [500]
                // busy".
                for (const char *key : {"message", "msg"}) {
                    if (json->contains(key) && !(*json)[key].is_null()) {
                        const base::Json &v = (*json)[key];
                        // A value that is not a string is shown as JSON text, since
                        // get<std::string>() would throw on it.
                        message = v.is_string() ? base::fromStd(v.get<std::string>()) : base::fromStd(v.dump());
                        break;
                    }
                }
            } else {
                // A body that is not a JSON object, such as plain text, is shown as it came. An
                // object with neither key leaves the message empty and gets the general server
                // error below.
                message = *body;
            }
        }
        const QString status = http->statusCode() ? QString::number(*http->statusCode()) : QString();
        if (!message.isEmpty())
            return prefix + QStringLiteral(": [") + status + QStringLiteral("] ") + message;
        return prefix + QStringLiteral(": 服务器返回错误 [") + status + u']';
    }
    case Kind::cancel: return prefix + QStringLiteral(": 请求已取消");
    case Kind::connectionError: return prefix + QStringLiteral(": 网络连接失败，请检查网络或服务器地址");
    case Kind::badCertificate:
    case Kind::unknown: break;
    }
    // Certificate and unknown errors arrive here and show their own message, or the name of their
    // kind when that is empty.
    const QString message = http->message();
    return prefix + QStringLiteral(": ")
           + (message.isEmpty() ? QStringLiteral("HttpClientError [") + HttpClientError::kindName(http->kind()) + u']'
                                : message);
}

QString SkillShopController::failureText(const std::exception &error)
{
    // Tested first because a service error has its own text form; everything else uses the general
    // error message.
    if (auto *service = dynamic_cast<const SkillShopServiceError *>(&error))
        return service->textForm();
    return base::errorMessage(error);
}

QCoro::Task<void> SkillShopController::_checkDownloadedStatus()
{
    QPointer<SkillShopController> self(this);
    if (!_globalSkillManager)
        co_return;
    QList<agent::GlobalSkillEntity> all;
    try {
        all = co_await _globalSkillManager->getAllSkills();
    } catch (const std::exception &) {
        // A library that cannot be read leaves the present marks as they are, with no message to
        // the user.
        co_return;
    }
    if (!self)
        co_return;
    // Only skills this shop installed count: a hand-made skill of the same
    // name is no shop skill and must never be uninstalled from here.
    QHash<qint64, QString> byShopId;
    for (const agent::GlobalSkillEntity &skill : all)
        if (const auto id = shopIdOfSkill(skill))
            byShopId.insert(*id, skill.uuid);
    bool changed = false;
    // The list may have been replaced by another page during the wait. That does no harm, as marks
    // are matched by shop id against whatever is listed now.
    for (SkillShopItem &item : _skills) {
        const auto found = byShopId.constFind(item.id);
        const bool downloaded = found != byShopId.constEnd();
        // The uuid is compared as well as the flag. A skill that was removed and installed again
        // still reads as downloaded, but has a new uuid, and uninstallSkill() needs the current
        // one.
        if (item.isDownloaded != downloaded || (downloaded && _installedSkillIds.value(item.id) != *found)) {
            item = item.withDownloaded(downloaded);
            if (downloaded)
                _installedSkillIds.insert(item.id, *found);
            changed = true;
        }
    }
    if (changed)
        updateView();
}

void SkillShopController::_replaceItem(qint64 id, bool downloaded)
{
    // Matched by id because the list may have changed during a download. If the item is no longer
    // listed, nothing happens.
    for (SkillShopItem &item : _skills)
        if (item.id == id)
            item = item.withDownloaded(downloaded);
}

QCoro::Task<void> SkillShopController::downloadSkill(SkillShopItem item)
{
    QPointer<SkillShopController> self(this);
    // A second request for a skill that is still downloading is ignored. This and the next test
    // return before anything is recorded, so they have nothing to undo.
    if (_downloadingIds.contains(item.id))
        co_return;
    const auto attachment = item.firstAttachment();
    if (!attachment || attachment->downloadUrl.isEmpty()) {
        _toast(QStringLiteral("该技能暂无可下载的附件"));
        co_return;
    }
    _downloadingIds.insert(item.id);
    _downloadProgress.insert(item.id, 0.0);
    updateView();
    // A private folder: a fixed name in the shared temporary folder could be a
    // link another local user planted, and the download would write through it.
    QTemporaryDir scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("tavrio-skill-XXXXXX")));
    const QString archive = QDir(scratch.path()).filePath(QStringLiteral("skill_%1.zip").arg(item.id));
    try {
        // Tested inside the try so that a missing folder is reported, and the download records
        // cleared, like any other failure.
        if (!scratch.isValid())
            throw base::Error(QStringLiteral("无法创建临时文件夹: ") + scratch.errorString());
        const qint64 id = item.id;
        // Progress may be reported once the controller is gone, so the callback holds a guarded
        // pointer and its own copy of the id.
        co_await SkillShopApi::downloadSkill(attachment->downloadUrl, archive, [self, id](double fraction) {
            if (!self)
                return;
            self->_downloadProgress.insert(id, fraction);
            self->updateView();
        });
        if (!self)
            co_return;
        // An empty result covers both a refused archive and an exception during unpacking, because
        // _extractSkillZip() turns the latter into the former.
        const std::optional<QString> folder = co_await _extractSkillZip(archive, item.name);
        if (!self)
            co_return;
        if (!folder) {
            _toast(QStringLiteral("解压技能失败"));
        } else {
            const std::optional<QString> uuid = co_await _registerLocalSkill(item.name, item.description, *folder,
                                                                             item.id);
            if (!self)
                co_return;
            // Registration may have failed: the item then reads as downloaded, not installed.
            _replaceItem(item.id, true);
            // uninstallSkill() finds the library entry through this record and does nothing for an
            // id that is not in it.
            if (uuid)
                _installedSkillIds.insert(item.id, *uuid);
            _toast(QStringLiteral("技能「") + item.name + QStringLiteral("」已下载并安装"));
        }
        QFile::remove(archive);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        if (isShopHttpError(e)) {
            shopConsoleFailure(QStringLiteral("下载技能失败: "), e);
            _toast(formatHttpError(e, QStringLiteral("下载技能失败")));
        } else {
            shopConsoleFailure(QStringLiteral("下载技能异常: "), e);
            _toast(QStringLiteral("下载技能失败: ") + failureText(e));
        }
    }
    // Success and failure both arrive here. An id left in _downloadingIds would block every later
    // attempt to download that skill.
    _downloadingIds.remove(item.id);
    _downloadProgress.remove(item.id);
    updateView();
}

QCoro::Task<std::optional<QString>> SkillShopController::_extractSkillZip(QString archivePath, QString skillName)
{
    try {
        // skillsDir() is read before the first wait and the controller is not touched afterwards,
        // so no guard is needed here.
        const auto result = co_await extractSkillArchiveAsync(archivePath, {skillsDir(), skillName});
        if (!result)
            co_return std::nullopt;
        co_return result->path;
    } catch (const std::exception &e) {
        shopConsole(QStringLiteral("解压 ZIP 失败: ") + base::errorMessage(e));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> SkillShopController::_registerLocalSkill(QString name,
                                                                             std::optional<QString> description,
                                                                             QString folderPath, qint64 shopId)
{
    QPointer<SkillShopController> self(this);
    try {
        agent::GlobalSkillEntity skill;
        skill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        skill.name = name;
        skill.description = description;
        skill.skillType = QStringLiteral("folder");
        // The shop id is stored with the entry so that shopIdOfSkill() can recognise it later. For
        // shop skill 42 the config holds the folder path and "shop_skill_id": 42, written as an
        // integer, the one form that function accepts.
        base::Json config = {{"folder_path", base::toStd(folderPath)}, {"shop_skill_id", shopId}};
        skill.config = base::jsonToString(config);
        skill.enabled = 1;
        skill.sortOrder = 0;
        skill.deleted = 0;
        // One reading of the clock serves both fields, so a new entry has equal create and update
        // times.
        skill.createTime = skill.updateTime = base::Clock::current().nowMs();
        if (_globalSkillManager)
            co_await _globalSkillManager->createSkill(skill);
        if (!self)
            co_return std::nullopt;
        // _broadcast() swallows its own failures, so an entry that was created is still returned
        // with its uuid when other devices cannot be told.
        co_await _broadcast();
        co_return skill.uuid;
    } catch (const std::exception &e) {
        shopConsole(QStringLiteral("注册本地技能失败: ") + base::errorMessage(e));
        co_return std::nullopt;
    }
}

QCoro::Task<void> SkillShopController::_broadcast()
{
    if (!_environment.broadcastGlobalSkills)
        co_return;
    try {
        co_await _environment.broadcastGlobalSkills(_currentSpaceId());
    } catch (const std::exception &) {
        // The other devices pull the library when they come online.
    }
}

QCoro::Task<void> SkillShopController::uninstallSkill(SkillShopItem item)
{
    QPointer<SkillShopController> self(this);
    const auto found = _installedSkillIds.constFind(item.id);
    if (found == _installedSkillIds.constEnd())
        co_return;
    // Copied before the wait, since a change to the hash in the meantime could invalidate the
    // iterator.
    const QString uuid = *found;
    try {
        // The library entry goes first. If that throws, the folder and the installed record are
        // untouched and the user can try again.
        if (_globalSkillManager)
            co_await _globalSkillManager->deleteSkill(uuid);
        if (!self)
            co_return;
        const QString dir = skillsDir();
        // removeRecursively() deletes whatever path it is given, and the name comes from the shop
        // item. It therefore has to pass the name test and resolve inside the skills folder before
        // anything is deleted.
        if (!dir.isEmpty() && base::isSafeName(item.name)) {
            if (const auto folder = base::resolveInside(dir, item.name); folder && QFileInfo(*folder).isDir()) {
                // A folder that cannot be fully removed is only logged. The library entry is
                // already gone, so the item still becomes uninstalled.
                if (!QDir(*folder).removeRecursively())
                    shopConsole(QStringLiteral("删除技能文件夹失败: ") + *folder);
            }
        }
        // The records are updated before the broadcast, so they are right even while that wait is
        // still running.
        _installedSkillIds.remove(item.id);
        _replaceItem(item.id, false);
        co_await _broadcast();
        if (!self)
            co_return;
        _toast(QStringLiteral("技能「") + item.name + QStringLiteral("」已卸载"));
        updateView();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        shopConsole(QStringLiteral("卸载技能失败: ") + base::errorMessage(e));
        _toast(QStringLiteral("卸载技能失败: ") + failureText(e));
    }
}

bool SkillShopController::isAttachmentDownloaded(qint64 attachmentId, const QString &savePath) const
{
    // The record covers files fetched or found since the controller took over its state; the path
    // test below also finds files left by an earlier run.
    if (_downloadedAttachments.contains(attachmentId))
        return true;
    return !savePath.isEmpty() && QFileInfo(savePath).isFile();
}

QString SkillShopController::getAttachmentSavePath(const SkillShopAttachment &attachment) const
{
    const QString dir = skillsDir();
    // Only the last part of the name is used: "docs/guide.pdf" is saved as skill_shop/guide.pdf
    // under the skills folder. An empty return means that no path could be formed, and callers
    // have to test for it.
    const QString name = attachmentLastSegment(attachment.fileName);
    if (dir.isEmpty() || !base::isSafeName(name))
        return {};
    return QDir(dir).filePath(QStringLiteral("skill_shop/") + name);
}

QCoro::Task<void> SkillShopController::openAttachmentFile(SkillShopAttachment attachment)
{
    QPointer<SkillShopController> self(this);
    try {
        const QString savePath = getAttachmentSavePath(attachment);
        if (savePath.isEmpty())
            throw base::Error(QStringLiteral("附件文件名无效或技能文件夹未就绪"));
        QString shown;
        // value() gives an empty string for an unknown id. A known path is also checked on disk,
        // because the file may have been deleted since it was recorded.
        const QString known = _downloadedAttachments.value(attachment.id);
        if (!known.isEmpty() && QFileInfo(known).isFile()) {
            shown = known;
        } else if (QFileInfo(savePath).isFile()) {
            // A file already at the target path is recorded and shown without downloading it
            // again.
            _downloadedAttachments.insert(attachment.id, savePath);
            shown = savePath;
        } else {
            // The skill_shop subfolder may not exist before the first attachment. mkpath() also
            // succeeds when the folder is already there.
            if (!QDir().mkpath(QFileInfo(savePath).absolutePath()))
                throw base::Error(QStringLiteral("无法创建文件夹: ") + QFileInfo(savePath).absolutePath());
            _toast(QStringLiteral("正在下载 ") + attachment.fileName + QStringLiteral("..."));
            co_await SkillShopApi::downloadSkill(attachment.downloadUrl, savePath);
            if (!self)
                co_return;
            // The file itself decides whether the download worked; only then is the path recorded.
            if (!QFileInfo(savePath).isFile()) {
                _toast(QStringLiteral("下载失败，文件不存在"));
                co_return;
            }
            _downloadedAttachments.insert(attachment.id, savePath);
            shown = savePath;
            shopConsole(QStringLiteral("附件已下载到: ") + savePath);
            updateView();
        }
        shopConsole(QStringLiteral("通过文件管理器打开: ") + shown);
        // An unset hook counts as success. When the hook reports failure, the opener's own error
        // text is preferred over the general one.
        if (_environment.showInFolder && !_environment.showInFolder(shown))
            throw base::Error(FileOpener::lastError().isEmpty() ? QStringLiteral("无法打开文件管理器")
                                                                : FileOpener::lastError());
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        shopConsole(QStringLiteral("打开附件失败: ") + base::errorMessage(e));
        _toast(QStringLiteral("打开附件失败: ") + failureText(e));
    }
}

} // namespace tavrio
