// The C form of the save options as the C++ members take them: one reading for the saves and the documents.
#pragma once

#include "Vellumcraft.h"
#include "VellumcraftC.h"

namespace vccinterface {

// The options field for field, as they are (the members check them); null gives the defaults.
inline Vellumcrafting::save_options save_options_of(const vellumcraft_save_options* options) {
    Vellumcrafting::save_options chosen;
    if (options) {
        chosen.quality = options->quality;
        chosen.compression = static_cast<Vellumcrafting::save_options::compression_kind>(options->compression);
        chosen.depth = static_cast<Vellumcrafting::save_options::depth_kind>(options->depth);
    }
    return chosen;
}

}  // namespace vccinterface
