/*
 * Checks the GenCAD header made from a path, a date text and the design's options. Fixed fields,
 * copied texts and the quotes put around some of them are compared one by one.
 */
#include "convert/convert_header.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "text/progress.hpp"

namespace Marvane {
namespace {

TEST(ConvertHeader, FillsEveryField) {
  FPCBTypes::designtype design;
  // The project name brings its own quotes and is copied as it stands, whereas the revision has
  // quotes put around it. An empty name therefore stays empty, but an empty date becomes a pair of
  // quotes.
  design.options.project_name = "\"amp\"";
  CadTypes::GencadType gencad;
  // Must be gone afterwards: the conversion resets the attributes instead of adding to them.
  gencad.header.attributes.push_back("stale");
  std::ostringstream out;
  progress::stream_sink console(out);

  convert_header({"boards/amp.fpc", "02/11/2023 10:15:36"}, design, gencad, console);

  const CadTypes::HEADERtype& h = gencad.header;
  EXPECT_EQ(h.user, "\"Username\"");
  EXPECT_EQ(h.drawing, "FreePCB-Design->boards/amp.fpc");
  EXPECT_EQ(h.revision, "\"02/11/2023 10:15:36\"");
  EXPECT_EQ(h.cadid, "\"amp\"");
  EXPECT_EQ(h.units, "THOU");
  EXPECT_EQ(h.origin_x, 0);
  EXPECT_EQ(h.origin_y, 0);
  EXPECT_EQ(h.intertrack, 0);
  EXPECT_TRUE(h.attributes.empty());
  EXPECT_EQ(out.str(), ">converting header section... done.\n");
}

TEST(ConvertHeader, NoDateAndNoProjectName) {
  // A file whose date could not be read leaves the revision empty; the drawing keeps the path
  // as given, blanks and all.
  FPCBTypes::designtype design;
  CadTypes::GencadType gencad;
  progress::null_sink sink;
  convert_header({"no such dir/amp.fpc", ""}, design, gencad, sink);
  EXPECT_EQ(gencad.header.drawing, "FreePCB-Design->no such dir/amp.fpc");
  EXPECT_EQ(gencad.header.revision, "\"\"");
  EXPECT_EQ(gencad.header.cadid, "");
}

}  // namespace
}  // namespace Marvane
