#include <filesystem>
#include <fstream>

#include "tests/standins/sandbox/RawConnection.h"
#include "tests/standins/sandbox/SandboxFixture.h"
#include "testing/support/TempFolder.h"

namespace SandboxTest {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A served tree with a file beside it that must stay out of reach, and symlinks both ways.
class StaticFilesRoutes : public SandboxFixture {
protected:
    void SetUp() override {
        WriteFile(m_dir / "root/index.html", "<p>game</p>");
        WriteFile(m_dir / "root/app.js", "console.log(1);");
        WriteFile(m_dir / "root/sub/level.json", "{}");
        WriteFile(m_dir / "root/bin.dat", std::string("\0\1\2", 3));
        WriteFile(m_dir / "secret.txt", "secret");
        WriteFile(m_dir / "other/bridge.js", "bridge();");
        fs::create_symlink(m_dir / "secret.txt", m_dir / "root/link-out");
        fs::create_directory_symlink(m_dir, m_dir / "root/dir-out");
        fs::create_symlink(m_dir / "root/app.js", m_dir / "root/link-in.js");
        SandboxFixture::SetUp();
    }

    Sandbox::SandboxOptions Options() override {
        Sandbox::SandboxOptions options;
        options.staticMounts = {{"/game", m_dir / "root"}, {"/game/web", m_dir / "other"}};
        return options;
    }

    TestSupport::TempFolder m_folder{"qavo-sandbox-static-"};
    const fs::path m_dir = m_folder.Path();
};

TEST_F(StaticFilesRoutes, ServesFilesWithTheirContentTypes) {
    struct Case {
        std::string path;
        std::string body;
        std::string type;
    };
    const std::vector<Case> cases = {
        {"/game/app.js", "console.log(1);", "text/javascript; charset=utf-8"},
        {"/game/", "<p>game</p>", "text/html; charset=utf-8"},
        {"/game/index.html?autoplay=1", "<p>game</p>", "text/html; charset=utf-8"},
        {"/game/sub/level.json", "{}", "application/json"},
        {"/game/./sub//level.json", "{}", "application/json"},
        {"/game/bin.dat", std::string("\0\1\2", 3), "application/octet-stream"},
        {"/game/link-in.js", "console.log(1);", "text/javascript; charset=utf-8"},
        {"/game/web/bridge.js", "bridge();", "text/javascript; charset=utf-8"},  // the longer prefix wins
    };
    for (const auto& c : cases) {
        const auto result = Client().Get(c.path.c_str());
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, 200) << c.path;
        EXPECT_EQ(result->body, c.body) << c.path;
        EXPECT_EQ(result->get_header_value("Content-Type"), c.type) << c.path;
    }
    const auto bare = Client().Get("/game");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 302);
    EXPECT_EQ(bare->get_header_value("Location"), "/game/");
}

// A HEAD answer is a GET's without its body: the next answer on the connection follows at once.
TEST_F(StaticFilesRoutes, HeadAnswersTheHeadersAlone) {
    RawConnection connection(Server().Port());
    const std::string host = " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    connection.Send("HEAD /game/app.js" + host + "\r\nHEAD /game/app.js" + host + "Range: bytes=0-6\r\n\r\n" +
                    "GET /game/sub/level.json" + host + "Connection: close\r\n\r\n");
    const auto answers = connection.ReadAll();
    const auto second = answers.find("HTTP/1.1 206");
    const auto third = answers.find("HTTP/1.1 200", 1);
    ASSERT_EQ(answers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answers;
    ASSERT_NE(second, std::string::npos) << answers;
    ASSERT_NE(third, std::string::npos) << answers;
    const auto first = answers.substr(0, second);
    EXPECT_NE(first.find("Content-Length: 15\r\n"), std::string::npos) << first;
    EXPECT_EQ(first.substr(first.size() - 4), "\r\n\r\n") << first;
    const auto ranged = answers.substr(second, third - second);
    EXPECT_NE(ranged.find("Content-Length: 7\r\nConnection: keep-alive\r\n\r\n"), std::string::npos) << ranged;
    EXPECT_EQ(ranged.substr(ranged.size() - 4), "\r\n\r\n") << ranged;
    EXPECT_EQ(BodyOf(answers.substr(third)), "{}");
}

TEST_F(StaticFilesRoutes, NothingOutsideTheRootIsServed) {
    struct Case {
        std::string path;
        int status;
    };
    const std::vector<Case> cases = {
        {"/game/../secret.txt", 403},     {"/game/sub/../../secret.txt", 403},
        {"/game/%2e%2e/secret.txt", 403}, {"/game/..%2fsecret.txt", 403},
        {"/game/link-out", 403},          {"/game/dir-out/secret.txt", 403},
        {"/game//secret.txt", 404},       {"/game/" + (fs::path(m_dir) / "secret.txt").string(), 404},
        {"/game/missing.js", 404},        {"/game/sub", 404},  // a directory without an index
        {"/gamex/app.js", 404},
    };
    for (const auto& c : cases) {
        const auto result = Client().Get(c.path.c_str());
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.path;
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << c.path;
    }
}

TEST(StaticMounts, BadMountsAreRefused) {
    const auto existing = fs::temp_directory_path();
    const std::vector<Sandbox::StaticMount> bad = {
        {"game", existing},
        {"/game/", existing},
        {"/../game", existing},
        {"/ga me", existing},
        {"/game", existing / "qavo-no-such-directory"},
    };
    for (const auto& mount : bad) {
        EXPECT_THROW(Sandbox::StaticFiles({mount}), std::invalid_argument) << mount.prefix << " " << mount.directory;
    }
}

TEST(StaticMounts, ParsesPrefixAndDirectory) {
    const auto mounted = Sandbox::StaticFiles::ParseMount("/game=web/sample-game");
    EXPECT_EQ(mounted.prefix, "/game");
    EXPECT_EQ(mounted.directory, fs::path("web/sample-game"));
    const auto root = Sandbox::StaticFiles::ParseMount("web");
    EXPECT_EQ(root.prefix, "/");
    EXPECT_EQ(root.directory, fs::path("web"));
}

class RootMount : public SandboxFixture {
protected:
    Sandbox::SandboxOptions Options() override {
        WriteFile(m_dir / "qavo-bridge.js", "bridge();");
        Sandbox::SandboxOptions options;
        options.staticMounts = {{"/", m_dir}};
        return options;
    }
    TestSupport::TempFolder m_folder{"qavo-sandbox-root-"};
    const fs::path m_dir = m_folder.Path();
};

TEST_F(RootMount, ServesBesideTheRoutesWithoutHidingThem) {
    EXPECT_EQ(Client().Get("/qavo-bridge.js")->body, "bridge();");
    EXPECT_NE(Client().Get("/")->body.find("Qavo sandbox platform"), std::string::npos);
    EXPECT_EQ(SignIn()["code"], 0);
    EXPECT_EQ(Client().Get("/nothing-here")->status, 404);
}

}  // namespace
}  // namespace SandboxTest
