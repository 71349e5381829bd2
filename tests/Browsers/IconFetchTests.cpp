/*
 * Checks what IconFetch::get hands back when it talks to a real HTTPS server on the loopback
 * address. The suite set-up makes a certificate, writes one canned response per path, then starts
 * the server, and the tests build their URLs with address() and pass trusting() so that the
 * certificate is accepted. A second, plain listener never answers; a connection waiting in its
 * queue is the sign that a request left HTTPS. All of this state is static and lives from the
 * first test of the suite to the last.
 */
#include "Browsers/IconFetch.h"
#include "Foundation/Files.h"
#include "Foundation/Process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

extern char** environ;

namespace norvale {
namespace {

using Bytes = IconFetch::Bytes;

// A listening socket on 127.0.0.1 with a port of its own.
int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves sin_port at 0, which makes bind pick a free port; getsockname then reads back
    // the one chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// True as soon as the TCP connection is made; no TLS handshake is tried. The start-up wait calls
// this up to 100 times with 50 ms between tries, so it sleeps for about 5 seconds at most.
bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// An HTTPS server on 127.0.0.1 (openssl's own test server) with a certificate made for this test alone,
// answering each path with the whole HTTP response kept in the file of that name.
class IconFetchTest : public ::testing::Test {
protected:
    // The order matters: the certificate files must exist before the server loads them, and
    // plainPort must be known before the redirect in toplain.ico is written.
    static void SetUpTestSuite() {
        std::random_device random;
        folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("norvale-icon-fetch-" + std::to_string(random())));
        std::filesystem::create_directories(*folder);
        // The client connects to an IP address, so the certificate names it in subjectAltName as
        // an IP entry. -nodes leaves the key unencrypted, so the server can load it without asking
        // for a passphrase.
        auto made = process::run({.executable = "/usr/bin/openssl",
                                  .arguments = {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                                (*folder / "key.pem").string(), "-out", (*folder / "cert.pem").string()},
                                  .timeout = 60});
        ASSERT_TRUE(made && made->exited && made->status == 0) << "openssl could not make the test certificate";

