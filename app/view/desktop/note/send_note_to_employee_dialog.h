/*
 * Declares the dialog that sends a note to an employee, a view over SendToEmployeeController. The
 * controller holds the state, such as the step, the employees and the send in progress; this class
 * holds the widgets that show it and, to avoid needless refills, the ids of the rows on screen.
 * build() makes the widgets and rebuild() brings them in line with the controller.
 */
#pragma once

#include "app/view/desktop/note/send_to_employee_controller.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogFrame;
class DesktopIconButton;
class DesktopSidebarSearchField;
class EmployeeListItem;
class StyledPushButton;

// "发送到AI员工": sends the text of one note to an online AI employee's session.
class SendNoteToEmployeeDialog final : public ui_kit::MvcView<SendToEmployeeController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("发送到AI员工");
    static inline const QString kConfirmTitle = QStringLiteral("确认发送");
    static inline const QString kBack = QStringLiteral("返回选择员工");
    static inline const QString kEmpty = QStringLiteral("暂无在线AI员工");
    static inline const QString kEmptyHint = QStringLiteral("请先创建或启动AI员工");
    static inline const QString kSearchHint = QStringLiteral("搜索员工...");
    static inline const QString kNoteLabel = QStringLiteral("笔记");
    static inline const QString kSendTo = QStringLiteral("发送到");
    // Shown while no employee is chosen, or when the chosen id is not among the loaded employees.
    static inline const QString kUnknown = QStringLiteral("未知员工");
    static inline const QString kOnline = QStringLiteral("在线");
    static inline const QString kExtraLabel = QStringLiteral("附加说明（可选）");
    static inline const QString kExtraHint = QStringLiteral("添加自定义说明...");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSend = QStringLiteral("发送");
    // Stands in for kSend during a send, both as the button's text and as its accessible name.
    static inline const QString kSending = QStringLiteral("发送中...");

    // Opens the dialog for the note in the desktop dialog host over parent, without waiting.
    static void open(QWidget *parent, const cloud_client::ZoltNote &note);

    explicit SendNoteToEmployeeDialog(SendToEmployeeController *controller, QWidget *parent = nullptr);

    // The accessors lend the dialog's own widgets: callers must not delete them, and they are null
    // until build() has run.
    DesktopDialogFrame *frame() const { return _frame; }
    QLabel *titleLabel() const { return _title; }
    DesktopIconButton *backButton() const { return _back; }
    DesktopSidebarSearchField *searchField() const { return _search; }
    // A copy of the list, but its pointers die with the next refill, for example after a search,
    // so callers should fetch it again.
    QList<EmployeeListItem *> rows() const { return _rows; }
    QWidget *emptyState() const { return _empty; }
    QWidget *loadingState() const { return _loading; }
    QLabel *previewLabel() const { return _preview; }
    QLabel *employeeLabel() const { return _employee; }
    QPlainTextEdit *extraField() const { return _extra; }
    StyledPushButton *cancelButton() const { return _cancel; }
    StyledPushButton *sendButton() const { return _send; }

Q_SIGNALS:
    // Closed by "取消", the close button or a successful send (sent true).
    void finished(bool sent);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *_buildTitleRow();
    QWidget *_buildStep1();
    QWidget *_buildStep2();
    void _fillRows();

    // Doubles as the sign that build() has made the widgets: rebuild() does nothing while it is
    // null.
    DesktopDialogFrame *_frame = nullptr;
    QLabel *_title = nullptr;
    DesktopIconButton *_back = nullptr;
    QStackedWidget *_steps = nullptr;
    QStackedWidget *_step1States = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_empty = nullptr;
    QWidget *_listPage = nullptr;
    DesktopSidebarSearchField *_search = nullptr;
    QWidget *_rowsHost = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QList<EmployeeListItem *> _rows;
    // The uuids behind _rows, in screen order. _fillRows() compares them with the filtered
    // employees, so both must change together.
    QStringList _shownIds;
    QLabel *_noteTitle = nullptr;
    QLabel *_preview = nullptr;
    QLabel *_employee = nullptr;
    QPlainTextEdit *_extra = nullptr;
    StyledPushButton *_cancel = nullptr;
    StyledPushButton *_send = nullptr;
};

} // namespace tavrio
