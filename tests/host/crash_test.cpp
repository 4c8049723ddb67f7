/*
 * Runs the real program as a child process in serve mode and kills it with SIGKILL while a writer
 * thread streams record creations. It then restarts the program on the same data folder and checks
 * three things: every acknowledged write is stored, the journal verifies as intact with as many
 * entries as stored rows, and the database file passes an integrity check. ServedProgram finds the
 * program through the KALDEO_BINARY environment variable, reads the listening port from its
 * standard output through a pipe, and takes the secret from the home page. Commands are then sent
 * as POST requests carrying that secret and a matching Origin.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/json_access.h"
#include "host/store/schema.h"
#include "tests/host/http_client.h"
#include "tests/host/sqlite_probe.h"
#include "tests/host/temporary_folder.h"

using namespace kaldeo;
using namespace kaldeo::host;

namespace {

// The real program in serve mode on a given data folder, driven through its HTTP commands.
class ServedProgram {
public:
    // A missing binary, a failed pipe, no printed port or no secret in the page leaves port_ or
    // secret_ empty. ready() then answers false instead of the constructor throwing.
    explicit ServedProgram(const std::filesystem::path& dataFolder) {
        const char* binary = std::getenv("KALDEO_BINARY");
        if (!binary) {
            ADD_FAILURE() << "KALDEO_BINARY is not set";
            return;
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        pid_ = ::fork();
        // In the child, standard output is redirected into the pipe so the parent can read the
        // printed address. If execl fails, the child leaves with _exit(127) without running the
        // parent's destructors.
        if (pid_ == 0) {
            ::dup2(pipeFds[1], 1);
            ::close(pipeFds[0]);
            ::execl(binary, binary, "--serve", "--data-dir", dataFolder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        output_ = pipeFds[0];
        port_ = readPort();
        if (port_ == 0) return;
        const std::string page = request(port_, "GET", "/", host()).body;
        const std::string marker = "\"secret\":\"";
        const auto at = page.find(marker);
        // The secret is the text between "secret":" and the next quote in the page body; without
        // the marker, secret_ stays empty.
        if (at != std::string::npos) secret_ = page.substr(at + marker.size(), page.find('"', at + marker.size()) - at - marker.size());
    }
    ~ServedProgram() {
        // stop does nothing when pid_ is already -1, so a program stopped earlier in the test is
        // not signalled again.
        stop(SIGKILL);
        if (output_ >= 0) ::close(output_);
    }

    bool ready() const { return port_ != 0 && !secret_.empty(); }

    // The command's answer, or null when no answer came (the program is gone).
    Json command(const std::string& name, const Json& args) const {
        const RawResponse response = request(port_, "POST", "/commande/" + name,
                                              host() + "Origin: http://127.0.0.1:" + std::to_string(port_) + "\r\nX-Kaldeo-Secret: " +
                                                  secret_ + "\r\nContent-Type: application/json\r\n",
                                              dumpJson(args));
        // Any status other than 200 becomes null, which the writer treats as no answer; a body
        // that is not JSON also gives null.
        if (response.status != 200) return nullptr;
        return parseJson(response.body).value_or(Json(nullptr));
    }

    // Sends the signal and waits for the process to end; the exit status.
    int stop(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Clearing pid_ makes a later stop, such as the destructor's, return -1 without sending a
        // signal to that process id again.
        pid_ = -1;
        return status;
    }

private:
    std::string host() const { return "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n"; }

    // The port from the line "http://127.0.0.1:PORT/", waiting at most ten seconds.
    std::uint16_t readPort() {
        std::string printed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{output_, POLLIN, 0};
            // Polls in 100 ms slices so the ten-second deadline is rechecked even when nothing is
            // printed. A read of 0 or less means the pipe closed, which ends the wait.
            if (::poll(&ready, 1, 100) <= 0) continue;
            char buffer[512];
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0) break;
            printed.append(buffer, static_cast<std::size_t>(got));
            const auto at = printed.find("http://127.0.0.1:");
            if (at != std::string::npos && printed.find('/', at + 17) != std::string::npos)
                return static_cast<std::uint16_t>(std::stoi(printed.substr(at + 17)));
        }
        ADD_FAILURE() << "the program printed no address: " << printed;
        return 0;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::uint16_t port_ = 0;
    std::string secret_;
};

}  // namespace

// Writes acknowledged before a hard kill are all there after a restart, the journal chain is
// whole and the database file is sound.
TEST(CrashRecovery, AcknowledgedWritesSurviveAKillInTheMiddleOfAStream) {
    TemporaryFolder data;
    std::vector<std::string> acknowledged;
    std::mutex acknowledgedMutex;
    {
        ServedProgram program(data.path());
        ASSERT_TRUE(program.ready());
        std::atomic<bool> killed = false;
        std::thread writer([&] {
            // Each request creates a new id, crash-0, crash-1 and so on, and the loop ends once
            // killed is set.
            for (int i = 0; !killed; ++i) {
                const std::string id = "crash-" + std::to_string(i);
                const Json answer = program.command(
                    "enregistrer", Json{{"table", "ventes_librairie"},
                                        {"enregistrement", {{"id", id}, {"nom_client", "Famille " + std::to_string(i)}, {"quantite", i % 7}}},
                                        {"utilisateur", "proprietaire"}});
                if (answer.is_null()) continue;  // no answer: the write may or may not have happened
                if (booleanOr(answer, "ok", false)) {
                    std::lock_guard lock(acknowledgedMutex);
                    acknowledged.push_back(id);
                } else {
                    ADD_FAILURE() << answer.dump();
                }
            }
        });
        // Lets the writer run until 300 writes are acknowledged or 1.5 seconds pass, so the kill
        // lands in the middle of the stream.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(acknowledgedMutex);
                if (acknowledged.size() >= 300) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const int status = program.stop(SIGKILL);
        // killed is set only after the process has ended, and join waits for the writer's last
        // request to return. acknowledged is therefore final before it is read below.
        killed = true;
        writer.join();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    ASSERT_FALSE(acknowledged.empty());
    RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));

    {
        ServedProgram restarted(data.path());
        ASSERT_TRUE(restarted.ready());
        // The restarted program must report its journal chain intact after the hard kill.
        const Json verdict = restarted.command("verifier_journal", Json::object());
        ASSERT_TRUE(booleanOr(verdict, "ok", false)) << verdict.dump();
        EXPECT_EQ(verdict["resultat"]["intact"], true) << verdict.dump();

        const Json table = restarted.command("lire_table", Json{{"table", "ventes_librairie"}});
        ASSERT_TRUE(booleanOr(table, "ok", false));
        std::set<std::string> stored;
        for (const Json& row : table["resultat"]) stored.insert(textOr(row, "id"));
        for (const std::string& id : acknowledged) EXPECT_TRUE(stored.count(id)) << id << " was acknowledged but is missing";
        // Every write is a creation with its own entry: a write cut short left both or neither.
        EXPECT_EQ(verdict["resultat"]["total"], stored.size());
        RecordProperty("stored", static_cast<int>(stored.size()));
        // A SIGTERM stop must give exit status 0, so the restarted program ends normally.
        EXPECT_EQ(restarted.stop(SIGTERM), 0);
    }

    // The database file is probed only after the restarted program has stopped, and
    // integrity_check must answer ok.
    SqliteProbe probe(data.path() / store::databaseFileName);
    EXPECT_EQ(probe.value("PRAGMA integrity_check"), "ok");
}
