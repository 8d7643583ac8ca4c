/*
 * Holds the wording of the export page as inline constants, which the controller uses for messages
 * and file names and the view for labels and accessible names. The table at the end also drives
 * the pattern chips, tying each label to the value that is stored when its chip is pressed.
 */
#pragma once

#include "app/service/theme/pattern_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio::mobile_note_export_texts {

inline const QString kTitle = QStringLiteral("导出图片");
inline const QString kExport = QStringLiteral("导出");
inline const QString kExportImage = QStringLiteral("导出图片");
inline const QString kNothing = QStringLiteral("没有可导出的内容");
inline const QString kDarkMode = QStringLiteral("深色模式");
inline const QString kDarkOn = QStringLiteral("已启用深色模式");
inline const QString kDarkOff = QStringLiteral("已启用浅色模式");
inline const QString kBackground = QStringLiteral("背景颜色");
inline const QString kPadding = QStringLiteral("内边距");
inline const QString kPattern = QStringLiteral("网格纹");
inline const QString kCellSize = QStringLiteral("网格大小");
inline const QString kGridColor = QStringLiteral("网格颜色");
inline const QString kDefaultGridColor = QStringLiteral("默认网格颜色");
inline const QString kWatermark = QStringLiteral("水印文字");
inline const QString kWatermarkHint = QStringLiteral("可选，留空则不显示水印");

inline const QString kNoNote = QStringLiteral("笔记不存在");
inline const QString kMindOnly = QStringLiteral("仅支持富文本笔记导出为图片");
// Ends in a colon because the error text is appended; the same goes for the other two failure
// texts with a colon, and kExported is followed by the path.
inline const QString kLoadFailed = QStringLiteral("加载失败：");
inline const QString kInitFailed = QStringLiteral("初始化编辑器失败：");
inline const QString kCaptureFailed = QStringLiteral("截图失败");
inline const QString kExported = QStringLiteral("导出成功：");
inline const QString kExportFailed = QStringLiteral("导出失败：");
// Takes the place of a missing or empty title in the exported file's name.
inline const QString kUntitled = QStringLiteral("未命名");

// The pattern chips in their order; none is "无".
struct PatternChoice
{
    QString label;
    // None matches an unset patternType in the controller, which is how the "无" chip comes to be
    // selected.
    std::optional<PatternType> pattern;
};
// The position in this list is also the chip's position in the row, so reordering it reorders the
// page.
inline const QList<PatternChoice> kPatterns{{QStringLiteral("无"), std::nullopt},
                                            {QStringLiteral("网格"), PatternType::grid},
                                            {QStringLiteral("格子"), PatternType::checkered},
                                            {QStringLiteral("点状"), PatternType::dots},
                                            {QStringLiteral("横纹"), PatternType::horizontalStripes},
                                            {QStringLiteral("竖纹"), PatternType::verticalStripes}};

} // namespace tavrio::mobile_note_export_texts
