#pragma once

#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

namespace tavrio {
class ChatPopupRow;
class ChatPopupSheet;
} // namespace tavrio

namespace tavrio::mobile {

// "上下文与工具": the project, model and attachment entries and, with an agent,
// the spec, todo and file-operation trays.
class ChatToolsSheetView final : public ui_kit::MvcView<ChatToolsSheetController>
{
    Q_OBJECT

public:
    static constexpr double kMaxShare = 0.78;
    static inline const QString kTitle = QStringLiteral("上下文与工具");
    static inline const QString kProject = QStringLiteral("项目");
    static inline const QString kModel = QStringLiteral("模型");
    static inline const QString kFiles = QStringLiteral("附件");

    explicit ChatToolsSheetView(ChatToolsSheetController *controller, QWidget *parent = nullptr);

    ChatPopupSheet *sheet() const { return _sheet; }
    ChatPopupRow *projectRow() const { return _project; }
    ChatPopupRow *modelRow() const { return _model; }
    ChatPopupRow *filesRow() const { return _files; }
    // None without an agent proxy.
    QWidget *trayRow() const { return _trays; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void build() override;
    void rebuild() override;

private:
    ChatPopupSheet *_sheet = nullptr;
    ChatPopupRow *_project = nullptr;
    ChatPopupRow *_model = nullptr;
    ChatPopupRow *_files = nullptr;
    QWidget *_trays = nullptr;
};

} // namespace tavrio::mobile
