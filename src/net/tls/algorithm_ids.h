// CryptoAPI's numbers for algorithms (ALG_ID), by their names.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr std::size_t kMaxListedAlgorithms = 32;

// For a name such as "CALG_AES_256", in any case.
std::optional<std::uint32_t> FindAlgorithmId(std::string_view name);

// Reads names between semicolons. Unknown ones, and those beyond the limit, are passed over.
std::vector<std::uint32_t> ParseAlgorithmList(std::string_view list);

}  // namespace corvane
