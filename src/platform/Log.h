// The engine's diagnostic log: printf-style lines, never shown to the player.
// Writing a line allocates nothing, so the game may log from a running frame.
#pragma once

#include <array>
#include <cstddef>
#include <string>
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
};

}  // namespace dd
