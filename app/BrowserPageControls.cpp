/*
 * Defines the controls' constructor and destructor here, both defaulted.
 */
#include "app/BrowserPageControls.h"

namespace tarvik {

BrowserPageControls::BrowserPageControls() = default;
BrowserPageControls::~BrowserPageControls() = default;

}  // namespace tarvik
