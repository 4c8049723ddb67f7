#pragma once
// Files a page sent that stay on disk until the command they came with takes them: a restore reads
// its backup from there in pieces instead of holding gigabytes. Each is known to the command's
// arguments by a name drawn at random, {"fichierRetenu": "<name>"}, and only files the host
// received itself are held, so arguments cannot name any other file.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/http/received_file.h"

namespace kaldeo::host {

struct HeldFile {
    std::shared_ptr<http::ReceivedFile> file;
    std::uint64_t offset = 0;  // where the page's file starts within it
};

class HeldFiles {
public:
    // The name under which `held` waits; nullopt when the random source fails.
    std::optional<std::string> hold(HeldFile held);
    // The file held under `name`, no longer held; nullopt when there is none.
    std::optional<HeldFile> take(const std::string& name);

private:
    std::mutex mutex_;
    std::map<std::string, HeldFile> files_;
};

}  // namespace kaldeo::host
