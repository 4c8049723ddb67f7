#pragma once
// Conditional and compressed answers: entity tags, and gzip bodies put together from parts
// compressed apart, so that a large part shared by many answers is compressed once and each
// answer compresses only its own small part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kaldeo::host::http {

// Whether an Accept-Encoding value allows gzip: "gzip" or "x-gzip" named, or else "*", without
// "q=0".
bool acceptsGzip(std::string_view acceptEncoding);

// Whether an If-None-Match value names `entityTag`, compared as weak tags; "*" names any.
bool entityTagMatches(std::string_view ifNoneMatch, std::string_view entityTag);

// Raw deflate blocks of one text, none of them final, ending on a byte boundary (a sync flush):
// such parts may be laid one after another into one stream. With the checksum and length of the
// text, for the gzip trailer.
struct DeflatedPart {
    std::string bytes;
    std::uint32_t crc = 0;
    std::uint64_t length = 0;
};

// nullopt when zlib fails (out of memory).
std::optional<DeflatedPart> deflatePart(std::string_view text);

// One gzip member whose content is the parts' texts in order.
std::string gzipMember(const std::vector<const DeflatedPart*>& parts);

}  // namespace kaldeo::host::http
