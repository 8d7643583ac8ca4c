#include "app/view/mobile/terms/mobile_terms_controller.h"
