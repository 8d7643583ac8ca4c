#include "app/view/mobile/import/source/import_source_step.h"

namespace tavrio::mobile {

ImportStepTexts importStepTexts(ImportSourceStep step)
{
    switch (step) {
    case ImportSourceStep::intro:
        return {QStringLiteral("准备导入"),
                QStringLiteral("欢迎使用数据导入功能，请按照提示逐步选择要导入的数据源"),
                QStringLiteral("cloud_download"),
                QStringLiteral("开始"),
                {}};
    case ImportSourceStep::local:
        return {QStringLiteral("本地数据"),
                QStringLiteral("选择要从旧版本导入的本地用户数据。如果没有旧数据，可以点击跳过。"),
                QStringLiteral("phone_android"), QStringLiteral("下一步"), QStringLiteral("跳过本地数据")};
    case ImportSourceStep::space:
        return {QStringLiteral("其它空间"),
                QStringLiteral("选择要从其他空间导入的数据。可以从同一设备上的其他空间导入笔记。"),
                QStringLiteral("folder"), QStringLiteral("下一步"), QStringLiteral("跳过空间数据")};
    case ImportSourceStep::server:
        return {QStringLiteral("服务器账户"), QStringLiteral("选择要从云服务同步的数据。需要先添加服务器账户。"),
                QStringLiteral("cloud"), QStringLiteral("下一步"), QStringLiteral("跳过服务器账户")};
    case ImportSourceStep::confirm:
        return {QStringLiteral("确认导入"),
                QStringLiteral("请确认已选择的数据源，确认无误后点击\"开始导入\"按钮。"),
                QStringLiteral("playlist_add_check"),
                QStringLiteral("开始导入"),
                {}};
    }
    return {};
}

} // namespace tavrio::mobile
