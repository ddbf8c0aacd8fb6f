// glyphmend_cure: cures each argument (or each line of standard input when
// there is none) with the default options and prints the result, one per line.
//
//   $ glyphmend_cure '𝔥𝔢𝔩𝔩𝔬 ｗｏｒｌｄ'
//   hello world
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "glyphmend/glyphmend.h"

namespace {

int cure_one(std::string_view text, glyphmend::Options options) {
  auto result = glyphmend::cure(text, options);
  if (!result) {
    std::cerr << "glyphmend_cure: " << glyphmend::message(result.error()) << '\n';
    return 1;
  }
  std::cout << result.value().str() << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  glyphmend::Options options{};
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--options") {
    options = glyphmend::Options{static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10))};
    first = 3;
  }
  int status = 0;
  if (first < argc) {
    for (int i = first; i < argc; ++i) status |= cure_one(argv[i], options);
  } else {
    std::string line;
    while (std::getline(std::cin, line)) status |= cure_one(line, options);
  }
  return status;
}
