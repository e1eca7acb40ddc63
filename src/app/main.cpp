// deepdash: the game's entry point. Everything it does lives in runApp.
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return dd::runApp(args, std::cout, std::cerr);
}
