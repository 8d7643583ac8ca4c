#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popup_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_controller.h"

namespace tavrio {
class ChatPopupRow;
} // namespace tavrio

namespace tavrio::mobile {

// "上下文与工具": the project, model and attachment entries and, with an agent,
// the spec, todo and file-operation trays.
class ChatToolsSheetView final : public ChatPopupSheetView<ChatToolsSheetController>
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.78;
    static inline const QString kTitle = QStringLiteral("上下文与工具");
    static inline const QString kProject = QStringLiteral("项目");
    static inline const QString kModel = QStringLiteral("模型");
    static inline const QString kFiles = QStringLiteral("附件");

    explicit ChatToolsSheetView(ChatToolsSheetController *controller, QWidget *parent = nullptr);

    ChatPopupRow *projectRow() const { return _project; }
    ChatPopupRow *modelRow() const { return _model; }
    ChatPopupRow *filesRow() const { return _files; }
    // None without an agent proxy.
    QWidget *trayRow() const { return _trays; }

protected:
    void build() override;
    void rebuild() override;

private:
    ChatPopupRow *_project = nullptr;
    ChatPopupRow *_model = nullptr;
    ChatPopupRow *_files = nullptr;
    QWidget *_trays = nullptr;
};

} // namespace tavrio::mobile
