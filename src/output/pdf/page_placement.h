// Where a page's image lies on its PDF page: at its own resolution, or fitted and centred on a sheet.
#pragma once

#include "pdf_container.h"

namespace Vellumcrafting::pdf {

enum class Paper { own_size, a4, letter };

// The image, width × height pixels at dpi_x × dpi_y (96 where not positive), in points (72 an inch): the
// page its own size, or the sheet with the image as large as fits, keeping its proportions, centred.
PagePlacement place_page(DWORD width, ULONGLONG height, double dpi_x, double dpi_y, Paper paper);

}  // namespace Vellumcrafting::pdf
