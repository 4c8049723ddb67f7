#pragma once
// A closed set that travels as text. Its enum class gives its table through a function found by
// argument-dependent lookup, next to the enum:
//
//   enum class JoinTab { Invitation, Connexion };
//   constexpr std::array<WireText<JoinTab>, 2> wireTexts(JoinTab) {
//       return {{{JoinTab::Invitation, "invitation"}, {JoinTab::Connexion, "connexion"}}};
//   }
//
// Each value has one text; a text outside the table names no value, and whoever reads it refuses it.
#include <optional>
#include <string_view>
#include <type_traits>

namespace kaldeo {

template <class E>
struct WireText {
    E value;
    std::string_view text;
};

template <class E>
concept WireEnum = std::is_enum_v<E> && requires(E value) { wireTexts(value); };

template <WireEnum E>
constexpr std::string_view wireText(E value) {
    for (const WireText<E>& entry : wireTexts(value))
        if (entry.value == value) return entry.text;
    return {};
}

template <WireEnum E>
constexpr std::optional<E> fromWireText(std::string_view text) {
    for (const WireText<E>& entry : wireTexts(E{}))
        if (entry.text == text) return entry.value;
    return std::nullopt;
}

}  // namespace kaldeo
