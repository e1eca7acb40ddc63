// The engine's diagnostic log: printf-style lines, never shown to the player.
// Writing a line allocates nothing, so the game may log from a running frame.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
  public:
    static constexpr std::size_t kLineSize = 256;
    static constexpr std::size_t kKeptLines = 64;

    // Lines at or above this level go to stderr; all lines are kept in a small ring for tests.
    static void setEchoLevel(LogLevel level);
    static LogLevel echoLevel();

    static void write(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static void debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // The most recent lines, oldest first, with their levels (for tests and the headless summary).
    struct Line {
        LogLevel level;
        std::string text;
    };
    static std::vector<Line> recent();
    static std::size_t count(LogLevel level);
    static bool contains(const std::string& needle);
    static void clear();

    // Which bytes escape() writes as \xNN.
    enum class Escape {
        Controls,  // control characters only: what every line gets, so that nothing splits it
        Names,     // also quotes, backslashes and every byte outside printable ASCII
    };
    // Copies `text` into `out` (NUL-terminated), the bytes `which` picks written as \xNN, and
    // returns the length written. Stops before a byte or escape that does not fit and before
    // `limit` bytes of `text`; "..." stands after a text that did not end there, room allowing.
    static std::size_t escape(std::string_view text, char* out, std::size_t size, Escape which,
                              std::size_t limit = std::string_view::npos);
};

// A name from a file (an object's or a component's, a scene's, a saved key) as it may stand in a
// log line: its first kShownBytes bytes escaped as Log::Escape::Names, then "..." if it was
// longer. A scene or a save can then neither split or forge a line nor end a quoted name early,
// and a long name leaves the rest of the line readable. Allocates nothing:
//   Log::warning("body on '%s' ...", LogName(object().name).c_str());
class LogName {
  public:
    static constexpr std::size_t kShownBytes = 48;

    explicit LogName(std::string_view name)
        : size_(Log::escape(name, text_.data(), text_.size(), Log::Escape::Names, kShownBytes)) {}
    const char* c_str() const { return text_.data(); }
    std::string_view view() const { return {text_.data(), size_}; }

  private:
    std::array<char, kShownBytes * 4 + 4> text_{};
    std::size_t size_;
};

}  // namespace dd
