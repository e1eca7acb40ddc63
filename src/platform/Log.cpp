// The engine's diagnostic log: a fixed ring of recent lines plus an echo to stderr.
// Formatting goes into fixed buffers so that logging never allocates.
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace dd {
namespace {

struct Ring {
    std::array<std::array<char, Log::kLineSize>, Log::kKeptLines> lines{};
    std::array<LogLevel, Log::kKeptLines> levels{};
    std::array<std::size_t, 4> counts{};
    std::size_t next = 0;
    std::size_t size = 0;
    LogLevel echo = LogLevel::Warning;
};

Ring& ring() {
    static Ring r;
    return r;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void vwrite(LogLevel level, const char* fmt, va_list args) {
    Ring& r = ring();
    auto& line = r.lines[r.next];
    std::vsnprintf(line.data(), line.size(), fmt, args);
    r.levels[r.next] = level;
    r.next = (r.next + 1) % Log::kKeptLines;
    if (r.size < Log::kKeptLines) {
        ++r.size;
    }
    ++r.counts[static_cast<std::size_t>(level)];
    if (level >= r.echo) {
        std::fprintf(stderr, "deepdash %s: %s\n", levelName(level), line.data());
    }
}

}  // namespace

void Log::setEchoLevel(LogLevel level) {
    ring().echo = level;
}
LogLevel Log::echoLevel() {
    return ring().echo;
}

void Log::write(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vwrite(level, fmt, args);
    va_end(args);
}

#define DD_LOG_AT(fn, lvl)                \
    void Log::fn(const char* fmt, ...) {  \
        va_list args;                     \
        va_start(args, fmt);              \
        vwrite(LogLevel::lvl, fmt, args); \
        va_end(args);                     \
    }
DD_LOG_AT(debug, Debug)
DD_LOG_AT(info, Info)
DD_LOG_AT(warning, Warning)
DD_LOG_AT(error, Error)
#undef DD_LOG_AT

std::vector<Log::Line> Log::recent() {
    Ring& r = ring();
    std::vector<Line> out;
    out.reserve(r.size);
    std::size_t start = (r.next + kKeptLines - r.size) % kKeptLines;
    for (std::size_t i = 0; i < r.size; ++i) {
        std::size_t at = (start + i) % kKeptLines;
        out.push_back({r.levels[at], std::string(r.lines[at].data())});
    }
    return out;
}

std::size_t Log::count(LogLevel level) {
    return ring().counts[static_cast<std::size_t>(level)];
}

bool Log::contains(const std::string& needle) {
    for (const auto& line : recent()) {
        if (line.text.find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Log::clear() {
    Ring& r = ring();
    r.size = 0;
    r.next = 0;
    r.counts = {};
}

}  // namespace dd
