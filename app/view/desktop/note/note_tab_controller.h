#pragma once

#include "app/entity/note_tab.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QFont;

namespace tavrio {

class NoteTabServiceImpl;

// The page's side of the open-note tabs of the current space. It never
// navigates itself: switching and closing go through the page's callbacks.
class NoteTabController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    static inline const QString kCloseCurrent = QStringLiteral("关闭当前笔记");
    static inline const QString kCloseLeft = QStringLiteral("关闭左侧笔记");
    static inline const QString kCloseRight = QStringLiteral("关闭右侧笔记");
    static inline const QString kCloseOthers = QStringLiteral("关闭其它笔记");
    static constexpr int kMinTabWidth = 112;
    static constexpr int kMaxTabWidth = 240;
    // Side spaces, icon, gaps and close button around the title.
    static constexpr int kTabChrome = 42 + 7 + 18 + 4;

    explicit NoteTabController(QObject *parent = nullptr);
    ~NoteTabController() override;

    NoteTabServiceImpl &tabService() const;
    QList<NoteTab> tabs() const;
    std::optional<QString> activeNoteId() const;
    bool containsNote(const QString &noteId) const;

    std::function<void(const QString &)> onSwitchTab;
    std::function<void(QWidget *, const QString &)> onCloseTab;

    // Loads the space's tabs; the list is there when it returns. Runs once.
    void onInit();
    bool initialised() const { return _initialised; }
    void onReplace(NoteTabController &old);

    QCoro::Task<void> switchTab(QString noteId);
    QCoro::Task<void> switchTabWithoutCallback(QString noteId);
    QCoro::Task<void> closeTab(QString noteId);
    void closeTabWithContext(QWidget *context, const QString &noteId);
    void closeTabsWithContext(QWidget *context, const QStringList &noteIds);
    QCoro::Task<QStringList> closeLeftTabs(int index);
    QCoro::Task<QStringList> closeRightTabs(int index);
    QCoro::Task<QStringList> closeOtherTabs(int index);
    QCoro::Task<void> reorderTabs(int oldIndex, int newIndex);
    void markNoteAsDeleted(const QString &noteId);

    // The strip brings the active tab to its middle after the next layout.
    void scrollToActiveTab();
    // The strip's offset, remembered by the space's tab service.
    void rememberScrollOffset(double offset);
    std::optional<double> rememberedScrollOffset() const;

    // The bulk entries the context menu offers for the tab at `index`, as
    // (label, value) in menu order.
    static QList<std::pair<QString, QString>> menuEntries(int index, int count);
    // Runs the menu's choice; bulk closes hand the closed ids to the page.
    QCoro::Task<void> runMenuChoice(QWidget *context, QString value, int index);
    static int tabWidth(const QString &title, const QFont &font);

Q_SIGNALS:
    void scrollToActiveRequested();

private:
    QCoro::Task<QStringList> closeEach(QStringList ids);

    bool _initialised = false;
};

} // namespace tavrio
