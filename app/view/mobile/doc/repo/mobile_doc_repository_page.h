#pragma once

#include "app/view/mobile/doc/repo/mobile_doc_repository_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;
class MobileDocGroupItem;
class MobileDocGroupSorter;
class MobileDocRepoInfo;
class MobileIconButton;
class MobilePullToRefresh;
class MobileTopBar;

// The page of one repository: its information, its folders with their
// document counts, the folder and repository actions, reordering by drag
// and the searches of the repository's own documents.
class MobileDocRepositoryPage final : public ui_kit::MvcView<MobileDocRepositoryController>
{
    Q_OBJECT

public:
    explicit MobileDocRepositoryPage(MobileDocRepositoryController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    MobileIconButton *searchButton() const { return _search; }
    MobileIconButton *moreButton() const { return _more; }
    MobileIconButton *doneButton() const { return _done; }
    MobileDocRepoInfo *infoBlock() const { return _info; }
    QWidget *sortBanner() const { return _banner; }
    QWidget *emptyState() const { return _empty; }
    QScrollArea *list() const { return _list; }
    MobilePullToRefresh *pull() const { return _pull; }
    MobileDocGroupSorter *sorter() const { return _sorter; }
    QList<MobileDocGroupItem *> groupItems() const;
    MobileDocGroupItem *groupItem(const QString &groupId) const;
    // The two lines of the title block as shown.
    QString titleLine() const { return _titleLine; }
    QString subtitleLine() const { return _subtitleLine; }

    // The desktop's folder dialog with its name field narrowed to what the
    // window leaves, as the host narrows the dialog around it.
    static DesktopDialogHost *createGroupHost(QWidget *context, QList<cloud_client::DuvuZirGroup> groups,
                                              std::optional<QString> repoUuid);

    void showRepoActionSheet();
    void showGroupActionSheet(const cloud_client::DuvuZirGroup &group);
    void showCreateGroupDialog();
    void showUpdateDocDialog();
    void showUpdateGroupDialog(const cloud_client::DuvuZirGroup &group);
    void showDeleteGroupDialog(const cloud_client::DuvuZirGroup &group);
    void openGroup(const cloud_client::DuvuZirGroup &group);
    void searchAll();
    void searchByTag(const QString &tag);
    void searchByDate(const std::optional<base::DateTime> &time);

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildBar();
    void rebuildBody();
    QWidget *buildSortBanner();
    QWidget *buildEmptyState();
    void pushSearch(const QVariantMap &extra);

    QVBoxLayout *_barSlot = nullptr;
    MobileTopBar *_bar = nullptr;
    MobileIconButton *_search = nullptr;
    MobileIconButton *_more = nullptr;
    MobileIconButton *_done = nullptr;
    QString _titleLine;
    QString _subtitleLine;
    QScrollArea *_list = nullptr;
    QVBoxLayout *_rows = nullptr;
    MobilePullToRefresh *_pull = nullptr;
    MobileDocGroupSorter *_sorter = nullptr;
    MobileDocRepoInfo *_info = nullptr;
    QWidget *_banner = nullptr;
    QWidget *_empty = nullptr;
    QList<QPointer<MobileDocGroupItem>> _items;
};

} // namespace tavrio
