#pragma once
// Messages on the wire. A message is a plain struct that names itself and lists its members:
//
//   struct OpenModuleMsg {
//       static constexpr std::string_view wire = "openModule";
//       std::string moduleId;
//       static constexpr auto fields() { return std::tuple{ui::field("id", &OpenModuleMsg::moduleId)}; }
//       bool valid() const;  // optional: rejects values outside the message's domain
//   };
//
// and travels as {"type": wire, key: value, …}. A message whose reading needs more than its keys
// (the answer to an effect, a table beside it, clamped numbers) gives its own
// `static std::optional<Self> decode(const Json& message, std::string_view payload)` instead, and
// one whose writing does, `void encodeInto(Json& message) const`.
// One decoder walks every message of the application (see app/msg.h), and views write
// `onClick(OpenModuleMsg{"module1"})`: the same list of keys serves both directions.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/catalogue/module_catalogue.h"
#include "core/json_access.h"
#include "core/wire_texts.h"

namespace kaldeo::ui {

template <class M, class T>
struct Field {
    std::string_view key;
    T M::*member;
};

template <class M, class T>
constexpr Field<M, T> field(std::string_view key, T M::*member) {
    return {key, member};
}

// Readers of one member: false when the key is missing or holds another kind of value.
bool readValue(const Json& message, std::string_view key, std::string& out);
bool readValue(const Json& message, std::string_view key, bool& out);
bool readValue(const Json& message, std::string_view key, int& out);
bool readValue(const Json& message, std::string_view key, std::int64_t& out);
bool readValue(const Json& message, std::string_view key, double& out);
// The runtime stamps every press of the person with its instant and the local offset; the key is
// not used and a view writes nothing for it.
bool readValue(const Json& message, std::string_view key, Moment& out);
inline void writeValue(Json&, std::string_view, const Moment&) {}

// A member of a closed set (core/wire_texts.h): its text, refused when the table does not hold it.
template <WireEnum E>
bool readValue(const Json& message, std::string_view key, E& out) {
    const Json* value = member(message, key);
    if (!value || !value->is_string()) return false;
    const auto decoded = fromWireText<E>(value->get_ref<const std::string&>());
    if (decoded) out = *decoded;
    return decoded.has_value();
}

// An optional member: absent, or present with the right kind.
template <class T>
bool readValue(const Json& message, std::string_view key, std::optional<T>& out) {
    if (!member(message, key)) {
        out.reset();
        return true;
    }
    T value{};
    if (!readValue(message, key, value)) return false;
    out = std::move(value);
    return true;
}

template <class T>
void writeValue(Json& message, std::string_view key, const T& value) {
    if constexpr (WireEnum<T>)
        message[std::string(key)] = std::string(wireText(value));
    else
        message[std::string(key)] = value;
}

template <class T>
void writeValue(Json& message, std::string_view key, const std::optional<T>& value) {
    if (value) writeValue(message, key, *value);
}

template <class M>
std::optional<M> decodeMessage(const Json& message, std::string_view payload) {
    if constexpr (requires { M::decode(message, payload); }) {
        return M::decode(message, payload);
    } else {
        M decoded{};
        if constexpr (requires { M::fields(); }) {
            bool ok = true;
            std::apply([&](const auto&... fields) { ((ok = ok && readValue(message, fields.key, decoded.*(fields.member))), ...); },
                       M::fields());
            if (!ok) return std::nullopt;
        }
        if constexpr (requires { decoded.valid(); })
            if (!decoded.valid()) return std::nullopt;
        return decoded;
    }
}

template <class M>
Json encodeMessage(const M& message) {
    Json encoded{{"type", std::string(M::wire)}};
    if constexpr (requires { message.encodeInto(encoded); })
        message.encodeInto(encoded);
    else if constexpr (requires { M::fields(); })
        std::apply([&](const auto&... fields) { (writeValue(encoded, fields.key, message.*(fields.member)), ...); }, M::fields());
    return encoded;
}

// The message type an effect's result comes back as.
template <class M>
std::string resultAs() {
    return std::string(M::wire);
}

// Decodes the messages of `Top`, a variant of the areas' variants: one table from wire name to the
// message's reader, built once.
template <class Top>
class MessageDecoder {
public:
    using Reader = std::optional<Top> (*)(const Json& message, std::string_view payload);

    static const std::unordered_map<std::string_view, Reader>& readers() {
        static const std::unordered_map<std::string_view, Reader> table = build();
        return table;
    }

    static std::vector<std::string_view> wireNames() {
        std::vector<std::string_view> names;
        collectNames(names, static_cast<Top*>(nullptr));
        return names;
    }

    // nullopt for an unknown type, missing or malformed fields: such messages are ignored.
    static std::optional<Top> decode(const Json& message, std::string_view payload) {
        const Json* type = member(message, "type");
        if (!type || !type->is_string()) return std::nullopt;
        const auto found = readers().find(type->get_ref<const std::string&>());
        return found == readers().end() ? std::nullopt : found->second(message, payload);
    }

private:
    template <class Area, class M>
    static std::optional<Top> read(const Json& message, std::string_view payload) {
        auto decoded = decodeMessage<M>(message, payload);
        if (!decoded) return std::nullopt;
        return Top{std::in_place_type<Area>, Area{std::move(*decoded)}};
    }

    template <class Area, class... Ms>
    static void addArea(std::unordered_map<std::string_view, Reader>& table, std::variant<Ms...>*) {
        (table.emplace(Ms::wire, &read<Area, Ms>), ...);
    }

    template <class... Areas>
    static std::unordered_map<std::string_view, Reader> buildFrom(std::variant<Areas...>*) {
        std::unordered_map<std::string_view, Reader> table;
        (addArea<Areas>(table, static_cast<Areas*>(nullptr)), ...);
        return table;
    }

    static std::unordered_map<std::string_view, Reader> build() { return buildFrom(static_cast<Top*>(nullptr)); }

    template <class... Ms>
    static void collectArea(std::vector<std::string_view>& names, std::variant<Ms...>*) {
        (names.push_back(Ms::wire), ...);
    }

    template <class... Areas>
    static void collectNames(std::vector<std::string_view>& names, std::variant<Areas...>*) {
        (collectArea(names, static_cast<Areas*>(nullptr)), ...);
    }
};

}  // namespace kaldeo::ui
