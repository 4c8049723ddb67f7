/*
 * Builds the snapshot answer from a data part kept per snapshotGeneration. currentSnapshotData
 * rewrites the text under the host lock only when the generation changed. The shared SnapshotData
 * computes its digest and deflated form lazily, once each, even when answers ask at the same time.
 * snapshotAnswer joins each request's prefix to it, as plain text or as one gzip member of two
 * deflated parts.
 */
#include "host/lan/snapshot_answer.h"

#include "host/crypto/sha256.h"
#include "host/lan/team_answers.h"

namespace kaldeo::host::lan {

namespace {

std::string dataText(const HostState& state) {
    std::size_t tableBytes = 0;
    // Reservation estimate: each table's name and array bytes plus 8 for quotes, colon and comma,
    // then 4096 for the other parts.
    for (const auto& [name, rows] : state.tables) tableBytes += name.size() + rows.arrayBytes() + 8;
    std::string text;
    text.reserve(tableBytes + 4096);
    text += R"("structure":)" + dumpJson(state.structure);
    text += R"(,"tables":{)";
    bool first = true;
    for (const auto& [name, rows] : state.tables) {
        if (!first) text += ',';
        first = false;
        text += dumpJson(Json(name));
        text += ':';
        rows.writeArray(text);
    }
    text += R"(},"fenetres":)" + dumpJson(state.windows);
    // The final brace closes the object opened by snapshotAnswer's prefix, so the text alone is
    // not a whole JSON document.
    text += R"(,"tombstones":)" + dumpJson(state.tombstones) + '}';
    return text;
}

}  // namespace

const std::string& SnapshotData::digest() const {
    std::call_once(digestOnce_, [this] { digest_ = sha256Hex(text); });
    return digest_;
}

const std::optional<http::DeflatedPart>& SnapshotData::deflated() const {
    std::call_once(deflateOnce_, [this] { deflated_ = http::deflatePart(text); });
    return deflated_;
}

std::shared_ptr<const SnapshotData> currentSnapshotData(HostState& state) {
    if (!state.snapshotData || state.snapshotData->generation != state.snapshotGeneration) {
        auto data = std::make_shared<SnapshotData>();
        data->generation = state.snapshotGeneration;
        data->text = dataText(state);
        state.snapshotData = std::move(data);
    }
    return state.snapshotData;
}

http::Response snapshotAnswer(const http::Request& request, const SnapshotData& data, const std::string& accountText,
                              std::uint64_t revision) {
    // A weak tag: the first 32 hex digits of the SHA-256 of the data digest followed by the
    // account text.
    const std::string tag = "W/\"" + sha256Hex(data.digest() + accountText).substr(0, 32) + "\"";
    http::Response answer = jsonTextAnswer(200, "");
    answer.headers.emplace_back("ETag", tag);
    answer.headers.emplace_back("Vary", "Accept-Encoding");
    // A 304 keeps the ETag and Vary headers but has no body and no content type.
    if (http::entityTagMatches(request.header("if-none-match").value_or(""), tag)) {
        answer.status = 304;
        answer.contentType.clear();
        return answer;
    }
    std::string prefix = R"({"compte":)" + accountText + R"(,"ok":true,"revision":)" + std::to_string(revision) + ',';
    // When the data part cannot be deflated, or the prefix below cannot, the plain body is sent
    // instead.
    if (http::acceptsGzip(request.header("accept-encoding").value_or("")) && data.deflated()) {
        if (const auto head = http::deflatePart(prefix)) {
            answer.body = http::gzipMember({&*head, &*data.deflated()});
            answer.headers.emplace_back("Content-Encoding", "gzip");
            return answer;
        }
    }
    prefix.reserve(prefix.size() + data.text.size());
    answer.body = std::move(prefix) + data.text;
    return answer;
}

}  // namespace kaldeo::host::lan
