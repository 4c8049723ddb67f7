#include "host/http/http_server.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

#include "host/platform/memory.h"
#include "host/platform/socket.h"

namespace kaldeo::host::http {

using SteadyClock = std::chrono::steady_clock;
using platform::SocketHandle;
using platform::Transfer;

namespace {

// Where a connection stands in its current request.
enum class Phase {
    Waiting,    // for a complete head, on a fresh or kept-alive connection: idle
    Reading,    // the head is there: its check, then the body
    Answering,  // the handler, then the sending of its answer
};

struct Slot {
    SocketHandle fd;
    std::string address;
    Phase phase;
    SteadyClock::time_point idleSince;
    bool closing;  // shut down, for a new connection or because the server stops; no longer counted
};

}  // namespace

struct Server::Shared {
    HeadCheck check;
    Handler handler;
    ServerLimits limits;
    std::atomic<bool> running{true};  // changed under mutex, read without it by the accept loop
    std::mutex mutex;
    std::condition_variable finished;
    std::list<Slot> slots;  // guarded by mutex; one per open connection
};

namespace {

using SlotPlace = std::list<Slot>::iterator;

constexpr auto idlePoll = std::chrono::milliseconds(30);
constexpr auto firstBackOff = std::chrono::milliseconds(60);
constexpr auto longestBackOff = std::chrono::milliseconds(1000);
// How long a refused request's unread body may go on arriving before its connection closes.
constexpr auto lingerTime = std::chrono::milliseconds(1000);
// Bodies from this size on give their memory back to the system once their request is done.
constexpr std::size_t largeBodyBytes = 1 << 20;

int millisecondsLeft(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// Waits until `fd` is readable (or writable) or the deadline passes.
bool waitFor(SocketHandle fd, bool writable, SteadyClock::time_point deadline) {
    for (;;) {
        const int left = millisecondsLeft(deadline);
        if (left == 0) return false;
        if (writable ? platform::waitWritable(fd, left) : platform::waitReadable(fd, left)) return true;
    }
}

// Appends what arrives before the deadline; false at the end of the stream, an error or the deadline.
// What is already there is taken without waiting, so a large body costs one call per chunk.
bool receiveSome(SocketHandle fd, std::string& buffer, std::size_t most, SteadyClock::time_point deadline) {
    char chunk[65536];
    for (;;) {
        const Transfer received = platform::receiveNow(fd, chunk, std::min(most, sizeof chunk));
        if (received.kind == Transfer::Kind::Bytes) {
            buffer.append(chunk, received.bytes);
            return true;
        }
        if (received.kind != Transfer::Kind::WouldBlock || !waitFor(fd, false, deadline)) return false;
    }
}

// Sends the head then the body, unless the peer takes nothing for `stall`: a large answer to a slow
// device goes on for as long as the device keeps reading. The two parts go out together without
// being copied into one buffer.
bool sendAll(SocketHandle fd, std::string_view head, std::string_view body, std::chrono::seconds stall) {
    while (!head.empty() || !body.empty()) {
        if (!waitFor(fd, true, SteadyClock::now() + stall)) return false;
        const Transfer sent = platform::sendNow(fd, head, body);
        if (sent.kind == Transfer::Kind::WouldBlock) continue;
        if (sent.kind != Transfer::Kind::Bytes) return false;
        const std::size_t fromHead = std::min(sent.bytes, head.size());
        head.remove_prefix(fromHead);
        body.remove_prefix(sent.bytes - fromHead);
    }
    return true;
}

SteadyClock::time_point after(int seconds) { return SteadyClock::now() + std::chrono::seconds(seconds); }

void answer(SocketHandle fd, const Response& response, bool headOnly, bool keepAlive, const ServerLimits& limits) {
    (void)sendAll(fd, responseHead(response, keepAlive), headOnly ? std::string_view() : std::string_view(response.body),
                  std::chrono::seconds(limits.answerSeconds));
}

// Reads and drops what the peer still sends, until it closes or for lingerTime at most: closing a
// socket with unread bytes resets the connection, and the peer could lose the answer unread.
void linger(SocketHandle fd) {
    platform::shutdownSending(fd);
    const auto deadline = SteadyClock::now() + lingerTime;
    char chunk[16384];
    while (SteadyClock::now() < deadline) {
        const Transfer received = platform::receiveNow(fd, chunk, sizeof chunk);
        if (received.kind == Transfer::Kind::Ended || received.kind == Transfer::Kind::Failed) return;
        if (received.kind == Transfer::Kind::WouldBlock && !waitFor(fd, false, deadline)) return;
    }
}

// Moves a connection to `phase`; false once it is closing or the server stops, when only an
// answer already in progress goes on.
bool enter(Server::Shared& shared, SlotPlace slot, Phase phase) {
    std::lock_guard lock(shared.mutex);
    if (!shared.running.load() || slot->closing) return false;
    // Idle since its admission for a new connection, since its last answer for a kept-alive one:
    // the thread of a new connection may only get here after newer ones were admitted.
    if (phase == Phase::Waiting && slot->phase != Phase::Waiting) slot->idleSince = SteadyClock::now();
    slot->phase = phase;
    return true;
}

void closeSlot(Slot& slot) {
    slot.closing = true;
    platform::shutdownBoth(slot.fd);  // wakes the connection's thread, which then ends
}

// Receives a body of `length` bytes into a new file of `folder`, beginning with what `buffer`
// already holds of it (and leaving there what follows it). The wait starts again whenever some
// arrives, so a file of gigabytes goes on for as long as it keeps coming. False when the peer went
// away or stalled. When the file cannot be written (a full disk), the rest of the body is still
// received, so that the peer gets its answer, and `request.bodyFileError` says why there is no file.
bool receiveIntoFile(SocketHandle fd, std::string& buffer, std::size_t length, const std::filesystem::path& folder, const ServerLimits& limits,
                     Request& request) {
    auto created = ReceivedFile::create(folder);
    std::shared_ptr<ReceivedFile> file = created.ok() ? std::move(created).value() : nullptr;
    if (!file) request.bodyFileError = created.error().message;
    const auto write = [&](const char* bytes, std::size_t size) {
        if (file && !file->append(bytes, size)) {
            file.reset();
            request.bodyFileError = "Espace disque insuffisant pour recevoir le fichier.";
        }
    };
    std::size_t received = std::min(length, buffer.size());
    write(buffer.data(), received);
    buffer.erase(0, received);
    std::string chunk;
    while (received < length) {
        chunk.clear();
        if (!receiveSome(fd, chunk, std::min<std::size_t>(length - received, 1 << 20), after(limits.requestSeconds))) return false;
        write(chunk.data(), chunk.size());
        received += chunk.size();
    }
    if (file && !file->finish()) request.bodyFileError = "Espace disque insuffisant pour recevoir le fichier.";
    else request.bodyFile = std::move(file);
    return true;
}

// Serves one request of a connection; false when the connection is to close. `bodyBytes` tells
// how large a body was read.
bool serveRequest(SocketHandle fd, const std::string& peer, Server::Shared& shared, SlotPlace slot, std::string& buffer,
                  std::size_t& bodyBytes) {
    const ServerLimits& limits = shared.limits;
    const bool lan = limits.dialect == Dialect::Lan;
    const auto deadline = after(limits.requestSeconds);
    const auto headDeadline = std::min(deadline, SteadyClock::now() + std::chrono::milliseconds(limits.headMilliseconds));
    std::size_t headEnd;
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (buffer.size() > limits.maxHeadBytes) {
            if (!lan) answer(fd, textResponse(431, "En-têtes trop longs."), false, false, limits);
            return false;
        }
        if (!receiveSome(fd, buffer, 4096, headDeadline)) return false;
    }
    if (headEnd > limits.maxHeadBytes) {
        if (!lan) answer(fd, textResponse(431, "En-têtes trop longs."), false, false, limits);
        return false;
    }
    if (!enter(shared, slot, Phase::Reading)) return false;
    auto parsed = parseRequestHead(std::string_view(buffer).substr(0, headEnd), limits.dialect);
    if (const auto* fault = std::get_if<HeadError>(&parsed)) {
        if (!lan || fault->fault == HeadFault::Ambiguous) answer(fd, textResponse(400, fault->error.message), false, false, limits);
        return false;
    }
    Request request = std::get<Request>(std::move(parsed));
    request.remoteAddress = peer;
    const bool headOnly = request.method == Method::Head;
    auto decision = shared.check(request);
    if (auto* refusal = std::get_if<Response>(&decision)) {
        answer(fd, *refusal, headOnly, false, limits);
        linger(fd);
        return false;
    }
    const BodyPlan plan = std::get<BodyPlan>(std::move(decision));
    const std::size_t length = plan.length;
    buffer.erase(0, headEnd + 4);
    if (!plan.fileFolder.empty()) {
        if (!receiveIntoFile(fd, buffer, length, plan.fileFolder, limits, request)) return false;
    } else {
        if (buffer.size() < length) buffer.reserve(length);
        while (buffer.size() < length) {
            if (receiveSome(fd, buffer, length - buffer.size(), deadline)) continue;
            if (!lan) return false;
            break;  // the local-network server handles what a short body brought
        }
        bodyBytes = length;
        // A large body is handed over, not copied, when nothing of a next request follows it.
        if (buffer.size() <= length) {
            request.body = std::move(buffer);
            buffer = std::string();
        } else {
            request.body = buffer.substr(0, length);
            buffer.erase(0, length);
        }
    }
    if (!enter(shared, slot, Phase::Answering)) return false;
    const Response response = shared.handler(request);
    const bool keepAlive = !lan && request.keepAlive() && shared.running.load();
    answer(fd, response, headOnly, keepAlive, limits);
    return keepAlive;
}

// Serves requests on one connection until it closes, fails, runs out of time, asks to close, gives
// way to a new connection or the server stops.
void serveConnection(SocketHandle fd, const std::string& peer, Server::Shared& shared, SlotPlace slot) {
    std::string buffer;
    for (;;) {
        if (!enter(shared, slot, Phase::Waiting)) return;
        std::size_t bodyBytes = 0;
        const bool goOn = serveRequest(fd, peer, shared, slot, buffer, bodyBytes);
        // The memory of a large body goes back to the system instead of staying with this
        // thread's allocation arena.
        if (bodyBytes >= largeBodyBytes) platform::returnFreeMemory();
        if (!goOn) return;
    }
}

// Takes a place for a new connection from `address`; past a limit, the oldest idle connection (of
// that address, or of all) gives way. False when there is no place.
bool admit(Server::Shared& shared, SocketHandle fd, const std::string& address, SlotPlace& place) {
    const ServerLimits& limits = shared.limits;
    std::lock_guard lock(shared.mutex);
    if (!shared.running.load()) return false;
    std::size_t all = 0, fromPeer = 0;
    Slot* oldestIdle = nullptr;
    Slot* oldestIdleOfPeer = nullptr;
    for (Slot& slot : shared.slots) {
        if (slot.closing) continue;
        ++all;
        const bool ofPeer = slot.address == address;
        if (ofPeer) ++fromPeer;
        if (slot.phase != Phase::Waiting) continue;
        if (!oldestIdle || slot.idleSince < oldestIdle->idleSince) oldestIdle = &slot;
        if (ofPeer && (!oldestIdleOfPeer || slot.idleSince < oldestIdleOfPeer->idleSince)) oldestIdleOfPeer = &slot;
    }
    Slot* givesWay = nullptr;
    if (fromPeer >= limits.maxConnectionsPerAddress) {
        if (!oldestIdleOfPeer) return false;
        givesWay = oldestIdleOfPeer;
    } else if (all >= limits.maxConnections) {
        if (!oldestIdle) return false;
        givesWay = oldestIdle;
    }
    if (givesWay) closeSlot(*givesWay);
    place = shared.slots.insert(shared.slots.end(), Slot{fd, address, Phase::Waiting, SteadyClock::now(), false});
    return true;
}

// Accepts connections until the server stops. A failing accept (such as EMFILE when descriptors run
// out, which leaves the listener readable) waits longer at each repeat instead of spinning.
void acceptLoop(SocketHandle listener, std::shared_ptr<Server::Shared> shared) {
    auto backOff = firstBackOff;
    while (shared->running.load()) {
        if (!platform::waitReadable(listener, static_cast<int>(idlePoll.count()))) continue;
        platform::Accepted accepted = platform::acceptConnection(listener);
        if (accepted.kind == Transfer::Kind::WouldBlock) continue;
        if (accepted.kind != Transfer::Kind::Bytes) {
            std::this_thread::sleep_for(backOff);
            backOff = std::min(backOff * 2, longestBackOff);
            continue;
        }
        backOff = firstBackOff;
        const SocketHandle connection = accepted.handle;
        std::string peerAddress = std::move(accepted.peer);
        SlotPlace place;
        if (!admit(*shared, connection, peerAddress, place)) {
            platform::closeSocket(connection);
            continue;
        }
        std::thread([connection, peerAddress = std::move(peerAddress), shared, place] {
            serveConnection(connection, peerAddress, *shared, place);
            {
                // Closed under the lock, so that no shutdown reaches a descriptor number reused since.
                std::lock_guard lock(shared->mutex);
                platform::closeSocket(connection);
                shared->slots.erase(place);
            }
            shared->finished.notify_all();
        }).detach();
    }
}

}  // namespace

Server::~Server() {
    stop();
    if (!shared_) return;
    std::unique_lock lock(shared_->mutex);
    shared_->finished.wait(lock, [this] { return shared_->slots.empty(); });
}

Result<void> Server::listen(const std::string& address, std::uint16_t port) {
    const auto listener = KALDEO_TRY(platform::listenTcp(address, port));
    listener_ = listener.handle;
    port_ = listener.port;
    return {};
}

void Server::serve(HeadCheck check, Handler handler, ServerLimits limits) {
    shared_ = std::make_shared<Shared>();
    shared_->check = std::move(check);
    shared_->handler = std::move(handler);
    shared_->limits = limits;
    acceptThread_ = std::thread(acceptLoop, listener_, shared_);
}

void Server::stop() {
    if (shared_) {
        std::lock_guard lock(shared_->mutex);
        shared_->running.store(false);
        for (Slot& slot : shared_->slots)
            if (slot.phase != Phase::Answering && !slot.closing) closeSlot(slot);
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    if (listener_ != platform::noSocket) platform::closeSocket(listener_);
    listener_ = platform::noSocket;
}

}  // namespace kaldeo::host::http
