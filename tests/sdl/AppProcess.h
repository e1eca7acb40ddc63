// Runs the built deepdash as a separate process, the way a player or a script would, with SDL on
// its dummy video driver and the software renderer (no display needed), and collects its output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dd::test {

struct Process {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// `env` entries are NAME=VALUE; the video driver is dummy unless an entry says otherwise.
inline Process runDeepdash(const std::vector<std::string>& args, std::vector<std::string> env = {},
                           const std::string& program = DEEPDASH_APP_PATH) {
    auto dir = std::filesystem::temp_directory_path() /
               ("deepdash-proc-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    std::string cmd = "env SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy";
    for (const auto& e : env) {
        cmd += " " + quoted(e);
    }
    cmd += " " + quoted(program);
    for (const auto& a : args) {
        cmd += " " + quoted(a);
    }
    cmd += " >" + quoted((dir / "out").string()) + " 2>" + quoted((dir / "err").string());
    Process p;
    int raw = std::system(cmd.c_str());
    p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    p.out = slurp(dir / "out");
    p.err = slurp(dir / "err");
    std::filesystem::remove_all(dir);
    return p;
}

}  // namespace dd::test
