// A program outside the glyphmend tree that finds the installed package with
// find_package(glyphmend) and links glyphmend::core; the package test builds
// and runs it against a fresh install.
#include <glyphmend/glyphmend.h>

#include <iostream>

int main() {
  auto result = glyphmend::cure("\xF0\x9D\x94\xA5\xF0\x9D\x94\xA2llo", glyphmend::Options{});
  if (!result || result.value().str() != "hello" || !result.value().contains("hello")) return 1;
  std::cout << result.value().str() << '\n';
  return 0;
}
