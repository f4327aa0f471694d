#pragma once

namespace tarvik {

// The page side of the form filling, run in the filler's own script world (FormStyle.js,
// FormVisibility.js, FormWords.js and FormScript.js, in one function).
const char* FormScript();

// Run in the page's own world before the page's scripts: it keeps the shadow roots the page
// closes and hands them to the filler's world when asked (ClosedRoots.js).
const char* ClosedRootsScript();

// The text both scripts name their hand-over by; the bridge puts a key of its own in its place,
// so that a page cannot ask for the roots in the filler's name.
const char* ClosedRootsKeyToken();

}  // namespace tarvik
