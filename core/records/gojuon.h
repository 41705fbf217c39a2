#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ks {

// The kana chart the records window colours: the 五十音 and their voiced
// and half-voiced rows, each row five places, empty where a row has no kana
// (や, わ). Hiragana, as the records name kana.
inline constexpr std::size_t kGojuonColumns = 5;
inline constexpr std::size_t kGojuonRows = 15;
using GojuonRow = std::array<std::string_view, kGojuonColumns>;
const std::array<GojuonRow, kGojuonRows> &gojuonRows();

} // namespace ks
