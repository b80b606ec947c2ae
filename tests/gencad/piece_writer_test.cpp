#include "gencad/piece_writer.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using gencad_IO::write_options;
using gencad_IO::writing::line_writer;
using gencad_IO::writing::write_in_pieces;

// Records of several pieces, written in pieces and in turn, give the same text and the same
// names changed: also when a name to change is in the first or a later piece, from which the
// writer writes in turn.
TEST(PieceWriter, WritesAsInTurn) {
  constexpr std::size_t kRecords = 5000, kAPiece = 64;
  const struct Case {
    const char* what;
    std::size_t changed_at;  // kRecords: none
  } cases[] = {{"no name changed", kRecords}, {"first piece", 3}, {"a later piece", 3001}};
  const CadTypes::GencadType gencad;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto write = [&c](line_writer& w, std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        (w << "SIGNAL ").line_name("N" + std::to_string(i)).end();
        // A control byte, written '?', then the name it came out as.
        if (i == c.changed_at) (w << "NODE ").name("U\x01").end();
        if (i == c.changed_at + 700) (w << "NODE ").name("U?").end();
        (w << "NODE ").name("U" + std::to_string(i % 7)) << " ";
        w.length(static_cast<std::int32_t>(i * 2540)).end();
      }
    };
    const write_options options;
    std::string in_pieces, in_turn;
    line_writer pieces(gencad, options, nullptr, &in_pieces),
        turn(gencad, options, nullptr, &in_turn);
    write_in_pieces(pieces, gencad, kRecords, kAPiece, write);
    write(turn, 0, kRecords);
    pieces.flush();
    turn.flush();
    EXPECT_GT(in_turn.size(), std::size_t{100000});
    EXPECT_TRUE(in_pieces == in_turn);
    std::vector<std::string> pieces_names, turn_names;
    for (const auto& r : pieces.replaced())
      pieces_names.push_back(std::string(r.name) + r.written.str());
    for (const auto& r : turn.replaced())
      turn_names.push_back(std::string(r.name) + r.written.str());
    EXPECT_EQ(pieces_names, turn_names);
    EXPECT_EQ(turn_names.empty(), c.changed_at == kRecords);
  }
}

}  // namespace
