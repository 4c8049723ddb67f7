/*
 * Maps the document enums to and from their stored words by position in a word table. An
 * enumerator's numeric value indexes its table, and a parsed word's index is cast back to the
 * enumerator.
 */
#include "core/documents/a4_document.h"

namespace kaldeo {

namespace {

// The words of an enumeration, indexed by its values in declaration order.
template <typename E, std::size_t N>
std::optional<E> parseWord(std::string_view text, const std::string_view (&words)[N]) {
    // A linear scan with an exact, case-sensitive match, so "Center" or "left " gives nullopt.
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

// Each table's order must follow its enum's declaration order, because the index is the value.
// Reordering either side silently changes which word each value reads and writes.
constexpr std::string_view kHorizontalWords[] = {"left", "center", "right"};
constexpr std::string_view kVerticalWords[] = {"top", "middle", "bottom"};
constexpr std::string_view kDensityWords[] = {"compact", "normal", "confort"};
constexpr std::string_view kOrientationWords[] = {"portrait", "landscape"};

}  // namespace

std::optional<Orientation> parseOrientation(std::string_view text) { return parseWord<Orientation>(text, kOrientationWords); }

// The cast value indexes the table directly, so it must be one of the declared enumerators.
std::string_view alignmentValue(HorizontalAlignment value) { return kHorizontalWords[static_cast<std::size_t>(value)]; }
std::string_view alignmentValue(VerticalAlignment value) { return kVerticalWords[static_cast<std::size_t>(value)]; }
std::string_view densityValue(Density value) { return kDensityWords[static_cast<std::size_t>(value)]; }

std::optional<HorizontalAlignment> parseHorizontalAlignment(std::string_view text) {
    return parseWord<HorizontalAlignment>(text, kHorizontalWords);
}
std::optional<VerticalAlignment> parseVerticalAlignment(std::string_view text) { return parseWord<VerticalAlignment>(text, kVerticalWords); }
std::optional<Density> parseDensity(std::string_view text) { return parseWord<Density>(text, kDensityWords); }

}  // namespace kaldeo
