// Hostile designs for the benchmark: files no editor writes, each shaped to make one part of the
// converter do as much as it can per byte of input. Generated at a size and at twice that size,
// they show whether time and memory grow linearly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The names of the shapes, in the order the benchmark runs them.
const std::vector<std::string_view>& hostile_shape_names();

// A design of the named shape of about `bytes` bytes; throws std::invalid_argument for a name
// that is not a shape.
std::string hostile_design(std::string_view shape, std::size_t bytes);

}  // namespace bench
