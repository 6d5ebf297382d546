// The C form of a PDF's settings as the C++ members take them: one reading for the PDF document and for the
// document writer's PDFs.
#pragma once

#include "Vellumcraft.h"
#include "VellumcraftC.h"

namespace vccinterface {

// The settings field for field; null gives the defaults. The texts stay the host's: the members copy them.
inline Vellumcrafting::pdf_settings pdf_settings_of(const vellumcraft_pdf_settings* settings) {
    Vellumcrafting::pdf_settings chosen;
    if (settings) {
        chosen.quality = settings->quality;
        chosen.depth = static_cast<Vellumcrafting::save_options::depth_kind>(settings->depth);
        chosen.paper = static_cast<Vellumcrafting::pdf_settings::paper_size>(settings->paper);
        chosen.title = settings->title;
        chosen.author = settings->author;
    }
    return chosen;
}

}  // namespace vccinterface
