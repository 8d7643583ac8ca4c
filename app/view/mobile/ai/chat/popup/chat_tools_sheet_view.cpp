#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_view.h"

#include "app/route/app_router.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_row.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "app/widgets/ai/work_popups/file_operations_bottom_sheet_button.h"
#include "app/widgets/ai/work_popups/spec_bottom_sheet_button.h"
#include "app/widgets/ai/work_popups/todo_bottom_sheet_button.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tavrio::mobile {

ChatToolsSheetView::ChatToolsSheetView(ChatToolsSheetController *controller, QWidget *parent)
    : ChatPopupSheetView(controller, {}, parent)
{
    setAccessibleName(kTitle);
    initialize();
}

void ChatToolsSheetView::build()
{
    makeSheet(QStringLiteral("tune"), kTitle, kMaxShare);

    // Makes one entry and ties its click to the controller method passed as a member pointer, so
    // the three rows differ only in icon, title and target.
    const auto entry =
        [this](const QString &icon, const QString &title, void (ChatToolsSheetController::*tap)(QWidget *)) {
        ChatPopupRow::Look look;
        look.icon = icon;
        look.title = title;
        auto *row = new ChatPopupRow(look);
        connect(row, &QAbstractButton::clicked, this, [this, tap] { (controller()->*tap)(this); });
        _sheet->body()->addWidget(row);
        return row;
    };
    _project = entry(QStringLiteral("folder"), kProject, &ChatToolsSheetController::openProject);
    _model = entry(QStringLiteral("auto_awesome"), kModel, &ChatToolsSheetController::openModel);
    _files = entry(QStringLiteral("attach_file"), kFiles, &ChatToolsSheetController::openFiles);
    // Takes up the spare height, which keeps the entries together at the top.
    _sheet->body()->addStretch(1);

    ChatViewController *chat = controller()->chat();
    // The trays need the proxy for their data and the chat for the employee id; if either is
    // missing, no footer is added and _trays stays null.
    if (agent::CachedAgentProxy *proxy = controller()->agentProxy(); proxy && chat) {
        _trays = new QWidget;
        _trays->setObjectName(QStringLiteral("chatToolsTrays"));
        auto *row = new QHBoxLayout(_trays);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *specs = new SpecBottomSheetButton(proxy, chat->employeeId);
        auto *todos = new TodoBottomSheetButton(proxy, chat->employeeId);
        auto *files = new FileOperationsBottomSheetButton(chat->employeeId);
        // A spec or topic opened from its tray leaves the tools sheet for its page.
        const auto follow = [this](const QString &route, const QVariantMap &extra) {
            // Route and extra are copied, since the references end with the signal while the
            // navigation runs after the sheet has closed.
            chat_popup_route::closeAndRun(this, [route, extra] { Routes::webRouter().go(route, extra); });
        };
        connect(specs, &SpecBottomSheetButton::routeRequested, this, follow);
        connect(todos, &TodoBottomSheetButton::routeRequested, this, follow);
        // The casts give the list one element type. Equal stretch shares the width: 316 px less
        // two gaps of 8 leaves 100 for each tray, if their minimum widths allow it.
        for (QWidget *tray :
             {static_cast<QWidget *>(specs), static_cast<QWidget *>(todos), static_cast<QWidget *>(files)})
            row->addWidget(tray, 1);
        _sheet->addFooter(_trays);
    }
    rebuild();
}

void ChatToolsSheetView::rebuild()
{
    // Before build has made the sheet, the rows below are still null as well.
    if (!_sheet)
        return;
    ChatToolsSheetController *c = controller();
    // Each look is read, changed and set back, so the icon and title given in build are kept.
    ChatPopupRow::Look project = _project->look();
    project.value = c->projectName();
    project.loading = c->isProjectLoading();
    _project->setLook(project);

    ChatPopupRow::Look model = _model->look();
    model.value = c->modelName();
    _model->setLook(model);

    ChatPopupRow::Look files = _files->look();
    files.value = c->fileLabel();
    // Both colours are written in either case: when the last file is removed, nullopt takes the
    // highlight off again.
    const bool highlighted = c->fileCount() > 0;
    files.flags.selected = highlighted;
    files.accent = highlighted ? std::optional<MobileRole>(&MobileKitStyle::primary) : std::nullopt;
    files.titleColour = highlighted ? std::optional<MobileRole>(&MobileKitStyle::primary) : std::nullopt;
    _files->setLook(files);
    // Comes after the last setLook, so that the sheet is fitted to the final rows.
    _sheet->refit();
}

} // namespace tavrio::mobile
