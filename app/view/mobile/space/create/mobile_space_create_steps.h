#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrio {

class MobileConnectionTestBox;
class MobileSpaceCreateController;

// What the step contents ask of the page.
struct MobileSpaceCreateStepActions
{
    std::function<void(const std::optional<QString> &type)> selectServerType;
    std::function<void()> testConnection;
    std::function<void()> openLogin;
    std::function<void()> generateKey;
    std::function<void()> importKey;
    std::function<void()> showKeyHelp;
};

// The contents of the mobile wizard's four steps, built from its controller.
namespace MobileSpaceCreateSteps {

inline const QString kFolderHeading = QStringLiteral("配置文件夹");
inline const QString kFolderLine = QStringLiteral("文件夹已自动生成，使用UUID作为路径");
inline const QString kServerHeading = QStringLiteral("选择同步服务器");
inline const QString kServerLine = QStringLiteral("选择数据同步方式（可选）");
inline const QString kConfigLine = QStringLiteral("请填写服务器配置信息");
inline const QString kKeyHeading = QStringLiteral("配置密钥");
inline const QString kKeyLine = QStringLiteral("配置空间加密密钥（可选）");
inline const QString kKeyHelp = QStringLiteral("密钥帮助");
inline const QString kNeedLogin = QStringLiteral("请先登录以使用官方同步服务");
inline const QString kGoLogin = QStringLiteral("前往登录");
inline const QString kPublicNotice = QStringLiteral("公开模式无需配置密钥，可直接创建空间");
inline const QString kNoFolder = QStringLiteral("请选择文件夹");

QWidget *build(int step, MobileSpaceCreateController &controller, const MobileSpaceCreateStepActions &actions);
// Changes whenever the step must be built again; edits of its fields alone
// leave it as it is, so the field being typed in keeps its focus.
QString shapeOf(int step, const MobileSpaceCreateController &controller);
// Puts texts the wizard changed by itself (a generated key, a refilled
// address) into the fields of a step that was not built again.
void syncFieldTexts(QWidget *content, MobileSpaceCreateController &controller);
MobileConnectionTestBox *testBoxOf(QWidget *content);
// "配置" and the server type's label.
QString configTitle(const std::optional<QString> &type);

} // namespace MobileSpaceCreateSteps

} // namespace tavrio
