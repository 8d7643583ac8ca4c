#pragma once

#include "app/service/ai/mcp_config.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// The MCP server dialog's state: three field texts, the key's visibility and
// the last save attempt. Nothing here stores or applies a configuration.
class MCPConfigDialogController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kKeyLength = 32;
    static constexpr auto kKeyAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    static MCPConfigDialogController *create();
    static MCPConfigDialogController *edit(const MCPConfig &config);
    explicit MCPConfigDialogController(MCPConfig config, QObject *parent = nullptr);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    const MCPConfig &config() const { return _config; }
    const QString &hostText() const { return _host; }
    const QString &portText() const { return _port; }
    const QString &keyText() const { return _key; }
    bool isSaving() const { return _isSaving; }
    bool keyVisible() const { return _keyVisible; }
    const std::optional<QString> &saveMessage() const { return _saveMessage; }
    const std::optional<bool> &saveSuccess() const { return _saveSuccess; }
    // The last save stopped because a non-loopback host has no key.
    bool keyRequired() const { return _keyRequired; }

    void setHostText(const QString &text);
    void setPortText(const QString &text);
    void setKeyText(const QString &text);

    MCPConfig buildConfig() const;
    QCoro::Task<std::optional<MCPConfig>> saveConfig();
    void generateRandomKey();
    // 32 characters of the alphabet, each from a byte below 248 (`drawByte`
    // gives 0 to 255), so that every character is equally likely.
    static QString randomKey(const std::function<quint32()> &drawByte);
    static QString randomKey();
    QString getConfigJson() const;
    // The example as the dialog shows it: the key masked until made visible.
    QString shownConfigJson() const;
    void copyConfig(QWidget *context);
    void toggleKeyVisibility();

    static bool isLoopbackHost(const QString &host);

private:
    QString configJson(const QString &key) const;

    MCPConfig _config;
    QString _host;
    QString _port;
    QString _key;
    bool _isSaving = false;
    bool _keyVisible = false;
    bool _keyRequired = false;
    std::optional<QString> _saveMessage;
    std::optional<bool> _saveSuccess;
};

} // namespace tavrio
