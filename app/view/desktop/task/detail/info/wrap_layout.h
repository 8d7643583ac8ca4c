#pragma once

// The wrapping layout belongs to the kit; the pages keep including it here.
#include "app/widgets/layout/wrap_layout.h"
