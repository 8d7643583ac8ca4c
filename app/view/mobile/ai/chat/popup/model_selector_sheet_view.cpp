/*
 * Shows the selector's model configurations as rows in a popup sheet and switches to the one that
 * is tapped. rebuild() recreates the whole body, first from the constructor and then on each
 * updateView signal: a spinner while the selector is loading or absent, else one row per
 * configuration, and below either the management row. A tap goes through choose(), which closes
 * the sheet first and tells the selector afterwards. The row and spinner pointers handed out by
 * the accessors hold only until the next rebuild().
 */
#include "app/view/mobile/ai/chat/popup/model_selector_sheet_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_view_parts.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_divider.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_row.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"

#include <QVBoxLayout>

namespace tavrio::mobile {

ModelSelectorSheetView::ModelSelectorSheetView(ModelSelectorController *selector, std::function<void(QWidget *)> manage,
                                               QWidget *parent)
    : QWidget(parent), _selector(selector), _manageAction(std::move(manage)),
      _sheet(new ChatPopupSheet(QStringLiteral("auto_awesome"), kTitle, kMaxShare))
{
    setAccessibleName(kTitle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_sheet);
    // A null selector gives no updates, so the sheet then stays on the spinner with the management
    // row below it.
    if (_selector)
        connect(_selector, &ModelSelectorController::updateView, this, &ModelSelectorSheetView::rebuild);
    rebuild();
}

QString ModelSelectorSheetView::providerLabel(AIProviderType type)
{
    switch (type) {
    case AIProviderType::openai: return QStringLiteral("OpenAI");
    case AIProviderType::anthropic: return QStringLiteral("Anthropic");
    case AIProviderType::ollama: return QStringLiteral("Ollama");
    case AIProviderType::deepseek: return QStringLiteral("DeepSeek");
    }
    // Reached by a type value outside the cases above; the subtitle then begins with its
    // separator.
    return {};
}

QString ModelSelectorSheetView::providerIcon(AIProviderType type)
{
    switch (type) {
    case AIProviderType::openai: return QStringLiteral("auto_awesome");
    case AIProviderType::anthropic: return QStringLiteral("psychology");
    case AIProviderType::ollama: return QStringLiteral("computer");
    case AIProviderType::deepseek: return QStringLiteral("trending_up");
    }
    return {};
}

// A missing model and an empty one read the same: an openai configuration gives "OpenAI - 未指定",
// and with the model "m1" it gives "OpenAI - m1".
QString ModelSelectorSheetView::_getModelSubtitle(const AIConfigInfo &config)
{
    const QString model = config.model && !config.model->isEmpty() ? *config.model : kNoModel;
    return providerLabel(config.type) + QStringLiteral(" - ") + model;
}

void ModelSelectorSheetView::rebuild()
{
    QVBoxLayout *body = _sheet->body();
    detail_view::clearLayout(body);
    // The old rows have just been cleared from the body, so the pointers to them are dropped too;
    // _spinner stays null unless the loading branch sets it.
    _options.clear();
    _manage = nullptr;
    _spinner = nullptr;

    if (!_selector || _selector->isLoading()) {
        _spinner = new MobileSpinner(22);
        _spinner->setAccessibleName(QStringLiteral("加载中"));
        body->addSpacing(16);
        body->addWidget(_spinner, 0, Qt::AlignHCenter);
        body->addSpacing(16);
    } else {
        const std::optional<QString> selected = _selector->selectedUuid();
        for (const AIConfigInfo &config : _selector->configs()) {
            // With no selected uuid, or one that matches no configuration, the rows all keep the
            // empty circle.
            const bool isSelected = selected && *selected == config.uuid;
            ChatPopupRow::Look look;
            look.icon = providerIcon(config.type);
            look.title = config.name;
            look.value = _getModelSubtitle(config);
            look.flags.selected = isSelected;
            look.boldTitle = isSelected;
            look.trailing = isSelected ? ChatPopupRow::Trailing::check : ChatPopupRow::Trailing::emptyCircle;
            auto *row = new ChatPopupRow(look);
            // The configuration is copied into the handler, because the loop's reference does not
            // outlast the loop.
            connect(row, &QAbstractButton::clicked, this, [this, config] { choose(config); });
            body->addWidget(row);
            _options << row;
        }
    }

    body->addSpacing(4);
    body->addWidget(new ChatPopupDivider);
    body->addSpacing(4);
    ChatPopupRow::Look manage;
    manage.icon = QStringLiteral("tune");
    manage.title = kManage;
    manage.value = kManageHint;
    manage.accent = MobileRole(&MobileKitStyle::primary);
    manage.titleColour = MobileRole(&MobileKitStyle::primary);
    _manage = new ChatPopupRow(manage);
    connect(_manage, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a sheet made without a manage callback
        // ignores the tap.
        if (_manageAction)
            _manageAction(this);
    });
    body->addWidget(_manage);
    body->addStretch(1);
    _sheet->refit();
}

void ModelSelectorSheetView::choose(const AIConfigInfo &config)
{
    // The deferred call captures this guarded pointer instead of the sheet, so it needs none of
    // the sheet's members and does nothing if the selector is destroyed before it runs.
    QPointer<ModelSelectorController> selector = _selector;
    // The switch outlives the sheet: the selector belongs to the chat.
    chat_popup_route::closeAndRun(this, [selector, config] {
        if (selector)
            selector->onConfigSelected(config);
    });
}

int ModelSelectorSheetView::heightForWidth(int width) const
{
    return _sheet->heightForWidth(width);
}

QSize ModelSelectorSheetView::sizeHint() const
{
    // The height is computed for the same 390 the hint gives as width, so the two values agree.
    return {390, heightForWidth(390)};
}

} // namespace tavrio::mobile
