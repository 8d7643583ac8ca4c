#pragma once

#include <QPointer>
#include <QWidget>

namespace ui_kit {
class SplitLayout;
class SplitLayoutController;
} // namespace ui_kit

class QLabel;
class QStackedWidget;

namespace tavrio {

class DesktopPageWrapper;
class NoteContentHost;
class NoteDetailController;
class NoteSidebarView;
class NoteTabView;
class ZoltAppBar;

// The desktop note workspace of "/note" and "/note/detail/:noteId": the note
// list on the left, the open-note tabs above the stage with the note's view.
class NoteDetailPage final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kCollapseTip = QStringLiteral("折叠笔记列表");
    static inline const QString kExpandTip = QStringLiteral("展开笔记列表");
    static inline const QString kDeletedTitle = QStringLiteral("该笔记已被删除");
    static inline const QString kDeletedHint = QStringLiteral("请关闭此页签或打开其它笔记");
    static inline const QString kChooseTitle = QStringLiteral("选择一篇笔记");
    static inline const QString kChooseHint = QStringLiteral("从左侧列表打开笔记后会在这里编辑");
    static inline const QString kNotesCrumb = QStringLiteral("笔记");
    static inline const QString kNoNoteCrumb = QStringLiteral("详情");
    static inline const QString kUntitled = QStringLiteral("未命名笔记");

    explicit NoteDetailPage(QString noteId, QWidget *parent = nullptr);
    ~NoteDetailPage() override;

    NoteDetailController &controller() const { return *_controller; }
    NoteTabView *tabView() const { return _tabs; }
    NoteSidebarView *sidebarView() const { return _sidebar; }
    ui_kit::SplitLayoutController *splitController() const { return _split; }
    NoteContentHost *currentHost() const;
    QStackedWidget *stage() const { return _stage; }
    // What the stage shows when no note view is on it.
    QWidget *deletedPlaceholder() const { return _deleted; }
    QWidget *noOpenPlaceholder() const { return _noOpen; }
    QWidget *loadingPlaceholder() const { return _loading; }
    double splitPosition() const;
    // "笔记" and the title of the note on the stage, or "详情" without one.
    QStringList breadcrumbTrail() const;

    void toggleNoteListSidebar();
    void updateSplitPosition();

    static void registerPage();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildMainContent();
    QWidget *buildPlaceholder(const QString &icon, int iconSize, const QString &title, const QString &hint, bool error);
    void refreshStage();
    void refreshTrail();

    NoteDetailController *_controller;
    ui_kit::SplitLayoutController *_split = nullptr;
    ui_kit::SplitLayout *_splitLayout = nullptr;
    NoteSidebarView *_sidebar = nullptr;
    NoteTabView *_tabs = nullptr;
    QStackedWidget *_stage = nullptr;
    QWidget *_deleted = nullptr;
    QWidget *_noOpen = nullptr;
    QWidget *_loading = nullptr;
    ZoltAppBar *_appBar = nullptr;
    DesktopPageWrapper *_frame = nullptr;
};

} // namespace tavrio
