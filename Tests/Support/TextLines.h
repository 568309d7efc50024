#pragma once

#include <string>
#include <vector>

namespace veltrane::test {

// The lines of a text (a log, a program's output), without their line feeds.
std::vector<std::string> linesOf(const std::string& text);
// Those of its lines that hold the part.
std::vector<std::string> linesHolding(const std::string& text, const std::string& part);

}  // namespace veltrane::test
