#pragma once

#include "app/service/theme/argb_color.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// The dialog that edits one custom colour as a "#RRGGBB" code: a preview
// circle and the HEX field; "保存" ends with the parsed opaque colour once the
// code is valid, "取消" with none.
class MobileColorDialog final
{
public:
    static inline const QString kInvalid = QStringLiteral("请输入 #RRGGBB 格式的颜色");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kSave = QStringLiteral("保存");
    static constexpr int kSnackMs = 4000;

    // The trimmed text when it is a valid code.
    static std::optional<ArgbColor> parseCode(const QString &text);

    static DesktopDialogHost *createHost(QWidget *context, const QString &label, const ArgbColor &current);
    static QCoro::Task<std::optional<ArgbColor>> show(QWidget *context, QString label, ArgbColor current);
};

} // namespace tavrio
