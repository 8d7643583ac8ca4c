#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

namespace tavrio {

class BottomSheetHost;

// Where a folder skill comes from: a folder, or a ZIP archive unpacked into
// this device's skill folder.
enum class MobileFolderSource { folder, zip };

// The sheet's subtitles: the employee skill page offers remote folders too,
// the global library only local ones.
struct MobileFolderSourceSubtitles
{
    QString folder;
    QString zip;

    static MobileFolderSourceSubtitles employeeSkill();
    static MobileFolderSourceSubtitles globalSkill();
};

// The bottom sheet with the two source tiles. A tile closes it with its
// choice (the host's value is the source as int); a dismissal gives none.
BottomSheetHost *createMobileFolderSourceSheet(QWidget *context, const MobileFolderSourceSubtitles &subtitles);

QCoro::Task<std::optional<MobileFolderSource>> showMobileFolderSourceChoice(QWidget *context,
                                                                            MobileFolderSourceSubtitles subtitles);

} // namespace tavrio
