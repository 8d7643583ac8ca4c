/*
 * Declares the widget side of model configuration, bound to MobileModelConfigController through
 * the MvcView base. build() and rebuild() override the base's hooks, the list and the form each
 * have a builder of their own, and helpers return parts of the form as QWidget pointers. The
 * widgets are kept as raw member pointers, which the getters hand out as they stand. Toggles and
 * text fields are tied to the controller by member function pointers passed to the helpers that
 * make them.
 */
#pragma once

#include "app/view/mobile/ai/model_config/mobile_model_config_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

#include <optional>
#include <utility>

class QComboBox;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class AIActionButton;
class AIFormField;
class AIPlatformChip;
class AIResultBox;
class MobileIconButton;
class MobileModelConfigCard;
class MobileSettingsScaffold;

// "模型配置": the list of the space's model configurations, and in form mode
// the preset or custom form with its test and save footer. Everything it
// shows comes from the controller.
class MobileModelConfigPage final : public ui_kit::MvcView<MobileModelConfigController>
{
    Q_OBJECT

public:
    explicit MobileModelConfigPage(MobileModelConfigController *controller, QWidget *parent = nullptr);

    // The pointer getters return null until their widget has been made, since the members start as
    // nullptr, so check before use. The three list getters return references to the live members,
    // whose contents can change under a caller that holds on to one.
    MobileSettingsScaffold *scaffold() const { return _scaffold; }
    MobileIconButton *addButton() const { return _add; }
    QWidget *emptyState() const { return _empty; }
    QScrollArea *formScroll() const { return _formScroll; }
    const QList<MobileModelConfigCard *> &cards() const { return _cards; }
    const QList<AIPlatformChip *> &platformChips() const { return _chips; }
    AIFormField *nameField() const { return _nameField; }
    AIFormField *apiKeyField() const { return _keyField; }
    AIFormField *baseUrlField() const { return _urlField; }
    AIFormField *modelField() const { return _modelField; }
    QComboBox *modelCombo() const { return _modelCombo; }
    QComboBox *reasoningCombo() const { return _reasoningCombo; }
    AIResultBox *resultBox() const { return _result; }
    AIActionButton *testButton() const { return _testButton; }
    AIActionButton *saveButton() const { return _saveButton; }
    AIActionButton *advancedToggle() const { return _advanced; }
    const QList<AIActionButton *> &protocolChips() const { return _protocols; }

    // Takes the config by value on purpose: a coroutine copies its parameters into its own frame,
    // so the config stays valid after a suspension, where a reference could dangle.
    QCoro::Task<void> confirmDelete(AIConfigInfo config);

protected:
    void build() override;
    void rebuild() override;

private:
    QString listKey() const;
    QString formKey() const;
    void buildList();
    void buildForm();
    QWidget *platformSection();
    QWidget *presetForm(const AIPlatformPreset &preset);
    QWidget *customForm(const AIPlatformPreset &preset);
    QWidget *platformTag(const AIPlatformPreset &preset);
    // Overloads the public getter of the same name: called with a hint it returns a QWidget,
    // called without arguments it returns the stored field.
    QWidget *apiKeyField(const QString &hint);
    QWidget *modelSelector(const AIPlatformPreset &preset);
    QWidget *reasoningSelector();
    QWidget *protocolSelector(AIProviderType selected);
    // onToggle has to be a controller method without arguments that returns void; state that needs
    // a parameter goes through a setter, as in textField().
    AIActionButton *toggle(const QString &text, bool open, void (MobileModelConfigController::*onToggle)());
    AIFormField *textField(const QString &label, const QString &hint, const QString &glyph, bool clearable,
                           const QString &text, void (MobileModelConfigController::*setter)(const QString &));
    void clearFormPointers();
    void close();

    MobileSettingsScaffold *_scaffold = nullptr;
    MobileIconButton *_add = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QScrollArea *_listScroll = nullptr;
    QVBoxLayout *_rows = nullptr;
    QWidget *_empty = nullptr;
    QScrollArea *_formScroll = nullptr;
    QWidget *_footer = nullptr;
    AIActionButton *_testButton = nullptr;
    AIActionButton *_saveButton = nullptr;
    QList<MobileModelConfigCard *> _cards;
    QList<AIPlatformChip *> _chips;
    QList<AIActionButton *> _protocols;
    // These are raw pointers, not QPointers, so they do not turn null when Qt deletes the widget
    // behind them. Whatever deletes form widgets has to reset them too.
    AIFormField *_nameField = nullptr;
    AIFormField *_keyField = nullptr;
    AIFormField *_urlField = nullptr;
    AIFormField *_modelField = nullptr;
    QComboBox *_modelCombo = nullptr;
    QComboBox *_reasoningCombo = nullptr;
    AIResultBox *_result = nullptr;
    AIActionButton *_advanced = nullptr;
    QString _listKey;
    QString _formKey;
    // The result last shown, so a new one is brought into view once.
    std::optional<std::pair<QString, bool>> _shownResult;
};

} // namespace tavrio
