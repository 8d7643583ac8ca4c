/*
 * Builds the sheet that asks where a skill comes from and turns its answer into a
 * MobileFolderSource. Each tile closes the host with its source as an int, and
 * showMobileFolderSourceChoice() awaits that value and converts it back. The two subtitle sets let
 * different pages share the sheet.
 */
#include "app/view/mobile/ai/skill/mobile_skill_source_sheet.h"

#include "app/view/mobile/ai/skill/mobile_skill_texts.h"
#include "app/view/mobile/devices/mobile_sheet_panel.h"
#include "app/view/mobile/widgets/mobile_action_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace tavrio {

namespace text = mobile_skill_texts;

MobileFolderSourceSubtitles MobileFolderSourceSubtitles::employeeSkill()
{
    return {QStringLiteral("从本地或远程设备选择已有的技能文件夹"),
            QStringLiteral("从 .zip 压缩包导入，自动解压到技能目录")};
}

MobileFolderSourceSubtitles MobileFolderSourceSubtitles::globalSkill()
{
    return {QStringLiteral("从本地选择已有的技能文件夹"), QStringLiteral("从 .zip 压缩包导入，并自动解压到技能目录")};
}

// Returns the host without showing it; showMobileFolderSourceChoice() passes it on to be shown.
BottomSheetHost *createMobileFolderSourceSheet(QWidget *context, const MobileFolderSourceSubtitles &subtitles)
{
    auto *panel = new MobileSheetPanel(text::kSourceSheet);
    // The tiles are made before their host exists.
    auto host = std::make_shared<QPointer<BottomSheetHost>>();
    // Makes one tap handler per source. The handlers share the pointer, so they see the host
    // assigned after the tiles are built; a plain copy taken here would stay null.
    auto choose = [host](MobileFolderSource source) {
        return [host, source] {
            if (*host)
                (*host)->closeWith(int(source));
        };
    };
    auto *folder = new MobileActionTile(QStringLiteral("folder_open"), text::kSourceFolder, subtitles.folder,
                                        choose(MobileFolderSource::folder), MobileRole(&MobileKitStyle::orange));
    auto *zip = new MobileActionTile(QStringLiteral("archive"), text::kSourceZip, subtitles.zip,
                                     choose(MobileFolderSource::zip), MobileRole(&MobileKitStyle::primary));
    folder->setAccessibleName(text::kSourceFolder);
    zip->setAccessibleName(text::kSourceZip);
    panel->content()->addWidget(folder);
    panel->content()->addWidget(zip);
    *host = MobileSheetPanel::fittingHost(context, panel);
    return *host;
}

QCoro::Task<std::optional<MobileFolderSource>> showMobileFolderSourceChoice(QWidget *context,
                                                                            MobileFolderSourceSubtitles subtitles)
{
    const std::optional<QVariant> answer = co_await showDesktopDialog(
        createMobileFolderSourceSheet(context, subtitles));
    // A dismissed sheet has no value, which is kept apart from either choice.
    if (!answer)
        co_return std::nullopt;
    // Only the value for zip (1) gives zip; any other, including the 0 that toInt() returns for
    // something it cannot convert, gives folder.
    co_return answer->toInt() == int(MobileFolderSource::zip) ? MobileFolderSource::zip : MobileFolderSource::folder;
}

} // namespace tavrio
