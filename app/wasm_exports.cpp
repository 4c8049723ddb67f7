// Entry points of app.wasm. The runtime writes a UTF-8 JSON text into memory obtained from
// `alloc`, calls app_init or app_dispatch with it, reads the answer through app_result_ptr and
// app_result_len, and releases its buffer with `dealloc`.
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "core/credential_digest.h"

namespace {

kaldeo::App& application() {
    static kaldeo::App app;
    return app;
}

std::string& lastResult() {
    static std::string result;
    return result;
}

}  // namespace

extern "C" {

__attribute__((export_name("alloc"))) void* alloc(std::size_t size) { return std::malloc(size ? size : 1); }

__attribute__((export_name("dealloc"))) void dealloc(void* pointer) { std::free(pointer); }

__attribute__((export_name("app_init"))) void app_init(const char* text, std::size_t length) {
    lastResult() = application().init(std::string_view(text, length));
}

__attribute__((export_name("app_dispatch"))) void app_dispatch(const char* text, std::size_t length) {
    lastResult() = application().dispatch(std::string_view(text, length));
}

// A message whose command answer travels beside it: `payload` is the answer's result as JSON text,
// read by the area that asked for it without going through a JSON document first.
__attribute__((export_name("app_dispatch_payload"))) void app_dispatch_payload(const char* text, std::size_t length,
                                                                              const char* payload, std::size_t payloadLength) {
    lastResult() = application().dispatch(std::string_view(text, length), std::string_view(payload, payloadLength));
}

__attribute__((export_name("app_rehearse"))) void app_rehearse(const char* text, std::size_t length) {
    application().rehearse(std::string_view(text, length));
}

// The credential digest of `secret` under `saltHex` for a page without web cryptography, where the
// runtime calls it in a worker: the 64 hexadecimal characters through app_result_ptr and
// app_result_len, or no characters when the salt is not hexadecimal or the count is zero.
__attribute__((export_name("credential_digest"))) void credential_digest(const char* secret, std::size_t secretLength,
                                                                        const char* saltHex, std::size_t saltLength,
                                                                        unsigned iterations) {
    lastResult() = kaldeo::hashCredential(std::string_view(secret, secretLength), std::string_view(saltHex, saltLength), iterations)
                       .value_or("");
}

__attribute__((export_name("app_result_ptr"))) const char* app_result_ptr() { return lastResult().data(); }

__attribute__((export_name("app_result_len"))) std::size_t app_result_len() { return lastResult().size(); }
}
