// Built into every test binary. tests/testenv.sh gives each test a private HOME, XDG folders and
// bus; a binary started by hand gets the same here, before main runs, so that its settings,
// caches and ~/.qttest land in a folder of its own (removed at exit) and nothing reaches the
// user's own bus, keyring or desktop.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

class TestSandbox
{
public:
    TestSandbox()
    {
        if (std::getenv("VELTO_TEST_SANDBOX"))
            return;
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        std::string pattern = (error ? std::filesystem::path("/tmp") : temp) / "velto-test.XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("velto tests: no private home");
            std::_Exit(2);
        }
        m_home = pattern;
        const auto folder = [this](const char *variable, const char *relative) {
            const std::filesystem::path path = m_home / relative;
            std::error_code ignored;
            std::filesystem::create_directories(path, ignored);
            ::setenv(variable, path.c_str(), 1);
        };
        ::setenv("HOME", m_home.c_str(), 1);
        folder("XDG_CONFIG_HOME", ".config");
        folder("XDG_DATA_HOME", ".local/share");
        folder("XDG_CACHE_HOME", ".cache");
        folder("XDG_STATE_HOME", ".local/state");
        folder("XDG_RUNTIME_DIR", "runtime");
        std::filesystem::permissions(m_home / "runtime", std::filesystem::perms::owner_all, error);
        // No bus of its own outside tests/testenv.sh: none at all rather than the user's.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        for (const char *variable :
             {"DISPLAY", "WAYLAND_DISPLAY", "VELTO_DEMO", "VELTO_REDUCE_MOTION"})
            ::unsetenv(variable);
        // Helpers the test starts share this home; a nested test makes no second one.
        ::setenv("VELTO_TEST_SANDBOX", "1", 1);
        std::fprintf(stderr,
                     "velto tests: not run through tests/testenv.sh; a private home at %s and "
                     "no session bus\n",
                     m_home.c_str());
    }

    ~TestSandbox()
    {
        if (m_home.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    TestSandbox(const TestSandbox &) = delete;
    TestSandbox &operator=(const TestSandbox &) = delete;

private:
    std::filesystem::path m_home;
};

// Ahead of the test's own statics; Qt itself reads HOME and the XDG folders only after main.
__attribute__((init_priority(101))) const TestSandbox sandbox;

} // namespace