        plain = listenOnLoopback(plainPort);
        // No Content-Length here, so the body ends where the server closes the connection. The
        // body is the 7 bytes "IMGicon".
        const std::string ok = "HTTP/1.0 200 OK\r\nContent-Type: image/x-icon\r\n\r\nIMGicon";
        respond("ok.ico", ok);
        respond("missing.ico", "HTTP/1.0 404 Not Found\r\n\r\nno such icon");
        respond("moved.ico", "HTTP/1.0 302 Found\r\nLocation: /missing.ico\r\n\r\n");
        respond("movedok.ico", "HTTP/1.0 302 Found\r\nLocation: /ok.ico\r\n\r\n");
        respond("toplain.ico",
                "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(plainPort) + "/ok.ico\r\n\r\n");
        respond("empty.ico", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
        // Exactly 1 << 20 = 1,048,576 bytes, the largest body the tests expect back; huge.ico is
        // one byte longer and must give nothing.
        respond("limit.ico", "HTTP/1.0 200 OK\r\n\r\n" + std::string(1 << 20, 'x'));
        respond("huge.ico", "HTTP/1.0 200 OK\r\n\r\n" + std::string((1 << 20) + 1, 'x'));
        // Announces 5,000,000 bytes but carries only 100, so counting the bytes received would not
        // show it to be over the cap.
        respond("hugeannounced.ico", "HTTP/1.0 200 OK\r\nContent-Length: 5000000\r\n\r\n" + std::string(100, 'x'));

        // Opened only to learn a free port, then closed so that the server can bind that port
        // itself.
        int probe = listenOnLoopback(port);
        ::close(probe);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child starts in the folder, because cert.pem, key.pem and the requested paths are
        // all given relative to it.
        posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string accept = "127.0.0.1:" + std::to_string(port);
        // With -HTTP the server sends the named file as the complete response, which is why the
        // files hold their own status line and headers.
        std::vector<std::string> arguments{"openssl", "s_server", "-accept", accept,  "-cert", "cert.pem",
                                           "-key",    "key.pem",  "-HTTP",   "-quiet"};
        // These pointers lead into the strings of arguments, which must stay unchanged until
        // posix_spawn has returned. The list has to end in a null pointer.
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&server, "/usr/bin/openssl", &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Start-up, not behaviour under test: wait until the server takes connections.
        for (int attempt = 0; attempt < 100 && !accepts(port); ++attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    static void TearDownTestSuite() {
        // server stays 0 when set-up stopped before the spawn, and kill with pid 0 would signal
        // the test's own process group.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        ::close(plain);
        std::filesystem::remove_all(*folder);
        delete folder;
    }

    // Binary mode keeps each \r\n as written. The temporary stream closes at the end of the
    // statement, so the file is complete when this returns.
    static void respond(const std::string& name, const std::string& response) {
        std::ofstream(*folder / name, std::ios::binary) << response;
    }

    static std::string address(const std::string& name) { return "https://127.0.0.1:" + std::to_string(port) + "/" + name; }

    // The certificate is self-signed, so the same file serves as the authority that vouches for
    // it.
    static IconFetch::Settings trusting() {
        return IconFetch::Settings{.certificateAuthorities = (*folder / "cert.pem").string()};
    }

    // Whether anything connected to the plain server.
    static bool plainWasReached() {
        // Without O_NONBLOCK, accept would wait forever when nobody has connected. The kernel
        // queues connections on a listening socket by itself, so one made earlier in the test is
        // still found here.
        int flags = ::fcntl(plain, F_GETFL);
        ::fcntl(plain, F_SETFL, flags | O_NONBLOCK);
        int connection = ::accept(plain, nullptr, nullptr);
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

    static inline std::filesystem::path* folder = nullptr;
    static inline pid_t server = 0;
    static inline int port = 0;
    static inline int plain = -1;
    static inline int plainPort = 0;
};

TEST_F(IconFetchTest, OnlyAFinalAnswerOf200WithABodyWithinTheCapGivesBytes) {
    struct Case {
        std::string name;
        // Empty when the fetch must give nothing at all, as opposed to a body of size 0.
        std::optional<std::size_t> size;  // of the body handed back
    };
    std::vector<Case> cases{
        {"ok.ico", 7},
        {"movedok.ico", 7},
        {"missing.ico", std::nullopt},
        {"moved.ico", std::nullopt},
        {"empty.ico", std::nullopt},
        {"limit.ico", std::size_t(1) << 20},
        {"huge.ico", std::nullopt},
        {"hugeannounced.ico", std::nullopt},
    };
    for (const auto& c : cases) {
        auto body = IconFetch::get(address(c.name), trusting());
        EXPECT_EQ(body.has_value(), c.size.has_value()) << c.name;
        if (body && c.size) {
            EXPECT_EQ(body->size(), *c.size) << c.name;
        }
    }
    // Comparing the bytes themselves shows that the status line and headers are not part of the
    // result.
    EXPECT_EQ(IconFetch::get(address("ok.ico"), trusting()), Bytes({'I', 'M', 'G', 'i', 'c', 'o', 'n'}));
}

// Covers both ways to a plain address: through a redirect and asked for directly. The plain server
// never replies, so a failed fetch alone could also be a time-out; the last check shows that no
// connection was made.
TEST_F(IconFetchTest, ARedirectThatLeavesHttpsIsNotFollowed) {
    EXPECT_FALSE(IconFetch::get(address("toplain.ico"), trusting()));
    EXPECT_FALSE(IconFetch::get("http://127.0.0.1:" + std::to_string(plainPort) + "/ok.ico", trusting()));
    EXPECT_FALSE(plainWasReached());
}

// Asks for the same path that succeeds with trusting(), so the missing authority is the only
// difference.
TEST_F(IconFetchTest, AServerTheTestDoesNotVouchForIsRefused) {
    EXPECT_FALSE(IconFetch::get(address("ok.ico"), IconFetch::Settings{}));
}

}  // namespace
}  // namespace norvale
