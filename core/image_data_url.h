#pragma once
// Images of the organisation profile travel as data URLs. Before a document prints one, a cheap
// look at its first bytes tells whether it is an image at all: a damaged or foreign value is left
// out rather than drawn as a broken image.
#include <string_view>

namespace kaldeo {

// True for a "data:image/…;base64," URL whose content starts with the signature of a PNG, JPEG,
// GIF or WebP image.
bool hasImageSignature(std::string_view dataUrl);

}  // namespace kaldeo
