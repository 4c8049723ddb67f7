#pragma once
// The answer to an HttpRequest effect, as the runtime hands it back.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "app/bridge/command_answer.h"
#include "app/ui/message_codec.h"
#include "core/json_access.h"

namespace kaldeo::bridge {

struct HttpAnswer {
    int statut = 0;  // 0 when the host could not be reached
    bool json = false;  // the answer said its body is JSON
    std::string etag;
    Json resultat = Json::object();  // the JSON body; an empty object when there was none or it was unreadable
    std::string texte;               // the body as sent, for the answers that keep it as text
    Json contexte = Json::object();

    bool reached() const { return statut != 0; }
    bool success() const { return statut >= 200 && statut < 300; }
};

// nullopt when the message carries no answer.
std::optional<HttpAnswer> decodeHttpAnswer(const Json& message);
bool readValue(const Json& message, std::string_view key, HttpAnswer& out);

// A message that carries the answer to the HttpRequest whose result it is named for.
template <WireName Name>
struct HttpAnswerMsg {
    static constexpr std::string_view wire{Name.text, sizeof Name.text - 1};
    HttpAnswer answer;
    static constexpr auto fields() { return std::tuple{ui::field("reponse", &HttpAnswerMsg::answer)}; }
};

// The same, for a large body that stays the text it came as, beside the message.
template <WireName Name>
struct HttpTextAnswerMsg {
    static constexpr std::string_view wire{Name.text, sizeof Name.text - 1};
    HttpAnswer answer;
    static std::optional<HttpTextAnswerMsg> decode(const Json& message, std::string_view payload) {
        auto answer = decodeHttpAnswer(message);
        if (!answer) return std::nullopt;
        answer->texte = std::string(payload);
        return HttpTextAnswerMsg{std::move(*answer)};
    }
};

}  // namespace kaldeo::bridge
