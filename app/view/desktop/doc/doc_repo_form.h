#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace tavrio {

class DesktopIconButton;
class DocFormField;
class DocRepoFormController;

// The body of the create and edit repository dialogs: title (focused first),
// a three-line description and the tag row, 16 apart.
class DocRepoForm final : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString titleLabel;
        QString titleEmpty;
        QString descriptionLabel;
    };
    static inline const QString kPickTags = QStringLiteral("选择标签");

    DocRepoForm(DocRepoFormController *controller, Texts texts, QWidget *parent = nullptr);

    DocFormField *titleField() const { return _title; }
    DocFormField *descriptionField() const { return _description; }
    DesktopIconButton *tagButton() const { return _tagButton; }
    QStringList chipTags() const;
    // Copies the fields into the controller; false (with the message shown) for an empty title.
    bool validate();
    void rebuildTags();

private:
    DocRepoFormController *_controller;
    Texts _texts;
    DocFormField *_title;
    DocFormField *_description;
    DesktopIconButton *_tagButton;
    QWidget *_chips;
    QHBoxLayout *_chipRow;
};

} // namespace tavrio
