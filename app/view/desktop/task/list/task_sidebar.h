#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace ui_kit {
class HeatMap;
}

namespace tavrio {

class TaskController;

// The list's sidebar on wide windows: today's and this week's figures, the
// one-year heat map of tasks per day, and the tag filter.
class TaskSidebar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static inline const QString kTodayProgress = QStringLiteral("今日进展");
    static inline const QString kTodayTime = QStringLiteral("今日耗时");
    static inline const QString kWeekDone = QStringLiteral("本周完成");
    static inline const QString kTags = QStringLiteral("标签");
    static constexpr QRgb kTagColour = 0xFF98A2B3;

    explicit TaskSidebar(TaskController *controller, QWidget *parent = nullptr);

    void rebuild();
    QStringList figureTexts() const;
    QList<QWidget *> tagChips() const;
    ui_kit::HeatMap *heatMap() const { return _heatMap; }

private:
    TaskController *_controller;
    QLabel *_values[3] = {nullptr, nullptr, nullptr};
    ui_kit::HeatMap *_heatMap = nullptr;
    QWidget *_heatHost = nullptr;
    QWidget *_tags = nullptr;
};

} // namespace tavrio
