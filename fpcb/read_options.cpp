/*
 * Cuts the options text out of the file text and looks up in that copy the settings kept for the
 * conversion. The lookups run on `design.options_text`, so the cut has to come first, and the
 * dialect is worked out last, from the file version just stored.
 */
#include "fpcb/read_options.hpp"

#include <string>

#include "fpcb/dialect.hpp"
#include "fpcb/text_search.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

void read_options(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink) {
  sink.text(">reading options...");
  sink.flush();
  // Everything before "[footprints]", from "[options]" on when that marker comes first.
  const std::size_t options_marker = find_from(text, "[options]", 0);
  const std::size_t footprints_marker = find_from(text, "[footprints]", 0);
  const std::size_t options_start = options_marker == std::string_view::npos ? 0 : options_marker;
  // With "[footprints]" absent, or standing before "[options]", there is no stretch to cut; the
  // text is emptied and the lookups below find no key.
  if (footprints_marker != std::string_view::npos && options_start < footprints_marker) {
    design.options_text =
        std::string(text.substr(options_start, footprints_marker - options_start));
  } else {
    design.options_text.clear();
  }
  design.options.project_name = lookup_option(design.options_text, "project_name:");
  design.options.n_copper_layers =
      textstr::parse_int(lookup_option(design.options_text, "n_copper_layers:"));
  design.options.file_version = lookup_option(design.options_text, "file_version:");
  design.options.format = dialect_of(design.options.file_version);
  sink.line("done.");
}

std::string lookup_option(std::string_view options_text, std::string_view key, std::string* line) {
  std::size_t next = 0;
  const std::string_view found =
      textstr::extract_line(options_text, find_from(options_text, key, 0), next);
  if (line != nullptr) *line = std::string(found);
  textstr::field_list fields;
  textstr::split_fields(found, ':', fields);
  // Fields count from 1: "n_copper_layers: 4" splits into the key and "4". A value holding a colon
  // itself ends there.
  return std::string(fields[2]);
}

}  // namespace FpcbIO
