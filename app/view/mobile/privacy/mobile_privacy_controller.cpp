#include "app/view/mobile/privacy/mobile_privacy_controller.h"
