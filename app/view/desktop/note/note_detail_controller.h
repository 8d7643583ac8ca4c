#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QStackedWidget;

namespace tavrio {

struct EditEvent;
class NoteContentHost;
class NoteLeftPanelState;
class NoteSidebarController;
class NoteTabController;

// The note page's logic: which note is on the stage, the tabs that lead to
// it and how they follow notes that change or go away.
class NoteDetailController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static inline const QString kUntitled = QStringLiteral("未命名笔记");
    static inline const QString kNoticeTitle = QStringLiteral("提示");
    static inline const QString kDeletedNotice = QStringLiteral("当前笔记已被删除");

    explicit NoteDetailController(QString noteId, QObject *parent = nullptr);
    ~NoteDetailController() override;

    QString noteId;
    NoteTabController &tabController() const { return *_tabs; }
    NoteSidebarController &noteListSidebarController() const;
    NoteLeftPanelState &leftPanelState() const { return *_leftPanel; }
    NoteContentHost *currentNoteController() const { return _current; }
    const QHash<QString, QPointer<NoteContentHost>> &noteControllers() const { return _hosts; }
    // Where content hosts are placed; the page's stage.
    void setStage(QStackedWidget *stage) { _stage = stage; }

    void onInit(QWidget *context);
    void onReplace();
    QCoro::Task<void> closeTab(QWidget *context, QString noteId);
    // The tab of `from`'s note takes the title the host shows; without a host, the active tab.
    void onUpdateTitle(NoteContentHost *from = nullptr);
    QCoro::Task<void> reloadCurrentNote();

    // How a page follows tab changes: navigation of the shell by default.
    std::function<void(const QString &noteId)> navigateToDetail;
    std::function<void()> navigateToEntry;
    std::function<void(const QString &key)> removePageItem;

    // Tests wait for the start-up steps to settle.
    int runningSteps() const { return _running; }

Q_SIGNALS:
    void stageChanged();

private:
    QCoro::Task<void> openActiveNoteOrSidebar();
    QCoro::Task<void> loadNote(QString noteId);
    QCoro::Task<void> loadActiveNote();
    void addNoteToTabAndSwitch(const QString &noteId);
    QCoro::Task<void> addNoteToTabWithoutSwitch(QString noteId);
    QCoro::Task<void> openAwaitedNote();
    QCoro::Task<void> scanAndUpdateTabs(QString noteId);
    // Tabs of notes written anywhere (here, by the AI tools, on another device) take the
    // stored title, but for the shown note, whose editor tells its own.
    QCoro::Task<void> followStoredTitles(QStringList noteIds);
    QCoro::Task<void> onNoteEditChanged(EditEvent event);
    void setCurrent(NoteContentHost *host);
    void dropHost(const QString &noteId);
    void start(QCoro::Task<void> task);

    std::unique_ptr<NoteTabController> _tabs;
    NoteLeftPanelState *_leftPanel;
    QHash<QString, QPointer<NoteContentHost>> _hosts;
    QPointer<NoteContentHost> _current;
    QPointer<QStackedWidget> _stage;
    QString _spaceId;
    // The page's note when it was not stored here as the page opened.
    QString _awaited;
    bool _listening = false;
    int _running = 0;
};

} // namespace tavrio
