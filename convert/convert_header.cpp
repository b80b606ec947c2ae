/*
 * Fills the GenCAD header from the file facts and the project name, replacing what those fields
 * held.
 */
#include "convert/convert_header.hpp"

namespace Marvane {

void convert_header(const header_facts& facts, const FPCBTypes::designtype& design,
                    CadTypes::GencadType& gencad, progress::sink& sink) {
  sink.text(">converting header section...");
  sink.flush();
  CadTypes::HEADERtype& header = gencad.header;
  // The quotes are part of the stored text, as in the revision.
  header.user = "\"Username\"";
  header.drawing = "FreePCB-Design->" + facts.input_path;
  header.revision = '"' + facts.file_date + '"';
  header.cadid = design.options.project_name;
  header.units = "THOU";
  header.origin_x = 0;
  header.origin_y = 0;
  header.intertrack = 0;
  // Attributes left from an earlier filling would otherwise remain.
  header.attributes.clear();
  sink.line(" done.");
}

}  // namespace Marvane
