#pragma once

#include "app/service/skill_shop/skill_shop_records.h"

#include "agent/src/agent/client/proxy_timer.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace agent {
class GlobalSkillManagerImpl;
}

namespace tavrio {

// What the shop reaches outside itself; the defaults are the current space's
// device client, Qt timers and the desktop's file manager.
struct SkillShopEnvironment
{
    std::function<QString()> spaceId;
    std::function<QString(const QString &spaceId)> skillsDir;
    // Pushes the global skill library to the other LAN devices while connected.
    std::function<QCoro::Task<void>(QString spaceId)> broadcastGlobalSkills;
    std::function<bool(const QString &path)> showInFolder;
    agent::ProxyTimerFactory timers;

    static SkillShopEnvironment standard();
};

// Why the last load of the shop's list failed, as the page keeps showing it.
struct SkillShopLoadFailure
{
    // No answer came (no connection, a timeout), as opposed to an answer that was an error.
    bool unreachable = false;
    // The failure as the toast said it, prefix included.
    QString text;
};

// The skill shop's page of skills, its paging and search, and the road from a
// shop skill to a global Folder skill and back. One per view.
class SkillShopController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kSearchDebounceMs = 500;
    static inline const QString kShopSkillIdKey = QStringLiteral("shop_skill_id");

    explicit SkillShopController(SkillShopEnvironment environment = SkillShopEnvironment::standard(),
                                 QObject *parent = nullptr);
    ~SkillShopController() override;

    const QList<SkillShopItem> &skills() const { return _skills; }
    bool isListLoading() const { return _isListLoading; }
    int currentPage() const { return _currentPage; }
    int pageSize() const { return _pageSize; }
    int totalPages() const { return _totalPages; }
    const QString &searchKeyword() const { return _searchKeyword; }
    bool isSearching() const { return _isSearching; }
    // The search field's text; the view shows it.
    const QString &searchFieldText() const { return _searchFieldText; }
    const QHash<qint64, QString> &installedSkillIds() const { return _installedSkillIds; }
    // Set while the shown list is the outcome of a failed load; a load that succeeds clears it.
    const std::optional<SkillShopLoadFailure> &loadFailure() const { return _loadFailure; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> loadSkills(bool resetPage = true);
    QCoro::Task<void> search();
    void setSearchKeyword(const QString &text);
    QCoro::Task<void> clearSearch();
    QCoro::Task<void> loadNextPage();
    QCoro::Task<void> loadPreviousPage();
    // Asks again for what failed: the search page when searching, else the list page.
    QCoro::Task<void> retry();

    bool isInstalled(qint64 id) const { return _installedSkillIds.contains(id); }
    // Installed as the card shows it.
    bool showsInstalled(const SkillShopItem &item) const { return item.isDownloaded && isInstalled(item.id); }
    bool isDownloading(qint64 id) const { return _downloadingIds.contains(id); }
    double getDownloadProgress(qint64 id) const { return _downloadProgress.value(id, 0.0); }

    QCoro::Task<void> downloadSkill(SkillShopItem item);
    QCoro::Task<void> uninstallSkill(SkillShopItem item);

    bool isAttachmentDownloaded(qint64 attachmentId, const QString &savePath) const;
    // Empty when the skills folder is not ready or the file name is no file name.
    QString getAttachmentSavePath(const SkillShopAttachment &attachment) const;
    QString skillsDir() const;
    QCoro::Task<void> openAttachmentFile(SkillShopAttachment attachment);

    // The user text of an HTTP failure of the shop.
    static QString formatHttpError(const std::exception &error, const QString &prefix);
    // A failure's text as the toasts show it.
    static QString failureText(const std::exception &error);

Q_SIGNALS:
    void toastShown(const QString &message);

private:
    void _initSkillManager();
    QCoro::Task<void> _loadSearchPage();
    QCoro::Task<void> _checkDownloadedStatus();
    QCoro::Task<std::optional<QString>> _extractSkillZip(QString archivePath, QString skillName);
    QCoro::Task<std::optional<QString>> _registerLocalSkill(QString name, std::optional<QString> description,
                                                            QString folderPath, qint64 shopId);
    QCoro::Task<void> _broadcast();
    void _applyPage(const SkillShopPageResult &page);
    void _failLoad(const std::exception &error, const QString &text);
    void _replaceItem(qint64 id, bool downloaded);
    void _toast(const QString &message);
    QString _currentSpaceId() const;

    SkillShopEnvironment _environment;
    QList<SkillShopItem> _skills;
    bool _isListLoading = false;
    int _currentPage = 1;
    int _pageSize = 20;
    int _totalPages = 1;
    QString _searchKeyword;
    bool _isSearching = false;
    std::unique_ptr<agent::ProxyTimer> _searchDebounceTimer;
    QString _searchFieldText;
    QSet<qint64> _downloadingIds;
    QHash<qint64, double> _downloadProgress;
    QHash<qint64, QString> _installedSkillIds;
    QHash<qint64, QString> _downloadedAttachments;
    std::optional<SkillShopLoadFailure> _loadFailure;
    agent::GlobalSkillManagerImpl *_globalSkillManager = nullptr;
};

} // namespace tavrio
