#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QVBoxLayout>

namespace tavrio {

// A chat sheet's view over its controller: the sheet frame fills it, and the
// bottom-sheet host fits the view to the frame's content.
template <class Controller>
class ChatPopupSheetView : public ui_kit::MvcView<Controller>
{
public:
    using ui_kit::MvcView<Controller>::MvcView;

    ChatPopupSheet *sheet() const { return _sheet; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return _sheet ? _sheet->heightForWidth(width) : 0; }
    QSize sizeHint() const override { return {390, heightForWidth(390)}; }

protected:
    ChatPopupSheet *makeSheet(const QString &icon, const QString &title, double maxShare)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        _sheet = new ChatPopupSheet(icon, title, maxShare);
        layout->addWidget(_sheet);
        return _sheet;
    }

    ChatPopupSheet *_sheet = nullptr;
};

} // namespace tavrio
