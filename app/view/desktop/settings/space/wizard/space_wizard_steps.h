#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrio {

class ConnectionTestBox;
class SpaceWizardCore;

// What the step contents ask of their wizard.
struct SpaceWizardStepActions
{
    std::function<void()> selectFolder;
    std::function<void()> regenerateFolder;
    std::function<void(const std::optional<QString> &type)> selectServerType;
    std::function<void()> testConnection;
    std::function<void()> openLogin;
    std::function<void()> generateKey;
    std::function<void()> importKey;
    std::function<void()> showKeyHelp;
};

// Where the wizards' steps differ.
struct SpaceWizardStepOptions
{
    // The official type without an account: a "前往登录" button and no test
    // box; otherwise only the hint, with the test box below it.
    bool loginButton = true;
    // The endpoint hint's examples with their URL scheme.
    bool endpointSchemes = true;
    bool keyHelpButton = true;
};

// The contents of the four steps (folder, server, configuration, key), built
// from a wizard's state; the wizards frame them.
namespace SpaceWizardSteps {

inline const QString kFolderHeading = QStringLiteral("配置文件夹");
inline const QString kServerHeading = QStringLiteral("选择同步服务器");
inline const QString kKeyHeading = QStringLiteral("配置密钥");

QWidget *build(int step, SpaceWizardCore &core, const SpaceWizardStepActions &actions,
               const SpaceWizardStepOptions &options = {});
// The connection test box of the configuration step, when it has one.
ConnectionTestBox *testBoxOf(QWidget *content);
// A text that changes whenever the step must be built again; edits of its
// fields alone leave it as it is, so the field being typed in stays.
QString shapeOf(int step, const SpaceWizardCore &core);
// Puts texts the wizard changed by itself (a generated key) into the fields.
void syncFieldTexts(QWidget *content, const SpaceWizardCore &core);
// The configuration step's title for a server type.
QString configTitle(const std::optional<QString> &type);

} // namespace SpaceWizardSteps

} // namespace tavrio
