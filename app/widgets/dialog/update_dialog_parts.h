#pragma once

#include "app/service/version/app_version.h"
#include "app/widgets/dialog/update_dialog_style.h"

#include <QWidget>

namespace tavrio {

// The coloured top of the update dialog: icon circle, title, version code and title.
class UpdateDialogHeader final : public QWidget
{
    Q_OBJECT
public:
    UpdateDialogHeader(const AppVersion &version, const UpdateDialogStyle &style, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppVersion _version;
    const UpdateDialogStyle &_style;
};

// One downloadable file; the radio mark selects it.
class UpdateAttachmentRow final : public QWidget
{
    Q_OBJECT
public:
    UpdateAttachmentRow(const VersionAttachment &attachment, const UpdateDialogStyle &style, QWidget *parent = nullptr);
    void setSelected(bool selected);
    void setMarkShown(bool shown);
    bool isSelected() const { return _selected; }
    const VersionAttachment &attachment() const { return _attachment; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void selectRequested(const tavrio::VersionAttachment &attachment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect markRect() const;

    VersionAttachment _attachment;
    const UpdateDialogStyle &_style;
    bool _selected = false;
    bool _markShown = true;
};

// 8 px high, round ends.
class UpdateProgressBar final : public QWidget
{
    Q_OBJECT
public:
    UpdateProgressBar(const UpdateDialogStyle &style, QWidget *parent = nullptr);
    void setProgress(double progress);
    QSize sizeHint() const override { return {200, 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const UpdateDialogStyle &_style;
    double _progress = 0;
};

// The rounded release-notes box.
class UpdateNotesBox final : public QWidget
{
    Q_OBJECT
public:
    UpdateNotesBox(const QString &notes, const UpdateDialogStyle &style, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const UpdateDialogStyle &_style;
};

// A heading with a Material icon in front.
QWidget *makeIconHeading(const QString &icon, const QString &text, const UpdateDialogStyle &style, QWidget *parent);

} // namespace tavrio
