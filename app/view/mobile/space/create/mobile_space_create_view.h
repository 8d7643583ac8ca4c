/*
 * Declares the wizard page as an MvcView over its controller, with build() making the lasting
 * widgets and rebuild() bringing them in line with the controller's state. The accessors expose
 * those widgets, which Qt's parent tree owns.
 */
#pragma once

#include "app/view/mobile/space/create/mobile_space_create_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QScrollArea;
class QVBoxLayout;

namespace tavrio {

class MobileSettingsScaffold;
class MobileWizardButton;
class MobileWizardStepIndicator;

// "/mobile/space/create": the title bar with the step, the step indicator,
// the current step's content (scrolling) and the bar of step buttons.
class MobileSpaceCreateView final : public ui_kit::MvcView<MobileSpaceCreateController>
{
    Q_OBJECT

public:
    static inline const QString kTitlePrefix = QStringLiteral("创建工作空间 - 步骤");
    static inline const QString kPrevious = QStringLiteral("上一步");
    static inline const QString kNext = QStringLiteral("下一步");
    static inline const QString kCreate = QStringLiteral("创建");

    explicit MobileSpaceCreateView(MobileSpaceCreateController *controller, QWidget *parent = nullptr);

    MobileSettingsScaffold *scaffold() const { return _scaffold; }
    MobileWizardStepIndicator *stepIndicator() const { return _indicator; }
    // Replaced whenever the shape changes, and the old widget is then deleted, so callers should
    // fetch it again rather than keep the pointer.
    QWidget *stepContent() const { return _content; }
    QScrollArea *body() const { return _scroll; }
    MobileWizardButton *previousButton() const { return _previous; }
    MobileWizardButton *mainButton() const { return _main; }

protected:
    void build() override;
    void rebuild() override;

private:
    void refreshBar();
    void onMainPressed();
    // A coroutine whose returned task the callers may drop: QCoro starts it at once and lets it
    // run on.
    QCoro::Task<void> _showImportKeySheet();
    QCoro::Task<void> _showKeyHelpDialog();

    MobileSettingsScaffold *_scaffold = nullptr;
    MobileWizardStepIndicator *_indicator = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    // Shape of the content now shown. It starts empty, before any step has been built.
    QString _shape;
    MobileWizardButton *_previous = nullptr;
    MobileWizardButton *_main = nullptr;
};

} // namespace tavrio
