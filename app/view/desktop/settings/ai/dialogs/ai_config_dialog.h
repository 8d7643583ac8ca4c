#pragma once

#include "app/view/desktop/settings/ai/dialogs/ai_config_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class AIActionButton;
class AIFormField;
class AIResultBox;
class DesktopDialogHost;

// The model configuration dialog's body: the platform chips, the preset or
// custom form, the result box and the footer with test and save.
class AIConfigDialog final : public ui_kit::MvcView<AIConfigDialogController>
{
    Q_OBJECT

public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 760;

    explicit AIConfigDialog(AIConfigDialogController *controller, QWidget *parent = nullptr);

    // True after a save; none when closed otherwise.
    static QCoro::Task<std::optional<bool>> showCreate(QWidget *context);
    static QCoro::Task<std::optional<bool>> showEdit(QWidget *context, AIConfigInfo config);
    static DesktopDialogHost *createHost(QWidget *context, AIConfigDialogController *controller, const QString &title);

    AIActionButton *testButton() const { return _test; }
    AIActionButton *saveButton() const { return _save; }
    AIResultBox *resultBox() const { return _result; }
    AIFormField *nameField() const { return _nameField; }
    AIFormField *apiKeyField() const { return _keyField; }
    AIFormField *addressField() const { return _addressField; }
    AIFormField *modelField() const { return _modelField; }
    AIFormField *maxTokensField() const { return _maxTokensField; }
    QComboBox *modelCombo() const { return _modelCombo; }
    QComboBox *reasoningCombo() const { return _reasoningCombo; }

protected:
    void build() override;
    void rebuild() override;

private:
    QString shapeKey() const;
    void buildForm();
    QWidget *heading(const QString &text);
    QWidget *platformSection();
    QWidget *platformTag(const AIPlatformPreset &preset, bool withDescription);
    QWidget *topUpLink(const QString &url);
    QWidget *apiKeySection(const QString &hint);
    QWidget *toggleRow(const QString &text, bool open, std::function<void()> onToggle);
    QWidget *modelSelector();
    QWidget *reasoningSelector();
    QWidget *providerSelector();
    AIFormField *textField(const QString &label, const QString &hint, const QString &glyph, bool clearable,
                           void (AIConfigDialogController::*setter)(const QString &), bool numeric = false);
    void refreshValues();

    QScrollArea *_scroll = nullptr;
    QWidget *_formHost = nullptr;
    QVBoxLayout *_form = nullptr;
    QString _shape;
    AIFormField *_nameField = nullptr;
    AIFormField *_keyField = nullptr;
    AIFormField *_addressField = nullptr;
    AIFormField *_modelField = nullptr;
    AIFormField *_maxTokensField = nullptr;
    QComboBox *_modelCombo = nullptr;
    QComboBox *_reasoningCombo = nullptr;
    AIResultBox *_result = nullptr;
    AIActionButton *_test = nullptr;
    AIActionButton *_save = nullptr;
};

} // namespace tavrio
