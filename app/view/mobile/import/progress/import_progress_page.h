/*
 * Declares a page view over an import task and the thin bar widget it draws progress with. The
 * base view drives the page through the build and rebuild overrides, and the section builders each
 * return a widget. The child widgets are kept as raw pointers that start null, and the public
 * getters hand those pointers out unchanged. A record of the log already shown is kept beside
 * them.
 */
#pragma once

#include "app/view/mobile/import/progress/import_progress_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tavrio {

// Defined further down, after the page that points to it. The page holds only a pointer, so this
// declaration is enough here.
class ImportProgressBar;
class MobileFilledButton;
class MobileIconBox;
class MobileIconButton;
class MobileSettingsScaffold;
class MobileSpinner;
class MobileText;
class MobileWizardButton;

// "导入进度": the coordinator's current import with its progress, log, state
// with the elapsed time and counts, and "完成" once it has ended.
class ImportProgressPage final : public ui_kit::MvcView<ImportProgressController>
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("导入进度");
    static inline const QString kDone = QStringLiteral("完成");
    static inline const QString kNoLogs = QStringLiteral("暂无日志");

    explicit ImportProgressPage(ImportProgressController *controller, QWidget *parent = nullptr);

    // These three helpers are static and take nothing but the status, so they can be called
    // without a page and cannot depend on what one currently shows.
    static QString statusText(ImportStatus status);
    static QString statusIcon(ImportStatus status);
    static bool isInProgress(ImportStatus status);

    bool showsSpinner() const;
    // The getters return members that start as null, so a caller must not dereference them before
    // the widgets have been created.
    MobileWizardButton *barDoneButton() const { return _barDone; }
    MobileFilledButton *doneButton() const { return _done; }
    MobileIconButton *logToggle() const { return _logToggle; }
    QWidget *logBox() const { return _logBox; }
    MobileText *percentText() const { return _percent; }
    MobileText *countText() const { return _count; }
    MobileText *statusLabel() const { return _status; }
    MobileText *elapsedText() const { return _elapsed; }
    MobileText *importedText() const { return _imported; }
    MobileText *failedText() const { return _failed; }
    ImportProgressBar *progressBar() const { return _bar; }
    QStringList logLines() const;

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildProgressSection();
    QWidget *buildLogsSection();
    QWidget *buildCurrentTaskSection();
    QWidget *buildStatsSection();
    void rebuildLogs(const ImportTask &task);

    MobileSettingsScaffold *_scaffold = nullptr;
    QStackedWidget *_stack = nullptr;
    MobileWizardButton *_barDone = nullptr;
    MobileText *_percent = nullptr;
    ImportProgressBar *_bar = nullptr;
    MobileText *_count = nullptr;
    MobileIconButton *_logToggle = nullptr;
    QWidget *_divider = nullptr;
    QWidget *_logBox = nullptr;
    QScrollArea *_logScroll = nullptr;
    QStackedWidget *_logStack = nullptr;
    // A list size is never negative, so -1 differs from every real count, including 0 for a log
    // without lines.
    int _shownLogCount = -1;
    QString _shownLogTask;
    MobileIconBox *_statusBadge = nullptr;
    MobileText *_status = nullptr;
    MobileText *_elapsed = nullptr;
    MobileSpinner *_running = nullptr;
    MobileText *_imported = nullptr;
    MobileText *_failed = nullptr;
    MobileFilledButton *_done = nullptr;
};

// A thin rounded bar filled to a fraction.
class ImportProgressBar final : public QWidget
{
    Q_OBJECT

public:
    explicit ImportProgressBar(QWidget *parent = nullptr);
    double value() const { return _value; }
    void setValue(double value);
    // This is the preferred size, not a fixed one: a layout may still give the bar another width.
    QSize sizeHint() const override { return {200, 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A new bar reports 0 until setValue() changes it.
    double _value = 0;
};

} // namespace tavrio
