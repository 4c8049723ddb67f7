/*
 * Backs OwnFile with a Windows HANDLE stored as an integer, with INVALID_HANDLE_VALUE marking a
 * moved-from or closed file. Files are opened for writing with a share mode of 0, so no other
 * handle can open them while this one is open.
 */
#include <windows.h>

#include "host/platform/own_file.h"
#include "host/platform/wide_text_windows.h"

namespace kaldeo::host::platform {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
const std::intptr_t closedHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

}  // namespace

// A file made by this program inherits the permissions of its folder under the user's profile,
// which only the user (and the system's administrators) may read.
Result<std::optional<OwnFile>> OwnFile::create(const std::filesystem::path& path, Creation creation) {
    // CREATE_NEW fails on an existing name and CREATE_ALWAYS truncates one.
    const HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_WRITE, 0, nullptr, creation == Creation::New ? CREATE_NEW : CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Either code means the name is taken, which New reports as nullopt rather than an error.
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::optional<OwnFile>();
        return makeError("", utf8Of(path.wstring()) + ": CreateFileW: " + systemMessage(error));
    }
    return std::optional<OwnFile>(OwnFile(reinterpret_cast<std::intptr_t>(file)));
}

OwnFile::OwnFile(OwnFile&& other) noexcept : handle_(other.handle_) { other.handle_ = closedHandle; }

OwnFile::~OwnFile() {
    if (handle_ != closedHandle) CloseHandle(handleOf(handle_));
}

bool OwnFile::write(const char* bytes, std::size_t size) {
    while (size > 0) {
        // WriteFile takes a DWORD count, so each call writes at most 1 GiB (1u << 30): a 2.5 GiB
        // buffer needs at least three calls, more if some write less.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        // A call that writes nothing counts as a failure, so the loop cannot spin.
        if (!WriteFile(handleOf(handle_), bytes, piece, &written, nullptr) || written == 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool OwnFile::flush() { return FlushFileBuffers(handleOf(handle_)) != 0; }

bool OwnFile::close() {
    const bool closed = CloseHandle(handleOf(handle_)) != 0;
    // Marked closed even when CloseHandle fails, so the destructor never closes it twice.
    handle_ = closedHandle;
    return closed;
}

Result<void> replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // WRITE_THROUGH: the call returns once the move is on the disk.
    if (!MoveFileExW(from.wstring().c_str(), to.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return makeError("", utf8Of(to.wstring()) + ": MoveFileExW: " + systemMessage(GetLastError()));
    return {};
}

}  // namespace kaldeo::host::platform
