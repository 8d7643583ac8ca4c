#pragma once

#include "app/view/desktop/doc/doc_workspace_finder.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;
class QPushButton;

namespace tavrio {

struct DocWorkspaceTarget;

enum class DesktopWorkspaceEntryMode { doc };

// The entry of the document workspace at "/doc": it opens a recent or the most
// recently updated repository in its place, or shows an empty state whose
// button makes a first repository.
class DesktopWorkspaceEntryPage final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("文档");
    static inline const QString kOpeningCrumb = QStringLiteral("正在打开工作区");
    static inline const QString kNewCrumb = QStringLiteral("新建工作区");
    static inline const QString kOpening = QStringLiteral("正在打开文档编辑工作区...");
    static inline const QString kEmptyTitle = QStringLiteral("还没有可编辑的文档");
    static inline const QString kEmptyDescription = QStringLiteral("创建文档工作区后，会直接进入文档编辑界面。");
    static inline const QString kCreate = QStringLiteral("创建文档仓库");

    explicit DesktopWorkspaceEntryPage(DesktopWorkspaceEntryMode mode = DesktopWorkspaceEntryMode::doc,
                                       QWidget *parent = nullptr);
    ~DesktopWorkspaceEntryPage() override;

    DesktopWorkspaceEntryMode mode() const { return _mode; }
    bool isLoading() const { return _loading; }
    QPushButton *createButton() const { return _create; }
    QStringList breadcrumbTrail() const;

    // A page-history entry of this page keeps the repository, group and
    // document the workspace was on; going back to it opens them again
    // while the repository still exists.
    void setReturnTarget(std::optional<DocWorkspaceTarget> target) { _returnTo = std::move(target); }

    static void registerPages();

private:
    void setLoading(bool loading);
    void buildFrame();
    void openWorkspace();
    void createAndOpen();
    void replaceWith(const DocWorkspaceTarget &target);
    // The workspace found or made, or back to the entry when there is none.
    void showTarget(const std::optional<DocWorkspaceTarget> &target);

    DesktopWorkspaceEntryMode _mode;
    std::optional<DocWorkspaceTarget> _returnTo;
    bool _loading = true;
    QPointer<QWidget> _frame;
    QWidget *_body = nullptr;
    QVBoxLayout *_layout = nullptr;
    QStackedLayout *_stack = nullptr;
    QWidget *_loadingView = nullptr;
    QWidget *_emptyView = nullptr;
    QPushButton *_create = nullptr;
};

} // namespace tavrio
