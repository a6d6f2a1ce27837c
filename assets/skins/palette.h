// The default skin's colours: the program's own look, which the platform's
// common dialogs share.
#pragma once

#include "platform/graphics/palette.h"

namespace skinart {

namespace palette = ::look;

}  // namespace skinart
