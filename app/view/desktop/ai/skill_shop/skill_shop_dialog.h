#pragma once

#include <qcoro/qcorotask.h>

#include <QSize>
#include <QString>

class QWidget;

namespace tavrio {

class DesktopDialogHost;
class SkillShopBody;
class SkillShopController;

// The shop as a modal dialog over the skill library, with its own controller.
class SkillShopDialog final
{
public:
    static inline const QString kTitle = QStringLiteral("技能商店");
    static inline const QString kClose = QStringLiteral("关闭");

    // The screen less 64 by 96, kept within 360..980 by 420..680.
    static QSize sizeFor(QSize screen);
    static DesktopDialogHost *createHost(QWidget *context, SkillShopController *controller);
    static SkillShopBody *bodyOf(DesktopDialogHost *host);
    // Completes when the dialog has closed.
    static QCoro::Task<void> show(QWidget *context);
};

} // namespace tavrio
