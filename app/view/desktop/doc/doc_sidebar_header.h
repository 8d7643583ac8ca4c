#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "cloud_client/src/protocol/doc_records.h"
#include "ui_kit/popup/drop_menu.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

class DesktopIconButton;
class DocSidebarTitleButton;
class DuvuZirTreeController;

// The top of the document tree pane: the product badge, the open repository's title
// (the anchor of the repository menu) with its group and document counts, and a "+"
// that creates a repository. It loads the repository list itself.
class DocSidebarHeader final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kDefaultTitle = QStringLiteral("文档仓库");
    static inline const QString kUntitledRepo = QStringLiteral("未命名仓库");
    static inline const QString kNewRepoTip = QStringLiteral("新建文档仓库");
    static inline const QString kCreateRepo = QStringLiteral("创建文档仓库");
    static inline const QString kNoRepo = QStringLiteral("暂无文档仓库");
    static inline const QString kLoading = QStringLiteral("加载中");
    static inline const QString kOpen = QStringLiteral("打开");
    static inline const QString kEdit = QStringLiteral("编辑");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kDeleteTitle = QStringLiteral("确认删除");
    static constexpr int kMinHeight = 50;
    static constexpr int kBadge = 36;
    static constexpr int kMenuWidth = 210;
    static constexpr int kSubmenuWidth = 160;

    explicit DocSidebarHeader(DuvuZirTreeController *controller, QWidget *parent = nullptr);
    ~DocSidebarHeader() override;

    // Reads title and counts from the page again.
    void refresh();

    QString title() const;
    QString subtitle() const;
    std::optional<QString> currentRepoId() const;
    const QList<cloud_client::DuvuZirRepository> &repositories() const { return _repositories; }
    bool loading() const { return _loading; }
    DocSidebarTitleButton *titleButton() const { return _titleButton; }
    DesktopIconButton *createButton() const { return _create; }
    QLabel *subtitleLabel() const { return _subtitle; }

    // The menu as it would open now, and opening, closing it.
    std::vector<ui_kit::DropMenu> menuEntries();
    bool menuOpen() const;
    void toggleMenu();

    QCoro::Task<void> loadRepositories();
    QCoro::Task<void> showCreateRepoDialog();
    QCoro::Task<void> showUpdateRepoDialog(cloud_client::DuvuZirRepository repo);
    QCoro::Task<void> deleteRepo(cloud_client::DuvuZirRepository repo);

    static QString repoName(const cloud_client::DuvuZirRepository &repo);
    static QString deleteQuestion(const cloud_client::DuvuZirRepository &repo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showMenuNow();
    ui_kit::DropMenu repoMenuItem(const cloud_client::DuvuZirRepository &repo, bool current);

    DuvuZirTreeController *_controller;
    QList<cloud_client::DuvuZirRepository> _repositories;
    bool _loading = false;
    // A load asked for while one ran; at most one waits.
    bool _reloadPending = false;
    bool _firstShown = false;
    DocSidebarTitleButton *_titleButton;
    QLabel *_subtitle;
    DesktopIconButton *_create;
    DocMenuToggle _menu;
};

} // namespace tavrio
