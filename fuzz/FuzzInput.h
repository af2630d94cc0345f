#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The fuzzer's bytes as text, as a platform answer or a URL would arrive.
inline std::string FuzzText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
