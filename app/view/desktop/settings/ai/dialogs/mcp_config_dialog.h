#pragma once

#include "app/view/desktop/settings/ai/dialogs/mcp_config_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QScrollArea;

namespace tavrio {

class AIActionButton;
class AIFormField;
class AIResultBox;
class DesktopDialogHost;
class DesktopIconButton;

// The MCP server dialog's body: host, port and key, the client example and
// the footer. It returns the configuration to apply; it applies nothing.
class MCPConfigDialog final : public ui_kit::MvcView<MCPConfigDialogController>
{
    Q_OBJECT

public:
    static constexpr int kWidth = 550;
    static constexpr int kHeight = 520;

    explicit MCPConfigDialog(MCPConfigDialogController *controller, QWidget *parent = nullptr);

    static QCoro::Task<std::optional<MCPConfig>> show(QWidget *context, std::optional<MCPConfig> config);
    static DesktopDialogHost *createHost(QWidget *context, MCPConfigDialogController *controller);

    AIFormField *hostField() const { return _host; }
    AIFormField *portField() const { return _port; }
    AIFormField *keyField() const { return _key; }
    DesktopIconButton *generateButton() const { return _generate; }
    AIActionButton *copyButton() const { return _copy; }
    QLabel *exampleBlock() const { return _example; }
    AIResultBox *resultBox() const { return _result; }
    AIActionButton *resultGenerateButton() const { return _resultGenerate; }
    AIActionButton *cancelButton() const { return _cancel; }
    AIActionButton *saveButton() const { return _save; }

Q_SIGNALS:
    void cancelRequested();
    void saved(const MCPConfig &config);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildConfigHint();

    QScrollArea *_scroll = nullptr;
    AIFormField *_host = nullptr;
    AIFormField *_port = nullptr;
    AIFormField *_key = nullptr;
    DesktopIconButton *_generate = nullptr;
    AIActionButton *_copy = nullptr;
    QLabel *_example = nullptr;
    AIResultBox *_result = nullptr;
    AIActionButton *_resultGenerate = nullptr;
    AIActionButton *_cancel = nullptr;
    AIActionButton *_save = nullptr;
};

} // namespace tavrio
