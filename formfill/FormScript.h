#pragma once

namespace tarvik {

// The page side of the form filling, run in the filler's own script world (FormScript.js).
const char* FormScript();

}  // namespace tarvik
