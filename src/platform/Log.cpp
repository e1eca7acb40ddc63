// The engine's diagnostic log: a fixed ring of recent lines plus an echo to stderr.
// Formatting goes into fixed buffers so that logging never allocates.
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace dd {
namespace {

// Keeps the last 64 lines in one process-wide buffer, with their levels, per-level totals and the
// echo threshold. write() and the level functions each pack their arguments into a va_list and end
// in vwrite(), which formats, escapes, stores, counts and perhaps echoes the line. recent() and
// contains() read the buffer back, while count() reads totals that outlast the lines themselves.
// escape() touches none of this state and works on the caller's memory.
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
    // A line break or other control character in what the line echoes (a name from a scene
    // file, a reason from the system) is escaped, so that it can neither end the line early nor
    // start one that looks like the game's own.
    std::array<char, Log::kLineSize> formatted;
    std::vsnprintf(formatted.data(), formatted.size(), fmt, args);
    // Formatting has already cut the text to 255 bytes; an escape takes four bytes for one, so the
    // line may be cut again here.
    Log::escape(formatted.data(), line.data(), line.size(), Log::Escape::Controls);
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

// A variadic function cannot hand its "..." on to write(), so each wrapper needs its own va_start
// and va_end.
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
    // With 3 lines kept and next at 3 this gives slot 0. Once the ring is full, with next at 5, it
    // gives 5: the oldest line, which is also the next to be overwritten.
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

std::size_t Log::escape(std::string_view text, char* out, std::size_t size, Escape which,
                        std::size_t limit) {
    if (size == 0) {
        return 0;
    }
    std::size_t n = 0;
    std::size_t i = 0;
    for (; i < text.size() && i < limit; ++i) {
        // As a plain char, a byte from 0x80 up may be negative and would pass for a control
        // character.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool plain = which == Escape::Controls
                               ? c >= 0x20 && c != 0x7f
                               : c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '\'';
        const std::size_t width = plain ? 1 : 4;
        // An escape goes in whole or not at all, and >= keeps a byte for the terminator.
        if (n + width >= size) {
            break;
        }
        if (plain) {
            out[n] = static_cast<char>(c);
        } else {
            std::snprintf(out + n, 5, "\\x%02x", c);
        }
        n += width;
    }
    // With size 8, two newlines give one \x0a (n = 4); the second does not fit, and the dots take
    // bytes 4 to 6.
    if (i < text.size() && n + 3 < size) {
        std::memcpy(out + n, "...", 3);
        n += 3;
    }
    out[n] = '\0';
    return n;
}

// Old text stays in its slots, out of reach while size is 0; the echo level is kept.
void Log::clear() {
    Ring& r = ring();
    r.size = 0;
    r.next = 0;
    r.counts = {};
}

}  // namespace dd
