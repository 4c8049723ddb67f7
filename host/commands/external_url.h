#pragma once
#include <functional>
#include <string>

#include "core/result.h"

namespace kaldeo::host {

inline constexpr const char* externalUrlRefusal =
    "Adresse refusée : seule l'ouverture volontaire de WhatsApp ou des pages officielles de l'éditeur KALDEO est autorisée.";

// Hands an allowed address to the desktop's default handler; any other address is refused.
Result<void> openExternalUrl(const std::string& url, const std::function<Result<void>(const std::string&)>& openTarget);

}  // namespace kaldeo::host
