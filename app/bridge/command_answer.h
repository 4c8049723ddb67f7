#pragma once
// The answer to a NativeCommand effect, as the runtime hands it back.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "app/ui/message_codec.h"
#include "core/json_access.h"

namespace kaldeo::bridge {

struct CommandAnswer {
    bool ok = false;
    Json resultat;
    std::string erreur;
    std::string message;  // what to tell the person instead of the usual success text (a change queued offline)
    bool conflit = false;  // refused because the record changed elsewhere: the conflicts dialog takes over
    Json contexte;
};

// nullopt when the message carries no answer; a failed answer without text gets a generic one.
std::optional<CommandAnswer> decodeCommandAnswer(const Json& message);

// As a message member: the answer under "reponse" with the message's "contexte" (the key is
// always "reponse"). Answers come from the runtime, never from a view.
bool readValue(const Json& message, std::string_view key, CommandAnswer& out);

// A message name written in a template argument: AnswerMsg<"recordSaved">.
template <std::size_t N>
struct WireName {
    char text[N];
    constexpr WireName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// A message that carries the answer to the NativeCommand whose result it is named for.
template <WireName Name>
struct AnswerMsg {
    static constexpr std::string_view wire{Name.text, sizeof Name.text - 1};
    CommandAnswer answer;
    static constexpr auto fields() { return std::tuple{ui::field("reponse", &AnswerMsg::answer)}; }
};

}  // namespace kaldeo::bridge
