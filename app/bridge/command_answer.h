#pragma once
// The answer to a NativeCommand effect, as the runtime hands it back.
#include <optional>
#include <string>

#include "core/json_access.h"

namespace kaldeo::bridge {

struct CommandAnswer {
    bool ok = false;
    Json resultat;
    std::string erreur;
    Json contexte;
};

// nullopt when the message carries no answer; a failed answer without text gets a generic one.
std::optional<CommandAnswer> decodeCommandAnswer(const Json& message);

}  // namespace kaldeo::bridge
