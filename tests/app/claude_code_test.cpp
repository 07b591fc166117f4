#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/files.hpp"
#include "support/korvo_process.hpp"

namespace korvo {
namespace {

using namespace std::chrono_literals;
using testing_support::KorvoWorld;
using testing_support::ProcessResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

// The real Claude Code in a terminal of its own (tmux on a private socket), offline with a
// placeholder API key, in a project folder of the world.
class ClaudeCodeTerminal {
 public:
  explicit ClaudeCodeTerminal(const KorvoWorld& world)
      : world_(world), socket_(world.home() / "tmux.socket") {
    std::filesystem::create_directories(project());
    // Onboarding checks the network, which these tests do not have; the later questions (trust
    // this folder, use this key) are answered below as a user would.
    writeFile(world.claudeDir() / ".claude.json",
              R"({"hasCompletedOnboarding": true, "theme": "dark"})");
    auto environment = world.environment();
    environment["ANTHROPIC_API_KEY"] = "sk-ant-api03-placeholder-key-for-korvo-tests-000000AA";
    environment["DISABLE_AUTOUPDATER"] = "1";
    environment["CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"] = "1";
    environment["TERM"] = "xterm-256color";
    std::string command = "cd '" + project().string() + "' && exec env";
    for (const auto& [name, value] : environment) command += " '" + name + "=" + value + "'";
    command += " '" KORVO_CLAUDE_CODE "'";
    started_ = tmux({"new-session", "-d", "-x", "120", "-y", "40", command}).exitCode == 0;
  }
  ~ClaudeCodeTerminal() { tmux({"kill-server"}); }
  ClaudeCodeTerminal(const ClaudeCodeTerminal&) = delete;
  ClaudeCodeTerminal& operator=(const ClaudeCodeTerminal&) = delete;

  bool started() const { return started_; }
  std::filesystem::path project() const { return world_.home() / "project"; }
  std::string screen() const { return tmux({"capture-pane", "-p"}).out; }
  void press(const std::string& key) const { tmux({"send-keys", key}); }

  // Waits up to a minute for the screen to satisfy `ready`; the last screen either way.
  std::string waitFor(const std::function<bool(const std::string&)>& ready) const {
    std::string shown;
    for (int tries = 0; tries < 600; ++tries) {
      shown = screen();
      if (ready(shown)) break;
      std::this_thread::sleep_for(100ms);
    }
    return shown;
  }

  // Answers the first questions: trust the folder, then use the key (its default is No).
  bool answerFirstQuestions() const {
    const auto contains = [](const char* text) {
      return [text](const std::string& shown) { return shown.find(text) != std::string::npos; };
    };
    if (waitFor(contains("Yes, I trust this folder")).find("trust this folder") ==
        std::string::npos) {
      return false;
    }
    press("Enter");
    if (waitFor(contains("Do you want to use this API key?")).find("use this API key") ==
        std::string::npos) {
      return false;
    }
    press("Up");
    press("Enter");
    return true;
  }

 private:
  ProcessResult tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-S", socket_.string()});
    return runProgram("/usr/bin/tmux", args, {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}});
  }

  const KorvoWorld& world_;
  std::filesystem::path socket_;
  bool started_ = false;
};

// The status line as Claude Code draws it: the first text under the prompt's lower rule, before
// the right-aligned hints.
std::string statusLineOf(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end = screen.find('\n'); end != std::string::npos;
       start = end + 1, end = screen.find('\n', start)) {
    rows.push_back(screen.substr(start, end - start));
  }
  const auto isRule = [](const std::string& row) { return row.starts_with("──"); };
  std::size_t rules = 0;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    if (!isRule(rows[index]) || ++rules < 2) continue;
    for (std::size_t next = index + 1; next < rows.size(); ++next) {
      const std::string& row = rows[next];
      const auto first = row.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const auto gap = row.find("   ", first);
      return row.substr(first, gap == std::string::npos ? std::string::npos : gap - first);
    }
  }
  return {};
}

TEST(ClaudeCodeTest, TheRealClaudeCodeShowsKorvosLineAndAChainedOneAndUninstallGivesBackTheBytes) {
  ASSERT_TRUE(std::filesystem::exists(KORVO_CLAUDE_CODE))
      << KORVO_CLAUDE_CODE << " is missing: run scripts/install-deps";
  const KorvoWorld world;
  // The user's own status line, written their way; it records what Claude Code gives it.
  const std::string input = (world.home() / "input.json").string();
  const std::string own = "{\n    \"statusLine\": {\"type\": \"command\", \"command\": \"cat > " +
                          input + "; printf 'mine: ok'\"},\n    \"n\": 1.50\n}\n";
  writeFile(world.claudeSettings(), own);
  ProcessResult result = world.korvo({"claude-statusline", "--install"});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const ClaudeCodeTerminal claude(world);
  ASSERT_TRUE(claude.started());
  ASSERT_TRUE(claude.answerFirstQuestions()) << claude.screen();
  std::string shown =
      claude.waitFor([](const std::string& screen) { return statusLineOf(screen) == "mine: ok"; });
  EXPECT_EQ(statusLineOf(shown), "mine: ok") << shown;

  // What korvo says for the input Claude Code gave: an API-key session carries no limits, so
  // the line names the model, and nothing is written for the widgets.
  const std::string given = readFile(input);
  ASSERT_FALSE(given.empty());
  const auto model = nlohmann::json::parse(given)["model"]["display_name"].get<std::string>();
  result = world.korvo({"claude-statusline"}, given);
  ASSERT_EQ(result.exitCode, 0);
  std::string korvoLine = result.out;
  while (korvoLine.ends_with('\n')) korvoLine.pop_back();
  EXPECT_TRUE(korvoLine.starts_with(model)) << korvoLine;
  EXPECT_FALSE(std::filesystem::exists(world.sharedFile()));

  result = world.korvo({"claude-statusline", "--uninstall"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(readFile(world.claudeSettings()), own);

  // Without a line of the user's own, Claude Code shows korvo's.
  const std::string bare = "{}\n";
  writeFile(world.claudeSettings(), bare);
  result = world.korvo({"claude-statusline", "--install"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  shown =
      claude.waitFor([&](const std::string& screen) { return statusLineOf(screen) == korvoLine; });
  EXPECT_EQ(statusLineOf(shown), korvoLine) << shown;

  result = world.korvo({"claude-statusline", "--uninstall"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(readFile(world.claudeSettings()), bare);
}

}  // namespace
}  // namespace korvo
