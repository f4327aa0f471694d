/*
 * Builds and destroys every page widget here, out of line.
 */
#include "app/CataloguePageControls.h"

namespace tarvik {

CataloguePageControls::CataloguePageControls() = default;
CataloguePageControls::~CataloguePageControls() = default;

}  // namespace tarvik
