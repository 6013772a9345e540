#pragma once
#include <string>

namespace brivane {

// A number written as JavaScript's Number-to-string writes it: the shortest decimal that reads
// back to the same double, without ".0" on whole numbers ("-3", "48.8566", "1e-7", "1e+21").
std::string formatJsNumber(double value);

}  // namespace brivane
