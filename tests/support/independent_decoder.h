// Reads a file that a test wrote with Pillow, a decoder nobody here wrote (native builds only: it runs
// the system's python3, VC_PILLOW_PYTHON, which has python3-pil, on the script VC_PILLOW_SCRIPT).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vctest {

struct IndependentPicture {
    std::string format;  // Pillow's name: BMP, JPEG, PNG, TIFF, GIF
    int width = 0;
    int height = 0;
    double dpi_x = 0;
    double dpi_y = 0;
    std::vector<std::uint8_t> rgba;  // top row first

    // 0x00RRGGBB of pixel (x, y), counted from the top.
    unsigned rgb(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return static_cast<unsigned>(p[0]) << 16 | static_cast<unsigned>(p[1]) << 8 | p[2];
    }
    unsigned alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

// Frame `frame` (from 0) of the file, as Pillow counts them.
inline ::testing::AssertionResult decode_independently(const std::string& path, IndependentPicture& picture,
                                                       int frame = 0) {
    const std::string output = path + ".pillow";
    const std::string command = std::string(VC_PILLOW_PYTHON) + " '" + VC_PILLOW_SCRIPT + "' '" + path + "' '" +
                                output + "' " + std::to_string(frame);
    if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << "Pillow could not read " << path;
    std::ifstream in(output, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::istringstream facts(line);
    facts >> picture.format >> picture.width >> picture.height >> picture.dpi_x >> picture.dpi_y;
    picture.rgba.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::remove(output.c_str());
    const std::size_t expected = static_cast<std::size_t>(picture.width) * picture.height * 4;
    if (!facts || picture.rgba.size() != expected)
        return ::testing::AssertionFailure() << "unexpected Pillow output for " << path << ": " << line;
    return ::testing::AssertionSuccess();
}

}  // namespace vctest
