// The folder checker: problems are known by the file they stand in (whatever path led to it),
// their place and their message.
#include "platform/files/SceneChecker.h"

#include <system_error>

namespace dd {

namespace {

std::string identity(const SceneProblem& p) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(p.file, ec);
    std::string file = ec ? p.file : canonical.generic_string();
    return file + '\n' + p.pointer + '\n' + p.message;
}

}  // namespace

SceneChecker::Result SceneChecker::check(const std::filesystem::path& file) {
    Result result;
    for (SceneProblem& p : SceneLoader::check(file)) {
        if (listed_.insert(identity(p)).second) {
            result.problems.push_back(std::move(p));
        } else {
            ++result.repeated;
        }
    }
    return result;
}

}  // namespace dd
