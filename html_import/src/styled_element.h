#pragma once

#include "html_import/style.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace html_import {

enum class ElementKind {
    styled,
    interactable,
    textContent,
    emptyContent,
    imageContent,
    videoContent,
    audioContent,
    svgContent,
    ruby,
    math,
    detailsContent,
    emptyLayout,
    tableLayout,
    tableSectionLayout,
    tableRowLayout,
    tableCell,
    tableStyle,
};

class StyledElement;
using StyledElementPtr = std::unique_ptr<StyledElement>;
using StyledChildren = std::vector<StyledElementPtr>;

inline const QString kNoId = QStringLiteral("[[No ID]]");

// An element's attributes copied out of gumbo's parse, so the styled tree
// outlives it; an element's text nodes share its record.
struct DomAttributes
{
    std::vector<std::pair<QByteArray, QString>> values;
};
using DomAttributesPtr = std::shared_ptr<const DomAttributes>;

// One node of the styled tree made from gumbo's document. `dom` holds the
// attributes of its element (none for one without any, or without one).
class StyledElement
{
public:
    StyledElement(QString name, QString elementId, QStringList elementClasses, StyledChildren children, Style style,
                  DomAttributesPtr dom);
    virtual ~StyledElement();
    Q_DISABLE_COPY_MOVE(StyledElement)

    virtual ElementKind kind() const { return ElementKind::styled; }

    QString name;
    QString elementId;
    QStringList elementClasses;
    StyledChildren children;
    Style style;
    DomAttributesPtr dom;

    // The DOM node's attributes (names lower-cased by the parser); empty
    // without a DOM node.
    QHash<QString, QString> attributes() const;
    std::optional<QString> attribute(const char *name) const;
    virtual QString toString() const;
};

// An `a` element.
class InteractableElement final : public StyledElement
{
public:
    using StyledElement::StyledElement;
    ElementKind kind() const override { return ElementKind::interactable; }
};

// A `th` or `td` cell.
class TableCellElement final : public StyledElement
{
public:
    using StyledElement::StyledElement;
    ElementKind kind() const override { return ElementKind::tableCell; }
};

// A `col` or `colgroup`.
class TableStyleElement final : public StyledElement
{
public:
    using StyledElement::StyledElement;
    ElementKind kind() const override { return ElementKind::tableStyle; }
};

} // namespace html_import
