/*
 * Shows one issue as a clickable line with a menu button and, if the controller reports it
 * expanded, its answer editor in a frame below. The row is a snapshot: the expanded state is read
 * once in the constructor and a click only calls toggleExpand, so the change needs a new row to
 * show. Choices from the menu and from runAction meet in runIssueAction, which opens the title
 * dialog or starts the deletion.
 */
#include "app/view/desktop/task/detail/notes/task_issue_row.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_tree_styles.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_view.h"
#include "app/view/desktop/task/detail/notes/task_issue_title_dialog.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"
#include "ui_kit/popup/drop_menu_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace noteText = task_note_text;

namespace {

// The clickable line: chevron and question, painted from the tokens.
class IssueLine final : public DesktopPressable
{
public:
    // The title is kept by the base class, and paintEvent reads it back through text().
    IssueLine(const QString &title, bool expanded, QWidget *parent)
        : DesktopPressable(title, parent), _expanded(expanded)
    {
        setFixedHeight(TaskIssueRow::kLineHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ControlState state = controlState();
        if (state.hovered || hasKeyboardFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(tokens.neutralSurfaceHoverColor());
            p.drawRoundedRect(QRectF(rect()), DesktopLayoutTokens::Radius::md, DesktopLayoutTokens::Radius::md);
        }
        desktop_kit::drawGlyph(p, QRectF(4, 0, 24, height()),
                               _expanded ? QStringLiteral("keyboard_arrow_down") : QStringLiteral("chevron_right"), 20,
                               tokens.neutralMutedColor());
        // The font must be set before fontMetrics() is read below, or the title would be cut to
        // the widths of another font.
        p.setFont(tokens.font(14));
        p.setPen(tokens.neutralTextColor());
        const QRectF box(34, 0, width() - 38, height());
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, int(box.width())));
    }

private:
    bool _expanded;
};

// The framed box around an answer editor.
class AnswerFrame final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor border = DesktopLayoutTokens::current().primaryColor();
        border.setAlpha(100);
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        // A 1 pixel pen is centred on its path, so the path lies half a pixel inside; on the bare
        // rect the outer half of the stroke would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

TaskIssueRow::TaskIssueRow(TaskNodeIssueController *controller, const cloud_client::ZoltTaskNodeIssue &issue,
                           QWidget *parent)
    : QWidget(parent), _controller(controller), _issue(issue)
{
    const auto &tokens = DesktopLayoutTokens::current();
    const bool expanded = controller->isExpanded(issue);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    _line = new IssueLine(issue.title.value_or(QString()), expanded, this);
    top->addWidget(_line, 1);
    _more = new DesktopIconButton(QStringLiteral("more_vert"), 18, tokens.iconButtonStyle(), noteText::kMore, this);
    // A click leaves the keyboard in the field being typed in; Tab still reaches it.
    _more->setFocusPolicy(Qt::TabFocus);
    top->addWidget(_more);
    column->addLayout(top);
    QPointer<TaskNodeIssueController> c(controller);
    // The parameter is a reference that need not outlive the constructor, while the click handler
    // runs later and so needs a copy.
    const auto id = issue;
    connect(_line, &QAbstractButton::clicked, this, [c, id] {
        if (c)
            c->toggleExpand(id);
    });
    connect(_more, &QAbstractButton::clicked, this, &TaskIssueRow::showMenu);
    if (expanded) {
        // Without an editor for the issue, the row stays a single line even though the chevron
        // points down.
        if (auto *editor = controller->editorOf(issue.uuid.toString())) {
            auto *frame = new AnswerFrame(this);
            frame->setFixedHeight(kEditorHeight);
            auto *inside = new QVBoxLayout(frame);
            // Keeps the editor off the border, which the frame paints along its own edge.
            inside->setContentsMargins(3, 3, 3, 3);
            _editorView = new TaskIssueEditorView(editor, frame);
            inside->addWidget(_editorView);
            auto *box = new QHBoxLayout;
            box->setContentsMargins(8, 0, 8, 0);
            box->addWidget(frame);
            column->addLayout(box);
        }
    }
}

namespace {

// Takes a context widget and the controller instead of the row, so a menu choice still works after
// its row has been replaced. A value other than "edit" or "delete" does nothing.
void runIssueAction(QWidget *context, TaskNodeIssueController &controller, const cloud_client::ZoltTaskNodeIssue &issue,
                    const QString &value)
{
    if (value == QStringLiteral("edit"))
        // The dialog opens on the issue as stored now; one deleted meanwhile opens none.
        content::startDetached(
            [](QPointer<QWidget> context, QPointer<TaskNodeIssueController> c, QString uuid) -> QCoro::Task<void> {
                const auto stored = co_await c->storedIssue(uuid);
                // A QCoro task runs at once up to its first wait, so c is alive for the call
                // above. Dialog context and controller may both go during the wait and are tested
                // again here.
                if (context && c && stored)
                    TaskIssueTitleDialog::open(context, c, *stored);
            }(context, &controller, issue.uuid.toString()),
            QStringLiteral("[TaskIssueRow] edit"));
    else if (value == QStringLiteral("delete"))
        content::startDetached(controller.deleteTaskIssue(issue), QStringLiteral("[TaskIssueRow] delete"));
}

} // namespace

// Acts on the issue as it was when this row was built, with the row as the dialog's context; the
// menu instead looks the issue up again and uses the window.
void TaskIssueRow::runAction(const QString &value)
{
    runIssueAction(this, *_controller, _issue, value);
}

void TaskIssueRow::showMenu()
{
    if (!_menu.clickOpens())
        return;
    // Every change of the list builds the rows anew, maybe while the menu is open: the
    // choice is for this issue, as the list holds it then.
    QPointer<TaskNodeIssueController> c(_controller);
    // The window stands in for the row as context, because a rebuild of the list can delete the
    // row before the choice is made.
    QPointer<QWidget> context(window());
    const QString uuid = _issue.uuid.toString();
    std::vector<ui_kit::DropMenu> entries;
    for (const auto &[label, glyph, action] :
         {std::tuple{noteText::kEdit, QStringLiteral("edit"), QStringLiteral("edit")},
          std::tuple{noteText::kDelete, QStringLiteral("delete"), QStringLiteral("delete")}}) {
        // A plain local for the callback to hold: before C++20 a lambda cannot capture a
        // structured binding.
        const QString value = action;
        entries.push_back(doc_tree_style::menuEntry(
            label, glyph,
            [c, context, uuid, value] {
            if (!c || !context)
                return;
            // The match returns at once, so the loop does not go on over a list the action may
            // have changed. The toast is reached only when no issue has this uuid.
            for (const auto &issue : c->issues())
                if (issue.uuid.toString() == uuid)
                    return runIssueAction(context, *c, issue, value);
            // The list followed a deletion made elsewhere while the menu was open.
            Q_EMIT c->toastRequested(noteText::kIssueGone);
            },
            value == QStringLiteral("delete")));
    }
    ui_kit::DropMenuOptions options;
    options.width = 140;
    options.itemHeight = 40;
    options.alignment = ui_kit::Alignment::bottomLeft();
    // Lines up the right edges of menu and button: for a button 28 wide the shift is 28 - 140 =
    // -112 from its left edge.
    options.offset = QPointF(_more->width() - 140, 4);
    _menu.track(ui_kit::showDropMenu(_more, std::move(entries), options));
}

} // namespace tavrio
