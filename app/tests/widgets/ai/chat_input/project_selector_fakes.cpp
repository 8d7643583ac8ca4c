#include "app/tests/widgets/ai/chat_input/project_selector_fakes.h"
