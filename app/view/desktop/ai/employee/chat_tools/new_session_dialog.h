#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QAbstractButton;
class QStackedLayout;

namespace ui_kit {
class IndexedListView;
class IndexedListViewController;
} // namespace ui_kit

namespace tavrio {

class BaseSessionListController;
class DesktopDialogHost;
class DesktopTextBlock;

// "选择员工开始对话": the controller's employees, searchable by name and
// description; a click closes the dialog and opens that employee's session.
// Up and Down in the search field move the current row, Enter opens it (or
// the first row when none is current). Tab goes from the search field through
// the rows, each a button, in list order.
class NewSessionDialog final : public QWidget
{
    Q_OBJECT

public:
    using OnSessionCreated = std::function<void(QString sessionId)>;
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 440;
    static constexpr int kShadowMargin = 24;
    static inline const QString kTitle = QStringLiteral("选择员工开始对话");
    static inline const QString kNoEmployees = QStringLiteral("暂无可用员工，请先在通讯录中创建");
    static inline const QString kNoMatch = QStringLiteral("没有找到匹配的员工");

    NewSessionDialog(BaseSessionListController *controller, OnSessionCreated onSessionCreated,
                     QWidget *parent = nullptr);
    ~NewSessionDialog() override;

    const QString &query() const { return _query; }
    QLineEdit *searchField() const { return _search; }
    QAbstractButton *clearButton() const { return _clear; }
    QAbstractButton *closeButton() const { return _closeButton; }
    ui_kit::IndexedListView *list() const { return _list; }
    // The empty state's message while it shows, else empty.
    QString emptyMessage() const;
    // The employee of the row the search field's arrows point at, else empty.
    const QString &currentEmployeeId() const { return _currentId; }
    // Picks the employee as a row click does.
    QCoro::Task<void> pick(QString employeeId);

    static DesktopDialogHost *createHost(QWidget *context, BaseSessionListController *controller,
                                         OnSessionCreated onSessionCreated);
    static void show(QWidget *parent, BaseSessionListController *controller,
                     std::function<void(QString sessionId)> onSessionCreated);

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildSearchField();
    void setQuery(const QString &text);
    void rebuild();
    void moveCurrent(int step);
    void markCurrentRows();
    void revealCurrent();
    void openCurrent();
    bool focusRow(int index, Qt::FocusReason reason);

    QPointer<BaseSessionListController> _controller;
    OnSessionCreated _onSessionCreated;
    QString _query;
    QStringList _shownKeys;
    QStringList _shownIds;
    QString _currentId;
    QLineEdit *_search = nullptr;
    QAbstractButton *_clear = nullptr;
    QAbstractButton *_closeButton = nullptr;
    QStackedLayout *_content = nullptr;
    QWidget *_empty = nullptr;
    QLabel *_emptyIcon = nullptr;
    DesktopTextBlock *_emptyText = nullptr;
    ui_kit::IndexedListViewController *_scroll = nullptr;
    ui_kit::IndexedListView *_list = nullptr;
};

} // namespace tavrio
