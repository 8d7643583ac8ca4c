#pragma once

#include "app/view/mobile/import/source/import_source_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

class MobileImportStepIndicator;
class MobileSettingsScaffold;
class MobileWizardButton;

// "/mobile/import/source": the import wizard's page: "导入数据" with a refresh
// action, the step indicator and header, the step's content and the bar of
// "上一步", the step's main button and its skip button.
class ImportSourcePage final : public ui_kit::MvcView<ImportSourceController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("导入数据");
    static inline const QString kRefresh = QStringLiteral("刷新");
    static inline const QString kPrevious = QStringLiteral("上一步");

    explicit ImportSourcePage(ImportSourceController *controller, QWidget *parent = nullptr);

    MobileSettingsScaffold *scaffold() const { return _scaffold; }
    MobileImportStepIndicator *indicator() const { return _indicator; }
    QScrollArea *content() const { return _scroll; }
    QWidget *bottomBar() const { return _bar; }
    bool showsSpinner() const;

protected:
    void build() override;
    void rebuild() override;

private:
    void rebuildHeader();
    void rebuildContent();
    void rebuildBar();

    MobileSettingsScaffold *_scaffold = nullptr;
    QStackedWidget *_stack = nullptr;
    QWidget *_loading = nullptr;
    QWidget *_page = nullptr;
    MobileImportStepIndicator *_indicator = nullptr;
    QVBoxLayout *_header = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_bar = nullptr;
    QHBoxLayout *_buttons = nullptr;
    std::optional<mobile::ImportSourceStep> _shownStep;
};

} // namespace tavrio
