#pragma once
#include <string>

#include "core/json_access.h"

namespace kaldeo::host {

// index.html with the host's description placed where the page expects it
// (window.__KALDEO_HOTE__), so the runtime knows how to reach the native commands.
std::string indexWithHostDescription(std::string index, const Json& description);

}  // namespace kaldeo::host
