/*
 * Declares the create-space page, whose widgets are made in build() and updated by rebuild(). The
 * member pointers refer to widgets owned by Qt's parent tree, so the view deletes none of them
 * directly in its destructor.
 */
#pragma once

#include "app/view/desktop/settings/space/pages/desktop_space_create_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace tavrio {

class WizardStepIndicator;

// "/desktop/space/create": a card with the step indicator, the current step
// and the footer's step buttons, over the page background.
class DesktopSpaceCreateView final : public ui_kit::MvcView<DesktopSpaceCreateController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("创建工作空间");
    static inline const QString kBack = QStringLiteral("上一步");
    static inline const QString kNext = QStringLiteral("下一步");
    static inline const QString kCreate = QStringLiteral("创建");

    explicit DesktopSpaceCreateView(DesktopSpaceCreateController *controller, QWidget *parent = nullptr);

    // Replaced whenever the shape changes, so do not keep the pointer across a rebuild. The same
    // goes for stepIndicator() when the step changes.
    QWidget *stepContent() const { return _content; }
    QPushButton *backButton() const { return _back; }
    QPushButton *nextButton() const { return _next; }
    WizardStepIndicator *stepIndicator() const { return _indicator; }

protected:
    void build() override;
    void rebuild() override;

private:
    // An empty result means that the next button is disabled.
    std::function<void()> _getNextButtonAction() const;
    QCoro::Task<void> _showImportKeyDialog();
    QCoro::Task<void> _showKeyHelpDialog();
    void refreshFooter();

    // Null until build() has run, which rebuild() tests first.
    QVBoxLayout *_card = nullptr;
    WizardStepIndicator *_indicator = nullptr;
    QWidget *_content = nullptr;
    // Describes the content now shown; an equal value lets rebuild() keep the widgets.
    QString _shape;
    QPushButton *_back = nullptr;
    QPushButton *_next = nullptr;
};

} // namespace tavrio
