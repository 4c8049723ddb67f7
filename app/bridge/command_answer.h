#pragma once
// The answer to a NativeCommand effect, as the runtime hands it back.
#include <optional>
#include <string>
#include <string_view>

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

// As a message member: the answer under "reponse" with the message's "contexte" (the key is
// always "reponse"). Answers come from the runtime, never from a view.
bool readValue(const Json& message, std::string_view key, CommandAnswer& out);

}  // namespace kaldeo::bridge
