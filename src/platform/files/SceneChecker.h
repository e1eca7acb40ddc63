// Checking a folder's scene files one after another: a problem that stands in a base file read
// by several scenes is listed once, with the first scene that reads it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files/SceneLoader.h"

namespace dd {

class SceneChecker {
  public:
    struct Result {
        std::vector<SceneProblem> problems;  // the file's problems not listed before
        std::size_t repeated = 0;            // problems already listed with an earlier file
        bool ok() const { return problems.empty() && repeated == 0; }
    };

    // Every problem of the file (as SceneLoader::check finds them), less those listed before.
    Result check(const std::filesystem::path& file);

  private:
    std::set<std::string> listed_;
};

}  // namespace dd
