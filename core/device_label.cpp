#include "core/device_label.h"
#include "core/text_fold.h"
namespace kaldeo {
std::string deviceLabel(std::string_view userAgent) {
    const std::string agent = toLowerCase(userAgent);
    const auto has = [&](std::string_view word) { return agent.find(word) != std::string::npos; };
    if (has("android")) return "Téléphone / Tablette Android";
    if (has("iphone") || has("ipad") || has("ios")) return "iPhone / iPad";
    if (has("windows")) return "Ordinateur Windows";
    if (has("mac")) return "Ordinateur Mac";
    return "Navigateur collaborateur";
}
}
