#include "mindmap/utils/colors.h"
