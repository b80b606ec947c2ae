// The board view: one HTML page, whole in itself, that shows the converted board in a browser
// and lets a reader explore it (parts, nets, layers, sides, the check's findings). It holds its
// data, its style and its script: it loads nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "convert/report.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/staged_file.hpp"

namespace Marvane {

// Writes the page of `gencad` and the findings of `report`, handing the text out in pieces to
// `put`, in order. `checked` tells whether the check ran to its end (else the page says so).
void draw_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                     bool checked, const std::function<void(std::string_view)>& put);

// Writes the page to `path` as it is made, through a staged file: it appears complete or not at
// all. Failures throw std::system_error naming the path.
void write_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                      bool checked, const std::string& path,
                      gencad_IO::temporary_files* temporaries = nullptr);

}  // namespace Marvane
