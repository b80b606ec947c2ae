// The board view's own files (convert/board_view/), built into the program as they stand.
#pragma once

#include <string_view>

namespace Marvane::board_view {

// The page, with the places of its parts marked between double braces: {{title}}, {{data}}, and
// the files below by their names.
extern const std::string_view page;
extern const std::string_view style;   // board_view.css
extern const std::string_view model;   // board_model.js: the data made into what is drawn
extern const std::string_view panels;  // board_panels.js: selection, nets, findings, search
extern const std::string_view view;    // board_view.js: the drawing, the mouse and the keys

}  // namespace Marvane::board_view
