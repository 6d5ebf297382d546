// An image object's page encoded by GDI+'s own encoders for a PDF: the bytes of the file an encoder writes,
// which the page readers then take apart as they take apart a file of the host's.
#pragma once

#include <string>
#include <vector>

#include "Vellumcraft.h"

namespace Vellumcrafting::pdf {

// Encodes the page in the format with the options into `bytes`. `beside` is a path (ANSI code page) next to
// which the encoder may write a file of its own for the length of the call.
int encode_page(const CVellumcraft& image, const std::string& beside, CVellumcraft::save_mode mode,
                const save_options& options, std::vector<BYTE>& bytes);

}  // namespace Vellumcrafting::pdf
