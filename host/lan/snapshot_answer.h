#pragma once
// The answer of GET /api/wifi/snapshot. It is the request's own part, {"compte":…,"ok":true,
// "revision":…, followed by the data part, "structure":…,"tables":{…},"fenetres":{…},"tombstones":[…]}. The data
// part is written once per generation of the host's data and shared by every answer of that
// generation, with its digest (for the entity tag) and its compressed form, each computed the
// first time an answer needs it.
//
// The entity tag is derived from the data part and the account shown, never from the revision,
// which grows every 2 seconds even when nothing changed: a device that asks again with the tag it
// holds gets 304 and no body until the data or its account change. A device without the tag gets
// the answer as it always was, compressed when it accepts gzip.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/http/content_coding.h"
#include "host/http/http_message.h"
#include "host/lan/host_state.h"

namespace kaldeo::host::lan {

struct SnapshotData {
    std::uint64_t generation = 0;
    std::string text;

    const std::string& digest() const;
    const std::optional<http::DeflatedPart>& deflated() const;

private:
    mutable std::once_flag digestOnce_, deflateOnce_;
    mutable std::string digest_;
    mutable std::optional<http::DeflatedPart> deflated_;
};

// The data part of the state's current generation; written from the state when the one kept is
// older (host state lock held).
std::shared_ptr<const SnapshotData> currentSnapshotData(HostState& state);

// The answer for a signed-in device whose account, as devices see it, is `accountText`; conditional
// and compressed as the request allows. Runs without the host state lock.
http::Response snapshotAnswer(const http::Request& request, const SnapshotData& data, const std::string& accountText,
                              std::uint64_t revision);

}  // namespace kaldeo::host::lan
