/*
 * Builds and destroys the page's widgets here, in a single translation unit.
 */
#include "app/ProfilePageControls.h"

namespace tarvik {

ProfilePageControls::ProfilePageControls() = default;
ProfilePageControls::~ProfilePageControls() = default;

}  // namespace tarvik
