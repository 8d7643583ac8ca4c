#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"

#include <QTimer>

namespace tavrio {

class MobileText;

// A project of the list: the folder tile, the title with a chevron, up to two
// lines of description and the creation time. A tap opens it; holding it (or
// the menu key) asks for its actions.
class MobileProjectCard final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    static constexpr int kHoldMs = 500;

    MobileProjectCard(const ZoltProject &project, const QString &timeText, std::function<void()> onTap,
                      QWidget *parent = nullptr);

    const ZoltProject &project() const { return _project; }
    MobileText *titleText() const { return _title; }
    // None when the description is empty.
    MobileText *descriptionText() const { return _description; }
    MobileText *timeText() const { return _time; }

Q_SIGNALS:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ZoltProject _project;
    MobileText *_title = nullptr;
    MobileText *_description = nullptr;
    MobileText *_time = nullptr;
    QTimer _hold;
};

} // namespace tavrio
