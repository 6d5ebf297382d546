// Between the raster layer's words (raster/raster_types.h) and GDI+'s public values: every answer of a
// picture or a format passes through here on its way out of a GDI+ call, and every rotate-flip type and frame
// dimension on its way in.
#pragma once

#include "../raster/raster_types.h"
#include "vcplatform/gdiplus.h"

namespace vcplatform {

// The outcomes are numbered as the statuses of the same names.
static_assert(static_cast<int>(Outcome::ok) == Gdiplus::Ok &&
              static_cast<int>(Outcome::generic_error) == Gdiplus::GenericError &&
              static_cast<int>(Outcome::invalid_parameter) == Gdiplus::InvalidParameter &&
              static_cast<int>(Outcome::out_of_memory) == Gdiplus::OutOfMemory &&
              static_cast<int>(Outcome::not_implemented) == Gdiplus::NotImplemented &&
              static_cast<int>(Outcome::win32_error) == Gdiplus::Win32Error &&
              static_cast<int>(Outcome::file_not_found) == Gdiplus::FileNotFound &&
              static_cast<int>(Outcome::value_overflow) == Gdiplus::ValueOverflow &&
              static_cast<int>(Outcome::access_denied) == Gdiplus::AccessDenied &&
              static_cast<int>(Outcome::unknown_image_format) == Gdiplus::UnknownImageFormat);
inline Gdiplus::Status status_of(Outcome outcome) { return static_cast<Gdiplus::Status>(outcome); }

// The pixel formats are coded as GDI+ reports them, so they pass unchanged.
static_assert(format_1bpp_indexed == PixelFormat1bppIndexed && format_4bpp_indexed == PixelFormat4bppIndexed &&
              format_8bpp_indexed == PixelFormat8bppIndexed && format_16bpp_gray == PixelFormat16bppGrayScale &&
              format_16bpp_rgb555 == PixelFormat16bppRGB555 && format_16bpp_rgb565 == PixelFormat16bppRGB565 &&
              format_16bpp_argb1555 == PixelFormat16bppARGB1555 && format_24bpp_rgb == PixelFormat24bppRGB &&
              format_32bpp_rgb == PixelFormat32bppRGB && format_32bpp_argb == PixelFormat32bppARGB &&
              format_32bpp_pargb == PixelFormat32bppPARGB && format_48bpp_rgb == PixelFormat48bppRGB &&
              format_64bpp_argb == PixelFormat64bppARGB && format_64bpp_pargb == PixelFormat64bppPARGB);

// A rotate-flip type, which the caller has checked lies among the eight.
inline Turn turn_of(Gdiplus::RotateFlipType type) { return static_cast<Turn>(static_cast<int>(type) & 7); }
inline Gdiplus::RotateFlipType rotate_flip_of(Turn turn) { return static_cast<Gdiplus::RotateFlipType>(turn); }

inline GUID dimension_of(FrameKind kind) {
    return kind == FrameKind::time ? Gdiplus::FrameDimensionTime : Gdiplus::FrameDimensionPage;
}

// A picture's raw format: the format table's for a decoded file, the memory bitmap's for one made in memory.
inline GUID raw_format_of(const GUID& recorded) {
    return recorded == GUID{} ? Gdiplus::ImageFormatMemoryBMP : recorded;
}

}  // namespace vcplatform
