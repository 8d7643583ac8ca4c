#pragma once

#include "html_import/src/styled_element.h"

namespace html_import {

// Content the import does not lay out as text of its own: DOM text, images,
// media and the placeholders of tags the tree does not know.
class ReplacedElement : public StyledElement
{
public:
    using StyledElement::StyledElement;
};

// DOM text, or the "\n" of a `br`. Its attributes (and so its inline CSS)
// are its parent element's.
class TextContentElement final : public ReplacedElement
{
public:
    TextContentElement(QString text, DomAttributesPtr dom);
    ElementKind kind() const override { return ElementKind::textContent; }
    QString toString() const override;

    QString text;
};

class EmptyContentElement final : public ReplacedElement
{
public:
    explicit EmptyContentElement(QString name = QStringLiteral("empty"));
    ElementKind kind() const override { return ElementKind::emptyContent; }
};

template <ElementKind K>
class ReplacedKind final : public ReplacedElement
{
public:
    using ReplacedElement::ReplacedElement;
    ElementKind kind() const override { return K; }
};

using ImageContentElement = ReplacedKind<ElementKind::imageContent>;
using VideoContentElement = ReplacedKind<ElementKind::videoContent>;
using AudioContentElement = ReplacedKind<ElementKind::audioContent>;
using SvgContentElement = ReplacedKind<ElementKind::svgContent>;
using RubyElement = ReplacedKind<ElementKind::ruby>;
using MathElement = ReplacedKind<ElementKind::math>;

} // namespace html_import
