#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

class QLabel;

namespace tavrio {

class AIActionButton;
class MCPConfigController;
class SettingsTextPair;

// The "MCP配置" tab: the server's card with its address, key state, status
// pill and the start or stop button.
class MCPConfigView final : public SettingsPaneView
{
    Q_OBJECT

public:
    explicit MCPConfigView(MCPConfigController *controller, QWidget *parent = nullptr);

    MCPConfigController *controller() const;
    AIActionButton *editButton() const { return _edit; }
    AIActionButton *serverButton() const { return _server; }
    QLabel *statusLabel() const { return _statusText; }
    SettingsTextPair *cardTexts() const { return _texts; }
    // The details as label, value pairs, for tests.
    QStringList detailLines() const;

protected:
    void build() override;
    void refresh() override;

private:
    void _buildMCPConfigDetails();

    AIActionButton *_edit = nullptr;
    AIActionButton *_server = nullptr;
    SettingsTextPair *_texts = nullptr;
    QWidget *_pill = nullptr;
    QLabel *_statusDot = nullptr;
    QLabel *_statusText = nullptr;
    QWidget *_details = nullptr;
    QWidget *_detailsHost = nullptr;
};

} // namespace tavrio
