#pragma once

#include "app/view/desktop/settings/space/dialogs/create_space_dialog_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class DesktopDialogHost;
class WizardStepIndicator;

// 创建空间 of the settings window: the step indicator and the footer stay in
// place while the step between them scrolls.
class CreateSpaceDialog final : public ui_kit::MvcView<CreateSpaceDialogController>
{
    Q_OBJECT

public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 550;
    static inline const QString kTitle = QStringLiteral("创建空间");

    explicit CreateSpaceDialog(CreateSpaceDialogController *controller, QWidget *parent = nullptr);

    // True when a space was created; none when closed otherwise.
    static QCoro::Task<std::optional<bool>> show(QWidget *context);
    static DesktopDialogHost *createHost(QWidget *context);

    WizardStepIndicator *indicator() const { return _indicator; }
    QWidget *stepContent() const { return _content; }
    QPushButton *nextButton() const { return _next; }
    QPushButton *previousButton() const { return _previous; }

protected:
    void build() override;
    void rebuild() override;

private:
    void buildStep();

    QVBoxLayout *_column = nullptr;
    QWidget *_indicatorHolder = nullptr;
    WizardStepIndicator *_indicator = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    QPushButton *_next = nullptr;
    QPushButton *_previous = nullptr;
    QString _shape;
    QString _testShape;
    int _shownStep = -1;
};

} // namespace tavrio
