#pragma once

#include "base/like_pattern.h"

namespace local_store {

using base::likePattern;

} // namespace local_store
