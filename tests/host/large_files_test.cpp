#include <gtest/gtest.h>

#include <fstream>

#include "host/commands/backup_commands.h"
#include "host/commands/command_queue.h"
#include "host/commands/sync_commands.h"
#include "host/crypto/backup_cipher.h"
#include "host/http/http_server.h"
#include "host/serve/serve_site.h"
#include "tests/host/http_client.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

constexpr const char* secret = "0123456789abcdef0123456789abcdef";

// Sends the arguments' line then the file at `path` as one command body, in pieces, and reads the
// answer: neither side holds the file.
RawResponse sendFileCommand(std::uint16_t port, const std::string& command, const std::string& argumentsLine, const std::filesystem::path& path) {
    const std::uint64_t length = argumentsLine.size() + std::filesystem::file_size(path);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    const std::string head = "POST /commande/" + command + " HTTP/1.1\r\nHost: " + host + "\r\nOrigin: http://" + host +
                             "\r\nX-Kaldeo-Secret: " + secret + "\r\nContent-Type: application/x-kaldeo-commande-fichier\r\n" +
                             "Connection: close\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + argumentsLine;
    const int fd = connectTo(port);
    if (fd < 0) return RawResponse{};
    const auto sendAll = [fd](const char* bytes, std::size_t size) {
        while (size > 0) {
            const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes += sent;
            size -= static_cast<std::size_t>(sent);
        }
        return true;
    };
    bool sending = sendAll(head.data(), head.size());
    std::ifstream file(path, std::ios::binary);
    std::string piece(1 << 20, '\0');
    while (sending) {
        file.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        if (file.gcount() <= 0) break;
        sending = sendAll(piece.data(), static_cast<std::size_t>(file.gcount()));
    }
    return receiveResponse(fd);
}

// Writes a backup file larger than `fileBytes` at `path`, holding `records` sales; returns where the
// last digit of its tag's last element lies.
std::uint64_t writeLargeBackup(const std::filesystem::path& path, std::uint64_t fileBytes, int& records) {
    const std::string note(400, 'n');
    std::string plaintext = R"({"application":"com.kaldeo.librairie_papeterie","ventes_librairie":[)";
    // About 8.6 bytes of file text per byte of plaintext (a random byte value, its indentation and
    // line end).
    for (records = 0; plaintext.size() * 8 < fileBytes + (fileBytes >> 5); ++records)
        plaintext += (records ? "," : "") + dumpJson(Json{{"id", "v" + std::to_string(records)}, {"nom_client", "Élève " + std::to_string(records)}, {"note", note}});
    plaintext += "]}";
    BackupFile file = encryptBackup(plaintext, "phrase secrète", 1000).value();
    std::string().swap(plaintext);
    std::ofstream out(path, std::ios::binary);
    writeBackupFile(file, out);
    out.close();
    const std::uint64_t size = std::filesystem::file_size(path);
    // The file ends with the tag's last element on its own line: "    n\n  ]\n}".
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(size - 16));
    std::string tail(16, '\0');
    in.read(tail.data(), 16);
    return size - 16 + tail.find_last_of("0123456789");
}

// Turns the digit at `at` into its neighbour (0 and 1, 2 and 3…): a last digit so changed keeps a
// byte value a byte value, and changing it again brings it back.
void flipDigitAt(const std::filesystem::path& path, std::uint64_t at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(static_cast<std::streamoff>(at));
    const char digit = static_cast<char>(file.get());
    file.seekp(static_cast<std::streamoff>(at));
    file.put(static_cast<char>(digit ^ 1));
}

}  // namespace

// Backup commands and the sync package's import served on a real socket, as serve mode serves them.
struct ServedStore {
    StoreFixture f;
    HeldFiles heldFiles;
    CommandTable commands;
    CommandQueue queue{commands};
    TemporaryFolder received;
    http::Server server;

    ServedStore() {
        const CommandEnvironment environment{[this] { return f.folder.path(); }, nullptr};
        registerBackupCommands(commands, *f.store, heldFiles, environment, [this] { return f.now; });
        registerSyncCommands(commands, *f.store, environment);
        EXPECT_TRUE(server.listen("127.0.0.1", 0).ok());
        const ServeSite site{server.port(), secret, &queue, received.path(), &heldFiles};
        server.serve(serveSiteHeadCheck(site), serveSiteHandler(site));
    }
    Json send(const std::string& command, const std::string& argumentsLine, const std::filesystem::path& file) {
        return parseJson(sendFileCommand(server.port(), command, argumentsLine, file).body).value_or(Json());
    }
};

// A backup past a gibibyte (past what the restore once accepted) goes through the host on disk and
// restores; the same file with one element of its tag changed is refused and changes nothing, even
// though its every record was read and written before the tag was reached.
TEST(LargeFiles, ABackupOverAGibibyteRestoresAndACorruptedOneChangesNothing) {
    ServedStore served;
    StoreFixture& f = served.f;
    f.upsert("ventes_librairie", Json{{"id", "avant"}, {"nom_client", "Client d'avant"}});
    TemporaryFolder work;
    const std::filesystem::path backup = work.path() / "lbr-sauvegarde.kaldeo.json";
    int records = 0;
    const std::uint64_t tagDigit = writeLargeBackup(backup, std::uint64_t{1} << 30, records);
    ASSERT_GT(std::filesystem::file_size(backup), std::uint64_t{1} << 30);
    const std::string line = R"({"contenu":{"fichierRetenu":true},"phrase":"phrase secrète","utilisateur":"proprietaire"})" "\n";

    flipDigitAt(backup, tagDigit);
    const auto before = f.table("ventes_librairie");
    const Json refused = served.send("restaurer_sauvegarde", line, backup);
    EXPECT_EQ(refused, (Json{{"ok", false}, {"erreur", "Phrase secrète incorrecte ou fichier de sauvegarde invalide."}}));
    EXPECT_EQ(f.table("ventes_librairie"), before);

    flipDigitAt(backup, tagDigit);
    const Json restored = served.send("restaurer_sauvegarde", line, backup);
    EXPECT_EQ(restored["resultat"]["lignesRestaurees"], records) << restored.dump().substr(0, 300);
    EXPECT_EQ(f.store->countRecords(false).value()["module2"], records);
    EXPECT_TRUE(std::filesystem::is_empty(served.received.path()));
}

// A sync package past what a command's arguments may hold (64 MiB), as a shop of some 130,000 sales
// exports, comes as a file and is imported whole.
TEST(LargeFiles, ASyncPackageOverTheArgumentsLimitImports) {
    ServedStore served;
    TemporaryFolder work;
    const std::filesystem::path package = work.path() / "paquet.json";
    int records = 0;
    {
        std::ofstream out(package, std::ios::binary);
        out << R"({"tables":{"ventes_librairie":[)";
        for (std::uint64_t written = 0; written <= maxCommandBodyBytes; ++records) {
            const std::string record = (records ? "," : "") + dumpJson(Json{{"id", "p" + std::to_string(records)}, {"note", std::string(500, 'p')}});
            out << record;
            written += record.size();
        }
        out << "]}}";
    }
    const Json imported = served.send("importer_paquet_sync", R"({"contenu":{"fichierRetenu":true},"utilisateur":"proprietaire"})" "\n", package);
    ASSERT_TRUE(imported.value("ok", false)) << imported.dump().substr(0, 300);
    EXPECT_EQ(served.f.store->countRecords(false).value()["module2"], records);
    EXPECT_TRUE(std::filesystem::is_empty(served.received.path()));
}
