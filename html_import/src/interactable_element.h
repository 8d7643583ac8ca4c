#pragma once

// The interactable kind lives beside the base class it barely extends.
#include "html_import/src/styled_element.h"
