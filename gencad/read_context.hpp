// What the section readers of a GenCAD text share: the reading being filled, the file's unit,
// the values of fields in the design's terms, and the state of each section's open record.
// Used by read_gencad.cpp and the read_<section>.cpp files only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gencad/line_fields.hpp"
#include "gencad/read_gencad.hpp"

namespace gencad_IO::reading {

// Which of the lines a component must have it has had: bits by keyword.
namespace component_line {
inline constexpr unsigned device = 1, place = 2, layer = 4, rotation = 8, shape = 16;
}

class context {
 public:
  context(gencad_reading& out, std::string_view text);
  // The same, with the unit `other` read from the same text (and no look at the text), and
  // what it keeps.
  context(gencad_reading& out, const context& other);

  gencad_reading& out;
  CadTypes::GencadType& design;
  check_findings& findings;
  source_lines& lines;

  storage::allocator<std::byte> where() const { return design.memory.get(); }

  // Whether the runs of the routes keep their drawings (see reading_steps).
  bool run_drawings = true;

  // A length field in nanometres, held at the 32-bit limits (noted); the same of a field in
  // millimetres.
  std::int32_t length(const field& f, std::uint32_t line);
  std::int32_t millimetres(const field& f, std::uint32_t line);
  // A number the design holds in whole units (angles, drills of pads), rounded (noted).
  std::int32_t whole(const field& f, std::uint32_t line);
  // The unit of the file's lengths, from a UNITS field.
  void set_units(const field& unit);

  // A drawing element line (LINE, ARC, CIRCLE, RECTANGLE) appended to `into`, with what readers
  // disagree on in it noted; false for any other line.
  bool geometry(const parsed_line& l, CadTypes::Geoarray& into);

  // Keeps a line the design has no place for.
  void keep(section s, const text_line& line) { out.kept.push_back({s, line.number, line.text}); }
  // Notes a line that stands before the first record (`opener`) of its section, and keeps it.
  void no_record(const parsed_line& l, std::string_view opener, section s, const text_line& t);

  // The pin of a complete PIN or FID line, and the placed artwork of an ARTWORK line.
  CadTypes::pintype pin(const parsed_line& l);
  CadTypes::ARTPOStype placed_artwork(const parsed_line& l);

  // The state of the sections' open records.
  struct {
    std::array<std::uint32_t, 9> seen{};  // the line of each header keyword met, by rank
    int last_rank = -1;
  } header;
  enum class board_record : std::uint8_t { outline, cutout, mask, artwork };
  board_record board = board_record::outline;
  bool artwork_open = false;
  enum class pads_record : std::uint8_t { none, pad, padstack };
  pads_record pads = pads_record::none;
  struct {
    bool open = false;
    bool pins_begun = false;  // a PIN, FID or ARTWORK was met: ATTRIBUTEs belong to it
  } shape;
  struct {
    bool open = false;
    unsigned seen = 0;        // component_line bits
    bool sub_record = false;  // an ARTWORK or FID was met: ATTRIBUTEs belong to it
    std::uint32_t line = 0;
  } component;
  struct {
    bool open = false;
    std::unordered_map<std::string, std::size_t> pins;  // pininfo index by pin
  } device;
  // The nodes of the open signal, and the runs of the open route with the drawing of its last
  // run, are gathered apart and moved to the design when each ends: the design's arrays then
  // hold exactly their records.
  bool signal_open = false;
  storage::vector<CadTypes::nodetype> nodes;
  struct {
    bool open = false;
    std::int32_t layer = 0;
    std::string track;
    bool run_current = false;  // the last run has the current layer and track
    bool in_plane = false;
    storage::vector<CadTypes::rout> runs;
    CadTypes::Geoarray geometry;
  } route;
  bool layerset_open = false;

 private:
  // Makes the reading's arrays take their memory where its design's do.
  void attach_arrays();
  // `nm`, of field `f`, as the design holds it: held at the 32-bit limits (noted).
  std::int32_t held(double nm, const field& f, std::uint32_t line);

  double nm_per_unit_ = 25400.0;
  std::array<double, std::size(kPowersOfTen)> factor_{};  // nm per unit / 10^decimals
};

// The text after a line's keyword and its blank, as it stands: how the design holds an
// ATTRIBUTE line.
inline std::string text_after_keyword(const text_line& t) {
  const std::size_t blank = t.text.find(' ');
  return blank == std::string_view::npos ? std::string() : std::string(t.text.substr(blank + 1));
}

// The section readers: each reads one line of its section(s), and ends its open record when
// the section ends.
void read_header(context& c, const parsed_line& l, const text_line& t);
void end_header(context& c, std::uint32_t section_line, std::uint32_t end_line);
void read_tracks(context& c, const parsed_line& l);
void read_board(context& c, const parsed_line& l, const text_line& t);
void read_artworks(context& c, const parsed_line& l, const text_line& t);
void read_pads(context& c, const parsed_line& l, const text_line& t);
void read_padstacks(context& c, const parsed_line& l, const text_line& t);
void read_shapes(context& c, const parsed_line& l, const text_line& t);
void read_components(context& c, const parsed_line& l, const text_line& t);
void end_component(context& c);
void read_devices(context& c, const parsed_line& l, const text_line& t);
void read_signals(context& c, const parsed_line& l, const text_line& t);
void end_signal(context& c);
void read_routes(context& c, const parsed_line& l, const text_line& t);
void end_route(context& c);
// The sections the design has no place for at all: checked and kept.
void read_kept(context& c, section s, const parsed_line& l, const text_line& t);

}  // namespace gencad_IO::reading
